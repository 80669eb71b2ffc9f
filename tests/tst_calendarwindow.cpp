// The three-month calendar window: the months and days it opens on, where it sits in the
// main window, its fixed frame, and that it goes when it closes.
#include "data/DateBox.h"
#include "app/mdiManager.h"
#include "today/frmCalendar.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <memory>

// The main window is opened only by the tests that need one. The others build the form alone,
// which is how both ways of showing it are covered.
class tst_CalendarWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void openedOn_data();
    void openedOn();
    void defaultsToToday();
    void layoutInMainWindow();
    void ownWindow();
    void pagingOneViewLeavesTheOthers();
    void closeReleasesWindow();
    void dateBoxDropDownIsTheLibrarys();

private:
    mdiManager& OpenMainWindow();

    // Held by the fixture and not by the test, so the window is also destroyed when a failed check
    // leaves the test function early.
    std::unique_ptr<mdiManager> m_Main;
};

void tst_CalendarWindow::cleanup()
{
    // The main window goes first, so the loop below meets only windows that stand on their own.
    m_Main.reset();
    for (QWidget* pWindow : QApplication::topLevelWidgets())
        if (pWindow->isVisible())
            pWindow->close();
    // Carries out pending deleteLater calls at once, so that no widget of one test lives on into
    // the next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The reference stays good until cleanup() or another call to this method, since either destroys
// the window behind it.
mdiManager& tst_CalendarWindow::OpenMainWindow()
{
    m_Main = std::make_unique<mdiManager>();
    m_Main->show();
    return *m_Main;
}

// Both later dates are counted from today and not one from the other. From 31 January 2001 the
// views open on 28 February and 31 March; counting on from February would give 28 March.
void tst_CalendarWindow::openedOn_data()
{
    QTest::addColumn<QDate>("dToday");
    QTest::addColumn<QDate>("dNext");
    QTest::addColumn<QDate>("dAfterNext");
    QTest::newRow("15 January") << QDate(2001, 1, 15) << QDate(2001, 2, 15) << QDate(2001, 3, 15);
    QTest::newRow("31 January") << QDate(2001, 1, 31) << QDate(2001, 2, 28) << QDate(2001, 3, 31);
    QTest::newRow("31 January, leap year") << QDate(2004, 1, 31) << QDate(2004, 2, 29) << QDate(2004, 3, 31);
    // Crosses the year end and shortens the day at once: two months after 30 December 2001 is 28
    // February 2002.
    QTest::newRow("30 December") << QDate(2001, 12, 30) << QDate(2002, 1, 30) << QDate(2002, 2, 28);
    QTest::newRow("31 August") << QDate(2001, 8, 31) << QDate(2001, 9, 30) << QDate(2001, 10, 31);
    QTest::newRow("November") << QDate(2001, 11, 20) << QDate(2001, 12, 20) << QDate(2002, 1, 20);
    QTest::newRow("29 February") << QDate(2004, 2, 29) << QDate(2004, 3, 29) << QDate(2004, 4, 29);
}

void tst_CalendarWindow::openedOn()
{
    QFETCH(QDate, dToday);
    QFETCH(QDate, dNext);
    QFETCH(QDate, dAfterNext);
    auto* pForm = new frmCalendar(dToday);
    // Pairs each view with the day it should have selected, so the same three checks serve all of
    // them.
    const QList<std::pair<QCalendarWidget*, QDate>> vViews{
        {pForm->calNow(), dToday}, {pForm->calNow1(), dNext}, {pForm->calNow2(), dAfterNext}};
    for (const auto& [pView, dSelected] : vViews) {
        QCOMPARE(pView->selectedDate(), dSelected);
        // The page shown is the selected day's month.
        QCOMPARE(pView->yearShown(), dSelected.year());
        QCOMPARE(pView->monthShown(), dSelected.month());
    }
    delete pForm;
}

void tst_CalendarWindow::defaultsToToday()
{
    // The date is taken before and after the form is built. If midnight passes in between, either
    // day is accepted, and the other two views are then measured against the day the form really
    // chose.
    const QDate dBefore = QDate::currentDate();
    frmCalendar oForm;
    const QDate dAfter = QDate::currentDate();
    const QDate dSelected = oForm.calNow()->selectedDate();
    QVERIFY(dSelected == dBefore || dSelected == dAfter);
    QCOMPARE(oForm.calNow1()->selectedDate(), dSelected.addMonths(1));
    QCOMPARE(oForm.calNow2()->selectedDate(), dSelected.addMonths(2));
}

void tst_CalendarWindow::layoutInMainWindow()
{
    mdiManager& oMain = OpenMainWindow();
    auto* pForm = new frmCalendar(QDate(2001, 1, 15));
    pForm->BringForward();
    // Geometry and visibility are checked below, so the window has to be on screen and laid out
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(&oMain));
    QMdiSubWindow* pFrame = pForm->Frame();
    QVERIFY(pFrame);
    // Comparing the whole list also proves that BringForward made one frame and no second one.
    QCOMPARE(oMain.MdiArea()->subWindowList(), QList<QMdiSubWindow*>{pFrame});
    QCOMPARE(oMain.MdiArea()->activeSubWindow(), pFrame);
    QCOMPARE(pFrame->windowTitle(), QStringLiteral("Calendar"));
    QCOMPARE(pForm->objectName(), QStringLiteral("frmCalendar"));
    QCOMPARE(pForm->accessibleName(), QStringLiteral("Calendar"));

    // Top left of the client area, with a border that does not resize and no maximise box.
    QCOMPARE(pFrame->pos(), QPoint(0, 0));
    // Equal minimum and maximum sizes leave the frame no room to be resized.
    QCOMPARE(pFrame->minimumSize(), pFrame->maximumSize());
    QVERIFY(!(pFrame->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(pFrame->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(pFrame->windowFlags() & Qt::WindowCloseButtonHint);

    // Stacked from the top, each month view whole and none over another.
    const QStringList vNames{"calNow", "calNow1", "calNow2"};
    // Where the next view has to begin, in the form's coordinates.
    int iTop = 0;
    for (int i = 0; i < 3; ++i) {
        // The views are looked up by object name, so renaming one in the form makes this null and
        // fails the test.
        QCalendarWidget* pView = pForm->findChild<QCalendarWidget*>(vNames.at(i));
        QVERIFY(pView);
        QVERIFY(!pView->accessibleName().isEmpty());
        QVERIFY(pView->isVisible());
        // An exact match allows neither a gap nor an overlap between one view and the next.
        QCOMPARE(pView->geometry().top(), iTop);
        QVERIFY(pView->height() >= pView->sizeHint().height());
        QVERIFY(pView->width() >= pView->sizeHint().width());
        QVERIFY(pForm->rect().contains(pView->geometry()));
        // QRect::bottom() is the last row inside the rectangle. A view at 0 that is 100 high has
        // its bottom at 99, so the next one starts at 100.
        iTop = pView->geometry().bottom() + 1;
    }
    // After the last view iTop is the height of all three together, so nothing may be left over
    // below them.
    QCOMPARE(iTop, pForm->height());
}

// Without a main window it is a window of its own, fixed the same way.
void tst_CalendarWindow::ownWindow()
{
    auto* pForm = new frmCalendar(QDate(2001, 1, 15));
    pForm->BringForward();
    // No main window is open here, as cleanup() took away that of any earlier test, so there is no
    // frame to sit in.
    QVERIFY(!pForm->Frame());
    QVERIFY(pForm->isWindow());
    QCOMPARE(pForm->windowTitle(), QStringLiteral("Calendar"));
    QCOMPARE(pForm->minimumSize(), pForm->maximumSize());
    QVERIFY(!(pForm->windowFlags() & Qt::WindowMaximizeButtonHint));
    // calNow2 is the lowest of the three, so a form that reaches its bottom edge cuts none of them
    // off.
    QVERIFY(pForm->height() >= pForm->calNow2()->geometry().bottom());
    pForm->close();
}

void tst_CalendarWindow::pagingOneViewLeavesTheOthers()
{
    frmCalendar oForm(QDate(2001, 1, 15));
    // Turning the page leaves the selected day alone, so paging and selecting are two separate
    // changes, and neither may reach the other views.
    oForm.calNow1()->showNextMonth();
    oForm.calNow1()->setSelectedDate(QDate(2001, 3, 2));
    QCOMPARE(oForm.calNow()->selectedDate(), QDate(2001, 1, 15));
    QCOMPARE(oForm.calNow()->monthShown(), 1);
    QCOMPARE(oForm.calNow2()->selectedDate(), QDate(2001, 3, 15));
    QCOMPARE(oForm.calNow2()->monthShown(), 3);
}

void tst_CalendarWindow::closeReleasesWindow()
{
    mdiManager& oMain = OpenMainWindow();
    // A QPointer turns null when its object is destroyed, which lets the test see the deletion
    // without touching a dead form.
    QPointer<frmCalendar> pForm = new frmCalendar(QDate(2001, 1, 15));
    pForm->BringForward();
    QVERIFY(pForm->Frame()->close());
    // The deletion is only posted by the close, so it has to be delivered before the pointer is
    // looked at.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(pForm.isNull());
    QVERIFY(oMain.MdiArea()->subWindowList().isEmpty());
}

// The date control's drop-down month has this window's class name in its own library: the
// two must stay apart, each building and showing its own.
void tst_CalendarWindow::dateBoxDropDownIsTheLibrarys()
{
    // Kept alive through the whole test, so that both classes of the same name are in use at once.
    // Its selected day is checked again at the end.
    frmCalendar oWindow(QDate(2001, 1, 15));
    QWidget oHost;
    oHost.setAccessibleName(QStringLiteral("Host"));
    DateBox oBox(&oHost, QStringLiteral("datDate"));
    QVERIFY(oBox.Control());
    // The month comes first: the drop-down must open on 9 March 2001, not 3 September.
    oBox.Write(QStringLiteral("03/09/2001"));
    oHost.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oHost));
    QLineEdit* pEntry = oBox.Control()->findChild<QLineEdit*>(QStringLiteral("mskDate"));
    QVERIFY(pEntry);

    bool bSeen = false;
    // bSeen is checked straight after the key click below, so this has to be queued beforehand and
    // run while the key is still being handled with the drop-down open.
    QTimer::singleShot(0, this, [&bSeen] {
        QWidget* pPopup = QApplication::activePopupWidget();
        // Without a popup bSeen stays false, and the check after the key click reports it.
        if (!pPopup)
            return;
        bSeen = true;
        QCOMPARE(QString::fromLatin1(pPopup->metaObject()->className()), QStringLiteral("frmCalendar"));
        // The names are equal, so only the address of the meta object tells the two classes apart.
        // qobject_cast goes by the same address and must refuse the popup.
        QVERIFY(pPopup->metaObject() != &frmCalendar::staticMetaObject);
        QVERIFY(!qobject_cast<frmCalendar*>(pPopup));
        auto* pMonth = pPopup->findChild<QCalendarWidget*>(QStringLiteral("calCalendar"));
        QVERIFY(pMonth);
        QCOMPARE(pMonth->selectedDate(), QDate(2001, 3, 9));
        // Escape leaves without choosing a day, which is why the box must still read 03/09/2001
        // afterwards. Should the popup stay open, it is closed directly.
        QTest::keyClick(pMonth, Qt::Key_Escape);
        if (pPopup->isVisible())
            pPopup->close();
    });
    pEntry->setFocus();
    QTest::keyClick(pEntry, Qt::Key_F4);
    QVERIFY(bSeen);
    QCOMPARE(oBox.Read().toString(), QStringLiteral("03/09/2001"));
    QCOMPARE(oWindow.calNow()->selectedDate(), QDate(2001, 1, 15));
}

QTEST_MAIN(tst_CalendarWindow)

#include "tst_calendarwindow.moc"
