// The source windows: one source's tasks, sorting, the report, the status boxes that do not
// filter yet, the deferred re-read of the newest window, and the hub's Sources openers.
#include "app/common/ControlRegistry.h"
#include "app/common/Twips.h"
#include "app/clsApplication.h"
#include "app/mdiManager.h"
#include "data/DataGrid.h"
#include "data/NullValue.h"
#include "data/PasswordHash.h"
#include "data/clsDataService.h"
#include "data/clsPickList.h"
#include "tasks/clsSource.h"
#include "tasks/clsTasks.h"
#include "tasks/frmSource.h"
#include "tasks/frmTask.h"
#include "tests/support/GridScript.h"
#include "tests/support/LoginScript.h"
#include "tests/support/MsgBoxRecorder.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestHub.h"
#include "tests/support/ViewFixture.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

// Fixture for one source controller. Each test gets a fresh database and view from init; the
// controller itself is made on the first call of Open, so a test can install a hub before any
// window exists.
class tst_Source : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void windowLayout();
    void headingSorts_data();
    void headingSorts();
    void statusBoxesDoNotFilter();
    void report();
    void newestWindowIsFollowed();
    void addedTaskOfAnotherSource();
    void resizeRule();
    void hubOpeners();

private:
    long AddTask(const QString& sProject, const QString& sAssigned, const QString& sDescription,
                 const QString& sStatus, const QString& sSource, const QVariant& vComplete);
    // Shows one more window of the controller on each call and returns the newest. The default
    // source is the one that three of the four seeded tasks belong to.
    frmSource& Open(const QString& sSource = QStringLiteral("Meeting"));

    std::unique_ptr<TestDatabase> m_Db;
    ViewFixture m_View;
    // Empty until Open runs. It may also be emptied by a test that hands the controller to a
    // shared pointer, in which case cleanup finds nothing left to destroy.
    std::unique_ptr<clsSource> m_Source;
};

void tst_Source::initTestCase()
{
    // The editor's date boxes come from the program folder, whatever folder a test names later.
    ControlRegistry::Program();
}

// Seeds three tasks of one source and a fourth of another. The insertion order differs from the
// order the grid must show, so a window that listed rows as stored would fail windowLayout. Counts
// of 3 in the tests rest on these rows, and 4 means that an added task was read.
void tst_Source::init()
{
    m_Db = std::make_unique<TestDatabase>();
    const QString sHash = PasswordHash::Hash(QStringLiteral("demo"));
    // Both users get the same hash, and hubOpeners logs in with the password it was made from. The
    // names are bound as parameters, so the apostrophe in the second one needs no quoting in the
    // SQL.
    for (const char* szName : {"Ana Lima", "Dan O'Neil"})
        m_Db->Exec(QStringLiteral("INSERT INTO Resources (Resource, Password, Authority) VALUES (?, ?, 0)"),
                   {QString::fromUtf8(szName), sHash});
    m_Db->Exec(QStringLiteral("INSERT INTO Priority (ID, Priority) VALUES (1, 'Normal')"));
    m_Db->Exec(QStringLiteral("INSERT INTO Source (ID, Source) VALUES (1, 'E-mail'), (2, 'Meeting')"));
    m_Db->Exec(QStringLiteral("INSERT INTO Projects (Name) VALUES ('Apollo'), ('Zephyr')"));
    AddTask(QStringLiteral("Zephyr"), QStringLiteral("Ana Lima"), QStringLiteral("Site survey"),
            QStringLiteral("Active"), QStringLiteral("Meeting"), QDate(2026, 2, 1));
    // A task without a completion date, so the null case passes through the grid as well.
    AddTask(QStringLiteral("Apollo"), QStringLiteral("Dan O'Neil"), QStringLiteral("Release notes"),
            QStringLiteral("Pending"), QStringLiteral("Meeting"), NullValue());
    AddTask(QStringLiteral("Apollo"), QStringLiteral("Ana Lima"), QStringLiteral("Write the manual"),
            QStringLiteral("Active"), QStringLiteral("Meeting"), QDate(2026, 4, 30));
    AddTask(QStringLiteral("Apollo"), QStringLiteral("Ana Lima"), QStringLiteral("Answer the tender"),
            QStringLiteral("Active"), QStringLiteral("E-mail"), QDate(2026, 3, 3));

    QString sMsg;
    // A failed check here keeps Qt Test from running the test function, so no test has to ask
    // whether the view is connected.
    QVERIFY2(m_View.Connect(*m_Db, sMsg), qPrintable(sMsg));
}

