// The task lists: the master list and a resource's list, their filter, sort, popup, report
// buttons, archive, deferred re-read and change notices, the hub's openers, and a list whose
// tasks are still being read.
#include "app/common/AppError.h"
#include "app/common/ControlRegistry.h"
#include "app/common/Twips.h"
#include "app/clsApplication.h"
#include "app/mdiManager.h"
#include "data/DataGrid.h"
#include "data/NullValue.h"
#include "data/PasswordHash.h"
#include "data/RecSource.h"
#include "data/RecordSet.h"
#include "data/clsDataProvider.h"
#include "data/clsDataService.h"
#include "data/clsPickList.h"
#include "tasks/clsArchive.h"
#include "tasks/LoadingCaption.h"
#include "tasks/clsTasks.h"
#include "tasks/frmTask.h"
#include "tasks/frmTasks.h"
#include "today/clsToday.h"
#include "tests/support/GridScript.h"
#include "tests/support/LoginScript.h"
#include "tests/support/MsgBoxRecorder.h"
#include "tests/support/PinnedClock.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/RowsPerSlice.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestHub.h"
#include "tests/support/ViewFixture.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

// Each test starts from a freshly seeded database: init inserts three resources, two projects and
// five tasks and connects the view fixture, and cleanup takes it all down again. Most tests call
// Open, which shows a list through one clsTasks controller, then press the window's buttons or
// emit its signals, and compare the grid's text with the database, the recorded message boxes or
// the recorded reports. The last group on the hub starts a whole TestHub instead and leaves
// m_Tasks unset. Rows added with AddTask go straight to the database, so an open list learns of
// them only by reading again.
class tst_TaskList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test runs a slot once for each row that the slot of the same name with _data adds, and
    // QFETCH picks the values by column name, so the names in both must agree.
    void listKinds_data();
    void listKinds();
    void showAgainOnlyBringsForward();
    void closedResourceWindowIsRebuilt();
    void allCheckBox();
    void headingSorts_data();
    void headingSorts();
    void terminate();
    void terminateWithoutRow();
    void editWithoutRow_data();
    void editWithoutRow();
    void failedOpenKeepsNoWindow();
    void deleteTask_data();
    void deleteTask();
    void deleteKeepsTaskWhenArchiveFails();
    void archiveTerminated_data();
    void archiveTerminated();
    void deferredRefresh();
    void addTaskPreselectsResource();
    void editorReport();
    void masterReports_data();
    void masterReports();
    void assignmentReports_data();
    void assignmentReports();
    void resizeRule();
    void hubOpensResourceWindows();
    void roadOfOneEdit();
    void masterListShowsTasksAsTheyArrive();
    void closingTheListMidReadStopsTheRead();

private:
    long AddTask(const QString& sProject, const QString& sAssigned, const QString& sDescription,
                 const QString& sStatus, const QVariant& vStart, const QVariant& vComplete);
    frmTasks& Open(const QString& sResource = QString());
    void SelectRow(int iRow);
    void StartHub(TestHub& oHub);
    // Counts live tasks only. A deleted or archived task moves to Tasks_Archive and lowers this
    // number.
    int TaskCount() const { return m_Db->Count(QStringLiteral("Tasks")); }
    // Reads the stored row rather than the grid, so a test can tell what was saved from what is
    // merely shown.
    QVariant Field(long lID, const QString& sField) const { return m_Db->TaskField(lID, sField); }

    PinnedClock m_Clock;
    std::unique_ptr<TestDatabase> m_Db;
    ViewFixture m_View;
    std::unique_ptr<clsTasks> m_Tasks;
    // Set anew by init for each test. The grid helper returns text, so tests compare these through
    // QString::number.
    long m_lManual = 0;   // Apollo, Ana Lima, Active
    long m_lSurvey = 0;   // Zephyr, Ana Lima, Terminated
    long m_lNotes = 0;    // Apollo, Dan O'Neil, Pending
    long m_lOrder = 0;    // Zephyr, Dan O'Neil, Terminated
    long m_lBudget = 0;   // Apollo, Ellen Marsh, Suspense
};

void tst_TaskList::initTestCase()
{
    // The editor's date boxes come from the program folder's control libraries, whatever
    // folder a test later names as the program's.
    ControlRegistry::Program();
}

// Rows go in before the connection is made, so whatever the fixture reads on connecting is already
// there. A failed check here makes Qt Test skip the test itself.
void tst_TaskList::init()
{
    m_Db = std::make_unique<TestDatabase>();
    // One hash serves all three resources; the plain text is the one StartHub types into the
    // login.
    const QString sHash = PasswordHash::Hash(QStringLiteral("demo"));
    // Ellen Marsh is inserted last but has authority 0, which puts her first in the window's
    // resource box. The apostrophe in Dan O'Neil's name tests every filter and query that is built
    // around a resource's name.
    for (const auto& [szName, iAuthority] : {std::pair{"Ana Lima", 1}, std::pair{"Dan O'Neil", 1},
                                             std::pair{"Ellen Marsh", 0}})
        m_Db->Exec(QStringLiteral("INSERT INTO Resources (Resource, Password, Authority) VALUES (?, ?, ?)"),
                   {QString::fromUtf8(szName), sHash, iAuthority});
    m_Db->Exec(QStringLiteral("INSERT INTO Priority (ID, Priority) VALUES (1, 'High'), (2, 'Normal')"));
    m_Db->Exec(QStringLiteral("INSERT INTO Source (ID, Source) VALUES (1, 'E-mail'), (2, 'Meeting')"));
    m_Db->Exec(QStringLiteral("INSERT INTO Projects (Name, Manager) VALUES ('Apollo', 'Ellen Marsh')"));
    m_Db->Exec(QStringLiteral("INSERT INTO Projects (Name, Manager) VALUES ('Zephyr', 'Ellen Marsh')"));
    // The five tasks are chosen for their contrasts. Ana Lima and Dan O'Neil each have one
    // terminated task, so archiving for everybody moves two and for one of them moves one. Two
    // tasks have no start date and one has no completion date either, which gives the sorting
    // tests their nulls.
    m_lManual = AddTask(QStringLiteral("Apollo"), QStringLiteral("Ana Lima"), QStringLiteral("Write the manual"),
                        QStringLiteral("Active"), QDate(2026, 3, 2), QDate(2026, 4, 30));
    m_lSurvey = AddTask(QStringLiteral("Zephyr"), QStringLiteral("Ana Lima"), QStringLiteral("Site survey"),
                        QStringLiteral("Terminated"), QDate(2026, 1, 5), QDate(2026, 2, 1));
    m_lNotes = AddTask(QStringLiteral("Apollo"), QStringLiteral("Dan O'Neil"), QStringLiteral("Release notes"),
                       QStringLiteral("Pending"), NullValue(), QDate(2026, 6, 1));
    m_lOrder = AddTask(QStringLiteral("Zephyr"), QStringLiteral("Dan O'Neil"), QStringLiteral("Order equipment"),
                       QStringLiteral("Terminated"), QDate(2026, 2, 2), QDate(2026, 2, 20));
    m_lBudget = AddTask(QStringLiteral("Apollo"), QStringLiteral("Ellen Marsh"), QStringLiteral("Budget review"),
                        QStringLiteral("Suspense"), NullValue(), NullValue());

    QString sMsg;
    QVERIFY2(m_View.Connect(*m_Db, sMsg), qPrintable(sMsg));
}

