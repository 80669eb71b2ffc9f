#pragma once

#include <QString>

// The few things in which the supported engines differ, detected from SQL_DBMS_NAME.
class SqlDialect
{
public:
    enum class Engine { SQLite, PostgreSQL, Other };

    SqlDialect() = default;
    explicit SqlDialect(const QString& sDbmsName);

    Engine Kind() const { return m_Engine; }

    // Jet text as the engine runs it: "#m/d/y#" dates become ODBC date escapes.
    QString Prepare(const QString& sJetSQL) const;

    // " ORDER BY a, b" with Null first on every engine, as the office database sorts them.
    QString OrderBy(const QString& sFields) const;

    // Reads back the number the engine gave the row just inserted on the same connection.
    QString NewIdQuery() const;

    // Column definition of an ID that the engine numbers from the task number series.
    QString TaskNumberColumn() const;

    // Column definition of an ID that the engine numbers on its own.
    QString NumberedIdColumn() const;

    // Whether a transaction can ask for serializable isolation through ODBC.
    bool SetsIsolation() const { return m_Engine == Engine::PostgreSQL; }

private:
    Engine m_Engine = Engine::Other;
};
