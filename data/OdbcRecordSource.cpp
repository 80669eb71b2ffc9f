/*
 * Runs one SELECT, streams its rows into a RecordTable, and writes edits back as INSERT, UPDATE
 * and DELETE on the table the SELECT names. StartReading opens a read, ReadRows advances it in
 * portions and StopReading closes it; in between it is registered with the connection, which can
 * demand the remaining rows through ReadToEnd. An update or delete names its row by ID and earlier
 * values, so a row changed in the meantime matches nothing and the write fails. Narrowing builds a
 * second source from the original query, sharing the connection and the write counter.
 */
#include "data/OdbcRecordSource.h"

#include "app/common/AppError.h"
#include "data/NullValue.h"
#include "data/OdbcConnection.h"
#include "data/OdbcStatement.h"
#include "data/RecordTable.h"

#include <QRegularExpression>
#include <QStringList>
#include <QCoreApplication>
#include <algorithm>
#include <limits>

namespace {

const QString kSource = QStringLiteral("RecordSet");

[[noreturn]] void RowNotLocated()
{
    throw AppError(ErrorNumber::RowNotLocated, kSource,
                   QCoreApplication::translate("OdbcRecordSource", "Row cannot be located for updating. Some values may have been changed since it "
                                  "was last read."));
}

// "col = ?" with its parameter, or "col IS NULL" for a Null original.
void AddOriginalCondition(QStringList& vConditions, QVariantList& vParams, const QString& sField,
                          const QVariant& vOriginal)
{
    // In SQL "col = NULL" is not true for any row, so a Null original needs IS NULL. That form has
    // no mark, so no parameter may be added for it.
    if (IsNull(vOriginal) || !vOriginal.isValid()) {
        vConditions << sField + QStringLiteral(" IS NULL");
        return;
    }
    vConditions << sField + QStringLiteral(" = ?");
    vParams << vOriginal;
}

// The task tables grow with the office's history, to a million rows; the others hold a few
// hundred.
bool GrowsWithHistory(const QString& sTable)
{
    // The name comes from the SQL text as it was typed, hence the comparison without regard to
    // case. An empty name, from a query without a single base table, counts as not growing.
    return sTable.compare(QLatin1String("Tasks"), Qt::CaseInsensitive) == 0
           || sTable.compare(QLatin1String("Tasks_Archive"), Qt::CaseInsensitive) == 0;
}

}

// The initializers after m_Params read m_SQL and m_Params, not the moved-from arguments, so those
// two members must stay declared ahead of m_Table, m_BaseSQL and m_BaseParams.
OdbcRecordSource::OdbcRecordSource(std::shared_ptr<OdbcConnection> pConnection, SqlDialect oDialect, QString sSQL,
                                   QVariantList vParams)
    : m_Connection(std::move(pConnection)), m_Dialect(oDialect), m_SQL(std::move(sSQL)),
      m_Params(std::move(vParams)), m_Table(BaseTable(m_SQL)), m_BaseSQL(m_SQL), m_BaseParams(m_Params)
{
}

