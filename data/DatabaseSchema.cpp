/*
 * Builds the SQL for the tables, indexes and triggers of a SQLite or PostgreSQL database and runs
 * it. Create executes the whole list from CreateStatements, whose order matters; Upgrade asks the
 * engine's catalogue what is there and runs only what is lacking, using the same builder
 * functions. An index added to TaskIndexes therefore reaches new and existing databases alike,
 * while a new table or column also needs its own step in Upgrade.
 */
#include "data/DatabaseSchema.h"

#include "app/common/AppError.h"
#include "data/ChangeNotices.h"
#include "data/ColumnWidth.h"
#include "data/OdbcConnection.h"
#include "data/OdbcStatement.h"
#include "data/PostgresChangeListener.h"
#include "data/SqlDialect.h"

namespace DatabaseSchema {
namespace {

// PostgreSQL refuses text longer than this, but SQLite stores it whatever the number says, so code
// that writes must keep to the ColumnWidth limits itself.
QString Text(int cWidth)
{
    return QStringLiteral("VARCHAR(%1)").arg(cWidth);
}

// Tasks and Tasks_Archive share their columns, in this order: bulk archiving copies by position.
QString TaskColumns(const SqlDialect& oDialect)
{
    return oDialect.TaskNumberColumn()
           + QStringLiteral(", Project %1, Assigned VARCHAR(50), Description %2, Scope %3, Start DATE,"
                            " Complete DATE, Status VARCHAR(20), Priority VARCHAR(50), Source VARCHAR(50),"
                            " Notes TEXT, Created DATE")
                 .arg(Text(ColumnWidth::ProjectName), Text(ColumnWidth::TaskDescription),
                      Text(ColumnWidth::TaskScope));
}

// SQLite keeps one counter a table: after every insert into either task table both counters
// move up to the new number, which makes the two tables number from one series.
QStringList SQLiteTaskNumbering()
{
    // SQLite adds a table's row here only at its first insert, and the triggers' UPDATE changes
    // existing rows only, so both rows are put in beforehand. The sqlite_sequence table itself
    // appears with the first AUTOINCREMENT table, so these statements must follow the CREATE TABLE
    // ones.
    QStringList vStatements{
        QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('Tasks', 0)"),
        QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('Tasks_Archive', 0)")};
    // With both counters at 7, a new task gets 8 and lifts both to 8, so the next number in either
    // table is 9. The test on seq keeps a row copied in under an old number, say 3, from setting
    // the counters back.
    for (const QString& sTable : {QStringLiteral("Tasks"), QStringLiteral("Tasks_Archive")})
        vStatements << QStringLiteral("CREATE TRIGGER %1_Number AFTER INSERT ON %1 BEGIN "
                                      "UPDATE sqlite_sequence SET seq = NEW.ID "
                                      "WHERE name IN ('Tasks', 'Tasks_Archive') AND seq < NEW.ID; END")
                           .arg(sTable);
    return vStatements;
}

// PostgreSQL tells listening desks of every change to these tables.
QStringList ChangeNoticeStatements(const QStringList& vTables)
{
    // The function goes first because a trigger can only name one that exists. Upgrade may run
    // this when some tables already have their triggers, so the function's statement has to bear
    // being repeated.
    QStringList vStatements{PostgresChangeListener::TriggerFunctionStatement()};
    for (const QString& sTable : vTables)
        vStatements << PostgresChangeListener::TriggerStatement(sTable);
    return vStatements;
}

// The indexes of Tasks made after the first version, and the index each one replaces.
struct TaskIndex
{
    QString Name;
    QString Columns;
    // Empty indexes every row. A condition makes a partial index, which the engine can use only
    // for queries whose own test implies it.
    QString Where;
    QString Words; // what upgrade says it added
    // Empty when no index is replaced. Only Upgrade acts on it, since CreateStatements never makes
    // the replaced index.
    QString Replaces;
};

QList<TaskIndex> TaskIndexes(const SqlDialect& oDialect)
{
    // In ascending order SQLite puts Null first by itself, while PostgreSQL puts it last unless
    // told otherwise; hence the two column lists below.
    const bool bPostgres = oDialect.Kind() == SqlDialect::Engine::PostgreSQL;
    return {
        // The agenda's open tasks due by a day, in the order its lists show them (Null first);
        // the person is in the index so that the lists' test of it needs no row.
        {QStringLiteral("Tasks_OpenByComplete"),
         bPostgres ? QStringLiteral("Complete NULLS FIRST, Assigned") : QStringLiteral("Complete, Assigned"),
         QStringLiteral("Status <> 'Terminated'"), QStringLiteral("the index of open tasks by due date"), QString()},
        // A person's tasks by project: the master list then sorts only within one project of
        // one person at a time, and each slice of its read stays short.
        {QStringLiteral("Tasks_ByAssigned"), QStringLiteral("Assigned, Project"), QString(),
         QStringLiteral("the index of tasks by person and project"), QStringLiteral("Tasks_Assigned")},
    };
}

// The statement fails if the name is taken, so Upgrade asks HasIndex before running it.
QString CreateIndex(const TaskIndex& oIndex)
{
    QString sSQL = QStringLiteral("CREATE INDEX %1 ON Tasks (%2)").arg(oIndex.Name, oIndex.Columns);
    if (!oIndex.Where.isEmpty())
        sSQL += QStringLiteral(" WHERE ") + oIndex.Where;
    return sSQL;
}

// Expects a query whose first column is a number, and reads the first row only; no row counts as
// 0. The parameters fill the question marks in order.
qint64 CountOf(OdbcConnection& oConnection, const QString& sSQL, const QVariantList& vParams)
{
    auto pStatement = oConnection.NewStatement();
    pStatement->Execute(sSQL, vParams);
    std::vector<QVariant> vRow;
    return pStatement->NextRow(vRow) ? vRow.front().toLongLong() : 0;
}

// PostgreSQL folds unquoted names to lower case, so Tasks_ByAssigned is found as tasks_byassigned.
// SQLite keeps the spelling used at creation and compares it exactly, so there the name must match
// letter for letter.
bool HasIndex(OdbcConnection& oConnection, const SqlDialect& oDialect, const QString& sName)
{
    if (oDialect.Kind() == SqlDialect::Engine::PostgreSQL)
        return CountOf(oConnection, QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname = ?"),
                       {sName.toLower()})
               > 0;
    return CountOf(oConnection, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?"),
                   {sName})
           > 0;
}

// Which row of which table an exchanged calendar item became, under the item's UID, and
// the last SEQUENCE taken over, so that the same file imported again updates those rows.
QString CalendarLinksStatement()
{
    // The key allows a UID once for each LinkTable: the same UID may link rows of two tables, but
    // a second link within one table is refused.
    return QStringLiteral("CREATE TABLE CalendarLinks (LinkTable VARCHAR(30) NOT NULL, RowID INTEGER NOT NULL,"
                          " UID VARCHAR(255) NOT NULL, LastSequence INTEGER NOT NULL DEFAULT 0,"
                          " PRIMARY KEY (LinkTable, UID))");
}

// Letter case is handled as in HasIndex.
bool HasTable(OdbcConnection& oConnection, const SqlDialect& oDialect, const QString& sName)
{
    if (oDialect.Kind() == SqlDialect::Engine::PostgreSQL)
        return CountOf(oConnection, QStringLiteral("SELECT COUNT(*) FROM pg_tables WHERE tablename = ?"),
                       {sName.toLower()})
               > 0;
    return CountOf(oConnection, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                   {sName})
           > 0;
}

// For PostgreSQL only. to_regclass gives Null for an unknown table, which makes the count 0; an
// error instead would spoil the transaction Upgrade is running in.
bool HasChangeNotices(OdbcConnection& oConnection, const QString& sTable)
{
    return CountOf(oConnection,
                   QStringLiteral("SELECT COUNT(*) FROM pg_trigger WHERE tgrelid = to_regclass(CAST(? AS TEXT))"
                                  " AND tgname = ?"),
                   {sTable.toLower(), PostgresChangeListener::TriggerName(sTable)})
           > 0;
}

}

QStringList CreateStatements(const SqlDialect& oDialect)
{
    // Indexes and triggers come after the tables they name, and the PostgreSQL sequence comes
    // before the task tables. Keep that order when adding statements, as they are run one by one
    // from the top.
    QStringList vStatements;
    if (oDialect.Kind() == SqlDialect::Engine::PostgreSQL)
        vStatements << QStringLiteral("CREATE SEQUENCE tasknumbers");
    vStatements
        << QStringLiteral("CREATE TABLE Tasks (%1)").arg(TaskColumns(oDialect))
        << QStringLiteral("CREATE TABLE Tasks_Archive (%1)").arg(TaskColumns(oDialect))
        << QStringLiteral("CREATE INDEX Tasks_Project ON Tasks (Project)");
    for (const TaskIndex& oIndex : TaskIndexes(oDialect))
        vStatements << CreateIndex(oIndex);
    vStatements
        << QStringLiteral("CREATE TABLE Projects (%1, Name %2 NOT NULL, Description %3,"
                          " Start DATE, Complete DATE, Manager VARCHAR(50))")
               .arg(oDialect.NumberedIdColumn(), Text(ColumnWidth::ProjectName), Text(ColumnWidth::ProjectDescription))
        << QStringLiteral("CREATE TABLE Resources (Resource VARCHAR(50) NOT NULL UNIQUE, Password VARCHAR(255),"
                          " Authority INTEGER NOT NULL DEFAULT 1)")
        << QStringLiteral("CREATE TABLE Priority (ID INTEGER PRIMARY KEY, Priority VARCHAR(50) NOT NULL)")
        << QStringLiteral("CREATE TABLE Source (ID INTEGER PRIMARY KEY, Source VARCHAR(50) NOT NULL)")
        << QStringLiteral("CREATE TABLE Category (ID INTEGER PRIMARY KEY, CatName VARCHAR(50) NOT NULL,"
                          " CatType INTEGER NOT NULL)")
        << QStringLiteral("CREATE TABLE Appointments (%1, AptDate DATE, AptTime TIME, Appointment %2,"
                          " Notes TEXT, Category INTEGER)")
               .arg(oDialect.NumberedIdColumn(), Text(ColumnWidth::Appointment))
        << QStringLiteral("CREATE TABLE Contacts (ID INTEGER PRIMARY KEY, LastName VARCHAR(50), FirstName VARCHAR(50),"
                          " Phone1 VARCHAR(30), Phone2 VARCHAR(30), Phone3 VARCHAR(30), Address VARCHAR(255),"
                          " City VARCHAR(50), State VARCHAR(30), Email1 VARCHAR(100), Email2 VARCHAR(100), Notes TEXT)")
        << CalendarLinksStatement();
    if (oDialect.Kind() == SqlDialect::Engine::SQLite)
        vStatements << SQLiteTaskNumbering();
    if (oDialect.Kind() == SqlDialect::Engine::PostgreSQL)
        vStatements << ChangeNoticeStatements(ChangeNotices::Tables());
    return vStatements;
}

bool Exists(OdbcConnection& oConnection)
{
    // The condition is never true, so no rows are counted and only the table's presence is tested.
    // Any AppError gives false, a lost connection included. On PostgreSQL a failed statement also
    // aborts an open transaction, so call this outside one.
    try {
        oConnection.NewStatement()->Execute(QStringLiteral("SELECT COUNT(*) FROM Tasks WHERE 1 = 0"));
        return true;
    } catch (const AppError&) {
        return false;
    }
}

void Create(OdbcConnection& oConnection, const SqlDialect& oDialect)
{
    // Both engines can roll back CREATE statements, which lets one transaction cover them all. The
    // statements don't allow for tables that are already there, so Create is for a database where
    // Exists is false.
    oConnection.RunInTransaction([&] {
        auto pStatement = oConnection.NewStatement();
        for (const QString& sSQL : CreateStatements(oDialect))
            pStatement->Execute(sSQL);
    });
}

QStringList Upgrade(OdbcConnection& oConnection, const SqlDialect& oDialect)
{
    QStringList vAdded;
    oConnection.RunInTransaction([&] {
        for (const TaskIndex& oIndex : TaskIndexes(oDialect)) {
            // Only the name is compared. An index whose columns or condition change therefore
            // needs a new name, with the old one in Replaces, or existing databases will keep the
            // old form.
            if (HasIndex(oConnection, oDialect, oIndex.Name))
                continue;
            oConnection.NewStatement()->Execute(CreateIndex(oIndex));
            // The old index goes only after the new one is made. It is looked up first because
            // DROP INDEX fails on a name that isn't there.
            if (!oIndex.Replaces.isEmpty() && HasIndex(oConnection, oDialect, oIndex.Replaces))
                oConnection.NewStatement()->Execute(QStringLiteral("DROP INDEX ") + oIndex.Replaces);
            vAdded << oIndex.Words;
        }
        if (!HasTable(oConnection, oDialect, QStringLiteral("CalendarLinks"))) {
            oConnection.NewStatement()->Execute(CalendarLinksStatement());
            vAdded << QStringLiteral("the table of calendar links");
        }
        // A SQLite file needs no triggers: its changes are seen without them.
        if (oDialect.Kind() != SqlDialect::Engine::PostgreSQL)
            return;
        // Gathered first so that the trigger function is written once, and only when needed: one
        // table lacking its trigger gives two statements, the function and the trigger.
        QStringList vMissing;
        for (const QString& sTable : ChangeNotices::Tables())
            if (!HasChangeNotices(oConnection, sTable))
                vMissing << sTable;
        // Leaves only the function given to RunInTransaction; what was added before stays in
        // vAdded and is still returned.
        if (vMissing.isEmpty())
            return;
        auto pStatement = oConnection.NewStatement();
        for (const QString& sSQL : ChangeNoticeStatements(vMissing))
            pStatement->Execute(sSQL);
        for (const QString& sTable : vMissing)
            vAdded << QStringLiteral("change notices on %1").arg(sTable);
    });
    return vAdded;
}

}
