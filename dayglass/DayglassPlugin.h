#pragma once

#include "dayglass/ControlFactory.h"
#include "dayglass/DayglassExport.h"

#include <QObject>

// The library's entry point for hosts: creates its controls by programmatic identifier.
class DAYGLASS_EXPORT DayglassPlugin : public QObject, public ControlFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ControlFactory_iid FILE "dayglass.json")
    Q_INTERFACES(ControlFactory)

public:
    explicit DayglassPlugin(QObject* pParent = nullptr);

    QStringList ProgIds() const override;
    // A DayglassControl for "Dayglass.DayglassControl" (any letter case). The host then sets
    // itself and calls InitProperties or ReadProperties through HostedControl.
    QWidget* CreateControl(const QString& sProgId, QWidget* pParent) override;
};
