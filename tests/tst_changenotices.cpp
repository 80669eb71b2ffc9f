// Views stay current across desks: what another desk saves, deletes, archives or unarchives
// marks this program's views stale through the hub (PostgreSQL: notices its triggers send;
// SQLite: the file's data_version), the views read it when next activated, a desk's own
// change is not told a second time, and the PostgreSQL listener lives through its server
// going away and coming back.
#include "app/clsApplication.h"
#include "app/mdiManager.h"
#include "data/ChangeNotices.h"
#include "data/OdbcConnection.h"
#include "data/OdbcStatement.h"
#include "data/PostgresChangeListener.h"
#include "data/RecSource.h"
#include "data/RecordSet.h"
#include "data/clsDataProvider.h"
#include "data/clsDataService.h"
#include "projects/clsProjects.h"
#include "tasks/clsArchive.h"
#include "tasks/clsTasks.h"
#include "tasks/frmTasks.h"
#include "today/clsToday.h"
#include "tests/support/GridScript.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestHub.h"
#include "tests/support/ViewFixture.h"

#include <QDate>
#include <QListWidget>
#include <QProcess>
#include <QTest>

#include <optional>

namespace {

// These labels are what StaleViews() returns and what the data rows expect; they are not texts
// shown in the program.
const QString kAgendaTasks = QStringLiteral("agenda tasks");
const QString kAppointments = QStringLiteral("appointments");
const QString kMasterList = QStringLiteral("master list");
const QString kArchive = QStringLiteral("archive");
const QString kProjects = QStringLiteral("projects");
const QString kResourceList = QStringLiteral("resource list");
// In the order in which StaleViews() adds them, because the lists are compared element by element.
// The same order holds for the shorter lists in the data rows. It stands after the six labels
// since it copies them when it is initialised.
const QStringList kEveryView{kAgendaTasks, kAppointments, kMasterList, kArchive, kProjects, kResourceList};

// A SQLite desk looks every couple of seconds; this leaves room for a slow machine.
constexpr int kNoticeTimeoutMs = 15000;

// A PostgreSQL cluster of the test's own, which it may stop and start again: the shared one
// serves the tests that run beside this one. While it lives the environment points at it.
class OwnCluster
{
public:
    OwnCluster() = default;
    // Undoes Start(): the cluster is stopped first, then the environment is put back. Connections
    // to the cluster should be closed before this runs.
    ~OwnCluster()
    {
        // The directory is empty when Start() failed before learning it, and then there is no
        // cluster to name to the script.
        if (!m_Dir.isEmpty())
            Run({QStringLiteral("stop"), m_Dir});
        // A variable that did not exist before is removed again, since an empty value is not the
        // same as none.
        for (const auto& [vName, vValue] : m_Saved)
            vValue ? qputenv(vName.constData(), *vValue) : qunsetenv(vName.constData());
    }
    // A copy would stop the cluster and restore the environment a second time.
    OwnCluster(const OwnCluster&) = delete;
    OwnCluster& operator=(const OwnCluster&) = delete;

    // Starts the cluster and takes over the variables the script prints on one line, in the form
    // "export A=1 B=2". It has to run before a test database is opened, or that database would
    // still be found through the old environment.
    bool Start()
    {
        QString sOut;
        if (!Run({QStringLiteral("start")}, &sOut) || !sOut.startsWith(QLatin1String("export ")))
            return false;
        // mid(7) drops "export " with its blank. The pairs are split at blanks, so no value may
        // contain one.
        for (const QString& sPair : sOut.mid(7).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QByteArray vName = sPair.section(QLatin1Char('='), 0, 0).toLatin1();
            // Takes everything after the first equals sign: "A=b=c" gives the name A and the value
            // b=c.
            const QByteArray vValue = sPair.section(QLatin1Char('='), 1).toLocal8Bit();
            // The old value has to be noted before qputenv overwrites it.
            m_Saved.append({vName, qEnvironmentVariableIsSet(vName.constData())
                                       ? std::optional<QByteArray>(qgetenv(vName.constData()))
                                       : std::nullopt});
            qputenv(vName.constData(), vValue);
            if (vName == "PLANWRIGHT_PG_DIR")
                m_Dir = QString::fromLocal8Bit(vValue);
        }
        // Without the directory the cluster could not be paused, resumed or stopped, so this
        // counts as a failed start.
        return !m_Dir.isEmpty();
    }
    bool Pause() { return Run({QStringLiteral("pause"), m_Dir}); }
    bool Resume() { return Run({QStringLiteral("resume"), m_Dir}); }

private:
    // Runs the cluster script and waits for it, two minutes at most. A script that cannot be
    // started, runs over the time, crashes or returns a code other than 0 gives false. The output
    // is handed over before the exit code is looked at, so pOut may be filled even when the result
    // is false.
    static bool Run(const QStringList& vArgs, QString* pOut = nullptr)
    {
        QProcess oScript;
        oScript.start(QStringLiteral(PLANWRIGHT_PG_CLUSTER), vArgs);
        if (!oScript.waitForFinished(120000) || oScript.exitStatus() != QProcess::NormalExit)
            return false;
        if (pOut)
            *pOut = QString::fromLocal8Bit(oScript.readAllStandardOutput());
        return oScript.exitCode() == 0;
    }

