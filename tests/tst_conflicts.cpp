// Two desks on one database. Every view action that writes survives a row that the other
// desk changed or deleted, and a write the engine refuses: nothing is lost or copied twice,
// the user is told, and the view reads its rows again. The changes of several statements
// (archive, unarchive, clear the archive, delete a project) are all or nothing.
#include "app/common/AppError.h"
#include "data/DataGrid.h"
#include "data/RecSource.h"
#include "data/RecordSet.h"
#include "data/clsDataProvider.h"
#include "data/clsDataService.h"
#include "data/clsPickList.h"
#include "projects/clsProjects.h"
#include "projects/frmProjects.h"
#include "tasks/clsArchive.h"
#include "tasks/clsTasks.h"
#include "tasks/frmArchive.h"
#include "tasks/frmTasks.h"
#include "tests/support/MsgBoxRecorder.h"
#include "tests/support/PinnedClock.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/ViewFixture.h"
#include "today/clsToday.h"
#include "today/frmToday.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

// The key to the switches below: TargetOf says what an action writes, MessageOf what the user is
// told, TargetRow which test row it works on, OpenView which view it needs and Trigger how it is
// started. A new action needs a case in each of them and a row in viewActionSurvives_data; without
// a case, OpenView would go on with null pointers.
enum Action {
    TerminateInList, DeleteInList, TerminateInAgenda, DeleteInAgenda, Unarchive, DeleteSelected, DeleteAll,
    DeleteAppointment, DeleteProject
};
// What goes wrong after the view has read its row and before the action runs. OtherDesk brings
// about the first two, TestDatabase::Refuse the third, and the last one is tried on PostgreSQL
// alone.
enum Fault { ChangedElsewhere, DeletedElsewhere, EngineRefuses, ConnectionLost };

// Differs from the texts that init stores, so a view still showing its old row can be told from
// one that has read again.
const QString kChanged = QStringLiteral("Changed at another desk");

// What an action writes: its table, the column a desk shows, and the write a trigger refuses
// to make it fail (for a copy and delete, the delete: the copy has then been made).
struct Target
{
    QString Table;
    // Used twice: OtherDesk::Change writes kChanged into this column, and viewActionSurvives
    // compares what the view shows in it with what is stored.
    QString TextField;
    QString RefusedWrite;
    // The source that OtherDesk::Open hands to its provider to read the same table.
    long RecSource;
};

Target TargetOf(Action eAction)
{
    switch (eAction) {
    case TerminateInList:
    case TerminateInAgenda:
        // A terminate changes the task where it is, so the write to refuse is an UPDATE, while the
        // deletions below end in a DELETE.
        return {QStringLiteral("Tasks"), QStringLiteral("Description"), QStringLiteral("UPDATE"), rsProjectTasks};
    case DeleteInList:
    case DeleteInAgenda:
        return {QStringLiteral("Tasks"), QStringLiteral("Description"), QStringLiteral("DELETE"), rsProjectTasks};
    case Unarchive:
    case DeleteSelected:
    case DeleteAll:
        return {QStringLiteral("Tasks_Archive"), QStringLiteral("Description"), QStringLiteral("DELETE"), rsArchive};
    case DeleteAppointment:
        return {QStringLiteral("Appointments"), QStringLiteral("Appointment"), QStringLiteral("DELETE"),
                rsAppointments};
    case DeleteProject:
        // The project's row goes first, then its tasks: refusing those undoes the row too.
        return {QStringLiteral("Projects"), QStringLiteral("Name"), QStringLiteral("DELETE"), rsProjects};
    }
    return {};
}

QString Exactly(const QString& sText)
{
    // The text is escaped so that its full stops match only full stops, and anchored at both ends
    // so that a longer message does not pass.
    return QLatin1Char('^') + QRegularExpression::escape(sText) + QLatin1Char('$');
}

// The last message the user sees, as a pattern.
QString MessageOf(Action eAction, Fault eFault)
{
    // Decided before the switch, since this text does not depend on the action. It is not anchored
    // and may stand anywhere in a message.
    if (eFault == ConnectionLost)
        return QStringLiteral("The connection to the database was lost, so nothing was read or saved\\.");
    // From here on only a refusal is told apart: a row changed elsewhere and a row deleted
    // elsewhere lead to the same text.
    const bool bRefused = eFault == EngineRefuses;
    const QString sGoneFromArchive =
        Exactly(QStringLiteral("This task has already been unarchived or deleted by another user."));
    switch (eAction) {
    case TerminateInList:
    case TerminateInAgenda:
        // One pattern serves the three remaining faults, because the reason is left open as .+ and
        // differs from fault to fault.
        return QStringLiteral("^There was an error in the Data Provider during save\\. The error is: .+");
    case DeleteInList:
    case DeleteInAgenda:
        // The refusal spans two lines. The doubled backslashes leave \r\n to the regular
        // expression, which reads them as the line break.
        return bRefused ? QStringLiteral("^Error Archiving: .+\\r\\nNothing was archived or deleted\\.$")
                        : Exactly(QStringLiteral("This task has been changed or deleted by another user. Nothing was "
                                                 "archived or deleted."));
    case Unarchive:
        return bRefused ? Exactly(QStringLiteral("Error unarchiving this task.")) : sGoneFromArchive;
    case DeleteSelected:
        return bRefused ? QStringLiteral("^Error deleting this archived task: .+") : sGoneFromArchive;
    case DeleteAll:
        return bRefused ? Exactly(QStringLiteral("Error clearing Archive table"))
                        : Exactly(QStringLiteral("Some of these archived tasks have already been unarchived or deleted "
                                                 "by another user. Nothing was deleted."));
    case DeleteAppointment:
        return bRefused ? QStringLiteral("^Error deleting this appointment: .+")
                        : Exactly(QStringLiteral("This appointment has been changed or deleted by another user. "
                                                 "Nothing was deleted."));
    case DeleteProject:
        // The text speaks of tasks because the refused write is the deletion of the project's
        // tasks, not that of the project's own row.
        return bRefused ? Exactly(QStringLiteral("Unable to delete project tasks"))
                        : Exactly(QStringLiteral("This project has been changed or deleted by another user. Nothing "
                                                 "was deleted."));
    }
    return {};
}