// Takes down in the reverse order of building: the controller works with the fixture's service,
// and the fixture with the database, so each must go before what it uses. It runs after a failed
// test as well.
void tst_TaskList::cleanup()
{
    m_Tasks.reset();
    m_View.Release();
    m_Db.reset();
}

// Scope, priority and source are the same for all tasks, because no test depends on them. The
// insert passes by clsTasks and sends no TaskUpdated, which lets a test play another user changing
// the data behind an open list.
long tst_TaskList::AddTask(const QString& sProject, const QString& sAssigned, const QString& sDescription,
                           const QString& sStatus, const QVariant& vStart, const QVariant& vComplete)
{
    return m_Db->AddTask({{"Project", sProject}, {"Assigned", sAssigned}, {"Description", sDescription},
                          {"Scope", "Phase 1"}, {"Start", vStart}, {"Complete", vComplete}, {"Status", sStatus},
                          {"Priority", "Normal"}, {"Source", "Meeting"}});
}

// No name asks for the master list. The controller is built on the first call and kept, so a
// second call in one test exercises a repeated Show, not a new controller. If Show throws, the
// window is never dereferenced and m_Tasks stays set. The returned reference is good only until
// the window is closed; after that, call Open again.
frmTasks& tst_TaskList::Open(const QString& sResource)
{
    if (!m_Tasks) {
        m_Tasks = std::make_unique<clsTasks>();
        m_Tasks->Init(m_View.Service, nullptr, m_View.Pick, nullptr);
    }
    m_Tasks->Show(sResource);
    return *m_Tasks->Window();
}


// Column 3 holds the ID and is visible in both kinds of list, so the cell can become current in
// either. The events are processed so that anything queued by the change of row has run before the
// test goes on.
void tst_TaskList::SelectRow(int iRow)
{
    QTableView* pView = m_Tasks->Window()->grdTasks()->View();
    pView->setCurrentIndex(pView->model()->index(iRow, 3));
    QCoreApplication::processEvents();
}


// The order matters: the home folder and the application pointer must be set before the hub
// starts, and the login script must be waiting, since StartApplication does not return until
// somebody has logged in. The caller must clear the pointer with SetGApp(nullptr) before its hub
// goes out of scope.
void tst_TaskList::StartHub(TestHub& oHub)
{
    qputenv("PLANWRIGHT_HOME", m_Db->Folder().toLocal8Bit());
    SetGApp(&oHub);
    WhenLoginShows([](frmLogin& oLogin) { TryLogin(oLogin, QStringLiteral("Ellen Marsh"), QStringLiteral("demo")); });
    oHub.StartApplication();
    QVERIFY(oHub.Running());
}

void tst_TaskList::listKinds_data()
{
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("gridCaption");
    QTest::addColumn<QList<int>>("hidden");
    // Tasks are named by key, not by ID, because Qt Test calls this function before init: the ID
    // members are then still zero or left from the test before. The test turns the keys into IDs
    // once init has filled them.
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<bool>("master");

    // The master list: every task by Assigned, Project, Complete; a resource's by Status, Complete.
    QTest::newRow("master list") << QString() << QStringLiteral("Master Task List")
                                 << QStringLiteral("Tasks sorted by Assigned") << QList<int>{0}
                                 << QStringList{"manual", "survey", "notes", "order", "budget"} << true;
    // Status leads the order here: Active comes before Terminated, so the manual stands first
    // although the survey completes earlier, on 1 February against 30 April.
    QTest::newRow("resource list") << QStringLiteral("Ana Lima") << QStringLiteral("Ana Lima's Tasks")
                                   << QStringLiteral("Tasks sorted by Status") << QList<int>{1, 8}
                                   << QStringList{"manual", "survey"} << false;
    QTest::newRow("name with an apostrophe") << QStringLiteral("Dan O'Neil") << QStringLiteral("Dan O'Neil's Tasks")
                                             << QStringLiteral("Tasks sorted by Status") << QList<int>{1, 8}
                                             << QStringList{"notes", "order"} << false;
}

void tst_TaskList::listKinds()
{
    QFETCH(QString, resource);
    QFETCH(QString, caption);
    QFETCH(QString, gridCaption);
    QFETCH(QList<int>, hidden);
    QFETCH(QStringList, ids);
    QFETCH(bool, master);

    frmTasks& fTasks = Open(resource);
    QCOMPARE(fTasks.Caption(), caption);
    QCOMPARE(fTasks.grdTasks()->Caption(), gridCaption);
    const QHeaderView* pHeader = fTasks.grdTasks()->View()->horizontalHeader();
    // Goes through all columns, not just the listed ones, so a column hidden by mistake fails as
    // surely as one left showing.
    for (int c = 0; c < frmTasks::GridColumns; ++c)
        QCOMPARE(pHeader->isSectionHidden(c), hidden.contains(c));

    const QHash<QString, long> vIds{{"manual", m_lManual}, {"survey", m_lSurvey}, {"notes", m_lNotes},
                                    {"order", m_lOrder},   {"budget", m_lBudget}};
    QStringList vExpected;
    for (const QString& sKey : ids)
        vExpected << QString::number(vIds.value(sKey));
    // Compares lists, so the order of the rows counts as well as their presence.
    QCOMPARE(GridColumnText(*m_Tasks->Window()->grdTasks(), QStringLiteral("ID")), vExpected);
    // Only the manual starts on 2 March 2026, so its date text is expected exactly where the
    // manual is listed. It also fixes the format: month without a leading zero, day with one,
    // 3/02/26.
    QCOMPARE(GridColumnText(*m_Tasks->Window()->grdTasks(), QStringLiteral("Start")).contains(QStringLiteral("3/02/26")), ids.contains(QStringLiteral("manual")));
    // A resource's list has read only that resource's tasks, the master list every task.
    QCOMPARE(m_Tasks->TaskData()->ReadsRowsFor(QStringLiteral("Assigned = 'Nobody'")), master);

    // isVisibleTo asks whether the frame would show if the window did, so the answer does not
    // depend on the window being on the screen. The two frames share the place for report choices,
    // and one is hidden whenever the other shows.
    QCOMPARE(fTasks.fraMaster()->isVisibleTo(&fTasks), master);
    QCOMPARE(fTasks.fraRptType()->isVisibleTo(&fTasks), !master);
    QCOMPARE(fTasks.ChkNoFilter()->isChecked(), master);
    QCOMPARE(fTasks.ChkNoFilter()->isEnabled(), master);
    // The box is locked in both kinds: the master list has "All" ticked and no name chosen, a
    // resource's list is tied to its name. It is filled with all three resources even so.
    QVERIFY(!fTasks.cboResource()->isEnabled());
    QCOMPARE(fTasks.cboResource()->currentText(), resource);
    QCOMPARE(fTasks.cboResource()->count(), 3);
}

