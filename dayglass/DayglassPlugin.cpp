#include "dayglass/DayglassPlugin.h"

#include "dayglass/DayglassControl.h"

namespace {
const QString ControlProgId = QStringLiteral("Dayglass.DayglassControl");
}

DayglassPlugin::DayglassPlugin(QObject* pParent)
    : QObject(pParent)
{
}

QStringList DayglassPlugin::ProgIds() const
{
    return {ControlProgId};
}

QWidget* DayglassPlugin::CreateControl(const QString& sProgId, QWidget* pParent)
{
    // Identifiers are matched without regard to letter case, as hosts register them.
    if (sProgId.compare(ControlProgId, Qt::CaseInsensitive) != 0)
        return nullptr;
    return new DayglassControl(pParent);
}