QStringList Database(const TestDatabase& oDb)
{
    // The result is one flat list, so two snapshots can be compared with a single QCOMPARE. The
    // table's name goes before its rows, so a row that moved to another table shows up as a
    // difference, and ORDER BY ID keeps the engine's own row order out of the comparison.
    QStringList vAll;
    for (const char* szTable : {"Tasks", "Tasks_Archive", "Projects", "Appointments"})
        // Every row, every column: what must not change when a write fails.
        vAll << QString::fromLatin1(szTable) + QLatin1Char(':')
             << oDb.Rows(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(QString::fromLatin1(szTable)));
    return vAll;
}

// Each task's description, once for each of its rows in Tasks and Tasks_Archive together.
QStringList EveryTaskCopy(const TestDatabase& oDb)
{
    QStringList vTexts;
    // UNION ALL keeps equal rows. A plain UNION would merge them and hide the very thing looked
    // for, a task that stands in both tables.
    for (const QVariant& v : oDb.Values(QStringLiteral("SELECT Description FROM Tasks UNION ALL "
                                                       "SELECT Description FROM Tasks_Archive")))
        vTexts << v.toString();
    vTexts.sort();
    return vTexts;
}

QList<long> ShownIds(const RecordSet& oRS)
{
    // The ids come in row order, so an id's index in the list is its row number; SelectRow uses it
    // as the row in the grid. The record set is read by row number and its current row stays where
    // it is.
    QList<long> vIds;
    const int iKey = oRS.FieldIndex(QStringLiteral("ID"));
    for (int i = 0; i < oRS.RecordCount(); ++i)
        vIds << long(oRS.ValueAt(i, iKey).toLongLong());
    return vIds;
}

long CurrentId(const RecordSet& oRS)
{
    // 0 stands for no current row. It is also what QList<long>::value() gives for an index outside
    // the list, so an emptied view compares equal in viewActionSurvives.
    return oRS.Eof() || oRS.Bof() ? 0 : long(oRS.Value(QStringLiteral("ID")).toLongLong());
}

// A second program on the same database, doing what its user does through its own data
// service: a save, a deletion (its archive copy too), an unarchive.
class OtherDesk
{
public:
    explicit OtherDesk(const TestDatabase& oDb)
    {
        QString sMsg;
        // Without a second desk no conflict can arise, so qFatal ends the whole program here
        // rather than letting the tests go on.
        if (!m_Service.Init(oDb.DsnPath(), sMsg))
            qFatal("second desk: %s", qPrintable(sMsg));
    }

    clsDataService& Service() { return m_Service; }

    // The provider of a view of the other desk, on the row lID.
    std::unique_ptr<clsDataProvider> Open(long tRecSource, long lID)
    {
        // The provider has read its rows by the time it is returned. A test that wants a stale row
        // therefore calls Open first and lets the other desk write afterwards.
        auto pProvider = std::make_unique<clsDataProvider>();
        pProvider->Init(m_Service, tRecSource, QString());
        pProvider->FindRecord(QStringLiteral("ID = ") + QString::number(lID));
        return pProvider;
    }

    void Change(const Target& oTarget, long lID)
    {
        auto pProvider = Open(oTarget.RecSource, lID);
        RecordSet& oRS = *pProvider->PrimaryRecordSet();
        oRS.SetValue(oTarget.TextField, kChanged);
        // A task is also given another status, which a terminate elsewhere meets too.
        if (oTarget.RecSource == rsProjectTasks)
            oRS.SetValue(QStringLiteral("Status"), QStringLiteral("Suspense"));
        // QVERIFY returns from this function alone. The failure is recorded, but the calling test
        // carries on with its next line.
        QVERIFY(pProvider->Update());
    }