    // Set by Start() and passed to the script by every later command; empty means that no cluster
    // is known.
    QString m_Dir;
    // Name and former value of each variable changed; nullopt stands for one that was not set.
    QList<std::pair<QByteArray, std::optional<QByteArray>>> m_Saved;
};

// Changes one field in the first record of a source, the way a desk does through its data
// provider. An edit still open after Update() counts as a failure. That failure is recorded for
// the running test, but it leaves only this helper and not the test that called it.
void Save(clsDataService& oDesk, long tRecSource, const QString& sField, const QVariant& vValue)
{
    clsDataProvider oDP;
    oDP.Init(oDesk, tRecSource, QString());
    oDP.MoveFirst();
    oDP.PrimaryRecordSet()->SetValue(sField, vValue);
    oDP.Update();
    QVERIFY(!oDP.EditingRecord());
}

}

// Each test starts with a filled database and a connected data service, but without a hub. A test
// calls StartHub() itself once the data is as it wants it, since what is changed before then is
// not meant to be heard.
class tst_ChangeNotices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void otherDeskMarksViewsStale_data();
    void otherDeskMarksViewsStale();
    void otherDeskSaveIsReadOnActivation();
    void emptyListReadsOtherDeskTask();
    void ownChangeIsNotToldAgain_data();
    void ownChangeIsNotToldAgain();
    void listenerLivesThroughServerRestart();

private:
    void Fill() const;
    // The hub of this desk, with views that are only marked (no window), watching the others.
    void StartHub();
    void FreshViews();
    QStringList StaleViews() const;
    // A change as a desk makes it through its data service.
    void Change(clsDataService& oDesk, const QString& sChange) const;
    QStringList ProjectNames() const;

    // Declared first and so destroyed last: the members below may still be using the database when
    // the fixture goes.
    std::unique_ptr<TestDatabase> m_Db;
    // Supplies the data service that stands for this desk. A change made through it is the desk's
    // own, one made on another connection is another desk's.
    ViewFixture m_View;
    std::unique_ptr<TestHub> m_Hub;
    std::shared_ptr<clsToday> m_Today;
    std::shared_ptr<clsTasks> m_Tasks;
    std::shared_ptr<clsArchive> m_Archive;
    std::shared_ptr<clsProjects> m_Projects;
    // The task window of one resource, of the same class as the master list, but filed in the hub
    // under the resource's name.
    std::shared_ptr<clsTasks> m_ResourceList;
};

// The rows go in before there is a hub, so filling the tables cannot mark a view stale.
void tst_ChangeNotices::init()
{
    m_Db = std::make_unique<TestDatabase>();
    Fill();
    QString sMsg;
    QVERIFY2(m_View.Connect(*m_Db, sMsg), qPrintable(sMsg));
}

// Takes things down from the top: the hub with its listener, then the views, then the data
// service's connection, and the database last. The restart test calls this itself and QtTest calls
// it once more, so it has to work when everything is already gone.
void tst_ChangeNotices::cleanup()
{
    m_Hub.reset();
    m_Today.reset();
    m_Tasks.reset();
    m_Archive.reset();
    m_Projects.reset();
    m_ResourceList.reset();
    m_View.Release();
    m_Db.reset();
}