void tst_Source::cleanup()
{
    // The controller was set up with the view's pick list and service, and the view with the
    // database, so they are taken down in the reverse order.
    m_Source.reset();
    m_View.Release();
    m_Db.reset();
}

long tst_Source::AddTask(const QString& sProject, const QString& sAssigned, const QString& sDescription,
                         const QString& sStatus, const QString& sSource, const QVariant& vComplete)
{
    // The priority is the same for every task and matches the single Priority row that init
    // inserts.
    return m_Db->AddTask({{"Project", sProject}, {"Assigned", sAssigned}, {"Description", sDescription},
                          {"Status", sStatus}, {"Source", sSource}, {"Complete", vComplete}, {"Priority", "Normal"}});
}

frmSource& tst_Source::Open(const QString& sSource)
{
    // Init runs once for each controller. A second call of Open skips it and goes straight to
    // Show, which is how newestWindowIsFollowed gets two windows under one controller.
    if (!m_Source) {
        m_Source = std::make_unique<clsSource>();
        m_Source->Init(m_View.Pick, m_View.Service, nullptr);
    }
    m_Source->Show(clsSource::ShowMode::SourceTasks, sSource);
    // Window() is the window shown last. It becomes null once that window is closed, so the
    // dereference relies on the Show just above.
    return *m_Source->Window();
}



void tst_Source::windowLayout()
{
    frmSource& fSource = Open();
    QCOMPARE(fSource.Caption(), QStringLiteral("Source:  Meeting"));
    QCOMPARE(fSource.fraTasks()->title(), QStringLiteral("Source Tasks sorted by Project"));
    QCOMPARE(fSource.lblStatic(1)->text(), QStringLiteral("Status Filter:"));
    // The position in this list is the control's index: box 0 is Terminated and box 3 is Active.
    // All four start checked.
    const QStringList vBoxes{"Terminated", "Suspense", "Pending", "Active"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(fSource.chkExclude(i)->text(), vBoxes.at(i));
        QVERIFY(fSource.chkExclude(i)->isChecked());
    }
    QCOMPARE(fSource.cmdAction(0)->text(), QStringLiteral("Add Task"));
    QCOMPARE(fSource.cmdAction(1)->text(), QStringLiteral("Report"));
    QCOMPARE(fSource.cmdAction(2)->text(), QStringLiteral("Refresh"));
    const QHeaderView* pHeader = fSource.grdTasks()->View()->horizontalHeader();
    // Column 0 is kept in the grid but hidden, so the visible columns are counted from 1, and the
    // column numbers used in the sort tests count it too.
    QVERIFY(pHeader->isSectionHidden(0));
    for (int c = 1; c < 6; ++c)
        QVERIFY(!pHeader->isSectionHidden(c));
    // Only the source's own tasks, by Project, Status, Assigned, Complete.
    QCOMPARE(GridColumnText(*fSource.grdTasks(), QStringLiteral("Description")),
             (QStringList{"Write the manual", "Release notes", "Site survey"}));
}

void tst_Source::headingSorts_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("descriptions");

    QTest::newRow("Description") << 4 << QStringList{"Release notes", "Site survey", "Write the manual"};
    // Two tasks share the first name in this column, so their mutual order is open. What is fixed
    // is that the other user's task, Release notes, comes last.
    QTest::newRow("Assigned") << 3 << QStringList{"Site survey", "Write the manual", "Release notes"};
}