    void Delete(const Target& oTarget, long lID)
    {
        auto pProvider = Open(oTarget.RecSource, lID);
        // What counts as deleted depends on the table. A task leaves a copy in the archive, an
        // archived task goes back to Tasks, a project takes its tasks with it, and an appointment
        // is simply deleted, with no result to check.
        switch (oTarget.RecSource) {
        case rsProjectTasks: QVERIFY(m_Service.ArchiveTask(*pProvider)); break;
        case rsArchive: QVERIFY(m_Service.UnarchiveTask(*pProvider)); break;
        case rsProjects: QVERIFY(m_Service.DeleteProject(*pProvider)); break;
        default: pProvider->Delete(); break;
        }
    }

private:
    clsDataService m_Service;
};

}

// Qt Test calls init before and cleanup after each test function and each of its data rows, so
// every run starts from the same new database. A test opens a view or a second desk, lets its row
// go stale or a write fail, starts the action, and then compares three things: the tables, the
// recorded messages and the rows shown. The order matters: whatever is to be stale has to be
// opened before the other desk writes.
class tst_Conflicts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void viewActionSurvives_data();
    void viewActionSurvives();
    void deletedInOneListTerminatedInAnother();
    void bothDesksDoTheSame_data();
    void bothDesksDoTheSame();
    void deleteAfterTheOtherDesksEdit();
    void deleteAllSparesWhatArchivedSince();
    void serializationFailureIsRetried_data();
    void serializationFailureIsRetried();

private:
    long AddTask(const QString& sProject, const QString& sDescription, const QString& sStatus);
    long AddArchived(const QString& sProject, const QString& sDescription);
    // Opens the view that eAction works in and makes the row lID current; returns its rows.
    clsDataProvider& OpenView(Action eAction, long lID);
    void Trigger(Action eAction);
    long TargetRow(Action eAction) const;
    static void SelectRow(DataGrid& oGrid, const RecordSet& oRS, long lID);

    // The rows' dates and the agenda's day both come from this clock, so a run that passes
    // midnight still finds today's appointments.
    PinnedClock m_Clock;
    std::unique_ptr<TestDatabase> m_Db;
    // Supplies the service and pick lists that the views are given, and Boxes, the record of the
    // messages shown. The object outlives the single test; init connects it and cleanup releases
    // it.
    ViewFixture m_View;
    // At most one of these four views is open in a test. The rest stay null, and resetting a null
    // pointer in cleanup does nothing.
    std::unique_ptr<clsTasks> m_Tasks;
    std::unique_ptr<clsToday> m_Today;
    std::unique_ptr<clsArchive> m_Archive;
    std::unique_ptr<clsProjects> m_Projects;
    // The rows the actions work on, each with neighbours: a pending task of Ana Lima's, an
    // archived task, an appointment of today's, a project with a task.
    long m_lNotes = 0;
    long m_lOldTest = 0;
    long m_lDentist = 0;
    long m_lZephyr = 0;
};

void tst_Conflicts::init()
{
    // The counts in the tests rest on the rows added here: three in Tasks and three in
    // Tasks_Archive. Another row of either kind changes the expected 2, 3, 4 and 6 further down.
    m_Db = std::make_unique<TestDatabase>();
    m_Db->Exec(QStringLiteral("INSERT INTO Resources (Resource, Password, Authority) VALUES "
                              "('Ellen Marsh', '', 0), ('Ana Lima', '', 1)"));
    m_Db->Exec(QStringLiteral("INSERT INTO Priority (ID, Priority) VALUES (1, 'Normal')"));
    m_Db->Exec(QStringLiteral("INSERT INTO Source (ID, Source) VALUES (1, 'Meeting')"));
    m_Db->Exec(QStringLiteral("INSERT INTO Category (ID, CatName, CatType) VALUES (1, 'Meetings', 1)"));
    m_Db->Exec(QStringLiteral("INSERT INTO Projects (Name, Description, Manager) VALUES "
                              "('Apollo', 'Rockets', 'Ellen Marsh'), ('Zephyr', 'Winds', 'Ellen Marsh'), "
                              "('Quiet', NULL, 'Ellen Marsh')"));
    // Ids are read back by name, so the tests do not depend on how the engine numbers its rows.
    m_lZephyr = long(m_Db->Scalar(QStringLiteral("SELECT ID FROM Projects WHERE Name = 'Zephyr'")).toLongLong());
    AddTask(QStringLiteral("Apollo"), QStringLiteral("Write the manual"), QStringLiteral("Active"));
    m_lNotes = AddTask(QStringLiteral("Apollo"), QStringLiteral("Release notes"), QStringLiteral("Pending"));
    AddTask(QStringLiteral("Zephyr"), QStringLiteral("Site survey"), QStringLiteral("Active"));
    AddArchived(QStringLiteral("Apollo"), QStringLiteral("Old plan"));
    m_lOldTest = AddArchived(QStringLiteral("Apollo"), QStringLiteral("Old test"));
    AddArchived(QStringLiteral("Zephyr"), QStringLiteral("Old memo"));
    // The dentist's time lies between the other two, so the row the action works on has a
    // neighbour before and after it.
    m_Db->Exec(QStringLiteral("INSERT INTO Appointments (AptDate, AptTime, Appointment, Category) VALUES "
                              "(?, ?, 'Team stand-up', 1), (?, ?, 'Dentist', 1), (?, ?, 'Lunch', 1)"),
               {m_Clock.Today(), QTime(9, 0), m_Clock.Today(), QTime(11, 0), m_Clock.Today(), QTime(13, 0)});
    m_lDentist = long(m_Db->Scalar(QStringLiteral("SELECT ID FROM Appointments WHERE Appointment = 'Dentist'"))
                          .toLongLong());
    QString sMsg;
    QVERIFY2(m_View.Connect(*m_Db, sMsg), qPrintable(sMsg));
}

