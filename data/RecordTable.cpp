/*
 * Stores rows column by column, with a row's number as its index into the null bits and into the
 * one value array its field type uses. Reset sets up the columns; a row then gets one append per
 * field and counts only once EndRow runs. Those arrays must therefore stay equally long, which is
 * why a Null also takes up a place. Reading turns the stored numbers and text entries back into
 * QVariants, while sorting works on them through Compare or on ranks from TextRanks. The
 * generation number rises when rows come or go, but not when a value is changed in place.
 */
#include "data/RecordTable.h"

#include "data/NullValue.h"
#include "data/TextCollation.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <numeric>

namespace {

template <typename T>
int ThreeWay(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

std::string_view Utf8Of(const QByteArray& vBytes)
{
    // The view owns nothing, so the bytes must outlive it; the temporaries passed below last until
    // their whole statement has ended.
    return {vBytes.constData(), std::size_t(vBytes.size())};
}

}

void RecordTable::Reset(QVector<FieldInfo> vFields)
{
    m_Fields = std::move(vFields);
    m_Index.clear();
    // Names differing only in case share one key, and the later field then takes it.
    for (int i = 0; i < m_Fields.size(); ++i)
        m_Index.insert(m_Fields.at(i).Name.toLower(), i);
    m_Columns.clear();
    m_Columns.resize(m_Fields.size());
    m_Deleted.clear();
    m_RowCount = 0;
    // Counts on instead of restarting at zero, so a set holding an older number sees that the
    // table changed.
    ++m_Generation;
}

int RecordTable::FieldIndex(const QString& sName) const
{
    return m_Index.value(sName.trimmed().toLower(), -1);
}

QString RecordTable::TextAt(int iRow, int iField) const
{
    // For text fields only; Compare calls it after ruling out Null in both rows.
    const TextColumn& oTexts = m_Columns[iField].Texts;
    return oTexts.Text(oTexts.EntryOf(iRow));
}

QVariant RecordTable::ValueAt(int iRow, int iField) const
{
    const Column& oColumn = m_Columns[iField];
    const FieldType eType = m_Fields.at(iField).Type;
    if (eType == FieldType::Text) {
        // Filters read texts row after row: a Null text names no entry, no bit is needed.
        const std::uint32_t iEntry = oColumn.Texts.EntryOf(iRow);
        if (iEntry == TextColumn::NoEntry)
            return NullValue();
        // Uses the string already kept for this entry when there is one, and otherwise builds it
        // from the stored text.
        const QString* pKept = oColumn.Texts.Kept(iEntry);
        return pKept ? QVariant(*pKept) : QVariant(oColumn.Texts.Text(iEntry));
    }
    if (oColumn.Nulls[iRow])
        return NullValue();
    switch (eType) {
    case FieldType::Integer: return QVariant::fromValue<qint64>(oColumn.Numbers[iRow]);
    case FieldType::Real: return oColumn.Reals[iRow];
    case FieldType::Date: return QDate::fromJulianDay(oColumn.Numbers[iRow]);
    case FieldType::Time: return QTime::fromMSecsSinceStartOfDay(int(oColumn.Numbers[iRow]));
    case FieldType::DateTime: return QDateTime::fromMSecsSinceEpoch(oColumn.Numbers[iRow]);
    case FieldType::Text: break;
    }
    return {};
}

void RecordTable::AppendNull(int iField)
{
    Column& oColumn = m_Columns[iField];
    oColumn.Nulls.push_back(true);
    switch (m_Fields.at(iField).Type) {
    // The filler value is never shown, since the null bit is tested first; it keeps later rows at
    // their right index.
    case FieldType::Text: oColumn.Texts.AppendNone(); break;
    case FieldType::Real: oColumn.Reals.push_back(0); break;
    default: oColumn.Numbers.push_back(0); break;
    }
}

void RecordTable::AppendNumber(int iField, qint64 lValue)
{
    Column& oColumn = m_Columns[iField];
    oColumn.Nulls.push_back(false);
    oColumn.Numbers.push_back(lValue);
}

void RecordTable::AppendReal(int iField, double dValue)
{
    Column& oColumn = m_Columns[iField];
    oColumn.Nulls.push_back(false);
    oColumn.Reals.push_back(dValue);
}

void RecordTable::AppendText(int iField, std::string_view sUtf8)
{
    Column& oColumn = m_Columns[iField];
    oColumn.Nulls.push_back(false);
    oColumn.Texts.Append(sUtf8);
}

void RecordTable::EndRow()
{
    // The deleted bit is added here and not per field, so an unfinished row has none to take back.
    m_Deleted.push_back(false);
    ++m_RowCount;
    ++m_Generation;
}

void RecordTable::DiscardUnfinishedRow()
{
    for (int i = 0; i < m_Fields.size(); ++i) {
        Column& oColumn = m_Columns[i];
        // Each append adds exactly one null bit, so a column still at the row count was not
        // reached. With 10 finished rows, a column of 11 bits loses its last value and one of 10
        // is left alone.
        if (int(oColumn.Nulls.size()) == m_RowCount)
            continue;
        oColumn.Nulls.pop_back();
        switch (m_Fields.at(i).Type) {
        case FieldType::Text: oColumn.Texts.PopRow(); break;
        case FieldType::Real: oColumn.Reals.pop_back(); break;
        default: oColumn.Numbers.pop_back(); break;
        }
    }
}

void RecordTable::EndAppending()
{
    for (Column& oColumn : m_Columns)
        oColumn.Texts.EndAppending();
}

void RecordTable::AppendRow(const std::vector<QVariant>& vValues)
{
    for (int i = 0; i < m_Fields.size(); ++i) {
        // Fields beyond the end of the list are stored as Null.
        const QVariant vValue = i < int(vValues.size()) ? vValues[i] : QVariant();
        if (!vValue.isValid() || IsNull(vValue)) {
            AppendNull(i);
            continue;
        }
        switch (m_Fields.at(i).Type) {
        case FieldType::Integer: AppendNumber(i, vValue.toLongLong()); break;
        case FieldType::Real: AppendReal(i, vValue.toDouble()); break;
        case FieldType::Date: AppendNumber(i, vValue.toDate().toJulianDay()); break;
        case FieldType::Time: AppendNumber(i, vValue.toTime().msecsSinceStartOfDay()); break;
        case FieldType::DateTime: AppendNumber(i, vValue.toDateTime().toMSecsSinceEpoch()); break;
        case FieldType::Text: AppendText(i, Utf8Of(vValue.toString().toUtf8())); break;
        }
    }
    EndRow();
}

void RecordTable::SetValueAt(int iRow, int iField, const QVariant& vValue)
{
    Column& oColumn = m_Columns[iField];
    const bool bNull = !vValue.isValid() || IsNull(vValue);
    oColumn.Nulls.Set(iRow, bNull);
    if (bNull) {
        // ValueAt recognises a Null text by its missing entry and not by the bit, so both must be
        // set. A number or real may keep its old value behind the bit.
        if (m_Fields.at(iField).Type == FieldType::Text)
            oColumn.Texts.SetNone(iRow);
        return;
    }
    switch (m_Fields.at(iField).Type) {
    case FieldType::Integer: oColumn.Numbers[iRow] = vValue.toLongLong(); break;
    case FieldType::Real: oColumn.Reals[iRow] = vValue.toDouble(); break;
    case FieldType::Date: oColumn.Numbers[iRow] = vValue.toDate().toJulianDay(); break;
    case FieldType::Time: oColumn.Numbers[iRow] = vValue.toTime().msecsSinceStartOfDay(); break;
    case FieldType::DateTime: oColumn.Numbers[iRow] = vValue.toDateTime().toMSecsSinceEpoch(); break;
    case FieldType::Text: oColumn.Texts.Set(iRow, Utf8Of(vValue.toString().toUtf8())); break;
    }
}

void RecordTable::MarkDeleted(int iRow)
{
    // The row keeps its place and still counts in RowCount, so row numbers held by the sets stay
    // valid.
    m_Deleted.Set(iRow, true);
    ++m_Generation;
}

// Works in two passes: rows first get the slot of their text, then the slot is swapped for its
// rank. For texts b, a, b the slots are 0, 1, 0 and the ranks 1, 0, 1. Each row may be listed only
// once, as a second swap would take its rank for a slot.
std::vector<int> RecordTable::TextRanks(int iField, const std::vector<int>& vRows) const
{
    // Texts repeat a lot (names, statuses, stock phrases) and repeated ones share an entry:
    // each entry the rows use gets its collation key and is ordered once, and the rows are
    // then sorted on plain numbers. Texts the collation calls equal rank alike.
    const Column& oColumn = m_Columns[iField];
    const TextColumn& oTexts = oColumn.Texts;
    std::vector<int> vSlotOf(oTexts.EntryCount(), -1);
    std::vector<std::uint32_t> vUsed;
    // Rows that are not listed keep -1, just as Null ones do.
    std::vector<int> vRanks(m_RowCount, -1);
    for (int iRow : vRows) {
        if (oColumn.Nulls[iRow])
            continue;
        const std::uint32_t iEntry = oTexts.EntryOf(iRow);
        if (vSlotOf[iEntry] < 0) {
            vSlotOf[iEntry] = int(vUsed.size());
            vUsed.push_back(iEntry);
        }
        vRanks[iRow] = vSlotOf[iEntry];
    }
    const QCollator& oCollator = TextCollation::Collator();
    std::vector<QCollatorSortKey> vKeys;
    vKeys.reserve(vUsed.size());
    for (const std::uint32_t iEntry : vUsed)
        vKeys.push_back(oCollator.sortKey(oTexts.Text(iEntry)));
    // Sorts slot numbers instead of the keys, so that each key stays at the index its slot names.
    std::vector<int> vOrder(vUsed.size());
    std::iota(vOrder.begin(), vOrder.end(), 0);
    std::sort(vOrder.begin(), vOrder.end(), [&](int a, int b) { return vKeys[a].compare(vKeys[b]) < 0; });
    std::vector<int> vRankOf(vUsed.size());
    for (size_t k = 0, iRank = 0; k < vOrder.size(); ++k) {
        // The rank rises only where the key changes: sorted keys x, x, y get 0, 0, 1, leaving no
        // gaps.
        if (k > 0 && vKeys[vOrder[k]].compare(vKeys[vOrder[k - 1]]) != 0)
            ++iRank;
        vRankOf[vOrder[k]] = int(iRank);
    }
    for (int iRow : vRows)
        if (vRanks[iRow] >= 0)
            vRanks[iRow] = vRankOf[vRanks[iRow]];
    return vRanks;
}

int RecordTable::Compare(int iRowA, int iRowB, int iField) const
{
    const Column& oColumn = m_Columns[iField];
    const bool bNullA = oColumn.Nulls[iRowA];
    const bool bNullB = oColumn.Nulls[iRowB];
    // Null against a value gives 0 - 1 = -1, a value against Null gives 1, and two Nulls give 0.
    if (bNullA || bNullB)
        return int(bNullB) - int(bNullA);
    switch (m_Fields.at(iField).Type) {
    case FieldType::Text:
        // Rows sharing an entry hold the same text, which saves the costly collation; different
        // entries can still compare as equal.
        return oColumn.Texts.EntryOf(iRowA) == oColumn.Texts.EntryOf(iRowB)
                   ? 0
                   : TextCollation::Collator().compare(TextAt(iRowA, iField), TextAt(iRowB, iField));
    case FieldType::Real: return ThreeWay(oColumn.Reals[iRowA], oColumn.Reals[iRowB]);
    // Dates, times and date-times are stored as numbers that grow with time, so comparing those
    // gives their order.
    default: return ThreeWay(oColumn.Numbers[iRowA], oColumn.Numbers[iRowB]);
    }
}
