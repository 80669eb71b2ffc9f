// The data service on real databases: the query catalogue, lookups, the login lookup and
// the archive operations, with their messages.
#include "app/common/AppError.h"
#include "app/common/ListControl.h"
#include "data/NullValue.h"
#include "data/RecSource.h"
#include "data/RecordSet.h"
#include "data/clsDataProvider.h"
#include "data/clsDataService.h"
#include "tests/support/MsgBoxRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QScopeGuard>
#include <QTest>

namespace {

// Adds one task and leaves its number to the database, so in a fresh database tasks are numbered
// in the order of the calls. The description is derived from the project, for example "Apollo
// work", which lets a test tell later whose row was copied.
void AddTask(const TestDatabase& oDb, const QString& sProject, const QString& sAssigned, const QString& sStatus,
             const QString& sPriority, const QVariant& vStart, const QVariant& vComplete, const QString& sSource)
{
    // Eleven columns but ten placeholders: Scope is a literal NULL, so archiving can be checked
    // for keeping Null as Null. Notes holds RTF with backslashes and braces, which must come
    // through a copy unchanged.
    oDb.Exec(QStringLiteral("INSERT INTO Tasks (Project, Assigned, Description, Scope, Start, Complete, Status, "
                            "Priority, Source, Notes, Created) VALUES (?, ?, ?, NULL, ?, ?, ?, ?, ?, ?, ?)"),
             {sProject, sAssigned, sProject + QStringLiteral(" work"), vStart, vComplete, sStatus, sPriority, sSource,
              QStringLiteral("{\\rtf1 note\\par}"), QDate(2026, 11, 1)});
}

// Tasks 1-6, projects, appointments, contacts and lookups of a small office.
void Fill(const TestDatabase& oDb)
{
    // Bound wherever a task has no start or completion date; a database Null is what the dated
    // queries have to leave out.
    const QVariant vNull = NullValue();
    AddTask(oDb, "Apollo", "Tom Baker", "Active", "High", QDate(2026, 12, 1), QDate(2026, 12, 20), "Phone");
    AddTask(oDb, "Apollo", "Sean O'Brien", "Pending", "Normal", vNull, vNull, "E-mail");
    // Task 3 is the one terminated task, so it is what bulk archiving takes and what the open-task
    // queries omit.
    AddTask(oDb, "Zephyr", "Tom Baker", "Terminated", "Low", QDate(2026, 11, 1), QDate(2026, 11, 30), "Phone");
    // Task 4 is open but its completion date lies in 2000, the case that the dated queries treat
    // like no date at all.
    AddTask(oDb, "Zephyr", "Tom Baker", "Active", "Normal", QDate(2026, 12, 5), QDate(2000, 6, 1), "Meeting");
    // The apostrophe in the project name checks that criteria reach the database as text without
    // breaking the statement.
    AddTask(oDb, "O'Hara Build", "Priya Shah", "Suspense", "High", vNull, QDate(2027, 1, 10), "Phone");
    AddTask(oDb, "Apollo", "Tom Baker", "Pending", "Low", QDate(2026, 12, 2), vNull, "E-mail");
    // Inserted out of alphabetical order, so Zephyr is 1, Apollo 2 and O'Hara Build 3. A query
    // sorted by name must return 2, 3, 1, which cannot be mistaken for the order of the numbers.
    for (const auto& [sName, dStart] : {std::pair{"Zephyr", QDate(2026, 3, 1)}, std::pair{"Apollo", QDate(2026, 1, 1)},
                                        std::pair{"O'Hara Build", QDate(2026, 6, 1)}})
        oDb.Exec(QStringLiteral("INSERT INTO Projects (Name, Description, Start, Manager) VALUES (?, 'd', ?, 'Ellen Marsh')"),
                 {QString::fromLatin1(sName), dStart});
    // The later time comes first and the earlier day last, so only sorting by date and then by
    // time yields 3, 2, 1.
    oDb.Exec(QStringLiteral("INSERT INTO Appointments (AptDate, AptTime, Appointment, Category) VALUES "
                            "(?, ?, 'late', 1), (?, ?, 'early', 2), (?, NULL, 'yesterday', 3)"),
             {QDate(2026, 12, 22), QTime(15, 0), QDate(2026, 12, 22), QTime(9, 30), QDate(2026, 12, 21)});
    oDb.Exec(QStringLiteral("INSERT INTO Contacts (ID, LastName, FirstName) VALUES (1, 'Young', 'Ada'), (2, 'Adams', 'Bo')"));
    // Authority 0 is the manager. One password is Null, which the login lookup has to turn into an
    // empty string.
    oDb.Exec(QStringLiteral("INSERT INTO Resources (Resource, Password, Authority) VALUES "
                            "('Tom Baker', 'secret', 1), ('Ellen Marsh', 'boss', 0), ('Ana Lima', NULL, 2), "
                            "('Priya Shah', 'x', 1)"));
    // The lookup rows are also inserted out of order, so that the sorting has to come from the
    // service.
    oDb.Exec(QStringLiteral("INSERT INTO Priority (ID, Priority) VALUES (2, 'Normal'), (1, 'High'), (3, 'Low')"));
    oDb.Exec(QStringLiteral("INSERT INTO Source (ID, Source) VALUES (2, 'E-mail'), (1, 'Phone')"));
    oDb.Exec(QStringLiteral("INSERT INTO Category (ID, CatName, CatType) VALUES (2, 'Meetings', 2), (1, 'Conf Calls', 1)"));
}

// Collects one field from the current row to the end. It does not go back to the first row, and it
// leaves the set at its end, so a second call on the same set would return nothing. A Null reads
// as 0.
QList<int> Column(RecordSet& oRS, const QString& sField)
{
    QList<int> vValues;
    for (; !oRS.Eof(); oRS.MoveNext())
        vValues << oRS.Value(sField).toInt();
    return vValues;
}

// Reads the numbers of a table directly, past the service, in ascending order, so the expected
// lists can be written sorted. The table name is put into the text because SQL cannot bind it as a
// value.
QList<int> Ids(const TestDatabase& oDb, const QString& sTable)
{
    QList<int> vIds;
    for (const QVariant& vId : oDb.Values(QStringLiteral("SELECT ID FROM %1 ORDER BY ID").arg(sTable)))
        vIds << vId.toInt();
    return vIds;
}

}