void tst_Conflicts::cleanup()
{
    // The views were given m_View's service and pick lists, so they go first. The database that
    // the service is connected to goes last.
    m_Tasks.reset();
    m_Today.reset();
    m_Archive.reset();
    m_Projects.reset();
    m_View.Release();
    m_Db.reset();
}

long tst_Conflicts::AddTask(const QString& sProject, const QString& sDescription, const QString& sStatus)
{
    // Each task is given to Ana Lima, because OpenView opens the task list under her name and the
    // row has to be in it. Descriptions must differ from task to task, since EveryTaskCopy tells
    // tasks apart by nothing else.
    return m_Db->AddTask({{"Project", sProject}, {"Assigned", "Ana Lima"}, {"Description", sDescription},
                          {"Start", m_Clock.Today().addDays(-7)}, {"Complete", m_Clock.Today()}, {"Status", sStatus},
                          {"Priority", "Normal"}, {"Source", "Meeting"}, {"Notes", "{\\rtf1 notes\\par}"},
                          {"Created", m_Clock.Today().addDays(-30)}});
}

long tst_Conflicts::AddArchived(const QString& sProject, const QString& sDescription)
{
    m_Db->Exec(QStringLiteral("INSERT INTO Tasks_Archive (Project, Assigned, Description, Complete, Status, Priority, "
                              "Source) VALUES (?, 'Ana Lima', ?, ?, 'Terminated', 'Normal', 'Meeting')"),
               {sProject, sDescription, m_Clock.Today().addDays(-3)});
    // The highest id is the new row's as long as ids grow and nobody else archives between the two
    // statements.
    return long(m_Db->Scalar(QStringLiteral("SELECT MAX(ID) FROM Tasks_Archive")).toLongLong());
}

long tst_Conflicts::TargetRow(Action eAction) const
{
    switch (eAction) {
    case TerminateInList:
    case DeleteInList:
    case TerminateInAgenda:
    case DeleteInAgenda:
        return m_lNotes;
    case Unarchive:
    case DeleteSelected:
    // This action clears the whole archive, but one row is enough for the conflict: it is the one
    // that the other desk changes or unarchives.
    case DeleteAll:
        return m_lOldTest;
    case DeleteAppointment:
        return m_lDentist;
    case DeleteProject:
        return m_lZephyr;
    }
    return 0;
}

void tst_Conflicts::SelectRow(DataGrid& oGrid, const RecordSet& oRS, long lID)
{
    // indexOf gives -1 for a row that is not shown, which the next line turns into a failure.
    const int iRow = int(ShownIds(oRS).indexOf(lID));
    QVERIFY2(iRow >= 0, "the row is not shown");
    QTableView* pView = oGrid.View();
    // Looks for the first visible column, so that the current cell is one that a user could have
    // picked.
    int iColumn = 0;
    while (pView->isColumnHidden(iColumn) || pView->horizontalHeader()->isSectionHidden(iColumn))
        ++iColumn;
    pView->setCurrentIndex(pView->model()->index(iRow, iColumn));
    // Lets whatever the new selection has queued run before the record set is looked at.
    QCoreApplication::processEvents();
    // Proves that the grid and the record set mean the same row. The actions work on the current
    // row, so a mismatch here would have the test act on a neighbour.
    QCOMPARE(CurrentId(oRS), lID);
}

clsDataProvider& tst_Conflicts::OpenView(Action eAction, long lID)
{
    // Provider and grid are chosen as a pair, for SelectRow moves in the grid and then checks the
    // provider's record set. The view itself is kept in a member, so the reference returned stays
    // good until cleanup.
    clsDataProvider* pProvider = nullptr;
    DataGrid* pGrid = nullptr;
    switch (eAction) {
    case TerminateInList:
    case DeleteInList:
        m_Tasks = std::make_unique<clsTasks>();
        m_Tasks->Init(m_View.Service, nullptr, m_View.Pick, nullptr);
        m_Tasks->Show(QStringLiteral("Ana Lima"));
        pProvider = m_Tasks->Provider();
        pGrid = m_Tasks->Window()->grdTasks();
        break;
    case TerminateInAgenda:
    case DeleteInAgenda:
    case DeleteAppointment:
        m_Today = std::make_unique<clsToday>();
        m_Today->Init(m_View.Service, nullptr, m_View.Pick);
        // The clock has to be set before Show, which otherwise would fill the agenda for the real
        // date and miss the rows of the pinned one.
        m_Today->SetClock([this] { return m_Clock.Today(); });
        m_Today->Show();
        // Without a manager named, everybody's tasks are in the second list.
        pProvider = eAction == DeleteAppointment ? m_Today->ApptDP().get() : m_Today->AsgTasks().get();
        pGrid = eAction == DeleteAppointment ? m_Today->Window()->grdAppointments() : m_Today->Window()->grdAsgTasks();
        break;
    case Unarchive:
    case DeleteSelected:
    case DeleteAll:
        m_Archive = std::make_unique<clsArchive>();
        m_Archive->Init(m_View.Service, nullptr, nullptr, nullptr, QString());
        m_Archive->Show();
        pProvider = m_Archive->Provider();
        pGrid = m_Archive->Window()->grdArchive();
        break;
    case DeleteProject:
        m_Projects = std::make_unique<clsProjects>();
        m_Projects->Init(m_View.Service, nullptr, m_View.Pick, QStringLiteral("Ellen Marsh"), QString());
        m_Projects->Show();
        pProvider = m_Projects->Provider();
        pGrid = m_Projects->ListWindow()->grdProjects();
        break;
    }
    SelectRow(*pGrid, *pProvider->PrimaryRecordSet(), lID);
    return *pProvider;
}

