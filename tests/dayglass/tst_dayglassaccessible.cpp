// What a screen reader meets of a date control: the entry and the drop-down button with
// their names and roles, never the focus relay; and, while it is open, the calendar below
// its control with every part named.
#include "ControlAboveEdit.h"

#include "dayglass/DayglassControl.h"
#include "dayglass/frmCalendar.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>

Q_DECLARE_METATYPE(QAccessible::Role)

namespace {

struct Node
{
    QAccessible::Role Role;
    QString Name;
    bool operator==(const Node& o) const { return Role == o.Role && Name == o.Name; }
};

char* toString(const Node& oNode)
{
    return QTest::toString(QStringLiteral("%1 \"%2\"").arg(int(oNode.Role)).arg(oNode.Name));
}

Node NodeOf(const QAccessibleInterface* pInterface)
{
    return {pInterface->role(), pInterface->text(QAccessible::Name)};
}

QList<Node> Children(const QAccessibleInterface* pInterface)
{
    QList<Node> vChildren;
    for (int i = 0; i < pInterface->childCount(); ++i)
        vChildren << NodeOf(pInterface->child(i));
    return vChildren;
}

// The interface whose object has the name, found below pInterface.
QAccessibleInterface* Find(QAccessibleInterface* pInterface, const QString& sObjectName)
{
    if (pInterface->object() && pInterface->object()->objectName() == sObjectName)
        return pInterface;
    for (int i = 0; i < pInterface->childCount(); ++i)
        if (QAccessibleInterface* pFound = Find(pInterface->child(i), sObjectName))
            return pFound;
    return nullptr;
}

// Every child names its parent as its parent, and the parent knows the child's place.
bool TreeHangsTogether(QAccessibleInterface* pInterface)
{
    for (int i = 0; i < pInterface->childCount(); ++i) {
        QAccessibleInterface* pChild = pInterface->child(i);
        if (pChild->parent() != pInterface || pInterface->indexOfChild(pChild) != i || !TreeHangsTogether(pChild))
            return false;
    }
    return true;
}

// Runs fnWhileOpen once the calendar is open, then closes it with Esc.
void WhileCalendarOpen(DayglassControl& ctrl, std::function<void(frmCalendar&)> fnWhileOpen)
{
    QTimer::singleShot(0, [fnWhileOpen] {
        auto* pCalendar = qobject_cast<frmCalendar*>(QApplication::activePopupWidget());
        if (!pCalendar)
            return;
        fnWhileOpen(*pCalendar);
        QTest::keyClick(pCalendar, Qt::Key_Escape);
    });
    QTest::keyClick(ctrl.findChild<QLineEdit*>(QStringLiteral("mskDate")), Qt::Key_F4);
}

}

class tst_DayglassAccessible : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dateBox();
    void focusRelayStillRelays();
    void calendarBelowItsControl();
    void calendarParts_data();
    void calendarParts();
};

void tst_DayglassAccessible::dateBox()
{
    ControlAboveEdit oHost;
    oHost.Control->setAccessibleName(QStringLiteral("Start"));
    QVERIFY(QTest::qWaitForWindowExposed(&oHost.Window));

    QAccessibleInterface* pBox = QAccessible::queryAccessibleInterface(oHost.Control);
    QVERIFY(pBox);
    QCOMPARE(NodeOf(pBox), (Node{QAccessible::Grouping, QStringLiteral("Start")}));
    QCOMPARE(Children(pBox), (QList<Node>{{QAccessible::EditableText, QStringLiteral("Date")},
                                          {QAccessible::Button, QStringLiteral("Open calendar")}}));
    QVERIFY(TreeHangsTogether(QAccessible::queryAccessibleInterface(&oHost.Window)));
    QVERIFY(!Find(QAccessible::queryAccessibleInterface(&oHost.Window), QStringLiteral("txtDummy")));
    QVERIFY(!pBox->child(0)->text(QAccessible::Description).isEmpty());
}