// Showing a list that is already open must neither rebuild the window nor read again. The same
// window and provider addresses prove the first; the grid still having two rows, with a third task
// in the database, proves the second.
void tst_TaskList::showAgainOnlyBringsForward()
{
    frmTasks& fTasks = Open(QStringLiteral("Ana Lima"));
    const clsDataProvider* pProvider = m_Tasks->Provider();
    AddTask(QStringLiteral("Apollo"), QStringLiteral("Ana Lima"), QStringLiteral("Print the manual"),
            QStringLiteral("Active"), QDate(2026, 5, 1), NullValue());
    QCOMPARE(&Open(QStringLiteral("Ana Lima")), &fTasks);
    QCOMPARE(m_Tasks->Provider(), pProvider);
    QCOMPARE(GridColumnText(*m_Tasks->Window()->grdTasks(), QStringLiteral("ID")).size(), 2);
}

// The opposite of showing an open list again: once the window is gone, the next Show builds a new
// one and reads anew, so the added task makes three rows.
void tst_TaskList::closedResourceWindowIsRebuilt()
{
    frmTasks& fTasks = Open(QStringLiteral("Ana Lima"));
    QSignalSpy oDestroyed(&fTasks, &QObject::destroyed);
    fTasks.close();
    // Closing only schedules the window's deletion, and deferred deletions are not carried out by
    // a plain call from a test. Sending them by hand makes the destroyed signal arrive now. From
    // here on fTasks refers to a dead object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(oDestroyed.size(), 1);
    QVERIFY(!m_Tasks->Window());
    AddTask(QStringLiteral("Apollo"), QStringLiteral("Ana Lima"), QStringLiteral("Print the manual"),
            QStringLiteral("Active"), QDate(2026, 5, 1), NullValue());
    Open(QStringLiteral("Ana Lima"));
    QCOMPARE(GridColumnText(*m_Tasks->Window()->grdTasks(), QStringLiteral("ID")).size(), 3);
}

void tst_TaskList::allCheckBox()
{
    frmTasks& fTasks = Open();
    // Unticking "All" shows the first resource's tasks (the resources come in order of
    // authority) and the assignment reports.
    fTasks.ChkNoFilter()->click();
    // Unticking picks a resource without being told which, so the grid narrows to Ellen Marsh's
    // single task and the box opens for another choice.
    QCOMPARE(fTasks.cboResource()->currentText(), QStringLiteral("Ellen Marsh"));
    QVERIFY(fTasks.cboResource()->isEnabled());
    QVERIFY(fTasks.fraRptType()->isVisibleTo(&fTasks));
    QVERIFY(!fTasks.fraMaster()->isVisibleTo(&fTasks));
    QCOMPARE(GridColumnText(*m_Tasks->Window()->grdTasks(), QStringLiteral("Assigned")), QStringList{"Ellen Marsh"});
    // Changing the index from code has the same effect as a user's choice: the grid follows at
    // once, here to Dan O'Neil's two tasks.
    fTasks.cboResource()->setCurrentIndex(fTasks.cboResource()->findText(QStringLiteral("Dan O'Neil")));
    QCOMPARE(GridColumnText(*m_Tasks->Window()->grdTasks(), QStringLiteral("Assigned")), (QStringList{"Dan O'Neil", "Dan O'Neil"}));
    // Ticking it again shows every task.
    fTasks.ChkNoFilter()->click();
    // No resource stays selected, so a later untick starts again from a choice of the window's
    // own.
    QCOMPARE(fTasks.cboResource()->currentIndex(), -1);
    QCOMPARE(GridColumnText(*m_Tasks->Window()->grdTasks(), QStringLiteral("ID")).size(), 5);
    QVERIFY(fTasks.fraMaster()->isVisibleTo(&fTasks));
}

// Columns are given by their index in the grid. By Start, the two tasks without a date are
// followed by the survey on 5 January, the order on 2 February and the manual on 2 March.
void tst_TaskList::headingSorts_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("descriptions");

    // Null dates sort first.
    QTest::newRow("Start") << 6 << QStringLiteral("Tasks sorted by Start")
                           << QStringList{"Release notes", "Budget review", "Site survey", "Order equipment",
                                          "Write the manual"};
    QTest::newRow("Description") << 4 << QStringLiteral("Tasks sorted by Description")
                                 << QStringList{"Budget review", "Order equipment", "Release notes", "Site survey",
                                                "Write the manual"};
}

// The heading's signal is emitted directly, so the test does not depend on where the heading is
// drawn. One click must give one SortGrid, carrying the field name of the column and not its
// caption or number.
void tst_TaskList::headingSorts()
{
    QFETCH(int, column);
    QFETCH(QString, caption);
    QFETCH(QStringList, descriptions);

    frmTasks& fTasks = Open();
    QSignalSpy oSort(&fTasks, &frmTasks::SortGrid);
    Q_EMIT fTasks.grdTasks()->HeadClick(short(column));
    QCOMPARE(oSort.size(), 1);
    QCOMPARE(oSort.first().first().toString(), fTasks.grdTasks()->ColumnDataField(column));
    QCOMPARE(fTasks.grdTasks()->Caption(), caption);
    QStringList vShown = GridColumnText(*m_Tasks->Window()->grdTasks(), QStringLiteral("Description"));
    // Rows with equal sort keys have no promised order. The first two are therefore compared as a
    // set and then cut from both lists, which leaves three dated tasks whose order is definite.
    if (column == 6) {
        // The two tasks without a start date come first, in either order.
        QCOMPARE(QSet<QString>(vShown.begin(), vShown.begin() + 2),
                 QSet<QString>(descriptions.begin(), descriptions.begin() + 2));
        vShown = vShown.mid(2);
        descriptions = descriptions.mid(2);
    }
    QCOMPARE(vShown, descriptions);
}