void tst_Conflicts::Trigger(Action eAction)
{
    // Starts the action through the window's menu entry or signal, so the view's own handler is
    // what gets tested. The callers look at the result in their next lines and catch what is
    // thrown, so the handler has to run before trigger() or the signal returns.
    switch (eAction) {
    // Entries are addressed by their place in the menu: in a task list 0 terminates and 2 deletes,
    // in the archive 0 unarchives and 1 deletes. Reordering a menu would make these lines start
    // something else.
    case TerminateInList: m_Tasks->Window()->mnuTaskEdit(0)->trigger(); break;
    case DeleteInList: m_Tasks->Window()->mnuTaskEdit(2)->trigger(); break;
    case TerminateInAgenda:
        Q_EMIT m_Today->Window()->PopUpMenu(frmToday::PopMode::Terminate, frmToday::TaskGrid::Assigned);
        break;
    case DeleteInAgenda: Q_EMIT m_Today->Window()->ModifyTask(frmToday::TaskGrid::Assigned, EditRequest::Delete); break;
    case DeleteAppointment: Q_EMIT m_Today->Window()->ModifyAppointment(EditRequest::Delete); break;
    case Unarchive: m_Archive->Window()->mnuTask(0)->trigger(); break;
    case DeleteSelected: m_Archive->Window()->mnuTask(1)->trigger(); break;
    case DeleteAll: Q_EMIT m_Archive->Window()->MenuAction(frmArchive::ArchiveMode::DeleteAll); break;
    case DeleteProject: Q_EMIT m_Projects->ListWindow()->Modify(EditRequest::Delete); break;
    }
}

void tst_Conflicts::viewActionSurvives_data()
{
    // Both enums travel as int, which Qt Test can store and print without a registered type. The
    // test casts them back.
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("fault");
    const std::pair<Action, const char*> vActions[] = {
        {TerminateInList, "terminate in a task list"}, {DeleteInList, "delete in a task list"},
        {TerminateInAgenda, "terminate in the agenda"}, {DeleteInAgenda, "delete in the agenda"},
        {Unarchive, "unarchive"}, {DeleteSelected, "delete selected archived task"},
        {DeleteAll, "delete all archived tasks"}, {DeleteAppointment, "delete an appointment"},
        {DeleteProject, "delete a project"}};
    const std::pair<Fault, const char*> vFaults[] = {
        {ChangedElsewhere, "row changed elsewhere"}, {DeletedElsewhere, "row deleted elsewhere"},
        {EngineRefuses, "engine refuses"}, {ConnectionLost, "connection lost"}};
    // Crosses nine actions with four faults into 36 rows, named for example "unarchive, engine
    // refuses".
    for (const auto& [eAction, szAction] : vActions)
        for (const auto& [eFault, szFault] : vFaults)
            QTest::addRow("%s, %s", szAction, szFault) << int(eAction) << int(eFault);
}

