#include "data/DatabaseSchema.h"

#include "app/AppError.h"
#include "data/OdbcConnection.h"
#include "data/OdbcStatement.h"
#include "data/SqlDialect.h"

namespace DatabaseSchema {
namespace {

// Tasks and Tasks_Archive share their columns, in this order: bulk archiving copies by position.
QString TaskColumns(const SqlDialect& oDialect)
{
    return oDialect.TaskNumberColumn()
           + QStringLiteral(", Project VARCHAR(50), Assigned VARCHAR(50), Description VARCHAR(255),"
                            " Scope VARCHAR(255), Start DATE, Complete DATE, Status VARCHAR(20),"
                            " Priority VARCHAR(50), Source VARCHAR(50), Notes TEXT, Created DATE");
}

// SQLite keeps one counter a table: after every insert into either task table both counters
// move up to the new number, which makes the two tables number from one series.
QStringList SQLiteTaskNumbering()
{
    QStringList vStatements{
        QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('Tasks', 0)"),
        QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('Tasks_Archive', 0)")};
    for (const QString& sTable : {QStringLiteral("Tasks"), QStringLiteral("Tasks_Archive")})
        vStatements << QStringLiteral("CREATE TRIGGER %1_Number AFTER INSERT ON %1 BEGIN "
                                      "UPDATE sqlite_sequence SET seq = NEW.ID "
                                      "WHERE name IN ('Tasks', 'Tasks_Archive') AND seq < NEW.ID; END")
                           .arg(sTable);
    return vStatements;
}

}

QStringList CreateStatements(const SqlDialect& oDialect)
{
    QStringList vStatements;
    if (oDialect.Kind() == SqlDialect::Engine::PostgreSQL)
        vStatements << QStringLiteral("CREATE SEQUENCE tasknumbers");
    vStatements
        << QStringLiteral("CREATE TABLE Tasks (%1)").arg(TaskColumns(oDialect))
        << QStringLiteral("CREATE TABLE Tasks_Archive (%1)").arg(TaskColumns(oDialect))
        << QStringLiteral("CREATE INDEX Tasks_Assigned ON Tasks (Assigned)")
        << QStringLiteral("CREATE INDEX Tasks_Project ON Tasks (Project)")
        << QStringLiteral("CREATE TABLE Projects (%1, Name VARCHAR(50) NOT NULL, Description VARCHAR(255),"
                          " Start DATE, Complete DATE, Manager VARCHAR(50))")
               .arg(oDialect.NumberedIdColumn())
        << QStringLiteral("CREATE TABLE Resources (Resource VARCHAR(50) NOT NULL UNIQUE, Password VARCHAR(255),"
                          " Authority INTEGER NOT NULL DEFAULT 1)")
        << QStringLiteral("CREATE TABLE Priority (ID INTEGER PRIMARY KEY, Priority VARCHAR(50) NOT NULL)")
        << QStringLiteral("CREATE TABLE Source (ID INTEGER PRIMARY KEY, Source VARCHAR(50) NOT NULL)")
        << QStringLiteral("CREATE TABLE Category (ID INTEGER PRIMARY KEY, CatName VARCHAR(50) NOT NULL,"
                          " CatType INTEGER NOT NULL)")
        << QStringLiteral("CREATE TABLE Appointments (%1, AptDate DATE, AptTime TIME, Appointment VARCHAR(50),"
                          " Notes TEXT, Category INTEGER)")
               .arg(oDialect.NumberedIdColumn())
        << QStringLiteral("CREATE TABLE Contacts (ID INTEGER PRIMARY KEY, LastName VARCHAR(50), FirstName VARCHAR(50),"
                          " Phone1 VARCHAR(30), Phone2 VARCHAR(30), Phone3 VARCHAR(30), Address VARCHAR(255),"
                          " City VARCHAR(50), State VARCHAR(30), Email1 VARCHAR(100), Email2 VARCHAR(100), Notes TEXT)");
    if (oDialect.Kind() == SqlDialect::Engine::SQLite)
        vStatements << SQLiteTaskNumbering();
    return vStatements;
}

bool Exists(OdbcConnection& oConnection)
{
    try {
        oConnection.NewStatement()->Execute(QStringLiteral("SELECT COUNT(*) FROM Tasks WHERE 1 = 0"));
        return true;
    } catch (const AppError&) {
        return false;
    }
}

void Create(OdbcConnection& oConnection, const SqlDialect& oDialect)
{
    oConnection.RunInTransaction([&] {
        auto pStatement = oConnection.NewStatement();
        for (const QString& sSQL : CreateStatements(oDialect))
            pStatement->Execute(sSQL);
    });
}

}