// The popup's entries are numbered: 0 terminates, 1 edits and 2 deletes. They act on the current
// row, so the row is first found by its ID and selected.
void tst_TaskList::terminate()
{
    frmTasks& fTasks = Open(QStringLiteral("Ana Lima"));
    QSignalSpy oUpdated(m_Tasks.get(), &clsTasks::TaskUpdated);
    const int iRow = int(GridColumnText(*m_Tasks->Window()->grdTasks(), QStringLiteral("ID")).indexOf(QString::number(m_lManual)));
    SelectRow(iRow);
    fTasks.mnuTaskEdit(0)->trigger();
    QCOMPARE(Field(m_lManual, QStringLiteral("Status")).toString(), QStringLiteral("Terminated"));
    // The task already had a completion date, and terminating it must not overwrite that with the
    // current day.
    QCOMPARE(Field(m_lManual, QStringLiteral("Complete")).toDate(), QDate(2026, 4, 30));
    // Terminated tasks stay in the list.
    QCOMPARE(GridColumnText(*m_Tasks->Window()->grdTasks(), QStringLiteral("Status")), (QStringList{"Terminated", "Terminated"}));
    // One change gives one notice, though it alters the database and the grid.
    QCOMPARE(oUpdated.size(), 1);
}

// With no row to work on, Terminate does nothing and says nothing. Delete asks its question before
// it looks for a row, so the only box recorded is the confirmation, and nothing reaches the
// archive.
void tst_TaskList::terminateWithoutRow()
{
    m_Db->Exec(QStringLiteral("DELETE FROM Tasks"));
    frmTasks& fTasks = Open();
    fTasks.mnuTaskEdit(0)->trigger();
    Q_EMIT fTasks.Modify(EditRequest::Delete);
    QCOMPARE(m_View.Boxes->Texts(), QStringList{QStringLiteral("Confirm deletion of this task")});
    QCOMPARE(m_Db->Scalar(QStringLiteral("SELECT COUNT(*) FROM Tasks_Archive")).toInt(), 0);
}

void tst_TaskList::editWithoutRow_data()
{
    QTest::addColumn<QString>("resource");

    QTest::newRow("master list") << QString();
    QTest::newRow("resource list") << QStringLiteral("Ana Lima");
}

// Both ways into the editor are tried, the popup's entry and the Modify signal, and neither may
// open a window, show a box or add a task.
void tst_TaskList::editWithoutRow()
{
    QFETCH(QString, resource);

    m_Db->Exec(QStringLiteral("DELETE FROM Tasks"));
    frmTasks& fTasks = Open(resource);
    // Should an editor open after all, it is sent away at once.
    QTimer oSendAway;
    oSendAway.setSingleShot(true);
    // An editor runs modally and would hold the test inside trigger() for good. This timer would
    // fire inside the editor's own event loop and reject it, so a failure shows up as a failed
    // check instead of a hang.
    connect(&oSendAway, &QTimer::timeout, [] {
        if (auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            pDialog->reject();
    });
    oSendAway.start(0);
    // The popup opens over the empty grid too: "Edit" then has no task to load.
    fTasks.mnuTaskEdit(1)->trigger();
    Q_EMIT fTasks.Modify(EditRequest::Edit);
    QVERIFY(!m_Tasks->Editor());
    QVERIFY(m_View.Boxes->Requests().isEmpty());
    QCOMPARE(TaskCount(), 0);
}

void tst_TaskList::failedOpenKeepsNoWindow()
{
    // A list whose rows cannot be read leaves no window behind.
    m_Db->Exec(QStringLiteral("DROP TABLE Tasks"));
    // The controller made by this call outlives the exception. The second attempt below uses it
    // again and must fail in the same way, not bring forward a window left half built.
    QVERIFY_THROWS_EXCEPTION(AppError, Open(QStringLiteral("Ana Lima")));
    QVERIFY(!m_Tasks->Window());
    QVERIFY(!m_Tasks->Provider());
    QVERIFY_THROWS_EXCEPTION(AppError, m_Tasks->Show(QStringLiteral("Ana Lima")));
    QVERIFY(!m_Tasks->Window());
}

void tst_TaskList::deleteTask_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("byKey");

    QTest::newRow("Delete key, Yes") << true << true;
    QTest::newRow("popup Delete, Yes") << true << false;
    QTest::newRow("popup Delete, No") << false << false;
}