// Gives each change something to act on: an active task to save, a terminated one of Dan O'Neil's
// to archive, one archived task to bring back, a project to rename and an appointment to alter.
void tst_ChangeNotices::Fill() const
{
    m_Db->Exec(QStringLiteral("INSERT INTO Resources (Resource, Authority) VALUES ('Ellen Marsh', 0), "
                              "('Ana Lima', 1), ('Dan O''Neil', 1)"));
    m_Db->Exec(QStringLiteral("INSERT INTO Projects (Name, Manager) VALUES ('Apollo', 'Ellen Marsh')"));
    m_Db->AddTask({{"Project", "Apollo"}, {"Assigned", "Ana Lima"}, {"Description", "Write the manual"},
                   {"Status", "Active"}, {"Complete", QDate(2026, 4, 30)}});
    m_Db->AddTask({{"Project", "Apollo"}, {"Assigned", "Dan O'Neil"}, {"Description", "Order equipment"},
                   {"Status", "Terminated"}, {"Complete", QDate(2026, 2, 20)}});
    m_Db->Exec(QStringLiteral("INSERT INTO Tasks_Archive (Project, Assigned, Description, Status) "
                              "VALUES ('Apollo', 'Ana Lima', 'Old survey', 'Terminated')"));
    m_Db->Exec(QStringLiteral("INSERT INTO Appointments (AptDate, Appointment) VALUES (?, 'Team stand-up')"),
               {QDate(2026, 3, 16)});
}

// Replaces the views with new ones that have nothing pending and points the hub at them. The hub
// must exist already.
void tst_ChangeNotices::FreshViews()
{
    m_Today = std::make_shared<clsToday>();
    m_Tasks = std::make_shared<clsTasks>();
    // Only the master list is given the data service here, because it is the one view the tests
    // open with Show().
    m_Tasks->Init(m_View.Service, nullptr, m_View.Pick, nullptr);
    m_Archive = std::make_shared<clsArchive>();
    m_Projects = std::make_shared<clsProjects>();
    m_ResourceList = std::make_shared<clsTasks>();
    m_Hub->mo_Today = m_Today;
    m_Hub->mo_Tasks = m_Tasks;
    m_Hub->mo_Archive = m_Archive;
    m_Hub->mo_Projects = m_Projects;
    // The restart test calls this a second time, when the name is already filed, so the old entry
    // is taken out before the new one goes in.
    m_Hub->m_TaskWindows.Remove(QStringLiteral("Ana Lima"));
    m_Hub->m_TaskWindows.Add(QStringLiteral("Ana Lima"), m_ResourceList);
}

// The views are in place before the watching begins, so even the first notice finds them. A failed
// check here returns to the calling test, which carries on with the failure recorded.
void tst_ChangeNotices::StartHub()
{
    m_Hub = std::make_unique<TestHub>();
    m_Hub->m_DataService = m_View.Service;
    // ProjectNames() reads the project list of this window.
    m_Hub->mf_Parent = new mdiManager;
    FreshViews();
    m_Hub->WatchOtherDesks();
    QVERIFY(m_Hub->mo_ChangeNotices);
    // Listening may begin some time after the call. A test that made its change earlier could wait
    // for a notice that was never sent to it.
    QTRY_VERIFY(m_Hub->mo_ChangeNotices->Listening());
}

// Collects the labels of the views that have a refresh waiting. It only asks, so it can be polled
// as often as needed, and the order of the checks is the order of the result. clsToday answers
// twice, as its tasks and its appointments go stale separately.
QStringList tst_ChangeNotices::StaleViews() const
{
    QStringList vStale;
    if (m_Today->RefreshPending())
        vStale << kAgendaTasks;
    if (m_Today->AppointmentsRefreshPending())
        vStale << kAppointments;
    if (m_Tasks->RefreshPending())
        vStale << kMasterList;
    if (m_Archive->RefreshPending())
        vStale << kArchive;
    if (m_Projects->ListRefreshPending())
        vStale << kProjects;
    if (m_ResourceList->RefreshPending())
        vStale << kResourceList;
    return vStale;
}