// Every slot starts from the same filled database and an empty message recorder. Tests call the
// service and then look at the tables with Ids() or single values, so a result is judged by what
// was stored, while the recorder shows which failures the user saw. Slots ending in _data supply
// the rows for the test of the same name, and init() and cleanup() run around each of those rows,
// so no row sees another's changes.
class tst_DataService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void catalogue_data();
    void catalogue();
    void codeOutsideCatalogueFails();
    void lookupsInTheirOrder();
    void failedLookupRaises();
    void loadProjectsAppends();
    void namesInTheUsersCollation();
    void userProfile_data();
    void userProfile();
    void replacePassword_data();
    void replacePassword();
    void archiveTasks_data();
    void archiveTasks();
    void failedCopyDeletesNothing();
    void failedDeleteKeepsTheCopyUndone();
    void archiveTasksSurvivesAConcurrentTermination();
    void archiveTaskCopiesTheCurrentRow();
    void archivedNumbersNeverCollide();
    void unarchiveRoundTrip();
    void unarchiveOfEmptyArchive();
    void clearArchive();
    void deleteProjTask();

private:
    // The service works on the database, so the database is made first and released last.
    std::unique_ptr<TestDatabase> m_Db;
    std::unique_ptr<clsDataService> m_Service;
    std::unique_ptr<MsgBoxRecorder> m_Boxes;
};

void tst_DataService::init()
{
    m_Db = std::make_unique<TestDatabase>();
    // The tables are filled before the service connects, so each test finds the data complete.
    Fill(*m_Db);
    m_Service = std::make_unique<clsDataService>();
    QString sMsg;
    QVERIFY2(m_Service->Init(m_Db->DsnPath(), sMsg), qPrintable(sMsg));
    m_Boxes = std::make_unique<MsgBoxRecorder>();
}

void tst_DataService::cleanup()
{
    m_Boxes.reset();
    m_Service.reset();
    m_Db.reset();
}