// Runs one deletion by the key or by the popup and follows it through the confirmation, the
// archive, the grid and the change notice. With No, all four stay as they were.
void tst_TaskList::deleteTask()
{
    QFETCH(bool, yes);
    QFETCH(bool, byKey);

    frmTasks& fTasks = Open();
    QSignalSpy oUpdated(m_Tasks.get(), &clsTasks::TaskUpdated);
    SelectRow(int(GridColumnText(*m_Tasks->Window()->grdTasks(), QStringLiteral("ID")).indexOf(QString::number(m_lNotes))));
    // The answer is set beforehand because the box is raised and answered within the key press or
    // menu call.
    m_View.Boxes->Answer(yes ? QMessageBox::Yes : QMessageBox::No);
    if (byKey)
        QTest::keyClick(fTasks.grdTasks()->View(), Qt::Key_Delete);
    else
        fTasks.mnuTaskEdit(2)->trigger();

    QCOMPARE(m_View.Boxes->Texts(), QStringList{QStringLiteral("Confirm deletion of this task")});
    QCOMPARE(m_View.Boxes->Requests().first().IconKind, MsgBox::Icon::Question);
    QCOMPARE(m_View.Boxes->Requests().first().Buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(TaskCount(), yes ? 4 : 5);
    // Deleting moves the task: its copy must be in the archive. Dan O'Neil has another task, which
    // is terminated, so the single description also shows that only the chosen one was moved.
    const QVariantList vArchived =
        m_Db->Values(QStringLiteral("SELECT Description FROM Tasks_Archive WHERE Assigned = ?"), {"Dan O'Neil"});
    QCOMPARE(vArchived, yes ? QVariantList{QStringLiteral("Release notes")} : QVariantList{});
    // No refresh is asked for here; the deletion itself has to take the row out of the grid.
    QCOMPARE(GridColumnText(*m_Tasks->Window()->grdTasks(), QStringLiteral("ID")).contains(QString::number(m_lNotes)), !yes);
    // The other task views hear of a deletion as of a save.
    QCOMPARE(oUpdated.size(), yes ? 1 : 0);
}

// The copy into the archive comes before the removal, so a refused insert must leave the task
// untouched. Two boxes are expected, the confirmation and then the error, and all five tasks
// remain.
void tst_TaskList::deleteKeepsTaskWhenArchiveFails()
{
    frmTasks& fTasks = Open();
    SelectRow(int(GridColumnText(*fTasks.grdTasks(), QStringLiteral("ID")).indexOf(QString::number(m_lNotes))));
    m_Db->Refuse(QStringLiteral("Tasks_Archive"), QStringLiteral("INSERT"));
    fTasks.mnuTaskEdit(2)->trigger();
    QCOMPARE(m_View.Boxes->Texts().size(), 2);
    QVERIFY(m_View.Boxes->Texts().last().startsWith(QStringLiteral("Error Archiving: ")));
    QCOMPARE(TaskCount(), 5);
    QCOMPARE(Field(m_lNotes, QStringLiteral("Description")).toString(), QStringLiteral("Release notes"));
}

void tst_TaskList::archiveTerminated_data()
{
    QTest::addColumn<QString>("resource");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("archived");
    QTest::addColumn<int>("shown");

    // The master window shows the first resource's tasks, and archives everybody's.
    QTest::newRow("master list, Yes") << QString() << true << 2 << 2;
    QTest::newRow("master list, No") << QString() << false << 0 << 2;
    // Dan O'Neil's order is archived and his release notes remain, which makes one row. The task
    // added during the test belongs to Ana Lima and must not appear here. In the master rows it
    // belongs to Ellen Marsh and joins her budget review, which makes two.
    QTest::newRow("resource list, Yes") << QStringLiteral("Dan O'Neil") << true << 1 << 1;
}

// Archiving is confirmed first, but the re-read and the notice follow either answer. The scope
// comes from the kind of list, not from the resource chosen in the box: the master window is
// narrowed to Ellen Marsh and still archives the two terminated tasks of the others.
void tst_TaskList::archiveTerminated()
{
    QFETCH(QString, resource);
    QFETCH(bool, yes);
    QFETCH(int, archived);
    QFETCH(int, shown);

    frmTasks& fTasks = Open(resource);
    if (resource.isEmpty()) {
        fTasks.ChkNoFilter()->click();
        QCOMPARE(fTasks.cboResource()->currentText(), QStringLiteral("Ellen Marsh"));
    }
    // Another user's new task shows after the re-read, whatever the answer.
    AddTask(QStringLiteral("Apollo"), resource.isEmpty() ? QStringLiteral("Ellen Marsh") : QStringLiteral("Ana Lima"),
            QStringLiteral("Print the manual"),
            QStringLiteral("Active"), QDate(2026, 5, 1), NullValue());
    QSignalSpy oUpdated(m_Tasks.get(), &clsTasks::TaskUpdated);
    m_View.Boxes->Answer(yes ? QMessageBox::Yes : QMessageBox::No);
    fTasks.cmdAction(1)->click();

    QCOMPARE(m_View.Boxes->Texts(), QStringList{QStringLiteral("Please confirm archiving of all terminated tasks.")});
    QCOMPARE(m_View.Boxes->Requests().first().IconKind, MsgBox::Icon::Question);
    QCOMPARE(m_Db->Scalar(QStringLiteral("SELECT COUNT(*) FROM Tasks_Archive")).toInt(), archived);
    // The five seeded tasks and the one added above make six, less those moved to the archive.
    QCOMPARE(TaskCount(), 6 - archived);
    // One notice is sent even after No, since the list has been read again.
    QCOMPARE(oUpdated.size(), 1);
    QCOMPARE(GridColumnText(*m_Tasks->Window()->grdTasks(), QStringLiteral("ID")).size(), shown);
}

// Refresh only marks the list as stale; the reading waits for the window's next activation. The
// test checks the state before, during and after that moment.
void tst_TaskList::deferredRefresh()
{
    frmTasks& fTasks = Open();
    QStringList vCaptions;
    // Collects each title as it is set, because the "refreshing" caption is gone again by the time
    // Activate returns.
    connect(&fTasks, &QWidget::windowTitleChanged, &fTasks, [&vCaptions](const QString& s) { vCaptions << s; });
    m_Tasks->Refresh();
    QVERIFY(m_Tasks->RefreshPending());
    AddTask(QStringLiteral("Apollo"), QStringLiteral("Ana Lima"), QStringLiteral("Print the manual"),
            QStringLiteral("Active"), QDate(2026, 5, 1), NullValue());
    m_Db->Exec(QStringLiteral("INSERT INTO Resources (Resource, Authority) VALUES ('Zoe Park', 1)"));
    // The sixth task is in the database but the grid still has five, so the mark alone has read
    // nothing.
    QCOMPARE(GridColumnText(*m_Tasks->Window()->grdTasks(), QStringLiteral("ID")).size(), 5);

    Q_EMIT fTasks.Activate();
    QVERIFY(!m_Tasks->RefreshPending());
    QCOMPARE(vCaptions, (QStringList{"Master Task List (refreshing tasks...)", "Master Task List"}));
    QCOMPARE(GridColumnText(*m_Tasks->Window()->grdTasks(), QStringLiteral("ID")).size(), 6);
    // The window's own resource box stays; the next editor offers the new resource.
    QCOMPARE(fTasks.cboResource()->count(), 3);
    SelectRow(0);
    QStringList vResources;
    // The script has to be in place before Modify is emitted, as the modal editor returns only
    // when it is closed. Button 2 closes it once the names have been collected.
    WhenModalShows<frmTask>([&vResources](frmTask& fTask) {
        for (int i = 0; i < fTask.cboResource()->count(); ++i)
            vResources << fTask.cboResource()->itemText(i);
        fTask.cmdAction(2)->click();
    });
    Q_EMIT fTasks.Modify(EditRequest::Edit);
    QVERIFY(vResources.contains(QStringLiteral("Zoe Park")));

    // Without a pending refresh an activation reads nothing.
    vCaptions.clear();
    Q_EMIT fTasks.Activate();
    QVERIFY(vCaptions.isEmpty());
}

// A new task started from a resource's list takes that resource as its assignee, the first project
// and the pinned clock's date. Button 1 of the editor saves and closes, so by the time the click
// on the list's own button returns, the task is stored and shown.
void tst_TaskList::addTaskPreselectsResource()
{
    frmTasks& fTasks = Open(QStringLiteral("Dan O'Neil"));
    QSignalSpy oUpdated(m_Tasks.get(), &clsTasks::TaskUpdated);
    QString sCaption;
    WhenModalShows<frmTask>([this, &sCaption](frmTask& fTask) {
        sCaption = fTask.windowTitle();
        QCOMPARE(fTask.Assigned(), QStringLiteral("Dan O'Neil"));
        QCOMPARE(fTask.Project(), QStringLiteral("Apollo"));
        QCOMPARE(fTask.Created(), QVariant(m_Clock.Today()));
        fTask.SetDescription(QStringLiteral("Check the invoices"));
        fTask.cmdAction(1)->click();
    });
    fTasks.cmdAction(0)->click();
    QCOMPARE(sCaption, QStringLiteral("New Task"));
    QVERIFY(!m_Tasks->Editor());
    QCOMPARE(TaskCount(), 6);
    QVERIFY(GridColumnText(*m_Tasks->Window()->grdTasks(), QStringLiteral("Description")).contains(QStringLiteral("Check the invoices")));
    // Only the arrival of a notice matters here; how many a new task sends is left open.
    QVERIFY(oUpdated.size() >= 1);
}

// The editor makes its report while it is still open: button 3 sends the request and button 2 then
// closes the editor. The export option chosen must pass through as its index, the subtype is -1 as
// this report has none, and the task's own ID appears in the output name and as the only row.
void tst_TaskList::editorReport()
{
    ReportRecorder oReports;
    frmTasks& fTasks = Open();
    SelectRow(int(GridColumnText(*m_Tasks->Window()->grdTasks(), QStringLiteral("ID")).indexOf(QString::number(m_lNotes))));
    WhenModalShows<frmTask>([](frmTask& fTask) {
        fTask.optExpType(2)->setChecked(true);
        fTask.cmdAction(3)->click();
        fTask.cmdAction(2)->click();
    });
    Q_EMIT fTasks.Modify(EditRequest::Edit);
    QCOMPARE(oReports.Reports().size(), 1);
    const ReportRequest& oRequest = oReports.Reports().first().Request;
    QCOMPARE(oRequest.tRptType, 1L);
    QCOMPARE(oRequest.tRptMode, 1L);
    QCOMPARE(oRequest.tExpType, 2L);
    QCOMPARE(oRequest.tRptSubType, -1L);
    QCOMPARE(oRequest.sRptOutputName, QStringLiteral("Apollo Task Detail (%1) for Dan O'Neil").arg(m_lNotes));
    QCOMPARE(oRequest.sFolderName, QStringLiteral("Dan O'Neil"));
    QCOMPARE(oReports.Reports().first().Rows, QStringList{QString::number(m_lNotes)});
}

// The report keys 7, 9 and 10 do not follow from the option's index by any sum, so each option is
// paired with its key. Button 2 views, which is mode 0, and button 3 prints, which is mode 2.
void tst_TaskList::masterReports_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("button");
    QTest::addColumn<long>("key");
    QTest::addColumn<long>("mode");

    QTest::newRow("By Assigned, View") << 0 << 2 << 7L << 0L;
    QTest::newRow("By Project & Status, Print") << 1 << 3 << 9L << 2L;
    QTest::newRow("By Project & Assigned, View") << 2 << 2 << 10L << 0L;
}

