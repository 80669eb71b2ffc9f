/*
 * Adds the open popup menus to the application's accessible children, behind the windows that Qt's
 * base class lists. The overrides share one numbering: indexes below the base count are windows,
 * the rest follow the order of OpenMenus. That list is gathered anew on each call, so a menu's
 * index holds only until a menu opens or closes.
 */
#include "app/common/AccessibleApplication.h"

#include <QApplication>
#include <QMenu>
#include <QWindow>

namespace {

QAccessibleInterface* NewInterface(const QString& sClass, QObject* pObject)
{
    Q_UNUSED(sClass);
    // Null for other objects lets Qt go on to its other factories.
    return pObject && pObject == qApp ? new AccessibleApplication : nullptr;
}

}

QList<QMenu*> AccessibleApplication::OpenMenus()
{
    QList<QMenu*> aMenus;
    for (QWindow* pWindow : QGuiApplication::topLevelWindows()) {
        if (pWindow->type() != Qt::Popup || !pWindow->isVisible())
            continue;
        // Other popups, such as a combo box's list, pass the window test but fail this cast.
        if (QAccessibleInterface* pRoot = pWindow->accessibleRoot())
            if (auto* pMenu = qobject_cast<QMenu*>(pRoot->object()))
                aMenus << pMenu;
    }
    return aMenus;
}

int AccessibleApplication::childCount() const
{
    return QAccessibleApplication::childCount() + int(OpenMenus().size());
}

int AccessibleApplication::indexOfChild(const QAccessibleInterface* pChild) const
{
    const int iWindow = QAccessibleApplication::indexOfChild(pChild);
    // A null pChild must leave here, because the next step dereferences it.
    if (iWindow >= 0 || !pChild)
        return iWindow;
    const int iMenu = int(OpenMenus().indexOf(qobject_cast<QMenu*>(pChild->object())));
    // With two windows, the second menu (iMenu 1) gets index 3, and child(3) turns it back into 3
    // - 2 = 1.
    return iMenu < 0 ? -1 : QAccessibleApplication::childCount() + iMenu;
}

QAccessibleInterface* AccessibleApplication::child(int iIndex) const
{
    const int cWindows = QAccessibleApplication::childCount();
    if (iIndex < cWindows)
        return QAccessibleApplication::child(iIndex);
    const QList<QMenu*> aMenus = OpenMenus();
    return iIndex - cWindows < aMenus.size() ? QAccessible::queryAccessibleInterface(aMenus.at(iIndex - cWindows))
                                             : nullptr;
}

void AccessibleApplication::Install()
{
    static bool bInstalled = false;
    if (bInstalled)
        return;
    bInstalled = true;
    QAccessible::installFactory(NewInterface);
    // One made before stands in the cache; let it go so that ours is made when next asked for.
    QAccessibleInterface* pCached = QAccessible::queryAccessibleInterface(qApp);
    if (pCached && !dynamic_cast<AccessibleApplication*>(pCached))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(pCached));
}