void tst_Source::headingSorts()
{
    QFETCH(int, column);
    QFETCH(QStringList, descriptions);

    frmSource& fSource = Open();
    // The grid's signal is emitted directly instead of clicking the header, so neither the
    // header's position nor its size plays a part.
    Q_EMIT fSource.grdTasks()->HeadClick(short(column));
    QCOMPARE(fSource.fraTasks()->title(),
             QStringLiteral("Source Tasks sorted by ") + fSource.grdTasks()->ColumnCaption(column));
    const QStringList vShown = GridColumnText(*fSource.grdTasks(), QStringLiteral("Description"));
    if (column == 3)
        QCOMPARE(vShown.last(), descriptions.last()); // Ana Lima's two in either order
    else
        QCOMPARE(vShown, descriptions);
}

void tst_Source::statusBoxesDoNotFilter()
{
    frmSource& fSource = Open();
    // Each click turns a checked box off. With all four off, a working filter would change the row
    // count, yet the three tasks must stay.
    for (int i = 0; i < 4; ++i)
        fSource.chkExclude(i)->click();
    QCOMPARE(GridColumnText(*fSource.grdTasks(), QStringLiteral("ID")).size(), 3);
    // "Refresh" says the filter is not there yet, and reads nothing.
    AddTask(QStringLiteral("Apollo"), QStringLiteral("Ana Lima"), QStringLiteral("Book the room"),
            QStringLiteral("Active"), QStringLiteral("Meeting"), NullValue());
    // The task just added is in the database but not in the grid. A re-read would bring the count
    // to 4, so the 3 below shows that the button reads nothing.
    fSource.cmdAction(2)->click();
    QCOMPARE(m_View.Boxes->Texts(), QStringList{QStringLiteral("To Do: Hook up Status Filter")});
    QCOMPARE(m_View.Boxes->Requests().first().Buttons, QMessageBox::Ok);
    QCOMPARE(GridColumnText(*fSource.grdTasks(), QStringLiteral("ID")).size(), 3);
}

void tst_Source::report()
{
    // Has to exist before the Report button is clicked, since it is what receives the request.
    ReportRecorder oReports;
    frmSource& fSource = Open();
    // Sorting by description changes the order from manual, notes, survey to notes, survey,
    // manual. The comparison of the rows at the end therefore shows that the report takes the
    // order on screen and not the one the window opened with.
    Q_EMIT fSource.grdTasks()->HeadClick(4);
    fSource.cmdAction(1)->click();
    QCOMPARE(oReports.Reports().size(), 1);
    const ReportRecorder::Report& oReport = oReports.Reports().first();
    QCOMPARE(oReport.Request.tRptType, 8L);
    QCOMPARE(oReport.Request.tRptMode, 0L);
    QCOMPARE(oReport.Request.sRptOutputName, QString());
    QCOMPARE(oReport.Request.tRptSubType, -1L);
    QCOMPARE(oReport.Request.tExpType, -1L);
    QCOMPARE(oReport.Request.sFolderName, QString());
    QCOMPARE(oReport.Rows, GridColumnText(*fSource.grdTasks(), QStringLiteral("ID")));
}