// Sorting by Description first gives the grid an order other than the one it opens with: the
// budget review now leads and the manual comes last. The row lists are compared in order, so a
// report that read the tasks in its own way would fail.
void tst_TaskList::masterReports()
{
    QFETCH(int, option);
    QFETCH(int, button);
    QFETCH(long, key);
    QFETCH(long, mode);

    ReportRecorder oReports;
    frmTasks& fTasks = Open();
    // The report holds what the grid holds, in its order.
    Q_EMIT fTasks.grdTasks()->HeadClick(4);
    fTasks.optMasterRptType(option)->setChecked(true);
    fTasks.cmdReport(button)->click();
    QCOMPARE(oReports.Reports().size(), 1);
    const ReportRecorder::Report& oReport = oReports.Reports().first();
    QCOMPARE(oReport.Request.tRptType, key);
    QCOMPARE(oReport.Request.tRptMode, mode);
    // The fields a master report does not use must arrive empty or as -1, not with leftovers from
    // another kind of report.
    QCOMPARE(oReport.Request.sRptOutputName, QString());
    QCOMPARE(oReport.Request.tRptSubType, -1L);
    QCOMPARE(oReport.Request.tExpType, -1L);
    QCOMPARE(oReport.Request.sFolderName, QString());
    QCOMPARE(oReport.Rows, GridColumnText(*m_Tasks->Window()->grdTasks(), QStringLiteral("ID")));
}

// Button 0 views and button 1 exports. The deliverables flag decides the subtype and the output
// name, and the terminated flag whether Dan O'Neil's finished order joins his open release notes.
void tst_TaskList::assignmentReports_data()
{
    QTest::addColumn<bool>("deliverables");
    QTest::addColumn<bool>("terminated");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("excel");
    QTest::addColumn<QString>("output");
    QTest::addColumn<long>("mode");
    QTest::addColumn<long>("exportType");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("Projects, open, View") << false << false << 0 << false << "Proj Asgn for Dan O'Neil" << 0L
                                          << -1L << QStringList{"notes"};
    QTest::newRow("Projects, all, Export Word") << false << true << 1 << false << "Proj Asgn for Dan O'Neil" << 1L
                                                << 0L << QStringList{"notes", "order"};
    QTest::newRow("Deliverables, all, Export Excel") << true << true << 1 << true << "Deliverables for Dan O'Neil"
                                                     << 1L << 3L << QStringList{"notes", "order"};
    // Excel is chosen but the report is only viewed, so the export type must still be -1. The
    // choice counts only with the export button, where Word gives 0 and Excel gives 3.
    QTest::newRow("Deliverables, open, View") << true << false << 0 << true << "Deliverables for Dan O'Neil" << 0L
                                              << -1L << QStringList{"notes"};
}