void tst_Conflicts::viewActionSurvives()
{
    QFETCH(int, action);
    QFETCH(int, fault);
    const auto eAction = Action(action);
    const Target oTarget = TargetOf(eAction);
    const long lID = TargetRow(eAction);

    // The view reads its rows before the fault is set up. Opened afterwards, it would already show
    // the other desk's change and there would be no conflict.
    clsDataProvider& oProvider = OpenView(eAction, lID);
    RecordSet& oRS = *oProvider.PrimaryRecordSet();
    // Taken before the action, because the row may be gone later and its old place then decides
    // which neighbour should be current. Positions count from 1.
    const int iPosition = oRS.AbsolutePosition();
    {
        // The second desk exists only within this block, so its write is finished and the desk
        // gone before the next fault is set up and the snapshot is taken.
        OtherDesk oOther(*m_Db);
        if (fault == ChangedElsewhere)
            oOther.Change(oTarget, lID);
        else if (fault == DeletedElsewhere)
            oOther.Delete(oTarget, lID);
    }
    // For a project the trigger goes on Tasks: the project's row is then already deleted when the
    // refusal comes, and has to come back.
    if (fault == EngineRefuses)
        m_Db->Refuse(eAction == DeleteProject ? QStringLiteral("Tasks") : oTarget.Table, oTarget.RefusedWrite);
    // The statement spares the session it runs in, so m_Db itself can still read the tables
    // afterwards.
    if (fault == ConnectionLost) {
        if (TestDatabase::SelectedEngine() != TestDatabase::Engine::PostgreSQL)
            QSKIP("an embedded SQLite file has no connection to lose");
        // The server ends this desk's connections, as a restart would.
        m_Db->Exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                  "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
    }
    // Taken after the fault, so the other desk's change belongs to the expected state. Whatever
    // differs later was written by the action under test.
    const QStringList vBefore = Database(*m_Db);
    // Drops the messages recorded so far, so that those checked below come from the action.
    m_View.Boxes->Clear();

    try {
        Trigger(eAction);
    } catch (const AppError& e) {
        QFAIL(qPrintable(QStringLiteral("an error reached the top: ") + QString::fromUtf8(e.what())));
    }

    // Nothing written, nothing lost, nothing twice.
    QCOMPARE(Database(*m_Db), vBefore);
    const QStringList vCopies = EveryTaskCopy(*m_Db);
    // A set drops equal texts, so equal sizes mean that no description occurs twice. This works
    // because the descriptions in init are all different.
    QCOMPARE(QSet<QString>(vCopies.begin(), vCopies.end()).size(), vCopies.size());
    // The user was told: last of all, but for a lost connection, which the action's own
    // failure message may follow.
    const QStringList vTexts = m_View.Boxes->Texts();
    // Has to come before last() below, which needs at least one element.
    QVERIFY(!vTexts.isEmpty());
    const QRegularExpression oTold(MessageOf(eAction, Fault(fault)), QRegularExpression::DotMatchesEverythingOption);
    const QStringList vTold = fault == ConnectionLost ? vTexts : QStringList{vTexts.last()};
    QVERIFY2(std::any_of(vTold.begin(), vTold.end(), [&oTold](const QString& s) { return oTold.match(s).hasMatch(); }),
             qPrintable(vTexts.join(QLatin1String(" | "))));

    // The view shows the rows as stored, and the row that was current, or its neighbour.
    QCOMPARE(oRS.EditMode(), int(RecordSet::adEditNone));
    // The value is invalid when the row no longer exists, and then no row with this id may be
    // shown. Otherwise it is the stored text, which is kChanged after a change elsewhere.
    const QVariant vStored = m_Db->Scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(oTarget.TextField,
                                                                                            oTarget.Table),
                                          {qlonglong(lID)});
    const RecordSet& oShown = *oProvider.PrimaryRecordSet();
    const int iKey = oShown.FieldIndex(QStringLiteral("ID"));
    const int iText = oShown.FieldIndex(oTarget.TextField);
    QStringList vShown;
    // Goes through all rows instead of stopping at the first match, so a row shown twice fails the
    // comparison too.
    for (int i = 0; i < oShown.RecordCount(); ++i)
        if (oShown.ValueAt(i, iKey).toLongLong() == lID)
            vShown << oShown.ValueAt(i, iText).toString();
    QCOMPARE(vShown, vStored.isValid() ? QStringList{vStored.toString()} : QStringList{});
    const QList<long> vIds = ShownIds(oShown);
    // If the row is gone, the one that moved into its place is expected, or the last one. With
    // three rows and position 2, two remain and min(2, 2) - 1 = 1 picks the former third row;
    // position 3 gives min(3, 2) - 1 = 1, the new last row. With none left the index is -1 and
    // value() gives 0.
    QCOMPARE(CurrentId(oShown), vIds.contains(lID) ? lID : vIds.value(std::min(iPosition, int(vIds.size())) - 1));

    // A change left pending would be tried again, and fail again, by the next re-read or move.
    try {
        oProvider.Requery();
        oProvider.MoveNext();
        oProvider.MoveFirst();
    } catch (const AppError& e) {
        QFAIL(qPrintable(QStringLiteral("an error reached the top: ") + QString::fromUtf8(e.what())));
    }
}

void tst_Conflicts::deletedInOneListTerminatedInAnother()
{
    // One user, two windows: the master list and a resource's list that still shows the task.
    clsTasks oResource;
    oResource.Init(m_View.Service, nullptr, m_View.Pick, nullptr);
    oResource.Show(QStringLiteral("Ana Lima"));
    SelectRow(*oResource.Window()->grdTasks(), *oResource.TaskData(), m_lNotes);
    m_Tasks = std::make_unique<clsTasks>();
    m_Tasks->Init(m_View.Service, nullptr, m_View.Pick, nullptr);
    m_Tasks->Show(QString());
    // Both lists stand on the same task before either acts, which makes the resource's list stale
    // once this one has deleted it.
    SelectRow(*m_Tasks->Window()->grdTasks(), *m_Tasks->TaskData(), m_lNotes);
    m_Tasks->Window()->mnuTaskEdit(2)->trigger();
    QCOMPARE(m_View.Boxes->Texts(), QStringList{QStringLiteral("Confirm deletion of this task")});
    // Removes the confirmation, so the single message counted below can only come from the
    // terminate.
    m_View.Boxes->Clear();

    try {
        oResource.Window()->mnuTaskEdit(0)->trigger();
        // Reads again on purpose: a terminate left pending in the record set would be tried once
        // more here and add a second message.
        oResource.RefreshProvider();
    } catch (const AppError& e) {
        QFAIL(e.what());
    }
    QCOMPARE(m_View.Boxes->Texts().size(), 1);
    QVERIFY(m_View.Boxes->Texts().first().startsWith(
        QStringLiteral("There was an error in the Data Provider during save. The error is: ")));
    QVERIFY(!ShownIds(*oResource.TaskData()).contains(m_lNotes));
    // The archived copy still has the status it was deleted with, so the late terminate did not
    // reach it.
    QCOMPARE(m_Db->Values(QStringLiteral("SELECT Status FROM Tasks_Archive WHERE Description = 'Release notes'")),
             QVariantList{QStringLiteral("Pending")});
    QCOMPARE(m_Db->Count(QStringLiteral("Tasks")), 2);
}

