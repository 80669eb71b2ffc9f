/*
 * Makes a throwaway database for each fixture and runs the tests' SQL on it. The constructor takes
 * the engine from the environment, creates a server database or names a file in its own folder,
 * writes the DSN file and opens through it the one connection that the helpers share. Each query
 * runs on a fresh statement of that connection. The helpers that cause a fault have a partner that
 * undoes it and relies on the same file or trigger name.
 */
#include "tests/support/TestDatabase.h"

#include "app/common/AppError.h"
#include "data/DatabaseSchema.h"
#include "data/NullValue.h"
#include "data/OdbcStatement.h"
#include "data/SqlDialect.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <atomic>
#include <cstdio>
#include <unistd.h>

namespace {

// A variable that is set but empty counts as not set.
QString Env(const char* szName, const char* szDefault)
{
    const QString s = qEnvironmentVariable(szName);
    return s.isEmpty() ? QString::fromLatin1(szDefault) : s;
}

// One set of keys serves two forms: joined by semicolons as a connection string, by line breaks as
// the body of a DSN file. The password is not among them.
QString PgKeys(const QString& sDatabase, const QString& sSeparator)
{
    return QStringList{QStringLiteral("DRIVER=PostgreSQL Unicode"),
                       QStringLiteral("Servername=") + Env("PLANWRIGHT_PG_HOST", "127.0.0.1"),
                       QStringLiteral("Port=") + Env("PLANWRIGHT_PG_PORT", "54329"),
                       QStringLiteral("Database=") + sDatabase,
                       QStringLiteral("Username=") + Env("PLANWRIGHT_PG_USER", "planwright"),
                       QStringLiteral("CommLog=0"), QStringLiteral("Debug=0")}
        .join(sSeparator);
}

// PostgreSQL does not let a session drop the database it is connected to, so creating and dropping
// go through the server's postgres database.
std::unique_ptr<OdbcConnection> PgMaintenanceConnection()
{
    auto pConnection = std::make_unique<OdbcConnection>();
    pConnection->Open(PgKeys(QStringLiteral("postgres"), QStringLiteral(";")));
    return pConnection;
}

}

TestDatabase::Engine TestDatabase::SelectedEngine()
{
    return qEnvironmentVariable("PLANWRIGHT_TEST_ENGINE") == QLatin1String("postgres") ? Engine::PostgreSQL
                                                                                         : Engine::SQLite;
}

QString TestDatabase::EngineName()
{
    return SelectedEngine() == Engine::PostgreSQL ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
}

int TestDatabase::CheckEngine()
{
    if (SelectedEngine() == Engine::SQLite)
        return 0;
    try {
        // The connection is opened only to see whether that works, and closes at the end of this
        // line.
        PgMaintenanceConnection();
        return 0;
    } catch (const AppError& e) {
        const bool bRequired = !qEnvironmentVariable("PLANWRIGHT_REQUIRE_POSTGRES").isEmpty();
        std::fprintf(stderr, "%s: PostgreSQL test server not reachable (%s); %s\n",
                     qPrintable(QCoreApplication::applicationName()), e.what(),
                     bRequired ? "it is required here" : "skipped the PostgreSQL run");
        return bRequired ? 1 : 77;
    }
}

TestDatabase::TestDatabase(bool bWithSchema)
{
    m_DsnPath = m_Dir.filePath(QStringLiteral("Test.DSN"));
    QString sKeys;
    if (SelectedEngine() == Engine::PostgreSQL) {
        static std::atomic<int> iCounter{0};
        // Process number and counter keep parallel test programs and several fixtures in one
        // program apart: the second fixture of process 4711 gets pwtest_4711_2.
        m_PgDatabase = QStringLiteral("pwtest_%1_%2").arg(QCoreApplication::applicationPid()).arg(++iCounter);
        PgMaintenanceConnection()->NewStatement()->Execute(QStringLiteral("CREATE DATABASE ") + m_PgDatabase);
        sKeys = PgKeys(m_PgDatabase, QStringLiteral("\n"));
    } else {
        sKeys = QStringLiteral("DRIVER=SQLite3\nDatabase=%1\nTimeout=10000")
                    .arg(m_Dir.filePath(QStringLiteral("test.db")));
    }
    QFile oFile(m_DsnPath);
    oFile.open(QIODevice::WriteOnly | QIODevice::Text);
    QTextStream(&oFile) << "[ODBC]\n" << sKeys << "\n";
    // The file must be written out before Open, which is given only its path.
    oFile.close();

    m_Connection = std::make_unique<OdbcConnection>();
    m_Connection->Open(ConnectString());
    if (bWithSchema)
        DatabaseSchema::Create(*m_Connection, SqlDialect(m_Connection->DbmsName()));
}