void tst_TaskList::assignmentReports()
{
    QFETCH(bool, deliverables);
    QFETCH(bool, terminated);
    QFETCH(int, button);
    QFETCH(bool, excel);
    QFETCH(QString, output);
    QFETCH(long, mode);
    QFETCH(long, exportType);
    QFETCH(QStringList, rows);

    ReportRecorder oReports;
    frmTasks& fTasks = Open(QStringLiteral("Dan O'Neil"));
    fTasks.optRptType(deliverables ? 1 : 0)->setChecked(true);
    fTasks.optExp(excel ? 1 : 0)->setChecked(true);
    fTasks.chkTerminated()->setChecked(terminated);
    fTasks.cmdReport(button)->click();

    QCOMPARE(oReports.Reports().size(), 1);
    const ReportRecorder::Report& oReport = oReports.Reports().first();
    QCOMPARE(oReport.Request.tRptType, 0L);
    QCOMPARE(oReport.Request.tRptSubType, deliverables ? 1L : 0L);
    QCOMPARE(oReport.Request.tRptMode, mode);
    QCOMPARE(oReport.Request.tExpType, exportType);
    QCOMPARE(oReport.Request.sRptOutputName, output);
    QCOMPARE(oReport.Request.sFolderName, QStringLiteral("Dan O'Neil"));
    const QHash<QString, long> vIds{{"notes", m_lNotes}, {"order", m_lOrder}};
    QStringList vExpected;
    for (const QString& sKey : rows)
        vExpected << QString::number(vIds.value(sKey));
    // Compared as sets, because this test fixes which tasks are in the report but not their order.
    QCOMPARE(QSet<QString>(oReport.Rows.begin(), oReport.Rows.end()), QSet<QString>(vExpected.begin(), vExpected.end()));
}

// The grid starts at the left edge below the control panel, and its size is the window's outer
// size less fixed margins given in twips. At 96 dots per inch, 500 twips are about 33 pixels and
// 150 twips are 10.
void tst_TaskList::resizeRule()
{
    frmTasks& fTasks = Open();
    fTasks.resize(900, 640);
    QCoreApplication::processEvents();
    const int iDpi = fTasks.logicalDpiY();
    const QRect oGrid = fTasks.grdTasks()->geometry();
    const int iPanel = fTasks.picControl()->height();
    QCOMPARE(oGrid.top(), iPanel);
    QCOMPARE(oGrid.left(), 0);
    // Measured by the window with its frame and title bar.
    const QSize oOuter = fTasks.OuterSize();
    // The contents were set to 640 pixels high, so a larger outer height shows that the title bar
    // and frame are counted. Without that, the two checks below would measure from the wrong size.
    // They allow one pixel for rounding.
    QVERIFY(oOuter.height() > 640);
    QVERIFY(qAbs(oGrid.height() - (oOuter.height() - iPanel - Twips::ToPixels(500, iDpi))) <= 1);
    QVERIFY(qAbs(oGrid.width() - (oOuter.width() - Twips::ToPixels(150, fTasks.logicalDpiX()))) <= 1);
}