// The names as the main window shows them now, not as the table holds them.
QStringList tst_ChangeNotices::ProjectNames() const
{
    QStringList vNames;
    for (int i = 0; i < m_Hub->mf_Parent->lstProjects()->count(); ++i)
        vNames << m_Hub->mf_Parent->lstProjects()->item(i)->text();
    return vNames;
}

// sChange is one of the names used in the data rows. The desk is a parameter, so the same change
// can be made by another desk or by this one.
void tst_ChangeNotices::Change(clsDataService& oDesk, const QString& sChange) const
{
    if (sChange == QLatin1String("task saved")) {
        Save(oDesk, rsOpenTasks, QStringLiteral("Description"), QStringLiteral("Rewritten elsewhere"));
    } else if (sChange == QLatin1String("terminated tasks archived")) {
        oDesk.ArchiveTasks(QStringLiteral("Dan O'Neil"));
        // One archived task from Fill() and the terminated one of Dan O'Neil's make 2.
        QCOMPARE(m_Db->Count(QStringLiteral("Tasks_Archive")), 2);
    } else if (sChange == QLatin1String("task unarchived")) {
        clsDataProvider oDP;
        oDP.Init(oDesk, rsArchive, QString());
        oDP.MoveFirst();
        QVERIFY(oDesk.UnarchiveTask(oDP));
        // The only archived task has gone back, so the archive must be empty.
        QCOMPARE(m_Db->Count(QStringLiteral("Tasks_Archive")), 0);
    } else if (sChange == QLatin1String("project saved")) {
        Save(oDesk, rsProjects, QStringLiteral("Name"), QStringLiteral("Apollo II"));
    } else if (sChange == QLatin1String("appointment added")) {
        clsDataProvider oDP;
        oDP.Init(oDesk, rsAppointments, QString());
        oDP.AddNew();
        oDP.PrimaryRecordSet()->SetValue(QStringLiteral("AptDate"), QDate(2026, 3, 17));
        oDP.PrimaryRecordSet()->SetValue(QStringLiteral("Appointment"), QStringLiteral("Call the bank"));
        oDP.Update();
        QVERIFY(!oDP.EditingRecord());
    } else {
        // A misspelt name fails the test, which might otherwise wait for a notice of a change
        // nobody made.
        QFAIL(qPrintable(QStringLiteral("no such change: ") + sChange));
    }
}

void tst_ChangeNotices::otherDeskMarksViewsStale_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("stale"); // as PostgreSQL tells it; SQLite cannot tell tables apart
    // Listed in the order StaleViews() uses, as the lists have to match exactly.
    const QStringList vTaskViews{kAgendaTasks, kMasterList, kArchive, kResourceList};
    QTest::newRow("task saved") << "task saved" << vTaskViews;
    QTest::newRow("terminated tasks archived") << "terminated tasks archived" << vTaskViews;
    QTest::newRow("task unarchived") << "task unarchived" << vTaskViews;
    // The change here is called "archive emptied", which Change() does not know; the test carries
    // it out itself.
    QTest::newRow("archived task deleted on a connection of its own")
        << "archive emptied" << QStringList{kAgendaTasks, kArchive, kResourceList};
    QTest::newRow("project saved") << "project saved" << QStringList{kProjects, kResourceList};
    QTest::newRow("appointment added") << "appointment added" << QStringList{kAppointments};
}