// Each expected list fixes both which rows a query returns and their order; a list with the right
// numbers in another order fails.
void tst_DataService::catalogue_data()
{
    // Qt Test compares the type of each value with that of its column, hence the long(...) around
    // the enumerators below.
    QTest::addColumn<long>("code");
    QTest::addColumn<QString>("criteria");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("rsProjects, all by name") << long(rsProjects) << "" << "ID" << QList<int>{2, 3, 1};
    QTest::newRow("rsProjects, one with an apostrophe") << long(rsProjects) << "O'Hara Build" << "ID" << QList<int>{3};
    QTest::newRow("rsProjectTasks, all") << long(rsProjectTasks) << "" << "ID" << QList<int>{5, 2, 6, 1, 4, 3};
    QTest::newRow("rsProjectTasks, one project") << long(rsProjectTasks) << "Apollo" << "ID" << QList<int>{1, 2, 6};
    QTest::newRow("rsProjectTasks, apostrophe") << long(rsProjectTasks) << "O'Hara Build" << "ID" << QList<int>{5};
    // Tasks 1, 4 and 6 are this person's open ones; 3 is left out as terminated.
    QTest::newRow("rsOpenTasksOf") << long(rsOpenTasksOf) << "Tom Baker" << "ID" << QList<int>{1, 6, 4};
    QTest::newRow("rsAppointments") << long(rsAppointments) << "" << "ID" << QList<int>{3, 2, 1};
    // Tasks without a completion date come first (6 and 2), then by date: 4 in 2000, 1 in December
    // 2026, 5 in January 2027.
    QTest::newRow("rsOpenTasks") << long(rsOpenTasks) << "" << "ID" << QList<int>{6, 2, 4, 1, 5};
    // Checked by Authority since the test reads numbers and these rows were given no ID; the
    // values follow the order of insertion.
    QTest::newRow("rsResources") << long(rsResources) << "" << "Authority" << QList<int>{1, 0, 2, 1};
    // Of the open tasks 1, 4 and 6, number 4 drops out for its date in 2000 and 6 for having none.
    QTest::newRow("rsOpenDatedTasksOf leaves out Null and old dates")
        << long(rsOpenDatedTasksOf) << "Tom Baker" << "ID" << QList<int>{1};
    QTest::newRow("rsArchive, empty") << long(rsArchive) << "" << "ID" << QList<int>{};
    QTest::newRow("rsTasksOf") << long(rsTasksOf) << "Tom Baker" << "ID" << QList<int>{1, 6, 4, 3};
    // The same date rule without the status rule: the terminated task 3 is back, while 4 and 6
    // stay out.
    QTest::newRow("rsDatedTasksOf") << long(rsDatedTasksOf) << "Tom Baker" << "ID" << QList<int>{1, 3};
    // Dates lead as in rsOpenTasks, but the two undated tasks swap places, because the assignee of
    // 2 sorts before that of 6.
    QTest::newRow("rsOpenTasksByAssigned") << long(rsOpenTasksByAssigned) << "" << "ID" << QList<int>{2, 6, 4, 1, 5};
    // Sorted by last name, so Adams (2) comes before Young (1).
    QTest::newRow("rsContacts") << long(rsContacts) << "" << "ID" << QList<int>{2, 1};
    QTest::newRow("rsSourceTasks") << long(rsSourceTasks) << "Phone" << "ID" << QList<int>{1, 5, 3};
    QTest::newRow("rsOpenTasksOf, apostrophe") << long(rsOpenTasksOf) << "Sean O'Brien" << "ID" << QList<int>{2};
}

void tst_DataService::catalogue()
{
    QFETCH(long, code);
    QFETCH(QString, criteria);
    QFETCH(QString, field);
    QFETCH(QList<int>, expected);
    RecordSet oRS;
    QVERIFY(m_Service->GetDataProviderRS(oRS, code, criteria));
    // Sets meant for a provider must be writable, unlike the lookup sets, which are read-only.
    QVERIFY(!oRS.IsReadOnly());
    QCOMPARE(Column(oRS, field), expected);
    QVERIFY(m_Boxes->Texts().isEmpty());
}

void tst_DataService::codeOutsideCatalogueFails()
{
    RecordSet oRS;
    // The service itself reports an unknown code by returning false and showing one box; it does
    // not throw.
    QVERIFY(!m_Service->GetDataProviderRS(oRS, 13, QString()));
    QCOMPARE(m_Boxes->Requests().size(), 1);
    QVERIFY(m_Boxes->Texts().first().startsWith("Error in GetGridRecordSet Error Description: "));
    QCOMPARE(m_Boxes->Requests().first().Title, QStringLiteral("Data Service"));
    QCOMPARE(m_Boxes->Requests().first().IconKind, MsgBox::Icon::Error);
    // The same kind of failure becomes an AppError once a provider asks for the data, so callers
    // of the two layers must handle it differently.
    QVERIFY_THROWS_EXCEPTION(AppError, clsDataProvider().Init(*m_Service, -1, QString()));
}