TestDatabase::~TestDatabase()
{
    // Our own session has to end before the database can be dropped; FORCE then ends those that
    // others left open.
    m_Connection.reset();
    if (m_PgDatabase.isEmpty())
        return;
    try {
        PgMaintenanceConnection()->NewStatement()->Execute(
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_PgDatabase));
    } catch (const AppError& e) {
        // Reported rather than thrown, as this is a destructor; the database then stays on the
        // server.
        std::fprintf(stderr, "could not drop %s: %s\n", qPrintable(m_PgDatabase), e.what());
    }
}

void TestDatabase::Exec(const QString& sSQL, const QVariantList& vParams) const
{
    m_Connection->NewStatement()->Execute(SqlDialect(m_Connection->DbmsName()).Prepare(sSQL), vParams);
}

QVariant TestDatabase::Scalar(const QString& sSQL, const QVariantList& vParams) const
{
    const QVariantList vValues = Values(sSQL, vParams);
    // The first column of the first row; a query without rows gives an invalid QVariant, which
    // toInt turns into 0.
    return vValues.isEmpty() ? QVariant() : vValues.first();
}

QVariantList TestDatabase::Values(const QString& sSQL, const QVariantList& vParams) const
{
    auto pStatement = m_Connection->NewStatement();
    pStatement->Execute(SqlDialect(m_Connection->DbmsName()).Prepare(sSQL), vParams);
    std::vector<QVariant> vRow;
    QVariantList vValues;
    while (pStatement->NextRow(vRow))
        vValues << vRow.front();
    return vValues;
}

QStringList TestDatabase::Rows(const QString& sSQL) const
{
    auto pStatement = m_Connection->NewStatement();
    // Sent as written, without the dialect step that Exec and Values apply, so the SQL must suit
    // the selected engine.
    pStatement->Execute(sSQL);
    QStringList vRows;
    std::vector<QVariant> vRow;
    while (pStatement->NextRow(vRow)) {
        QStringList vFields;
        // Null gets its own mark to tell it from an empty text: 7, Null and an empty text read
        // "7|<null>|".
        for (const QVariant& vValue : vRow)
            vFields << (IsNull(vValue) ? QStringLiteral("<null>") : vValue.toString());
        vRows << vFields.join(QLatin1Char('|'));
    }
    return vRows;
}

QString TestDatabase::OtherSession() const
{
    QFile oPgPass(qEnvironmentVariable("PGPASSFILE"));
    if (!oPgPass.open(QIODevice::ReadOnly))
        throw AppError(ErrorNumber::General, QStringLiteral("TestDatabase"), QStringLiteral("no PGPASSFILE"));
    // A line holds host, port, database, user and password, split by colons. Taking everything
    // from the fifth field on keeps a password that has colons itself. Only the first line is
    // read, so it must be the test user's.
    const QString sPassword = QString::fromUtf8(oPgPass.readLine()).trimmed().section(QLatin1Char(':'), 4);
    Exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS dblink"));
    return QStringLiteral("host=%1 port=%2 user=%3 password=%4 dbname=%5")
        .arg(Env("PLANWRIGHT_PG_HOST", "127.0.0.1"), Env("PLANWRIGHT_PG_PORT", "54329"),
             Env("PLANWRIGHT_PG_USER", "planwright"), sPassword, m_PgDatabase);
}

int TestDatabase::Count(const QString& sTable) const
{
    return Scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(sTable)).toInt();
}

