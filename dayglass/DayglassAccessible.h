#pragma once

#include <QAccessibleWidget>

// How screen readers see a date control: a group of its entry and its drop-down button,
// with the calendar as one more part while it is open. The focus relay stays out of the
// tree, and the calendar, a popup window that no other window lists, hangs below its control.
class DayglassAccessible : public QAccessibleWidget
{
public:
    // Installed while any date control exists: a host may unload the library afterwards.
    static void Attach();
    static void Detach();

    DayglassAccessible(QWidget* pWidget, QAccessible::Role eRole);

    QAccessibleInterface* parent() const override;
    int childCount() const override;
    QAccessibleInterface* child(int iIndex) const override;
    int indexOfChild(const QAccessibleInterface* pChild) const override;

private:
    static QAccessibleInterface* Factory(const QString& sClassName, QObject* pObject);
    bool IsControl() const;
    // The control's parts as a screen reader meets them.
    QList<QWidget*> Parts() const;
};