void tst_DataService::lookupsInTheirOrder()
{
    auto pResources = m_Service->GetResources();
    // Reading the first row does not move the set, so the loop below still starts with this name.
    QCOMPARE(pResources->Value(QStringLiteral("Resource")).toString(), QStringLiteral("Ellen Marsh"));
    QVERIFY(pResources->IsReadOnly());
    QStringList vNames;
    for (; !pResources->Eof(); pResources->MoveNext())
        vNames << pResources->Value(QStringLiteral("Resource")).toString();
    // Authority decides first, the name second: the 0 leads, the two with 1 follow alphabetically,
    // and the 2 comes last although that name would be first in the alphabet.
    QCOMPARE(vNames, (QStringList{"Ellen Marsh", "Priya Shah", "Tom Baker", "Ana Lima"}));
    QCOMPARE(Column(*m_Service->GetPriorities(), "ID"), (QList<int>{1, 2, 3}));
    QCOMPARE(Column(*m_Service->GetSources(), "ID"), (QList<int>{1, 2}));
    QCOMPARE(Column(*m_Service->GetCategory(), "CatType"), (QList<int>{1, 2}));
}

void tst_DataService::failedLookupRaises()
{
    // With the table gone the query must fail; the lookup then throws instead of handing back an
    // unusable set.
    m_Db->Exec(QStringLiteral("DROP TABLE Category"));
    try {
        m_Service->GetCategory();
        QFAIL("no error raised");
    } catch (const AppError& e) {
        QCOMPARE(e.Number(), 1000L);
        QCOMPARE(e.Source(), QStringLiteral("DataService"));
        QCOMPARE(e.Description(), QStringLiteral("Failed to get Category"));
    }
    QCOMPARE(m_Boxes->Requests().size(), 1); // the data access's own message
    QVERIFY(m_Boxes->Texts().first().startsWith("Error in GetRecordSet "));
}

void tst_DataService::loadProjectsAppends()
{
    QComboBox oCombo;
    m_Service->LoadProjects(ListControl(&oCombo));
    // The second call adds the same three projects again, giving 3 + 3 = 6 entries. The service
    // does not clear the list, so a caller that refills one has to do that first.
    m_Service->LoadProjects(ListControl(&oCombo));
    QCOMPARE(oCombo.count(), 6);
    QCOMPARE(oCombo.itemText(0), QStringLiteral("Apollo"));
    // The item data carries the project's ID, not its place in the list: Apollo is entry 0 but
    // project 2.
    QCOMPARE(oCombo.itemData(0).toInt(), 2);
    QCOMPARE(oCombo.itemText(1), QStringLiteral("O'Hara Build"));
    QCOMPARE(oCombo.itemText(5), QStringLiteral("Zephyr"));
    // Entry 5 is the last of the second batch, so the appended items carry their IDs too.
    QCOMPARE(oCombo.itemData(5).toInt(), 1);
}

// The pick lists and side lists of people and projects: "Álvarez" among the A's.
void tst_DataService::namesInTheUsersCollation()
{
    const QLocale oSaved;
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    // The default locale belongs to the whole process, and a failing QCOMPARE leaves the function
    // early. The guard restores it on every way out, so later tests are not sorted by this one's
    // locale.
    const auto oRestore = qScopeGuard([&] { QLocale::setDefault(oSaved); });
    // By character code, "adams" would come after the capitalised names and the accented name
    // after that; a collation sorts both among the A's.
    m_Db->Exec(QStringLiteral("INSERT INTO Resources (Resource, Authority) VALUES ('Álvarez', 1), ('adams', 1)"));
    m_Db->Exec(QStringLiteral("INSERT INTO Projects (Name, Manager) VALUES ('Élan', 'Ellen Marsh'), ('beta', 'Ellen Marsh')"));
    auto pResources = m_Service->GetResources();
    QStringList vNames;
    for (; !pResources->Eof(); pResources->MoveNext())
        vNames << pResources->Value(QStringLiteral("Resource")).toString();
    // The collation works only within one authority: the four names with 1 are sorted among
    // themselves, between the 0 and the 2.
    QCOMPARE(vNames, (QStringList{"Ellen Marsh", "adams", "Álvarez", "Priya Shah", "Tom Baker", "Ana Lima"}));
    QComboBox oCombo;
    m_Service->LoadProjects(ListControl(&oCombo));
    QStringList vProjects;
    for (int i = 0; i < oCombo.count(); ++i)
        vProjects << oCombo.itemText(i);
    // By character code the order would be Apollo, O'Hara Build, Zephyr, beta, Élan.
    QCOMPARE(vProjects, (QStringList{"Apollo", "beta", "Élan", "O'Hara Build", "Zephyr"}));
}