void tst_Source::newestWindowIsFollowed()
{
    // The hub is installed before the windows open, because closing a window is reported to it
    // further down.
    TestHub oHub;
    SetGApp(&oHub);
    frmSource& fOld = Open();
    frmSource& fNew = Open();
    QVERIFY(&fOld != &fNew);
    QCOMPARE(m_Source->Window(), &fNew);

    AddTask(QStringLiteral("Apollo"), QStringLiteral("Ana Lima"), QStringLiteral("Book the room"),
            QStringLiteral("Active"), QStringLiteral("Meeting"), NullValue());
    // Refresh reads nothing yet. It marks the controller as pending, and the tasks are read when
    // the newest window is next activated; activating the older one leaves the mark standing.
    m_Source->Refresh();
    // The older window is no longer refreshed.
    Q_EMIT fOld.Activate();
    QVERIFY(m_Source->RefreshPending());
    QCOMPARE(GridColumnText(*fOld.grdTasks(), QStringLiteral("ID")).size(), 3);

    QStringList vCaptions;
    // Connected after both windows are open, so the list holds just the two changes made by the
    // re-read: the caption with the notice, then the plain one again.
    connect(&fNew, &QWidget::windowTitleChanged, &fNew, [&vCaptions](const QString& s) { vCaptions << s; });
    Q_EMIT fNew.Activate();
    QVERIFY(!m_Source->RefreshPending());
    QCOMPARE(vCaptions, (QStringList{"Source:  Meeting (refreshing tasks lists...)", "Source:  Meeting"}));
    QCOMPARE(GridColumnText(*fNew.grdTasks(), QStringLiteral("ID")).size(), 4);

    // Only the newest window's closing is reported to the hub.
    auto oKeyed = std::make_shared<clsSource>();
    // The hub gets a different controller from the one whose windows are closed. That the entry
    // still disappears with the newest window shows that it is removed by source and not by
    // comparing controllers.
    oHub.m_SourceWindows.Add(QStringLiteral("Meeting"), oKeyed);
    fOld.close();
    QCOMPARE(oHub.m_SourceWindows.Count(), 1);
    fNew.close();
    QCOMPARE(oHub.m_SourceWindows.Count(), 0);
    QVERIFY(!m_Source->Window());
}

void tst_Source::addedTaskOfAnotherSource()
{
    TestHub oHub;
    SetGApp(&oHub);
    frmSource& fSource = Open();
    // Ownership passes from the fixture to shared pointers, one here and one in the hub's list, so
    // that the hub can reach the controller when a task is added. The window stays open, and
    // fSource remains valid.
    std::shared_ptr<clsSource> oKeyed(m_Source.release());
    oHub.m_SourceWindows.Add(QStringLiteral("Meeting"), oKeyed);

    QString sCaption;
    // Set up before the click, because the editor is modal: the click does not return until the
    // editor has closed. If no editor appeared, the caption would stay empty and the comparison
    // after it would fail.
    WhenModalShows<frmTask>([&sCaption](frmTask& fTask) {
        sCaption = fTask.windowTitle();
        // The window's source is not preselected.
        QCOMPARE(fTask.Source(), QStringLiteral("E-mail"));
        fTask.SetDescription(QStringLiteral("Reply to the supplier"));
        fTask.cmdAction(1)->click();
    });
    fSource.cmdAction(0)->click();
    QCOMPARE(sCaption, QStringLiteral("New Task"));
    QCOMPARE(m_Db->Scalar(QStringLiteral("SELECT Source FROM Tasks WHERE Description = 'Reply to the supplier'"))
                 .toString(),
             QStringLiteral("E-mail"));
    // UpdateProgram(7) marked the window stale; after the re-read it shows its own source only.
    QVERIFY(oKeyed->RefreshPending());
    Q_EMIT fSource.Activate();
    QVERIFY(!oKeyed->RefreshPending());
    QVERIFY(!GridColumnText(*fSource.grdTasks(), QStringLiteral("Description")).contains(QStringLiteral("Reply to the supplier")));
    QCOMPARE(GridColumnText(*fSource.grdTasks(), QStringLiteral("ID")).size(), 3);
}