void tst_Conflicts::bothDesksDoTheSame_data()
{
    QTest::addColumn<bool>("unarchive");
    QTest::addColumn<QString>("second");
    // The rows expected in Tasks at the end, from the three that init adds: 3 + 1 = 4 after one
    // unarchive, 3 - 1 = 2 after one deletion. A move done twice would miss these numbers.
    QTest::addColumn<int>("tasks");

    QTest::newRow("unarchive") << true
                               << QStringLiteral("This task has already been unarchived or deleted by another user.")
                               << 4;
    QTest::newRow("delete") << false
                            << QStringLiteral("This task has been changed or deleted by another user. Nothing was "
                                              "archived or deleted.")
                            << 2;
}

void tst_Conflicts::bothDesksDoTheSame()
{
    QFETCH(bool, unarchive);
    QFETCH(QString, second);
    QFETCH(int, tasks);
    const long lID = unarchive ? m_lOldTest : m_lNotes;
    const QString sDescription = unarchive ? QStringLiteral("Old test") : QStringLiteral("Release notes");
    OtherDesk oFirst(*m_Db);
    OtherDesk oSecond(*m_Db);
    // Both desks read the row before either moves it, so the second one works from a row that is
    // no longer there.
    auto pFirst = oFirst.Open(unarchive ? rsArchive : rsProjectTasks, lID);
    auto pSecond = oSecond.Open(unarchive ? rsArchive : rsProjectTasks, lID);
    // Hands on the service's own result, which is what the two desks are compared by below.
    const auto fnMove = [unarchive](OtherDesk& oDesk, clsDataProvider& oDP) {
        return unarchive ? oDesk.Service().UnarchiveTask(oDP) : oDesk.Service().ArchiveTask(oDP);
    };
    QVERIFY(fnMove(oFirst, *pFirst));
    QVERIFY(m_View.Boxes->Texts().isEmpty());
    // An unarchive that another desk made first counts as done; a deletion does not.
    QCOMPARE(fnMove(oSecond, *pSecond), unarchive);
    QCOMPARE(m_View.Boxes->Texts(), QStringList{second});
    QCOMPARE(m_View.Boxes->Requests().first().IconKind, MsgBox::Icon::Exclamation);
    // Exactly one copy, where the first desk put it.
    QCOMPARE(EveryTaskCopy(*m_Db).count(sDescription), 1);
    QCOMPARE(m_Db->Count(QStringLiteral("Tasks")), tasks);
}

void tst_Conflicts::deleteAfterTheOtherDesksEdit()
{
    OtherDesk oEditor(*m_Db);
    OtherDesk oDeleter(*m_Db);
    // The deleting desk reads first and the editor saves after that, so this provider holds the
    // notes from before the edit.
    auto pStale = oDeleter.Open(rsProjectTasks, m_lNotes);
    auto pEdit = oEditor.Open(rsProjectTasks, m_lNotes);
    pEdit->PrimaryRecordSet()->SetValue(QStringLiteral("Notes"), QStringLiteral("{\\rtf1 the edit\\par}"));
    QVERIFY(pEdit->Update());

    QVERIFY(!oDeleter.Service().ArchiveTask(*pStale));
    QCOMPARE(m_View.Boxes->Texts(), QStringList{QStringLiteral("This task has been changed or deleted by another "
                                                               "user. Nothing was archived or deleted.")});
    // Nothing archived from the stale row; the edit survives, and the deleting desk now sees it.
    QCOMPARE(m_Db->Count(QStringLiteral("Tasks_Archive")), 3);
    QCOMPARE(m_Db->TaskField(m_lNotes, QStringLiteral("Notes")).toString(), QStringLiteral("{\\rtf1 the edit\\par}"));
    // The refused deletion has also read the rows again and stayed on the task. The second
    // ArchiveTask below depends on both.
    QCOMPARE(CurrentId(*pStale->PrimaryRecordSet()), m_lNotes);
    QCOMPARE(pStale->PrimaryRecordSet()->Value(QStringLiteral("Notes")).toString(),
             QStringLiteral("{\\rtf1 the edit\\par}"));
    // Asked again, now on what is stored, the deletion goes through: one copy, with the edit.
    QVERIFY(oDeleter.Service().ArchiveTask(*pStale));
    QCOMPARE(m_Db->Values(QStringLiteral("SELECT Notes FROM Tasks_Archive WHERE Description = 'Release notes'")),
             QVariantList{QStringLiteral("{\\rtf1 the edit\\par}")});
    QCOMPARE(m_Db->Count(QStringLiteral("Tasks")), 2);
}