// For users that are not found, the expected values are simply the ones the test starts with,
// since the lookup must leave its output arguments alone.
void tst_DataService::userProfile_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("found");
    QTest::addColumn<bool>("manager");
    QTest::addColumn<QString>("password");
    QTest::newRow("staff") << "Tom Baker" << true << false << "secret";
    QTest::newRow("manager") << "Ellen Marsh" << true << true << "boss";
    // A Null password still counts as a found user and overwrites the starting text with an empty
    // string.
    QTest::newRow("Null password is empty") << "Ana Lima" << true << false << "";
    QTest::newRow("unknown") << "Nobody" << false << true << "untouched";
    // The whole text is compared as a name, quotes included, so it matches nobody.
    QTest::newRow("quote in the name") << "x' OR '1'='1" << false << true << "untouched";
}

void tst_DataService::userProfile()
{
    QFETCH(QString, user);
    QFETCH(bool, found);
    QFETCH(bool, manager);
    QFETCH(QString, password);
    // Both outputs start with values that a staff login must change, so false and the real
    // password show that they were written, and unchanged values show that they were not.
    bool bManager = true;
    QString sPassword = QStringLiteral("untouched");
    QCOMPARE(m_Service->GetUserProfile(user, bManager, sPassword), found);
    QCOMPARE(bManager, manager);
    QCOMPARE(sPassword, password);
    QVERIFY(m_Boxes->Texts().isEmpty());
}

// Only a row that still holds the password as read gets the new one: a change made
// meanwhile by another desk stays.
void tst_DataService::replacePassword_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("old");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<QString>("stored");
    QTest::newRow("as read") << "Tom Baker" << "secret" << true << "new";
    // Differs from the stored password only in the case of its last letter, so the comparison must
    // be case-sensitive.
    QTest::newRow("changed meanwhile") << "Tom Baker" << "secreT" << false << "secret";
    // The old password exists, but in another user's row; name and password must match in the same
    // row.
    QTest::newRow("other user's password") << "Ellen Marsh" << "secret" << false << "boss";
    QTest::newRow("unknown user") << "Nobody" << "secret" << false << "";
}

void tst_DataService::replacePassword()
{
    QFETCH(QString, user);
    QFETCH(QString, old);
    QFETCH(bool, replaced);
    QFETCH(QString, stored);
    QCOMPARE(m_Service->ReplacePassword(user, old, QStringLiteral("new")), replaced);
    bool bManager = false;
    QString sPassword;
    // For the unknown user this lookup changes nothing, so sPassword keeps the empty string that
    // the data row expects.
    m_Service->GetUserProfile(user, bManager, sPassword);
    QCOMPARE(sPassword, stored);
    // Counts over the whole table, which would reveal a new password written to more rows than the
    // one asked for.
    QCOMPARE(m_Db->Scalar(QStringLiteral("SELECT COUNT(*) FROM Resources WHERE Password = 'new'")).toInt(),
             replaced ? 1 : 0);
    QVERIFY(m_Boxes->Texts().isEmpty());
}

// An empty resource stands for everybody. Number 7 is a second terminated task that the test adds
// itself, so that the filter by person has something to tell apart.
void tst_DataService::archiveTasks_data()
{
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QList<int>>("archived");
    QTest::newRow("everybody") << "" << QList<int>{3, 7};
    QTest::newRow("one resource") << "Tom Baker" << QList<int>{3};
    QTest::newRow("apostrophe in the name") << "Sean O'Brien" << QList<int>{7};
}

