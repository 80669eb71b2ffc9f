#pragma once

#include <QStringList>
#include <QtPlugin>

class QWidget;

// A library of controls that a host creates by programmatic identifier
// ("Dayglass.DayglassControl"). Loaded by the host as a Qt plugin.
class ControlFactory
{
public:
    virtual ~ControlFactory() = default;

    virtual QStringList ProgIds() const = 0;

    // A new control, owned by pParent; nullptr for an identifier the library does not know.
    virtual QWidget* CreateControl(const QString& sProgId, QWidget* pParent) = 0;
};

#define ControlFactory_iid "org.planwright.ControlFactory/1.0"
Q_DECLARE_INTERFACE(ControlFactory, ControlFactory_iid)