void tst_ChangeNotices::otherDeskMarksViewsStale()
{
    QFETCH(QString, change);
    QFETCH(QStringList, stale);
    StartHub();
    // Nothing may be stale beforehand, so whatever is stale afterwards comes from the change.
    QCOMPARE(StaleViews(), QStringList{});

    if (change == QLatin1String("archive emptied")) {
        // Goes straight to the table without a data service, so the notice cannot depend on one.
        m_Db->Exec(QStringLiteral("DELETE FROM Tasks_Archive"));
    } else {
        // A second data service on the same database plays the other desk. It ends with this
        // block, before the wait for the notice, so the notice has to outlast the desk that caused
        // it.
        clsDataService oOtherDesk;
        QString sMsg;
        QVERIFY2(oOtherDesk.Init(m_Db->DsnPath(), sMsg), qPrintable(sMsg));
        Change(oOtherDesk, change);
    }
    // The file's data version tells only that something changed, so with SQLite every view is
    // expected to go stale whatever the change was.
    const QStringList vExpected =
        TestDatabase::SelectedEngine() == TestDatabase::Engine::PostgreSQL ? stale : kEveryView;
    // Polls until the lists are equal. Views may be marked one after another, and a list that is
    // still incomplete only means waiting longer.
    QTRY_COMPARE_WITH_TIMEOUT(StaleViews(), vExpected, kNoticeTimeoutMs);
    // The project list in the main window takes up the new name without being activated.
    if (change == QLatin1String("project saved"))
        QTRY_COMPARE(ProjectNames(), QStringList{QStringLiteral("Apollo II")});
    // No notice from the other desk may be taken for one of this desk's own.
    QCOMPARE(m_Hub->mo_ChangeNotices->OwnChangesSkipped(), 0);
}

// The whole road: another desk saves, this desk's open list goes stale and reads the row
// when the user comes back to it.
void tst_ChangeNotices::otherDeskSaveIsReadOnActivation()
{
    StartHub();
    m_Tasks->Show(QString());
    frmTasks& fTasks = *m_Tasks->Window();
    // Its first activation is over before the other desk saves.
    QVERIFY(QTest::qWaitForWindowActive(&fTasks));
    QVERIFY(!GridColumnText(*fTasks.grdTasks(), QStringLiteral("Description")).contains("Rewritten elsewhere"));
    QStringList vCaptions;
    // Records each caption the window takes from here on. A refresh shows in the caption, so the
    // list tells whether and how often one ran.
    connect(&fTasks, &QWidget::windowTitleChanged, &fTasks, [&vCaptions](const QString& s) { vCaptions << s; });

    clsDataService oOtherDesk;
    QString sMsg;
    QVERIFY2(oOtherDesk.Init(m_Db->DsnPath(), sMsg), qPrintable(sMsg));
    Change(oOtherDesk, QStringLiteral("task saved"));
    QTRY_VERIFY_WITH_TIMEOUT(m_Tasks->RefreshPending(), kNoticeTimeoutMs);
    // Being marked stale must not read anything yet: the caption has not changed since the other
    // desk saved.
    QVERIFY(vCaptions.isEmpty());

    // Stands in for the user coming back to the window. The refresh is over when this returns, as
    // the next line already compares its result.
    Q_EMIT fTasks.Activate();
    // One pair of captions means exactly one refresh, with the usual title back at the end.
    QCOMPARE(vCaptions, (QStringList{"Master Task List (refreshing tasks...)", "Master Task List"}));
    QVERIFY(GridColumnText(*fTasks.grdTasks(), QStringLiteral("Description")).contains("Rewritten elsewhere"));
}

// A list with nothing in it still reads what another desk added.
void tst_ChangeNotices::emptyListReadsOtherDeskTask()
{
    // Done before the hub starts, so emptying the table is not itself heard as a change.
    m_Db->Exec(QStringLiteral("DELETE FROM Tasks"));
    StartHub();
    m_Tasks->Show(QString());
    frmTasks& fTasks = *m_Tasks->Window();
    QVERIFY(QTest::qWaitForWindowActive(&fTasks));
    QCOMPARE(GridColumnText(*fTasks.grdTasks(), QStringLiteral("Description")), QStringList());

    // Goes in on the test database's own connection, which this desk sees as another desk.
    m_Db->AddTask({{"Project", "Apollo"}, {"Assigned", "Ana Lima"}, {"Description", "Added elsewhere"},
                   {"Status", "Active"}, {"Complete", QDate(2026, 4, 30)}});
    QTRY_VERIFY_WITH_TIMEOUT(m_Tasks->RefreshPending(), kNoticeTimeoutMs);
    Q_EMIT fTasks.Activate();
    QCOMPARE(GridColumnText(*fTasks.grdTasks(), QStringLiteral("Description")), QStringList{"Added elsewhere"});
}

void tst_ChangeNotices::ownChangeIsNotToldAgain_data()
{
    QTest::addColumn<QString>("change");
    for (const char* szChange : {"task saved", "terminated tasks archived", "task unarchived", "project saved",
                                 "appointment added"})
        QTest::newRow(szChange) << QString::fromLatin1(szChange);
}