void tst_DataService::archiveTasks()
{
    QFETCH(QString, resource);
    QFETCH(QList<int>, archived);
    // Becomes task 7, after the six from Fill(); the apostrophe in the assignee's name is needed
    // for the last data row.
    AddTask(*m_Db, "Apollo", "Sean O'Brien", "Terminated", "Low", NullValue(), QDate(2026, 12, 1), "Phone");
    m_Service->ArchiveTasks(resource);
    QVERIFY(m_Boxes->Texts().isEmpty());
    QCOMPARE(Ids(*m_Db, "Tasks_Archive"), archived);
    // What remains is worked out from the archived list: for {3} it is 1, 2, 4, 5, 6, 7. A task
    // must be in exactly one of the two tables, under its old number.
    QList<int> vLeft{1, 2, 3, 4, 5, 6, 7};
    for (int lId : archived)
        vLeft.removeOne(lId);
    QCOMPARE(Ids(*m_Db, "Tasks"), vLeft);
    // Task 3 belongs to Zephyr and task 7 to Apollo, so the description shows that the row's
    // content was copied along with its number.
    QCOMPARE(m_Db->Scalar("SELECT Description FROM Tasks_Archive WHERE ID = ?", {archived.first()}).toString(),
             archived.first() == 3 ? QStringLiteral("Zephyr work") : QStringLiteral("Apollo work"));
}

void tst_DataService::failedCopyDeletesNothing()
{
    m_Db->Exec(QStringLiteral("DROP TABLE Tasks_Archive"));
    // The new table lacks most of the columns, so the copy fails while the table still exists.
    m_Db->Exec(QStringLiteral("CREATE TABLE Tasks_Archive (ID INTEGER, Project VARCHAR(50))"));
    m_Service->ArchiveTasks(QString());
    // A failure is shown in two steps: first the database error from the statement, then a plain
    // message from the operation.
    QCOMPARE(m_Boxes->Requests().size(), 2);
    QVERIFY(m_Boxes->Texts().at(0).startsWith("Error in Execute SQL: "));
    QCOMPARE(m_Boxes->Texts().at(1), QStringLiteral("Error archiving tasks"));
    QCOMPARE(m_Boxes->Requests().at(1).IconKind, MsgBox::Icon::Error);
    // The delete must not run after a failed copy, otherwise task 3 would be gone from both
    // tables.
    QCOMPARE(Ids(*m_Db, "Tasks"), (QList<int>{1, 2, 3, 4, 5, 6}));
}

void tst_DataService::failedDeleteKeepsTheCopyUndone()
{
    // A table that refuses deletes makes the second step fail after the copy succeeded.
    if (TestDatabase::SelectedEngine() == TestDatabase::Engine::PostgreSQL) {
        // PostgreSQL triggers call a separate function, while SQLite takes the body inside the
        // trigger, hence the two variants. Both raise an error for each row about to be deleted.
        m_Db->Exec(QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger AS "
                                  "$$ BEGIN RAISE EXCEPTION 'deletes refused'; END $$ LANGUAGE plpgsql"));
        m_Db->Exec(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON Tasks FOR EACH ROW EXECUTE FUNCTION refuse()"));
    } else {
        m_Db->Exec(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON Tasks BEGIN "
                                  "SELECT RAISE(ABORT, 'deletes refused'); END"));
    }
    m_Service->ArchiveTasks(QString());
    QCOMPARE(m_Boxes->Texts().size(), 2);
    QCOMPARE(m_Boxes->Texts().at(1), QStringLiteral("Error deleting archived tasks. Nothing was archived: the tasks "
                                                    "are still in their lists."));
    QCOMPARE(Ids(*m_Db, "Tasks"), (QList<int>{1, 2, 3, 4, 5, 6}));
    // The copy had already succeeded when the delete was refused, so an empty archive proves that
    // it was rolled back. Without that, task 3 would exist twice.
    QCOMPARE(Ids(*m_Db, "Tasks_Archive"), QList<int>{});
    // The connection is usable again afterwards, outside any transaction.
    m_Service->ClearArchive();
    // Still the two boxes from before: clearing the archive added none. The trigger guards Tasks
    // only, so it does not get in the way here.
    QCOMPARE(m_Boxes->Texts().size(), 2);
}

