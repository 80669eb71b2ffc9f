// The popup menus as a screen reader finds them: open, a child of the application with its
// name and its entries' names; closed, gone from there; and no longer than their window.
#include "app/common/PopupMenu.h"
#include "app/mdiManager.h"

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// The window a menu belongs to, and the menu.
using Owned = std::pair<std::unique_ptr<QWidget>, QMenu*>;
using NewMenu = std::function<Owned()>;

// Turns a menu's accessible children into a list that compares directly with the entries given to
// PopupMenu, a separator being "-" in both.
QStringList Described(QAccessibleInterface* pMenu)
{
    QStringList vItems;
    for (int i = 0; i < pMenu->childCount(); ++i) {
        QAccessibleInterface* pItem = pMenu->child(i);
        vItems << (pItem->role() == QAccessible::Separator ? QStringLiteral("-") : pItem->text(QAccessible::Name));
        // An unexpected role is added to the text, so the comparison fails and its message shows
        // the role's number.
        if (pItem->role() != QAccessible::Separator && pItem->role() != QAccessible::MenuItem)
            vItems.last() += QStringLiteral(" (role %1)").arg(int(pItem->role()));
    }
    return vItems;
}

// Where the application lists the menu among its children; -1 when it does not.
int IndexInApplication(const QMenu* pMenu)
{
    // Walks the children anew at each call, so the answer holds for this moment, before, during or
    // after the menu is open. The application may hand out a null child, which is skipped.
    QAccessibleInterface* pApp = QAccessible::queryAccessibleInterface(qApp);
    for (int i = 0; i < pApp->childCount(); ++i)
        if (QAccessibleInterface* pChild = pApp->child(i); pChild && pChild->object() == pMenu)
            return i;
    return -1;
}

}

// Lets the factory travel through a test table column. The macro must stand at global scope, hence
// after the unnamed namespace has closed.
Q_DECLARE_METATYPE(NewMenu)

class tst_PopupMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exposedWhileOpen_data();
    void exposedWhileOpen();
    void goesWithItsWindow();
};

// The rows hold factories, not menus, because the whole table is built before the first row runs.
// Each window then comes into being inside its own test run.
void tst_PopupMenu::exposedWhileOpen_data()
{
    QTest::addColumn<NewMenu>("newMenu");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("a task grid's") << NewMenu([] {
        auto pWindow = std::make_unique<QWidget>();
        // The window is the menu's parent and deletes it, so a plain pointer to the menu is enough
        // in Owned.
        QMenu* pMenu = new PopupMenu(QStringLiteral("Task"), QStringLiteral("mnuTaskEdit"),
                                     {QStringLiteral("Edit Task"), QStringLiteral("-"), QStringLiteral("Cancel Menu")},
                                     pWindow.get());
        return Owned{std::move(pWindow), pMenu};
    }) << "Task" << QStringList{"Edit Task", "-", "Cancel Menu"};
    QTest::newRow("the main window's") << NewMenu([] {
        auto pMain = std::make_unique<mdiManager>();
        // Must be fetched before pMain is moved from, as the pointer is empty afterwards.
        QMenu* pMenu = pMain->mnuPop();
        return Owned{std::move(pMain), pMenu};
    }) << "PopUp" << QStringList{"Cascade Windows", "Close Windows"};
}

void tst_PopupMenu::exposedWhileOpen()
{
    QFETCH(NewMenu, newMenu);
    QFETCH(QString, name);
    QFETCH(QStringList, items);
    // pWindow keeps the window, and with it the menu, alive until the test ends.
    const auto [pWindow, pMenu] = newMenu();
    pWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(pWindow.get()));
    // The menu object exists but has not been opened, so the application must not list it yet.
    QCOMPARE(IndexInApplication(pMenu), -1);

    pMenu->popup(pWindow->mapToGlobal(QPoint(20, 20)));
    QVERIFY(QTest::qWaitForWindowExposed(pMenu));
    QAccessibleInterface* pOpen = QAccessible::queryAccessibleInterface(pMenu);
    QVERIFY(pOpen);
    QCOMPARE(pOpen->role(), QAccessible::PopupMenu);
    QCOMPARE(pOpen->text(QAccessible::Name), name);
    QCOMPARE(Described(pOpen), items);
    // Reached from the application, and leading back to it.
    QAccessibleInterface* pApp = QAccessible::queryAccessibleInterface(qApp);
    const int iIndex = IndexInApplication(pMenu);
    QVERIFY(iIndex >= 0);
    // The way down by index and the way up by parent must agree, or a screen reader that goes from
    // one to the other loses its place.
    QCOMPARE(pApp->indexOfChild(pOpen), iIndex);
    QVERIFY(pOpen->parent());
    QCOMPARE(pOpen->parent()->object(), qApp);

    pMenu->close();
    // Asked right after close without running the event loop, so the menu has to leave the list at
    // once.
    QCOMPARE(IndexInApplication(pMenu), -1);
}

void tst_PopupMenu::goesWithItsWindow()
{
    auto pWindow = std::make_unique<QWidget>();
    QPointer<PopupMenu> pMenu(new PopupMenu(QStringLiteral("Task"), QStringLiteral("mnuTaskEdit"),
                                            {QStringLiteral("Edit Task")}, pWindow.get()));
    pWindow->show();
    pMenu->popup(pWindow->mapToGlobal(QPoint(10, 10)));
    // Destroys the window while its menu is still open. The QPointer turns null when the menu is
    // deleted, which proves that the window took it along.
    pWindow.reset();
    QVERIFY(pMenu.isNull());
}

// Menus and windows are widgets and need the full QApplication that this macro makes.
QTEST_MAIN(tst_PopupMenu)
#include "tst_popupmenu.moc"