void tst_Source::resizeRule()
{
    frmSource& fSource = Open();
    fSource.resize(800, 600);
    // Lets the pending resize events run, so the geometry read below is the one laid out for 800
    // by 600.
    QCoreApplication::processEvents();
    const int iDpiX = fSource.logicalDpiX();
    const int iDpiY = fSource.logicalDpiY();
    const QRect oFrame = fSource.fraTasks()->geometry();
    // A twip is 1/1440 inch, so at 96 dpi the 100 twips are about 6.7 pixels and the frame is
    // about 793 wide. The tolerance of one pixel covers the rounding.
    QVERIFY(qAbs(oFrame.width() - (800 - Twips::ToPixels(100, iDpiX))) <= 1);
    // The height is measured by the window with its frame and title bar, the width inside.
    QVERIFY(qAbs(oFrame.height() - (fSource.OuterSize().height() - Twips::ToPixels(500, iDpiY))) <= 1);
    const QRect oGrid = fSource.grdTasks()->geometry();
    QVERIFY(qAbs(oGrid.width() - (oFrame.width() - Twips::ToPixels(150, iDpiX))) <= 1);
    // The grid's top is measured within the group box, so taking it off the box's height leaves
    // the space below the buttons, less 100 twips of margin.
    QVERIFY(qAbs(oGrid.height() - (oFrame.height() - Twips::ToPixels(100, iDpiY) - oGrid.top())) <= 1);
    QVERIFY(oGrid.top() > fSource.cmdAction(0)->geometry().bottom());
}

void tst_Source::hubOpeners()
{
    // Set before the hub starts, so that the program finds its data source in the test database's
    // folder. The value stays in force for the rest of the process.
    qputenv("PLANWRIGHT_HOME", m_Db->Folder().toLocal8Bit());
    TestHub oHub;
    SetGApp(&oHub);
    // The login script is queued first, as StartApplication shows the login and waits for it.
    WhenLoginShows([](frmLogin& oLogin) { TryLogin(oLogin, QStringLiteral("Ana Lima"), QStringLiteral("demo")); });
    oHub.StartApplication();
    QVERIFY(oHub.Running());
    mdiManager& oMain = *oHub.mf_Parent;

    // The Sources button only says the editor is still to come.
    oMain.cmdAction(7)->click();
    QCOMPARE(m_View.Boxes->Texts(), QStringList{QStringLiteral("To do: Create Source Editor")});
    QCOMPARE(oMain.MdiArea()->subWindowList().size(), 1);

    // A double-click on a source opens a window of its tasks; a second one opens another.
    QListWidget* pSources = oMain.lstSources();
    const int iMeeting = int(pSources->row(pSources->findItems(QStringLiteral("Meeting"), Qt::MatchExactly).first()));
    // The rectangle is in viewport coordinates, which is why the clicks go to the viewport and not
    // to the list itself.
    const QPoint oAt = pSources->visualItemRect(pSources->item(iMeeting)).center();
    for (int i = 0; i < 2; ++i) {
        // A plain click precedes the double-click, as with a real mouse, so the item has already
        // been pressed when the second event arrives.
        QTest::mouseClick(pSources->viewport(), Qt::LeftButton, {}, oAt);
        QTest::mouseDClick(pSources->viewport(), Qt::LeftButton, {}, oAt);
    }
    // One window from the start plus two of the source make 3, while the hub lists a single
    // controller for both. The lookup in lower case shows that its keys ignore letter case.
    QCOMPARE(oMain.MdiArea()->subWindowList().size(), 3);
    QCOMPARE(oHub.m_SourceWindows.Count(), 1);
    const auto oSource = oHub.m_SourceWindows.Find(QStringLiteral("meeting"));
    QVERIFY(oSource && oSource->Window());
    QCOMPARE(oSource->Window()->Caption(), QStringLiteral("Source:  Meeting"));

    // Closing the newest drops the controller from the hub.
    oSource->Window()->Frame()->close();
    QCOMPARE(oHub.m_SourceWindows.Count(), 0);
}

PLANWRIGHT_DB_TEST_MAIN(tst_Source)
#include "tst_source.moc"