void tst_DataService::archiveTasksSurvivesAConcurrentTermination()
{
    if (TestDatabase::SelectedEngine() != TestDatabase::Engine::PostgreSQL)
        QSKIP("SQLite lets no other writer in between the two statements");
    // Another session terminates task 1 right after the copy, before the delete.
    m_Db->Exec(QStringLiteral(
        "CREATE FUNCTION terminate_elsewhere() RETURNS trigger AS $$ BEGIN "
        "PERFORM dblink_exec('%1', 'UPDATE Tasks SET Status = ''Terminated'' WHERE ID = 1'); RETURN NULL; "
        "END $$ LANGUAGE plpgsql")
                   .arg(m_Db->OtherSession()));
    // Fires once per statement, after the copy is complete, which places the change exactly
    // between copy and delete.
    m_Db->Exec(QStringLiteral("CREATE TRIGGER race AFTER INSERT ON Tasks_Archive FOR EACH STATEMENT "
                              "EXECUTE FUNCTION terminate_elsewhere()"));
    m_Service->ArchiveTasks(QString());
    QCOMPARE(m_Db->Scalar("SELECT Status FROM Tasks WHERE ID = 1").toString(), QStringLiteral("Terminated"));
    // Joins both tables into one sorted list: a lost task would leave a gap and a doubled one
    // would appear twice.
    QList<int> vEverywhere = Ids(*m_Db, "Tasks") + Ids(*m_Db, "Tasks_Archive");
    std::sort(vEverywhere.begin(), vEverywhere.end());
    QCOMPARE(vEverywhere, (QList<int>{1, 2, 3, 4, 5, 6})); // nothing lost, nothing twice
    // Task 1 was not terminated when the copy ran, so it must stay. A delete that chose its rows
    // by status anew could remove it without a copy; the delete has to be limited to what was
    // copied.
    QVERIFY(Ids(*m_Db, "Tasks").contains(1));
}

void tst_DataService::archiveTaskCopiesTheCurrentRow()
{
    clsDataProvider oDP;
    oDP.Init(*m_Service, rsProjectTasks, QStringLiteral("Apollo"));
    // ArchiveTask() works on the provider's current row, so the row has to be found first. Task 2
    // is pending, which shows that archiving a single task does not depend on its status.
    oDP.FindRecord(QStringLiteral("ID =2"));
    m_Service->ArchiveTask(oDP);
    QVERIFY(m_Boxes->Texts().isEmpty());
    const QList<int> vArchive = Ids(*m_Db, "Tasks_Archive");
    QCOMPARE(vArchive.size(), 1);
    QVERIFY(vArchive.first() > 6); // numbered anew, never a task's number
    QCOMPARE(Ids(*m_Db, "Tasks"), (QList<int>{1, 3, 4, 5, 6})); // copied and deleted in one transaction
    QCOMPARE(m_Db->Scalar("SELECT Assigned FROM Tasks_Archive").toString(), QStringLiteral("Sean O'Brien"));
    // Null dates and texts must arrive as Null, not as an empty string or a zero date.
    QVERIFY(IsNull(m_Db->Scalar("SELECT Start FROM Tasks_Archive")));
    QVERIFY(IsNull(m_Db->Scalar("SELECT Scope FROM Tasks_Archive")));
    QCOMPARE(m_Db->Scalar("SELECT Created FROM Tasks_Archive").toDate(), QDate(2026, 11, 1));
    QCOMPARE(m_Db->Scalar("SELECT Notes FROM Tasks_Archive").toString(), QStringLiteral("{\\rtf1 note\\par}"));
}

void tst_DataService::archivedNumbersNeverCollide()
{
    // Single archiving numbers a new row; bulk archiving keeps the task's number. The two
    // must not meet, whatever order they come in.
    m_Db->Exec(QStringLiteral("UPDATE Tasks SET Status = 'Terminated' WHERE ID = 1"));
    clsDataProvider oDP;
    oDP.Init(*m_Service, rsProjectTasks, QString());
    oDP.FindRecord(QStringLiteral("ID =2"));
    m_Service->ArchiveTask(oDP);
    const int lSingle = Ids(*m_Db, "Tasks_Archive").first();
    // The number given to the archived copy must not be one that a task still holds, since the
    // bulk run would later bring that task in under the same number.
    QVERIFY(!Ids(*m_Db, "Tasks").contains(lSingle));
    AddTask(*m_Db, "Apollo", "Tom Baker", "Terminated", "Low", NullValue(), NullValue(), "Phone");
    const int lNewTask = Ids(*m_Db, "Tasks").last();
    // A task added afterwards is numbered beyond the archived copy, so both tables must draw on
    // numbers that are not handed out twice.
    QVERIFY(lNewTask > lSingle);
    m_Service->ArchiveTasks(QString());
    QVERIFY2(m_Boxes->Texts().isEmpty(), qPrintable(m_Boxes->Texts().join(" | ")));
    // Tasks 1 and 3 and the new one keep their numbers, and the single copy lies between them; a
    // clash would show up as an error box or a missing row.
    QCOMPARE(Ids(*m_Db, "Tasks_Archive"), (QList<int>{1, 3, lSingle, lNewTask}));
}

