#include "data/CriteriaSql.h"

#include <QDate>

namespace {

// The two characters outside ASCII that fold to ASCII letters ("ſ" to s, the Kelvin sign to k).
constexpr char32_t kLongS = 0x017F;
constexpr char32_t kKelvin = 0x212A;

// What SQLite may keep in a column whose values the driver still reads as a date: "2026/1/5"
// and "1/5/2026" are dates to the driver, only ISO text orders as one.
const QString kNotIsoDate = QStringLiteral(" NOT GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'");

QString Identifier(QString sName)
{
    return QLatin1Char('"') + sName.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

bool IsAsciiLetter(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

bool IsAscii(const QString& sText)
{
    for (QChar c : sText)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// A text as the engines' patterns are made of: characters, runs of any characters, and runs
// of the record set's one-unit wildcard (q of them match q UTF-16 units, which are between
// (q + 1) / 2 and q characters to the engine).
struct PatternPiece
{
    char32_t cChar = 0;
    bool bAnyRun = false;
    qsizetype cUnits = 0; // a run of one-unit wildcards
};

// bWild: sText is the record set's LIKE pattern (folded, * and ?); else it stands for itself.
std::vector<PatternPiece> PiecesOf(const QString& sText, bool bWild)
{
    const QList<uint> vChars = sText.toUcs4();
    std::vector<PatternPiece> vPieces;
    for (qsizetype i = 0; i < vChars.size(); ++i) {
        const char32_t c = vChars.at(i);
        if (bWild && c == U'?') {
            qsizetype iEnd = i;
            while (iEnd < vChars.size() && vChars.at(iEnd) == U'?')
                ++iEnd;
            vPieces.push_back({0, false, iEnd - i});
            i = iEnd - 1;
        } else {
            vPieces.push_back({c, bWild && c == U'*', 0});
        }
    }
    return vPieces;
}

// sText as a SQLite LIKE pattern with "\" as escape: ASCII letters match either case, any
// other letter one character.
QString SqliteLike(const QString& sText, bool bWild)
{
    QString sPattern;
    for (const PatternPiece& o : PiecesOf(sText, bWild)) {
        if (o.bAnyRun) {
            sPattern += QLatin1Char('%');
        } else if (o.cUnits > 0) {
            sPattern += QString((o.cUnits + 1) / 2, QLatin1Char('_')) + QLatin1Char('%');
        } else if (o.cChar >= 0x80) {
            sPattern += QLatin1Char('_');
        } else {
            if (o.cChar == U'%' || o.cChar == U'_' || o.cChar == U'\\')
                sPattern += QLatin1Char('\\');
            sPattern += QChar(char16_t(o.cChar));
        }
    }
    return sPattern;
}

// sText as a PostgreSQL regular expression over the whole value: each ASCII letter a class
// of its cases (and of the letter that folds to it), any other letter one character.
QString PostgresRegex(const QString& sText, bool bWild)
{
    QString sRegex = QStringLiteral("^");
    for (const PatternPiece& o : PiecesOf(sText, bWild)) {
        const QChar ch{char16_t(o.cChar)};
        if (o.bAnyRun) {
            sRegex += QStringLiteral(".*");
        } else if (o.cUnits > 0) {
            sRegex += QStringLiteral(".{%1,%2}").arg((o.cUnits + 1) / 2).arg(o.cUnits);
        } else if (IsAsciiLetter(o.cChar)) {
            sRegex += QLatin1Char('[') + ch.toLower() + ch.toUpper();
            if (ch.toLower() == QLatin1Char('s'))
                sRegex += QStringLiteral("\\u017F");
            else if (ch.toLower() == QLatin1Char('k'))
                sRegex += QStringLiteral("\\u212A");
            sRegex += QLatin1Char(']');
        } else if (o.cChar >= 0x80) {
            sRegex += QLatin1Char('.');
        } else {
            if (!ch.isLetterOrNumber())
                sRegex += QLatin1Char('\\');
            sRegex += ch;
        }
    }
    return sRegex + QLatin1Char('$');
}

}

CriteriaSql::CriteriaSql(const Criteria& oCriteria, const SqlDialect& oDialect, const QStringList& vColumns)
    : m_Criteria(oCriteria), m_bSQLite(oDialect.Kind() == SqlDialect::Engine::SQLite), m_Columns(vColumns)
{
}

std::optional<SqlCommand> CriteriaSql::Compile(const Criteria& oCriteria, const SqlDialect& oDialect,
                                               const QStringList& vColumns)
{
    if (oCriteria.IsEmpty() || oDialect.Kind() == SqlDialect::Engine::Other)
        return std::nullopt;
    CriteriaSql oWriter(oCriteria, oDialect, vColumns);
    const std::optional<QString> sCondition = oWriter.Node(oCriteria.m_Root);
    if (!sCondition)
        return std::nullopt;
    return SqlCommand{*sCondition, oWriter.m_Params};
}

QString CriteriaSql::Bind(const QVariant& vValue)
{
    m_Params << vValue;
    return QStringLiteral("?");
}

std::optional<QString> CriteriaSql::Node(int iNode)
{
    const Criteria::Node& oNode = m_Criteria.m_Nodes[std::size_t(iNode)];
    if (oNode.eKind == Criteria::Node::Kind::Clause)
        return Clause(m_Criteria.m_Clauses[std::size_t(oNode.iIndex)]);
    const QString sJoin = oNode.eKind == Criteria::Node::Kind::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
    QString sCondition = QStringLiteral("(");
    for (int i = 0; i < oNode.cChildren; ++i) {
        const std::optional<QString> sChild = Node(m_Criteria.m_Children[std::size_t(oNode.iIndex + i)]);
        if (!sChild)
            return std::nullopt;
        if (i > 0)
            sCondition += sJoin;
        sCondition += *sChild;
    }
    return sCondition + QLatin1Char(')');
}

std::optional<QString> CriteriaSql::Clause(const Criteria::Clause& oClause)
{
    const QString sColumn = Identifier(m_Columns.value(oClause.iField));
    switch (oClause.eCompare) {
    case Criteria::Compare::Integer:
    case Criteria::Compare::Number:
        return Number(sColumn, oClause);
    case Criteria::Compare::Text:
        if (oClause.eOp == Criteria::Op::NotEqual) {
            // Texts that are the same are equal without regard to case too.
            QString sCondition = sColumn + QStringLiteral(" <> ");
            sCondition += Bind(oClause.sValue);
            return sCondition;
        }
        return TextEqual(sColumn, oClause);
    case Criteria::Compare::Like:
        return Like(sColumn, oClause);
    case Criteria::Compare::Date:
        return Date(sColumn, oClause);
    case Criteria::Compare::Time:
        break;
    }
    return std::nullopt;
}

std::optional<QString> CriteriaSql::Number(const QString& sColumn, const Criteria::Clause& oClause)
{
    static const char* const vOperators[] = {" = ", " <> ", " < ", " <= ", " > ", " >= "};
    const bool bInteger = oClause.eCompare == Criteria::Compare::Integer;
    // A decimal against whole numbers is compared in doubles, and PostgreSQL's numeric
    // columns need not compare as the driver's doubles do.
    if (!bInteger && (oClause.eField != FieldType::Real || !m_bSQLite))
        return std::nullopt;
    QString sCondition = sColumn + QLatin1String(vOperators[int(oClause.eOp)]);
    sCondition += Bind(bInteger ? QVariant::fromValue<qint64>(oClause.lValue) : QVariant(oClause.dValue));
    if (!m_bSQLite)
        return sCondition;
    // The driver reads 3.7 in a whole-number column as 3 and "12abc" as 12.
    return Guarded(sCondition, sColumn,
                   bInteger ? QStringLiteral("'integer', 'null'") : QStringLiteral("'real', 'integer', 'null'"));
}

std::optional<QString> CriteriaSql::TextEqual(const QString& sColumn, const Criteria::Clause& oClause)
{
    if (oClause.eOp != Criteria::Op::Equal)
        return std::nullopt; // an order without regard to case has no engine-neutral form
    if (!m_bSQLite) {
        QString sCondition = sColumn + QStringLiteral(" ~ ");
        sCondition += Bind(PostgresRegex(oClause.sValue, false));
        return sCondition;
    }
    // NOCASE folds ASCII letters only: a text with other letters becomes a pattern in which
    // each of those matches any one character.
    QString sCondition = sColumn;
    if (IsAscii(oClause.sValue)) {
        sCondition += QStringLiteral(" = ");
        sCondition += Bind(oClause.sValue);
        sCondition += QStringLiteral(" COLLATE NOCASE");
    } else {
        sCondition += QStringLiteral(" LIKE ");
        sCondition += Bind(SqliteLike(oClause.sValue, false));
        sCondition += QStringLiteral(" ESCAPE '\\'");
    }
    return Guarded(sCondition, sColumn, QStringLiteral("'text', 'null'"), oClause.sValue);
}

QString CriteriaSql::Like(const QString& sColumn, const Criteria::Clause& oClause)
{
    if (!m_bSQLite) {
        QString sCondition = sColumn + QStringLiteral(" ~ ");
        sCondition += Bind(PostgresRegex(oClause.sValue, true));
        return sCondition;
    }
    QString sCondition = sColumn + QStringLiteral(" LIKE ");
    sCondition += Bind(SqliteLike(oClause.sValue, true));
    sCondition += QStringLiteral(" ESCAPE '\\'");
    return Guarded(sCondition, sColumn, QStringLiteral("'text', 'null'"), oClause.sValue);
}

std::optional<QString> CriteriaSql::Date(const QString& sColumn, const Criteria::Clause& oClause)
{
    // Only the date part counts: the day itself is [dDay, dNext).
    const QDate dDay = oClause.dDate;
    const QDate dNext = dDay.addDays(1);
    const auto fnValue = [this](const QDate& d) {
        return m_bSQLite ? QVariant(d.toString(Qt::ISODate)) : QVariant(d);
    };
    const auto fnBound = [&](const char* szOp, const QDate& d) {
        QString sBound = sColumn + QLatin1String(szOp);
        sBound += Bind(fnValue(d));
        return sBound;
    };
    QString sCondition;
    switch (oClause.eOp) {
    case Criteria::Op::Equal:
        sCondition = fnBound(" >= ", dDay);
        sCondition += QStringLiteral(" AND ") + fnBound(" < ", dNext);
        break;
    case Criteria::Op::NotEqual:
        sCondition = QLatin1Char('(') + fnBound(" < ", dDay);
        sCondition += QStringLiteral(" OR ") + fnBound(" >= ", dNext) + QLatin1Char(')');
        break;
    case Criteria::Op::Less: sCondition = fnBound(" < ", dDay); break;
    case Criteria::Op::LessEqual: sCondition = fnBound(" < ", dNext); break;
    case Criteria::Op::Greater: sCondition = fnBound(" >= ", dNext); break;
    case Criteria::Op::GreaterEqual: sCondition = fnBound(" >= ", dDay); break;
    case Criteria::Op::Like: return std::nullopt;
    }
    if (!m_bSQLite)
        return sCondition;
    return QLatin1Char('(') + sCondition + QStringLiteral(" OR ") + sColumn + kNotIsoDate + QLatin1Char(')');
}

QString CriteriaSql::Guarded(const QString& sCondition, const QString& sColumn, const QString& sTypes,
                             const QString& sPattern)
{
    QString sGuarded = QLatin1Char('(') + sCondition + QStringLiteral(" OR typeof(") + sColumn
                       + QStringLiteral(") NOT IN (") + sTypes + QLatin1Char(')');
    for (const auto& [cAscii, cFolding] : {std::pair{QLatin1Char('s'), kLongS}, std::pair{QLatin1Char('k'), kKelvin}}) {
        if (!sPattern.contains(cAscii, Qt::CaseInsensitive))
            continue;
        sGuarded += QStringLiteral(" OR instr(") + sColumn + QStringLiteral(", ");
        sGuarded += Bind(QString::fromUcs4(&cFolding, 1));
        sGuarded += QStringLiteral(") > 0");
    }
    return sGuarded + QLatin1Char(')');
}