QVariant TestDatabase::TaskField(long lID, const QString& sField) const
{
    return Scalar(QStringLiteral("SELECT %1 FROM Tasks WHERE ID = ?").arg(sField), {qlonglong(lID)});
}

int TestDatabase::ColumnWidth(const QString& sTable, const QString& sColumn) const
{
    auto pStatement = m_Connection->NewStatement();
    // The condition is never true, so no row is read, but the driver still describes the column.
    pStatement->Execute(QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(sColumn, sTable));
    return pStatement->Columns().value(0).MaxLength;
}

void TestDatabase::TakeFileAway() const
{
    const QString sFile = m_Dir.filePath(QStringLiteral("test.db"));
    const QString sKept = m_Dir.filePath(QStringLiteral("test.db.kept"));
    // The second name has to exist before the first is removed, or PutFileBack would have nothing
    // to rename. If the link fails, the file is not touched.
    if (::link(QFile::encodeName(sFile).constData(), QFile::encodeName(sKept).constData()) != 0
        || !QFile::remove(sFile))
        throw AppError(ErrorNumber::General, QStringLiteral("TestDatabase"), QStringLiteral("cannot unname ") + sFile);
}

void TestDatabase::PutFileBack() const
{
    const QString sFile = m_Dir.filePath(QStringLiteral("test.db"));
    // QFile::rename does not overwrite, so this fails if a new test.db has appeared meanwhile.
    if (!QFile::rename(m_Dir.filePath(QStringLiteral("test.db.kept")), sFile))
        throw AppError(ErrorNumber::General, QStringLiteral("TestDatabase"), QStringLiteral("cannot rename ") + sFile);
}

long TestDatabase::AddTask(const QList<QPair<QString, QVariant>>& vFields) const
{
    QStringList vNames;
    QStringList vMarks;
    QVariantList vValues;
    // Names go into the SQL text and values are bound, one mark for each: two fields give "(?,
    // ?)". At least one field is needed for a valid statement.
    for (const auto& [sName, vValue] : vFields) {
        vNames << sName;
        vMarks << QStringLiteral("?");
        vValues << vValue;
    }
    Exec(QStringLiteral("INSERT INTO Tasks (%1) VALUES (%2)").arg(vNames.join(QLatin1String(", ")),
                                                                  vMarks.join(QLatin1String(", "))),
         vValues);
    // This is the new task's ID provided that it is the highest in the table and no one adds
    // another between the two statements.
    return long(Scalar(QStringLiteral("SELECT MAX(ID) FROM Tasks")).toLongLong());
}

void TestDatabase::Refuse(const QString& sTable, const QString& sEvent) const
{
    // Allow builds the same name, for example Tasks_INSERT_refused, so the two must change
    // together. A second Refuse for the same pair fails while the first trigger stands.
    const QString sTrigger = sTable + QLatin1Char('_') + sEvent + QStringLiteral("_refused");
    if (SelectedEngine() == Engine::SQLite) {
        Exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                 .arg(sTrigger, sEvent, sTable));
        return;
    }
    // PostgreSQL triggers need a function. All refusals share this one, hence OR REPLACE; its
    // quotes are doubled because the body is itself a quoted string.
    Exec(QStringLiteral("CREATE OR REPLACE FUNCTION planwright_refuse() RETURNS trigger LANGUAGE plpgsql AS "
                        "'BEGIN RAISE EXCEPTION ''refused''; END'"));
    // Fires for each row, so an UPDATE or DELETE that matches no row still passes.
    Exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION planwright_refuse()")
             .arg(sTrigger, sEvent, sTable));
}

void TestDatabase::Allow(const QString& sTable, const QString& sEvent) const
{
    const QString sTrigger = sTable + QLatin1Char('_') + sEvent + QStringLiteral("_refused");
    // Trigger names belong to a table in PostgreSQL, which therefore wants ON; SQLite knows them
    // by name alone.
    Exec(SelectedEngine() == Engine::SQLite ? QStringLiteral("DROP TRIGGER %1").arg(sTrigger)
                                            : QStringLiteral("DROP TRIGGER %1 ON %2").arg(sTrigger, sTable));
}