void tst_DataService::unarchiveRoundTrip()
{
    m_Service->ArchiveTasks(QString());
    clsDataProvider oArchive;
    // Opened after the bulk run, so the archived task 3 is the current row when UnarchiveTask() is
    // called.
    oArchive.Init(*m_Service, rsArchive, QString());
    QVERIFY(m_Service->UnarchiveTask(oArchive));
    QCOMPARE(Ids(*m_Db, "Tasks_Archive"), QList<int>{});
    const QList<int> vTasks = Ids(*m_Db, "Tasks");
    QCOMPARE(vTasks.size(), 6);
    // The task returns under a new number above 6 and does not get its old 3 back, so references
    // to the old number no longer find it.
    QVERIFY(vTasks.last() > 6);
    QCOMPARE(m_Db->Scalar("SELECT Project FROM Tasks WHERE ID = ?", {vTasks.last()}).toString(), QStringLiteral("Zephyr"));
    QCOMPARE(m_Db->Scalar("SELECT Complete FROM Tasks WHERE ID = ?", {vTasks.last()}).toDate(), QDate(2026, 11, 30));
    // The status is restored as it was archived, so the next bulk run would take the task again.
    QCOMPARE(m_Db->Scalar("SELECT Status FROM Tasks WHERE ID = ?", {vTasks.last()}).toString(), QStringLiteral("Terminated"));
    QVERIFY(m_Boxes->Texts().isEmpty());
}

void tst_DataService::unarchiveOfEmptyArchive()
{
    clsDataProvider oArchive;
    oArchive.Init(*m_Service, rsArchive, QString());
    // With no current row there is nothing to bring back, and this counts as success: true is
    // returned and the six tasks are untouched.
    QVERIFY(m_Service->UnarchiveTask(oArchive));
    QCOMPARE(Ids(*m_Db, "Tasks").size(), 6);
}

void tst_DataService::clearArchive()
{
    m_Service->ArchiveTasks(QString());
    m_Service->ClearArchive();
    QCOMPARE(Ids(*m_Db, "Tasks_Archive"), QList<int>{});
    QVERIFY(m_Boxes->Texts().isEmpty());
    m_Db->Exec(QStringLiteral("DROP TABLE Tasks_Archive"));
    // Without the table the clearing fails, but it does not throw; the user gets the statement's
    // error and then the operation's message, this one without an icon, unlike the failure message
    // of a bulk archive.
    m_Service->ClearArchive();
    QCOMPARE(m_Boxes->Texts().size(), 2);
    QCOMPARE(m_Boxes->Texts().at(1), QStringLiteral("Error clearing Archive table"));
    QCOMPARE(m_Boxes->Requests().at(1).IconKind, MsgBox::Icon::None);
}

void tst_DataService::deleteProjTask()
{
    m_Service->DeleteProjTask(QStringLiteral("O'Hara Build"));
    // Only task 5 belongs to this project; the apostrophe in its name must neither break the
    // statement nor widen it to other projects.
    QCOMPARE(Ids(*m_Db, "Tasks"), (QList<int>{1, 2, 3, 4, 6}));
    m_Db->Exec(QStringLiteral("DROP TABLE Tasks"));
    try {
        // Unlike the archive operations, a failure here is raised as an AppError, so the caller
        // learns of it and can stop before it goes on to anything that relies on the tasks being
        // gone.
        m_Service->DeleteProjTask(QStringLiteral("Apollo"));
        QFAIL("no error raised");
    } catch (const AppError& e) {
        QCOMPARE(e.Number(), 1000L);
        QCOMPARE(e.Description(), QStringLiteral("Unable to delete project tasks"));
    }
}

// As the test class is declared in this source file, its moc output has to be included here, after
// the class is complete.
PLANWRIGHT_DB_TEST_MAIN(tst_DataService)
#include "tst_dataservice.moc"
