#pragma once

#include <QAccessibleObject>
#include <QList>

class QMenu;

// The program as screen readers see it: its windows, and the popup menus open over them,
// which Qt leaves out of the application's children.
class AccessibleApplication : public QAccessibleApplication
{
public:
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* pChild) const override;
    QAccessibleInterface* child(int iIndex) const override;

    // Takes the application's place in the accessibility tree; later calls do nothing.
    static void Install();

private:
    static QList<QMenu*> OpenMenus();
};