// The desk's own views heard of its change through the hub already.
void tst_ChangeNotices::ownChangeIsNotToldAgain()
{
    QFETCH(QString, change);
    StartHub();
    // Made through the data service the hub itself uses, which is what makes it this desk's own
    // change.
    Change(*m_View.Service, change);
    // Waits until the notice has come and been recognised. Without this, an empty list of stale
    // views could just mean that the notice was still on its way.
    QTRY_VERIFY_WITH_TIMEOUT(m_Hub->mo_ChangeNotices->OwnChangesSkipped() > 0, kNoticeTimeoutMs);
    QCOMPARE(StaleViews(), QStringList{});

    // What another desk does afterwards is still heard.
    m_Db->Exec(QStringLiteral("UPDATE Appointments SET Appointment = 'Moved elsewhere'"));
    // Asks only for the appointments, because with SQLite the other views go stale along with
    // them.
    QTRY_VERIFY_WITH_TIMEOUT(StaleViews().contains(kAppointments), kNoticeTimeoutMs);
}

// The server stops under a listening desk and starts again: the listener neither fails nor
// spins meanwhile, and once back it hears again and counts everything as changed.
void tst_ChangeNotices::listenerLivesThroughServerRestart()
{
    if (TestDatabase::SelectedEngine() != TestDatabase::Engine::PostgreSQL)
        QSKIP("a SQLite file has no server");
    // init() has already connected to the shared server. That is given up before the environment
    // changes, and init() then runs again to build everything on the test's own cluster.
    cleanup();
    OwnCluster oCluster;
    QVERIFY2(oCluster.Start(), "the test's own PostgreSQL cluster did not start");
    init();
    StartHub();
    // Attempts() belongs to the PostgreSQL listener alone. The cast gives null if the hub chose a
    // different kind.
    auto* pListener = qobject_cast<PostgresChangeListener*>(m_Hub->mo_ChangeNotices.get());
    QVERIFY(pListener);

    QVERIFY(oCluster.Pause());
    QTRY_VERIFY(!pListener->Listening());
    // The count before the wait is kept, since connecting and losing the server may already have
    // added to it.
    const int cAttempts = pListener->Attempts();
    // Long enough for a busy loop to show; tries wait 1, 2, 4 ... seconds.
    QTest::qWait(4000);
    // Waits of 1 and 2 seconds put tries at about 1 and 3 seconds, and the next only at 7. Two
    // tries are expected in the 4 seconds, and the limit of 3 leaves one to spare.
    QVERIFY2(pListener->Attempts() - cAttempts <= 3, qPrintable(QString::number(pListener->Attempts() - cAttempts)));

    QVERIFY(oCluster.Resume());
    // The server may come back just after a failed try, so the listener can have a full retry wait
    // ahead of it. Three times the longest wait, in milliseconds, leaves room for that.
    QTRY_VERIFY_WITH_TIMEOUT(pListener->Listening(), 3 * PostgresChangeListener::MaxRetrySeconds * 1000);
    // What changed while it was away is not known: every view reads again.
    QTRY_COMPARE(StaleViews(), kEveryView);

    // All views are stale at this point, and one more mark would not show. New views make the next
    // notice visible.
    FreshViews();
    // The fixture's own connection went with the server: another desk connects anew.
    OdbcConnection oOtherDesk;
    oOtherDesk.Open(m_Db->ConnectString());
    oOtherDesk.NewStatement()->Execute(QStringLiteral("UPDATE Appointments SET Appointment = 'Moved elsewhere'"));
    // Only the appointments may be stale: after reconnecting, the listener again tells one table
    // from another and no longer counts everything as changed.
    QTRY_COMPARE_WITH_TIMEOUT(StaleViews(), QStringList{kAppointments}, kNoticeTimeoutMs);
    // Closes the connections while the cluster still runs. oCluster is destroyed at the end of
    // this function, before QtTest calls cleanup() for itself.
    cleanup();
}

PLANWRIGHT_DB_TEST_MAIN(tst_ChangeNotices)
#include "tst_changenotices.moc"
