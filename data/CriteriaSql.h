#pragma once

#include "data/Criteria.h"
#include "data/SqlCommand.h"
#include "data/SqlDialect.h"

#include <QStringList>
#include <optional>

// Criteria written as a condition the engine evaluates (SQL, no WHERE, values bound to "?"
// marks), so that a record set reads only the rows its filter can match. The condition holds
// for every row the criteria match. It may hold for a few more where the engine cannot
// follow the record set's rules exactly: texts with letters that fold to ASCII only in
// Unicode ("ſ", the Kelvin sign), values SQLite keeps in another type or date form. The set
// matches what it reads all the same, so those rows never show.
class CriteriaSql
{
public:
    // Nothing for empty criteria, an engine other than SQLite and PostgreSQL, or criteria
    // with a clause the engine cannot bound (texts ordered by < or >, times, decimals against
    // whole numbers, reals on PostgreSQL). vColumns names each field's column.
    static std::optional<SqlCommand> Compile(const Criteria& oCriteria, const SqlDialect& oDialect,
                                             const QStringList& vColumns);

private:
    CriteriaSql(const Criteria& oCriteria, const SqlDialect& oDialect, const QStringList& vColumns);

    std::optional<QString> Node(int iNode);
    std::optional<QString> Clause(const Criteria::Clause& oClause);
    std::optional<QString> Number(const QString& sColumn, const Criteria::Clause& oClause);
    std::optional<QString> TextEqual(const QString& sColumn, const Criteria::Clause& oClause);
    QString Like(const QString& sColumn, const Criteria::Clause& oClause);
    std::optional<QString> Date(const QString& sColumn, const Criteria::Clause& oClause);
    // "(sCondition OR ...)": rows the condition would miss because SQLite keeps them in
    // another type, or because they hold letters that fold to the pattern's s or k.
    QString Guarded(const QString& sCondition, const QString& sColumn, const QString& sTypes,
                    const QString& sPattern = QString());
    QString Bind(const QVariant& vValue);

    const Criteria& m_Criteria;
    bool m_bSQLite;
    const QStringList& m_Columns;
    QVariantList m_Params;
};