// Follows the hub's book of resource windows: one controller for each name, found whatever the
// letter case, and dropped when its window closes. The master list is kept apart from it in
// mo_Tasks.
void tst_TaskList::hubOpensResourceWindows()
{
    TestHub oHub;
    StartHub(oHub);
    mdiManager& oMain = *oHub.mf_Parent;
    QListWidget* pResources = oMain.lstTask();
    QCOMPARE(pResources->item(0)->text(), QStringLiteral("Ana Lima"));
    Q_EMIT oMain.LoadTasks(QStringLiteral("Ana Lima"));
    QCOMPARE(oHub.m_TaskWindows.Count(), 1);
    const auto oTasks = oHub.m_TaskWindows.Find(QStringLiteral("Ana Lima"));
    QVERIFY(oTasks && oTasks->Window());
    QCOMPARE(oTasks->Window()->Caption(), QStringLiteral("Ana Lima's Tasks"));
    // One window was open from the start, so the first resource list makes two, and the master
    // list later makes three.
    QCOMPARE(oMain.MdiArea()->subWindowList().size(), 2);
    // The same name in other letter case is the same window.
    Q_EMIT oMain.LoadTasks(QStringLiteral("ana lima"));
    QCOMPARE(oHub.m_TaskWindows.Count(), 1);
    QCOMPARE(oMain.MdiArea()->subWindowList().size(), 2);

    // The Tasks button opens the master list, once.
    oMain.cmdAction(2)->click();
    QVERIFY(oHub.mo_Tasks && oHub.mo_Tasks->Window());
    QCOMPARE(oHub.mo_Tasks->Window()->Caption(), QStringLiteral("Master Task List"));
    oMain.cmdAction(2)->click();
    QCOMPARE(oMain.MdiArea()->subWindowList().size(), 3);

    // Closing a resource's window drops its controller; the next double-click builds anew.
    oTasks->Window()->Frame()->close();
    // The entry goes as soon as the window closes, before the window object itself has been
    // deleted.
    QCOMPARE(oHub.m_TaskWindows.Count(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Q_EMIT oMain.LoadTasks(QStringLiteral("Ana Lima"));
    QCOMPARE(oHub.m_TaskWindows.Count(), 1);
    // oTasks still holds the old controller, so a new one cannot have been given the same address
    // and the comparison is a real proof.
    QVERIFY(oHub.m_TaskWindows.Find(QStringLiteral("Ana Lima")) != oTasks);
    // The hub is a local variable, so the application pointer must be cleared before it is
    // destroyed.
    SetGApp(nullptr);
}

// Takes one change all the way with real mouse input: a resource's list is opened from the hub, a
// task is terminated in the editor, and the other open views are marked as stale and read again
// only when they are activated.
void tst_TaskList::roadOfOneEdit()
{
    TestHub oHub;
    StartHub(oHub);
    mdiManager& oMain = *oHub.mf_Parent;
    const auto oToday = oHub.mo_Today;
    oMain.cmdAction(2)->click();
    oMain.cmdAction(3)->click();
    const std::shared_ptr<clsTasks> oMaster = oHub.mo_Tasks;
    // Shows that the master list is up to date before the edit, so the mark found later can only
    // come from the edit.
    QVERIFY(!oMaster->RefreshPending());

    // A double-click on a resource opens that resource's list.
    QListWidget* pResources = oMain.lstTask();
    const QPoint oAt = pResources->visualItemRect(pResources->item(1)).center();
    // An item view accepts a double-click only on the item it last saw pressed, so a plain click
    // goes first. The grid below is treated the same way.
    QTest::mouseClick(pResources->viewport(), Qt::LeftButton, {}, oAt);
    QTest::mouseDClick(pResources->viewport(), Qt::LeftButton, {}, oAt);
    const auto oTasks = oHub.m_TaskWindows.Find(QStringLiteral("Dan O'Neil"));
    QVERIFY(oTasks);
    frmTasks& fTasks = *oTasks->Window();
    QSignalSpy oUpdated(oTasks.get(), &clsTasks::TaskUpdated);

    // A double-click on a row opens the editor on it; Terminated, then Save & Close.
    QTableView* pView = fTasks.grdTasks()->View();
    // Cell positions are reliable only once the window has been laid out and shown, and the clicks
    // below are aimed by them.
    QVERIFY(QTest::qWaitForWindowExposed(&fTasks));
    const QAbstractItemModel* pModel = pView->model();
    int iNotes = -1;
    // Looks for the row by the ID in column 3, since its place depends on the list's sort order.
    // If it is not found, iNotes stays -1 and the test stops before clicking anywhere.
    for (int r = 0; r < pModel->rowCount(); ++r)
        if (pModel->index(r, 3).data().toLongLong() == m_lNotes)
            iNotes = r;
    QVERIFY(iNotes >= 0);
    const QRect oCell = pView->visualRect(pModel->index(iNotes, 4));
    QString sLoaded;
    // Set before the double-click, which does not return until the editor has closed. The
    // description is noted first to prove that the editor opened on the row clicked, not just on
    // some task.
    WhenModalShows<frmTask>([&sLoaded](frmTask& fTask) {
        sLoaded = fTask.Description();
        fTask.SetStatus(QStringLiteral("Terminated"));
        fTask.cmdAction(1)->click();
    });
    QTest::mouseClick(pView->viewport(), Qt::LeftButton, {}, oCell.center());
    QTest::mouseDClick(pView->viewport(), Qt::LeftButton, {}, oCell.center());
    QCOMPARE(sLoaded, QStringLiteral("Release notes"));

    // The row is saved; its completion date was set already and stays.
    QCOMPARE(Field(m_lNotes, QStringLiteral("Status")).toString(), QStringLiteral("Terminated"));
    QCOMPARE(Field(m_lNotes, QStringLiteral("Complete")).toDate(), QDate(2026, 6, 1));
    QCOMPARE(oUpdated.size(), 1);
    // UpdateProgram(4): the master list, Today and the archive are stale.
    QVERIFY(oMaster->RefreshPending());
    QVERIFY(oToday->RefreshPending());
    QVERIFY(oHub.mo_Archive->RefreshPending());

    // The master list reads again when it is next activated.
    oMaster->Window()->BringForward();
    QCoreApplication::processEvents();
    QVERIFY(!oMaster->RefreshPending());
    // Reads the list's own records instead of the database, which was checked above: the question
    // is whether the master list has caught up. The flag stays false if the task is missing
    // altogether.
    const RecordSet* pMaster = oMaster->TaskData();
    bool bTerminated = false;
    for (int i = 0; i < pMaster->RecordCount(); ++i)
        if (pMaster->ValueAt(i, pMaster->FieldIndex(QStringLiteral("ID"))).toLongLong() == m_lNotes)
            bTerminated = pMaster->ValueAt(i, pMaster->FieldIndex(QStringLiteral("Status"))).toString()
                          == QLatin1String("Terminated");
    QVERIFY(bTerminated);
    SetGApp(nullptr);
}

// With two rows to a slice, the five tasks cannot all be there when Open returns. The test looks
// at the window in that half-filled state, then waits for the rest.
void tst_TaskList::masterListShowsTasksAsTheyArrive()
{
    const RowsPerSlice oSlices(2);
    frmTasks& fTasks = Open();
    QSignalSpy oCaptions(&fTasks, &QWidget::windowTitleChanged);
    // Shown with the first tasks, the hourglass on and the count in the caption; it takes
    // clicks meanwhile.
    RecordSet& oRS = *m_Tasks->TaskData();
    QVERIFY(oRS.IsLoading());
    QCOMPARE(fTasks.Caption(), QStringLiteral("Master Task List") + LoadingCaption::Suffix(oRS.LoadedCount()));
    QVERIFY(QGuiApplication::overrideCursor());
    // The grid and the caption must both go by the number of tasks read so far, not by a total.
    QCOMPARE(fTasks.grdTasks()->View()->model()->rowCount(), oRS.LoadedCount());
    // Row index 1 is position 2, as the provider counts from one. It is chosen while tasks are
    // still arriving so that the last check can show that later rows do not move the user's
    // selection.
    SelectRow(1);
    QCOMPARE(m_Tasks->Provider()->AbsolutePosition(), 2L);
    // Keeps the event loop running until the reading ends, since the remaining slices arrive
    // through it.
    QTRY_VERIFY(!oRS.IsLoading());
    QCOMPARE(oCaptions.last().at(0).toString(), QStringLiteral("Master Task List"));
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(GridColumnText(*fTasks.grdTasks(), QStringLiteral("ID")),
             (QStringList{QString::number(m_lManual), QString::number(m_lSurvey), QString::number(m_lNotes),
                          QString::number(m_lOrder), QString::number(m_lBudget)}));
    QCOMPARE(m_Tasks->Provider()->AbsolutePosition(), 2L);
}

// One row to a slice makes sure that the window is closed in the middle of the read. Closing must
// end the read, drop the records and give back the normal cursor, although the read never reached
// its own end.
void tst_TaskList::closingTheListMidReadStopsTheRead()
{
    const RowsPerSlice oSlices(1);
    frmTasks& fTasks = Open();
    QVERIFY(m_Tasks->TaskData()->IsLoading());
    QSignalSpy oDestroyed(&fTasks, &QObject::destroyed);
    fTasks.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(oDestroyed.size(), 1);
    QVERIFY(!m_Tasks->TaskData());
    QVERIFY(!QGuiApplication::overrideCursor());
    // Gives any slice still queued the time to run, so that one arriving after the window's end
    // would show itself here.
    QTest::qWait(20);
    // Nothing holds the connection: a change of several statements goes through.
    m_View.Service->ArchiveTasks(QString());
    QCOMPARE(TaskCount(), 3);
    Open();
    QTRY_VERIFY(!m_Tasks->TaskData()->IsLoading());
    QCOMPARE(m_Tasks->TaskData()->RecordCount(), 3);
    QCOMPARE(m_Tasks->Window()->Caption(), QStringLiteral("Master Task List"));
}

// The moc include below is needed because a class with Q_OBJECT is declared in a source file and
// not in a header.
PLANWRIGHT_DB_TEST_MAIN(tst_TaskList)
#include "tst_tasklist.moc"
