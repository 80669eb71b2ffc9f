/*
 * Turns the engine's reported name into one of three kinds and writes the SQL that differs between
 * them. Each method that chooses by kind tests for PostgreSQL alone, so an unknown engine gets the
 * SQLite wording.
 */
#include "data/SqlDialect.h"

#include "data/JetSyntax.h"

#include <QStringList>

SqlDialect::SqlDialect(const QString& sDbmsName)
{
    if (sDbmsName.contains(QLatin1String("SQLite"), Qt::CaseInsensitive))
        m_Engine = Engine::SQLite;
    else if (sDbmsName.contains(QLatin1String("PostgreSQL"), Qt::CaseInsensitive))
        m_Engine = Engine::PostgreSQL;
}

QString SqlDialect::Prepare(const QString& sJetSQL) const
{
    return JetSyntax::RewriteDateLiterals(sJetSQL);
}

QString SqlDialect::OrderBy(const QString& sFields) const
{
    if (m_Engine != Engine::PostgreSQL)
        return QStringLiteral(" ORDER BY ") + sFields;
    // "a, b DESC" becomes "a NULLS FIRST, b DESC NULLS FIRST". The text is cut at every comma, so
    // a field must not contain one.
    QStringList vFields = sFields.split(QLatin1Char(','));
    for (QString& sField : vFields)
        sField = sField.trimmed() + QStringLiteral(" NULLS FIRST");
    return QStringLiteral(" ORDER BY ") + vFields.join(QStringLiteral(", "));
}

QString SqlDialect::NewIdQuery() const
{
    // Both functions answer for the current connection only, so inserts made elsewhere do not
    // disturb the number.
    return m_Engine == Engine::PostgreSQL ? QStringLiteral("SELECT lastval()")
                                          : QStringLiteral("SELECT last_insert_rowid()");
}

// On PostgreSQL the sequence must exist before a table is created with this column.
QString SqlDialect::TaskNumberColumn() const
{
    // Tasks and Tasks_Archive draw from one series, so an archived row never takes a live
    // task's number (see docs/database.md).
    return m_Engine == Engine::PostgreSQL ? QStringLiteral("ID INTEGER PRIMARY KEY DEFAULT nextval('tasknumbers')")
                                          : QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT");
}

QString SqlDialect::NumberedIdColumn() const
{
    return m_Engine == Engine::PostgreSQL ? QStringLiteral("ID SERIAL PRIMARY KEY")
                                          : QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT");
}