void tst_DayglassAccessible::focusRelayStillRelays()
{
    ControlAboveEdit oHost;
    oHost.Control->setAccessibleName(QStringLiteral("Start"));
    QVERIFY(QTest::qWaitForWindowActive(&oHost.Window));
    auto* pEntry = oHost.Control->findChild<QLineEdit*>(QStringLiteral("mskDate"));
    pEntry->setFocus();

    // F3 stores today and hands the focus on through the relay.
    QTest::keyClick(pEntry, Qt::Key_F3);

    QCOMPARE(QApplication::focusWidget(), oHost.Next);
    QCOMPARE(pEntry->text(), QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
}

void tst_DayglassAccessible::calendarBelowItsControl()
{
    ControlAboveEdit oHost;
    oHost.Control->setAccessibleName(QStringLiteral("Start"));
    QVERIFY(QTest::qWaitForWindowActive(&oHost.Window));
    QAccessibleInterface* pBox = QAccessible::queryAccessibleInterface(oHost.Control);
    QAccessibleInterface* pWindow = QAccessible::queryAccessibleInterface(&oHost.Window);

    QList<Node> vWhileOpen;
    bool bHangsTogether = false;
    std::optional<Node> oFocus;
    bool bFocusReachesBox = false;
    bool bFocusReachesWindow = false;
    WhileCalendarOpen(*oHost.Control, [&](frmCalendar&) {
        vWhileOpen = Children(pBox);
        bHangsTogether = TreeHangsTogether(pWindow);
        // From the days, which have the focus, a screen reader finds its way up to the window.
        QAccessibleInterface* pFocus = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
        if (!pFocus)
            return;
        oFocus = NodeOf(pFocus);
        for (QAccessibleInterface* p = pFocus; p; p = p->parent()) {
            bFocusReachesBox = bFocusReachesBox || p == pBox;
            bFocusReachesWindow = bFocusReachesWindow || p == pWindow;
        }
    });

    QCOMPARE(vWhileOpen, (QList<Node>{{QAccessible::EditableText, QStringLiteral("Date")},
                                      {QAccessible::Button, QStringLiteral("Open calendar")},
                                      {QAccessible::Dialog, QStringLiteral("Choose a date")}}));
    QVERIFY(bHangsTogether);
    QVERIFY(oFocus);
    QCOMPARE(*oFocus, (Node{QAccessible::Table, QStringLiteral("Days")}));
    QVERIFY(bFocusReachesBox);
    QVERIFY(bFocusReachesWindow);
    // Closed, the calendar is gone from the tree.
    QCOMPARE(pBox->childCount(), 2);
}

void tst_DayglassAccessible::calendarParts_data()
{
    QTest::addColumn<QString>("sPart");
    QTest::addColumn<QAccessible::Role>("eRole");
    QTest::addColumn<QString>("sName");

    QTest::newRow("window") << "frmCalendar" << QAccessible::Dialog << "Choose a date";
    QTest::newRow("month view") << "calCalendar" << QAccessible::Table << "Calendar";
    QTest::newRow("navigation") << "qt_calendar_navigationbar" << QAccessible::Client << "Month and year";
    QTest::newRow("previous month") << "qt_calendar_prevmonth" << QAccessible::Button << "Previous month";
    QTest::newRow("next month") << "qt_calendar_nextmonth" << QAccessible::Button << "Next month";
    QTest::newRow("month, by its caption") << "qt_calendar_monthbutton" << QAccessible::ButtonMenu << "March";
    QTest::newRow("year, by its caption") << "qt_calendar_yearbutton" << QAccessible::Button << "2001";
    QTest::newRow("year editor") << "qt_calendar_yearedit" << QAccessible::SpinBox << "Year";
    QTest::newRow("days") << "qt_calendar_calendarview" << QAccessible::Table << "Days";
}

void tst_DayglassAccessible::calendarParts()
{
    QFETCH(QString, sPart);
    QFETCH(QAccessible::Role, eRole);
    QFETCH(QString, sName);
    ControlAboveEdit oHost;
    oHost.Control->setAccessibleName(QStringLiteral("Start"));
    QVERIFY(QTest::qWaitForWindowActive(&oHost.Window));
    oHost.Control->SetValue(QStringLiteral("03/05/2001"));

    std::optional<Node> oFound;
    WhileCalendarOpen(*oHost.Control, [&](frmCalendar&) {
        // Reached from the control, as a screen reader walks the tree.
        if (QAccessibleInterface* p = Find(QAccessible::queryAccessibleInterface(oHost.Control), sPart))
            oFound = NodeOf(p);
    });

    QVERIFY2(oFound, qPrintable(sPart));
    QCOMPARE(*oFound, (Node{eRole, sName}));
}

QTEST_MAIN(tst_DayglassAccessible)
#include "tst_dayglassaccessible.moc"