void tst_Conflicts::deleteAllSparesWhatArchivedSince()
{
    m_Archive = std::make_unique<clsArchive>();
    m_Archive->Init(m_View.Service, nullptr, nullptr, nullptr, QString());
    m_Archive->Show();
    // Archived after the view has read its rows, so its id is unknown to the view. Added before
    // Show, it would be deleted with the others.
    const long lLate = AddArchived(QStringLiteral("Apollo"), QStringLiteral("Archived meanwhile"));
    Q_EMIT m_Archive->Window()->MenuAction(frmArchive::ArchiveMode::DeleteAll);
    QVERIFY(m_View.Boxes->Texts().isEmpty());
    // The three rows the view had read are gone and the late one is left. Clearing the table
    // without regard to what was shown would fail here.
    QCOMPARE(m_Db->Values(QStringLiteral("SELECT ID FROM Tasks_Archive")), QVariantList{qlonglong(lLate)});
    QCOMPARE(ShownIds(*m_Archive->Provider()->PrimaryRecordSet()), QList<long>{lLate});
}

void tst_Conflicts::serializationFailureIsRetried_data()
{
    // An assignment for the UPDATE in the trigger function. It is put inside a quoted SQL string
    // there, so quotes in it have to be doubled, as around edited.
    QTest::addColumn<QString>("otherSession");
    QTest::addColumn<QStringList>("messages");
    // Rows expected in the archive: 3 + 1 = 4 when the second attempt succeeds, and the 3 from
    // init when it finds the edit and gives up.
    QTest::addColumn<int>("archived");

    // The other session touches the row once, between the copy and the delete: the engine
    // gives the first attempt up, the second finds the row as read.
    QTest::newRow("touched, unchanged") << QStringLiteral("Description = Description") << QStringList{} << 4;
    // The other session's edit is there when the change is tried again: nothing is archived.
    QTest::newRow("edited") << QStringLiteral("Notes = ''edited''")
                            << QStringList{QStringLiteral("This task has been changed or deleted by another user. "
                                                          "Nothing was archived or deleted.")}
                            << 3;
}

void tst_Conflicts::serializationFailureIsRetried()
{
    QFETCH(QString, otherSession);
    QFETCH(QStringList, messages);
    QFETCH(int, archived);
    if (TestDatabase::SelectedEngine() != TestDatabase::Engine::PostgreSQL)
        QSKIP("SQLite lets no other writer in between the two statements");
    // Marks that the other session has been at work. It writes the mark over its own connection,
    // so the mark stays when the first attempt is rolled back; the second attempt finds it and its
    // UPDATE touches no row.
    m_Db->Exec(QStringLiteral("CREATE TABLE touched (n INTEGER)"));
    // dblink_exec runs its text in a session of its own, so the update is stored while the
    // archiving transaction is still open. The three values go into a single arg() call, which
    // fills the places in one pass and does not look for place markers inside the values.
    m_Db->Exec(QStringLiteral("CREATE FUNCTION touch_elsewhere() RETURNS trigger AS $$ BEGIN "
                              "PERFORM dblink_exec('%1', 'UPDATE Tasks SET %2 WHERE ID = %3 AND NOT EXISTS "
                              "(SELECT 1 FROM touched); INSERT INTO touched VALUES (1)'); RETURN NULL; "
                              "END $$ LANGUAGE plpgsql")
                   .arg(m_Db->OtherSession(), otherSession, QString::number(m_lNotes)));
    // An insert into the archive is the copying half of a deletion, so firing after it lands
    // between the copy and the delete. The trigger is made after init has filled the archive, so
    // those rows do not set it off.
    m_Db->Exec(QStringLiteral("CREATE TRIGGER race AFTER INSERT ON Tasks_Archive FOR EACH STATEMENT "
                              "EXECUTE FUNCTION touch_elsewhere()"));
    OtherDesk oDesk(*m_Db);
    auto pTasks = oDesk.Open(rsProjectTasks, m_lNotes);
    // Success is expected exactly when no message is: the retry after a mere touch goes unnoticed
    // by the user.
    QCOMPARE(oDesk.Service().ArchiveTask(*pTasks), messages.isEmpty());
    QCOMPARE(m_View.Boxes->Texts(), messages);
    QCOMPARE(m_Db->Count(QStringLiteral("Tasks_Archive")), archived);
    // The six tasks from init stay six in the two tables together, as 2 + 4 or 3 + 3. A copy left
    // over from the first attempt would make seven.
    QCOMPARE(m_Db->Count(QStringLiteral("Tasks")) + archived, 6);
}

PLANWRIGHT_DB_TEST_MAIN(tst_Conflicts)
#include "tst_conflicts.moc"
