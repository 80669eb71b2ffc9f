#include "app/basMain.h"

#include "app/AppError.h"
#include "app/ListControl.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>

namespace basMain {
namespace {

// The pointer is one setting, not a stack: however many HourglassOn calls came first, one
// HourglassOff brings the default back. So at most one override of ours is ever pushed.
bool gbHourglassActive = false;

bool HasGuiApplication()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

bool IsNumber(const QVariant& vValue)
{
    switch (vValue.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

}

void Trace(const QString& sMessage)
{
    Q_UNUSED(sMessage);
}

void HourglassOn()
{
    if (HasGuiApplication() && !gbHourglassActive) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        gbHourglassActive = true;
    }
    QCoreApplication::processEvents();
}

void HourglassOff()
{
    if (!gbHourglassActive)
        return;
    gbHourglassActive = false;
    if (HasGuiApplication())
        QGuiApplication::restoreOverrideCursor();
}

void SelectComboItem(QComboBox* combo, const QVariant& vValue)
{
    if (!combo)
        return;
    const bool bText = vValue.typeId() == QMetaType::QString;
    if (!bText && !IsNumber(vValue))
        return;
    try {
        ListControl oList(combo);
        const QString sText = bText ? vValue.toString() : QString();
        for (int i = 0; i < oList.Count(); ++i) {
            // Qt compares numbers of different types by value (3 == 3LL == 3.0).
            const bool bMatch = bText ? oList.ItemText(i) == sText
                                      : IsNumber(oList.ItemData(i)) && oList.ItemData(i) == vValue;
            if (bMatch) {
                oList.SetCurrentIndex(i);
                return;
            }
        }
    } catch (const AppError&) {
        // Showing a stored value is a convenience; a failure leaves the selection as it was.
    }
}

}
