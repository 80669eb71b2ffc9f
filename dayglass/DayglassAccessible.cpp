#include "dayglass/DayglassAccessible.h"

#include "dayglass/DateEntryBox.h"
#include "dayglass/DayglassControl.h"
#include "dayglass/frmCalendar.h"

namespace {

int g_cControls = 0;

DayglassControl* ControlOf(const QWidget* pWidget)
{
    return pWidget ? qobject_cast<DayglassControl*>(pWidget->parentWidget()) : nullptr;
}

}

void DayglassAccessible::Attach()
{
    if (g_cControls++ == 0)
        QAccessible::installFactory(&DayglassAccessible::Factory);
}

void DayglassAccessible::Detach()
{
    if (--g_cControls == 0)
        QAccessible::removeFactory(&DayglassAccessible::Factory);
}

QAccessibleInterface* DayglassAccessible::Factory(const QString&, QObject* pObject)
{
    if (auto* pControl = qobject_cast<DayglassControl*>(pObject))
        return new DayglassAccessible(pControl, QAccessible::Grouping);
    auto* pCalendar = qobject_cast<frmCalendar*>(pObject);
    if (pCalendar && ControlOf(pCalendar))
        return new DayglassAccessible(pCalendar, QAccessible::Dialog);
    return nullptr;
}

DayglassAccessible::DayglassAccessible(QWidget* pWidget, QAccessible::Role eRole)
    : QAccessibleWidget(pWidget, eRole)
{
}

QAccessibleInterface* DayglassAccessible::parent() const
{
    if (DayglassControl* pControl = widget()->isWindow() ? ControlOf(widget()) : nullptr)
        return QAccessible::queryAccessibleInterface(pControl);
    return QAccessibleWidget::parent();
}

bool DayglassAccessible::IsControl() const
{
    return qobject_cast<const DayglassControl*>(widget()) != nullptr;
}

QList<QWidget*> DayglassAccessible::Parts() const
{
    const auto* pControl = qobject_cast<const DayglassControl*>(widget());
    QList<QWidget*> vParts;
    for (QObject* pChild : pControl->children()) {
        auto* pPart = qobject_cast<QWidget*>(pChild);
        if (!pPart || pPart == pControl->txtDummy)
            continue;
        if (!pPart->isWindow() || (qobject_cast<frmCalendar*>(pPart) && pPart->isVisible()))
            vParts << pPart;
    }
    return vParts;
}

int DayglassAccessible::childCount() const
{
    if (!IsControl())
        return QAccessibleWidget::childCount();
    return int(Parts().size());
}

QAccessibleInterface* DayglassAccessible::child(int iIndex) const
{
    if (!IsControl())
        return QAccessibleWidget::child(iIndex);
    return QAccessible::queryAccessibleInterface(Parts().value(iIndex));
}

int DayglassAccessible::indexOfChild(const QAccessibleInterface* pChild) const
{
    if (!IsControl())
        return QAccessibleWidget::indexOfChild(pChild);
    return pChild ? int(Parts().indexOf(qobject_cast<QWidget*>(pChild->object()))) : -1;
}