QString OdbcRecordSource::BaseTable(const QString& sSQL)
{
    // The name must be followed by the end of the text, WHERE or ORDER BY. "SELECT * FROM Tasks
    // WHERE Done = 0" gives "Tasks", while "SELECT * FROM A, B" gives an empty name, and with it a
    // source that refuses writes.
    static const QRegularExpression oFrom(QStringLiteral("^\\s*select\\b.*?\\bfrom\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*"
                                                         "(?:$|\\bwhere\\b|\\border\\b)"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch oMatch = oFrom.match(sSQL);
    return oMatch.hasMatch() ? oMatch.captured(1) : QString();
}

namespace {

// Where the last match of oKeyword starts outside quoted texts, quoted names and
// parentheses; -1 when there is none.
qsizetype TopLevel(const QString& sSQL, const QRegularExpression& oKeyword)
{
    qsizetype iFound = -1;
    int iDepth = 0;
    for (qsizetype i = 0; i < sSQL.size(); ++i) {
        const QChar c = sSQL.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar cEnd = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const qsizetype iEnd = sSQL.indexOf(cEnd, i + 1);
            // An unclosed quote or bracket makes the rest of the text unreadable, so even a
            // keyword found earlier is dropped.
            if (iEnd < 0)
                return -1;
            i = iEnd; // a doubled quote is two quoted runs in a row
        } else if (c == QLatin1Char('(')) {
            ++iDepth;
        } else if (c == QLatin1Char(')')) {
            --iDepth;
        } else if (iDepth == 0 && (i == 0 || !(sSQL.at(i - 1).isLetterOrNumber() || sSQL.at(i - 1) == QLatin1Char('_')))
                   && oKeyword.match(sSQL, i, QRegularExpression::NormalMatch,
                                     QRegularExpression::AnchorAtOffsetMatchOption)
                          .hasMatch()) {
            // The scan goes on after a match, so a later one replaces it. The test of the
            // preceding character keeps a name such as "reorder by" from counting as the keyword.
            iFound = i;
        }
    }
    return iFound;
}

const QRegularExpression& OrderByKeyword()
{
    static const QRegularExpression oKeyword(QStringLiteral("order\\s+by\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    return oKeyword;
}

// The query with oCondition joined to its WHERE (or made its WHERE), ahead of its ORDER BY.
SqlCommand WithCondition(const QString& sSQL, const QVariantList& vParams, const SqlCommand& oCondition)
{
    static const QRegularExpression oWhere(QStringLiteral("where\\b"), QRegularExpression::CaseInsensitiveOption);
    const auto [sBody, sOrder] = OdbcRecordSource::SplitOrderBy(sSQL);
    const qsizetype iWhere = TopLevel(sBody, oWhere);
    // The parentheses keep an OR on either side from reaching across the AND: "WHERE a = 1 OR b =
    // 2" narrowed by "c = ?" becomes "WHERE (a = 1 OR b = 2) AND (c = ?)". The 5 skips the word
    // WHERE itself.
    QString sNarrowed = iWhere < 0 ? sBody + QStringLiteral(" WHERE ") + oCondition.Text
                                   : sBody.left(iWhere) + QStringLiteral("WHERE (") + sBody.mid(iWhere + 5).trimmed()
                                         + QStringLiteral(") AND (") + oCondition.Text + QLatin1Char(')');
    if (!sOrder.isEmpty())
        sNarrowed += QStringLiteral(" ORDER BY ") + sOrder;
    // The query's own marks all stand before its ORDER BY, so the condition's come after them.
    return {sNarrowed, vParams + oCondition.Params};
}

// SQLite's driver reads the whole result of a statement with parameters before it gives the
// first row. The condition's values are kept in a table of the connection's own instead, so
// that the statement has none and its rows come as they are read; they are still bound.
SqlCommand ValuesFromTable(OdbcConnection& oConnection, const SqlCommand& oCondition)
{
    // One counter serves all connections, so an ID is not used twice in any connection's table,
    // and the text of an earlier narrowing keeps finding its own values.
    static qint64 lLastValue = 0;
    auto pStatement = oConnection.NewStatement();
    pStatement->Execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS planwright_values (ID INTEGER PRIMARY KEY, "
                                       "Value)"));
    QString sText;
    qsizetype iParam = 0;
    bool bQuoted = false;
    // Only marks outside quoted text stand for parameters. In "Name = ? AND Note = 'why?'" the
    // first is replaced and the second is copied. A doubled quote flips bQuoted twice and so
    // changes nothing.
    for (const QChar c : oCondition.Text) {
        if (c == QLatin1Char('\''))
            bQuoted = !bQuoted;
        if (bQuoted || c != QLatin1Char('?')) {
            sText += c;
            continue;
        }
        pStatement->Execute(QStringLiteral("INSERT INTO temp.planwright_values (ID, Value) VALUES (?, ?)"),
                            {++lLastValue, oCondition.Params.at(iParam++)});
        sText += QStringLiteral("(SELECT Value FROM temp.planwright_values WHERE ID = %1)").arg(lLastValue);
    }
    return {sText, {}};
}

}

std::pair<QString, QString> OdbcRecordSource::SplitOrderBy(const QString& sSQL)
{
    const qsizetype iOrder = TopLevel(sSQL, OrderByKeyword());
    if (iOrder < 0)
        return {sSQL.trimmed(), QString()};
    // Matched again to learn where the keyword ends, since any amount of white space may stand
    // between ORDER and BY. "SELECT * FROM T ORDER BY Name DESC" splits into "SELECT * FROM T" and
    // "Name DESC".
    const QRegularExpressionMatch oMatch = OrderByKeyword().match(sSQL, iOrder);
    return {sSQL.left(iOrder).trimmed(), sSQL.mid(oMatch.capturedEnd()).trimmed()};
}

const SqlDialect* OdbcRecordSource::ConditionDialect() const
{
    // Only a SELECT * of one table names every field after a column a condition can use.
    static const QRegularExpression oStar(QStringLiteral("^\\s*select\\s+\\*\\s+from\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    // A null result tells the caller that no condition can be added to this query. The test looks
    // at the base query, so a source that is already narrowed answers like the one it came from.
    if (m_Dialect.Kind() == SqlDialect::Engine::Other || m_Table.isEmpty() || !oStar.match(m_BaseSQL).hasMatch())
        return nullptr;
    return &m_Dialect;
}

std::shared_ptr<RecordSource> OdbcRecordSource::Narrowed(const QString& sFilter, const SqlCommand& oCondition) const
{
    // Starts from the base query, not from m_SQL, so a new condition replaces the earlier one
    // instead of adding to it. With an empty condition the result is the whole query again, and
    // its NarrowedFor is empty.
    auto pNarrowed = std::make_shared<OdbcRecordSource>(m_Connection, m_Dialect, m_BaseSQL, m_BaseParams);
    pNarrowed->m_Writes = m_Writes;
    if (!oCondition.Text.isEmpty()) {
        const bool bFromTable = m_Dialect.Kind() == SqlDialect::Engine::SQLite && !oCondition.Params.isEmpty();
        const SqlCommand oQuery = WithCondition(m_BaseSQL, m_BaseParams,
                                                bFromTable ? ValuesFromTable(*m_Connection, oCondition) : oCondition);
        pNarrowed->m_SQL = oQuery.Text;
        pNarrowed->m_Params = oQuery.Params;
        pNarrowed->m_NarrowedFor = sFilter;
    }
    return pNarrowed;
}

void OdbcRecordSource::NoteWrite() const
{
    // There is no counter until CountWritesIn has set one. Narrowed sources hold the same counter,
    // so their writes are counted together with this source's.
    if (m_Writes)
        ++*m_Writes;
}

OdbcRecordSource::~OdbcRecordSource()
{
    // The connection holds a plain pointer to this object while a read is under way, so it must be
    // taken back before the object goes.
    StopReading();
}

void OdbcRecordSource::Load(RecordTable& oTable)
{
    StartReading(oTable);
    ReadToEnd();
}

void OdbcRecordSource::StartReading(RecordTable& oTable)
{
    // One source has one read at a time. An unfinished one is dropped here, without fetching its
    // remaining rows.
    StopReading();
    // A long read must stream, not be read whole by the driver; a short one is left to it, so
    // that a long read under way goes on.
    if (GrowsWithHistory(m_Table))
        m_Connection->BeforeStreamingRead();
    // The query runs before the table is reset, so one that fails throws with oTable untouched by
    // this call.
    auto pStatement = m_Connection->NewStatement();
    pStatement->Execute(m_Dialect.Prepare(m_SQL), m_Params);
    QVector<FieldInfo> vFields;
    for (const OdbcColumn& oColumn : pStatement->Columns())
        vFields.append(FieldInfo{oColumn.Name, oColumn.Type, oColumn.MaxLength});
    oTable.Reset(vFields);
    m_Reading = std::move(pStatement);
    // Only the address is kept: oTable must outlive the read or StopReading must be called first.
    m_ReadingInto = &oTable;
    m_BlockRows = 0;
    m_NextInBlock = 0;
    m_Connection->AddPendingRead(this);
}

// Appends up to cRows rows and tells whether the read is still open. With blocks of 100 rows, a
// call for 120 takes a whole block and 20 rows of the next; the following call goes on at row 20
// of that block. True does not promise another row: when the last row exactly fills the request,
// only the next call finds the end.
bool OdbcRecordSource::ReadRows(int cRows)
{
    try {
        while (m_Reading && cRows > 0) {
            // Both are 0 after StartReading, so the first call fetches at once.
            if (m_NextInBlock == m_BlockRows) {
                m_BlockRows = m_Reading->FetchBlock();
                m_NextInBlock = 0;
            }
            if (m_BlockRows == 0) {
                // The table is finished before StopReading, which clears m_ReadingInto. The error
                // path below keeps the same order.
                m_ReadingInto->EndAppending();
                StopReading();
                break;
            }
            const int cTake = std::min(cRows, m_BlockRows - m_NextInBlock);
            AppendRows(m_NextInBlock, m_NextInBlock + cTake);
            m_NextInBlock += cTake;
            cRows -= cTake;
        }
    } catch (const AppError&) {
        // The rows read so far stay; the rest cannot come.
        m_ReadingInto->DiscardUnfinishedRow();
        m_ReadingInto->EndAppending();
        StopReading();
        throw;
    }
    return m_Reading != nullptr;
}

void OdbcRecordSource::ReadToEnd()
{
    // One call normally reaches the end; the loop covers a result with more rows than an int can
    // count.
    while (ReadRows(std::numeric_limits<int>::max())) {
    }
}

void OdbcRecordSource::StopReading()
{
    // Makes a repeated call harmless, as when the destructor runs after a read that already ended.
    if (!m_Reading)
        return;
    m_Connection->RemovePendingRead(this);
    m_Reading.reset();
    m_ReadingInto = nullptr;
}

void OdbcRecordSource::AppendRows(int iFirst, int iEnd)
{
    OdbcStatement& oStatement = *m_Reading;
    RecordTable& oTable = *m_ReadingInto;
    const QVector<OdbcColumn>& vColumns = oStatement.Columns();
    const int cColumns = int(vColumns.size());
    for (int iRow = iFirst; iRow < iEnd; ++iRow) {
        for (int i = 0; i < cColumns; ++i) {
            // Every column gets a cell, Null included, before EndRow closes the row; a skipped one
            // would leave the columns with different lengths.
            if (oStatement.IsNull(i, iRow)) {
                oTable.AppendNull(i);
                continue;
            }
            switch (vColumns.at(i).Type) {
            case FieldType::Text: oTable.AppendText(i, oStatement.TextAt(i, iRow)); break;
            case FieldType::Real: oTable.AppendReal(i, oStatement.RealAt(i, iRow)); break;
            default: oTable.AppendNumber(i, oStatement.NumberAt(i, iRow)); break;
            }
        }
        oTable.EndRow();
    }
}

QString OdbcRecordSource::KeyField(const RecordTable& oTable) const
{
    const int iKey = oTable.FieldIndex(QStringLiteral("ID"));
    // Without a base table or an ID column no single row can be named, so inserts, updates and
    // deletes are refused before any SQL is run.
    if (m_Table.isEmpty() || iKey < 0)
        throw AppError(ErrorNumber::NotAllowed, kSource,
                       QCoreApplication::translate("OdbcRecordSource", "Insufficient key column information for updating or refreshing."));
    return oTable.Fields().at(iKey).Name;
}

QVariant OdbcRecordSource::Insert(const RecordTable& oTable, const QVector<int>& vFields, const QVariantList& vValues)
{
    const QString sKey = KeyField(oTable);
    QStringList vNames;
    QStringList vMarks;
    QVariant vGivenKey;
    // vFields and vValues run in parallel: value i belongs to the field whose index is vFields[i].
    // Names, marks and values therefore keep one order.
    for (int i = 0; i < vFields.size(); ++i) {
        const QString& sName = oTable.Fields().at(vFields.at(i)).Name;
        vNames << sName;
        vMarks << QStringLiteral("?");
        if (sName.compare(sKey, Qt::CaseInsensitive) == 0)
            vGivenKey = vValues.at(i);
    }
    const QString sSQL = vNames.isEmpty()
                             ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_Table)
                             : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(m_Table, vNames.join(QStringLiteral(", ")), vMarks.join(QStringLiteral(", ")));
    auto pStatement = m_Connection->NewStatement();
    pStatement->Execute(sSQL, vValues);
    NoteWrite();
    // A key the caller supplied is returned as it is. A missing or Null one was left to the
    // database, so it is asked for on the same connection that made the insert.
    if (vGivenKey.isValid() && !IsNull(vGivenKey))
        return vGivenKey;
    pStatement->Execute(m_Dialect.NewIdQuery());
    std::vector<QVariant> vRow;
    if (!pStatement->NextRow(vRow) || vRow.empty())
        throw AppError(ErrorNumber::DatabaseError, kSource, QStringLiteral("The new row's number could not be read."));
    return vRow.front();
}

// Conditions and parameters grow in step. For key 7 with originals Name 'a' and Done Null, the
// text is "ID = ? AND Name = ? AND Done IS NULL" and the parameters are 7 and 'a'.
SqlCommand OdbcRecordSource::KeyCondition(const RecordTable& oTable, const QVariant& vKey,
                                          const QVector<QPair<int, QVariant>>& vOriginals) const
{
    QStringList vConditions{KeyField(oTable) + QStringLiteral(" = ?")};
    QVariantList vParams{vKey};
    for (const auto& [iField, vOriginal] : vOriginals)
        AddOriginalCondition(vConditions, vParams, oTable.Fields().at(iField).Name, vOriginal);
    return {vConditions.join(QStringLiteral(" AND ")), vParams};
}

// Only the changed columns are compared with their originals, so two users may change different
// columns of one row without conflict. vChanges must not be empty, as the SET list is made from it
// alone.
void OdbcRecordSource::Update(const RecordTable& oTable, const QVariant& vKey, const QVector<Change>& vChanges)
{
    QStringList vSets;
    QVariantList vParams;
    QVector<QPair<int, QVariant>> vOriginals;
    for (const Change& oChange : vChanges) {
        vSets << oTable.Fields().at(oChange.Field).Name + QStringLiteral(" = ?");
        vParams << oChange.Value;
        vOriginals.append({oChange.Field, oChange.Original});
    }
    const SqlCommand oWhere = KeyCondition(oTable, vKey, vOriginals);
    auto pStatement = m_Connection->NewStatement();
    // Marks are filled by position, so the new values of SET come before those of WHERE. Changing
    // Name from 'a' to 'b' in row 7 binds 'b', 7, 'a'.
    pStatement->Execute(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(m_Table, vSets.join(QStringLiteral(", ")), oWhere.Text),
        vParams + oWhere.Params);
    NoteWrite();
    // No match means the row is gone or one of the compared values has changed since it was read.
    if (pStatement->RowsAffected() == 0)
        RowNotLocated();
}

SqlCommand OdbcRecordSource::RowCondition(const RecordTable& oTable, int iRow) const
{
    const int iKey = oTable.FieldIndex(QStringLiteral("ID"));
    QVector<QPair<int, QVariant>> vOriginals;
    for (int iField = 0; iField < oTable.Fields().size(); ++iField)
        if (iField != iKey)
            vOriginals.append({iField, oTable.ValueAt(iRow, iField)});
    // Without an ID column the empty key does not reach any SQL, because KeyCondition throws
    // through KeyField first.
    return KeyCondition(oTable, iKey < 0 ? QVariant() : oTable.ValueAt(iRow, iKey), vOriginals);
}

void OdbcRecordSource::Delete(const RecordTable& oTable, int iRow)
{
    // Stricter than Update: every column other than the key must still hold the value in oTable,
    // so a change to any of them since the read stops the delete.
    const SqlCommand oWhere = RowCondition(oTable, iRow);
    auto pStatement = m_Connection->NewStatement();
    pStatement->Execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_Table, oWhere.Text), oWhere.Params);
    NoteWrite();
    if (pStatement->RowsAffected() == 0)
        RowNotLocated();
}
