#pragma once

#include "data/OdbcConnection.h"

#include <QTemporaryDir>
#include <QVariant>
#include <memory>

// A fresh, empty Planwright database for one test, on the engine that
// PLANWRIGHT_TEST_ENGINE names ("sqlite", the default, or "postgres"), with a ".DSN" file
// for it in a temporary folder. PostgreSQL is reached at PLANWRIGHT_PG_HOST/PORT/USER;
// the password comes from PGPASSFILE or ~/.pgpass.
class TestDatabase
{
public:
    enum class Engine { SQLite, PostgreSQL };

    static Engine SelectedEngine();
    static QString EngineName();

    // 0 when the selected engine answers; otherwise prints why and returns 77 (skipped),
    // or 1 when PLANWRIGHT_REQUIRE_POSTGRES demands the server.
    static int CheckEngine();

    explicit TestDatabase(bool bWithSchema = true);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    QString DsnPath() const { return m_DsnPath; }
    QString Folder() const { return m_Dir.path(); }
    QString ConnectString() const { return QStringLiteral("FileDSN=") + m_DsnPath; }

    // A statement on the fixture's own connection (a second user of the same database).
    void Exec(const QString& sSQL, const QVariantList& vParams = {}) const;
    QVariant Scalar(const QString& sSQL, const QVariantList& vParams = {}) const;
    // The first column of every row.
    QVariantList Values(const QString& sSQL, const QVariantList& vParams = {}) const;
    // Every row, each as its columns' texts joined by "|" (Null as "<null>").
    QStringList Rows(const QString& sSQL) const;
    // PostgreSQL: readies dblink and returns the connection string of a second session on
    // this database, for a trigger that plays another user in the middle of a transaction.
    QString OtherSession() const;
    OdbcConnection& Connection() const { return *m_Connection; }
    // From now on the engine refuses sEvent ("INSERT", "UPDATE", "DELETE") on sTable, until
    // Allow is called for the same pair.
    void Refuse(const QString& sTable, const QString& sEvent) const;
    void Allow(const QString& sTable, const QString& sEvent) const;
    // Adds a task with these fields and returns its ID.
    long AddTask(const QList<QPair<QString, QVariant>>& vFields) const;
    // The rows of a table, and one field of the task with that ID.
    int Count(const QString& sTable) const;
    QVariant TaskField(long lID, const QString& sField) const;
    // Characters a text column holds, as the driver describes it; 0 when unlimited.
    int ColumnWidth(const QString& sTable, const QString& sColumn) const;
    // SQLite: the database file loses its name while a second name keeps its contents, as
    // when it is deleted under a running program; the engine then refuses every write as to
    // a read-only database. PutFileBack gives it its name again.
    void TakeFileAway() const;
    void PutFileBack() const;

private:
    QTemporaryDir m_Dir;
    QString m_DsnPath;
    QString m_PgDatabase;
    std::unique_ptr<OdbcConnection> m_Connection;
};

// main() of a database test: skips cleanly when the selected engine is not there.
#define PLANWRIGHT_DB_TEST_MAIN(TestObject)                                                    \
    int main(int argc, char** argv)                                                            \
    {                                                                                          \
        QApplication app(argc, argv);                                                          \
        if (const int iSkip = TestDatabase::CheckEngine())                                     \
            return iSkip;                                                                      \
        TestObject tc;                                                                         \
        return QTest::qExec(&tc, argc, argv);                                                  \
    }
