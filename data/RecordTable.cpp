#include "data/RecordTable.h"

#include "data/NullValue.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <numeric>

namespace {

// Short, repeated texts (names, statuses) are worth sharing; long unique ones are not.
constexpr int kInternWidth = 64;
constexpr int kInternEntries = 20000;

// One letter case for comparing without regard to case; ASCII, the usual text, is done here.
QString FoldCase(const QString& sText)
{
    QString sFolded(sText.size(), Qt::Uninitialized);
    const QChar* pIn = sText.constData();
    QChar* pOut = sFolded.data();
    for (qsizetype i = 0; i < sText.size(); ++i) {
        const char16_t c = pIn[i].unicode();
        if (c >= 0x80)
            return sText.toCaseFolded();
        pOut[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
    }
    return sFolded;
}

template <typename T>
int ThreeWay(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

}

void RecordTable::Reset(QVector<FieldInfo> vFields)
{
    m_Fields = std::move(vFields);
    m_Index.clear();
    for (int i = 0; i < m_Fields.size(); ++i)
        m_Index.insert(m_Fields.at(i).Name.toLower(), i);
    m_Columns.assign(m_Fields.size(), Column());
    m_Deleted.clear();
    m_RowCount = 0;
    ++m_Generation;
}

int RecordTable::FieldIndex(const QString& sName) const
{
    return m_Index.value(sName.trimmed().toLower(), -1);
}

QVariant RecordTable::ValueAt(int iRow, int iField) const
{
    const Column& oColumn = m_Columns[iField];
    if (oColumn.Nulls[iRow])
        return NullValue();
    switch (m_Fields.at(iField).Type) {
    case FieldType::Integer: return QVariant::fromValue<qint64>(oColumn.Numbers[iRow]);
    case FieldType::Real: return oColumn.Reals[iRow];
    case FieldType::Date: return QDate::fromJulianDay(oColumn.Numbers[iRow]);
    case FieldType::Time: return QTime::fromMSecsSinceStartOfDay(int(oColumn.Numbers[iRow]));
    case FieldType::DateTime: return QDateTime::fromMSecsSinceEpoch(oColumn.Numbers[iRow]);
    case FieldType::Text: break;
    }
    return oColumn.Texts[iRow];
}

void RecordTable::AppendRow(const std::vector<QVariant>& vValues)
{
    const int iRow = m_RowCount++;
    for (int i = 0; i < m_Fields.size(); ++i) {
        Column& oColumn = m_Columns[i];
        oColumn.Nulls.push_back(true);
        switch (m_Fields.at(i).Type) {
        case FieldType::Text: oColumn.Texts.emplace_back(); break;
        case FieldType::Real: oColumn.Reals.push_back(0); break;
        default: oColumn.Numbers.push_back(0); break;
        }
        if (i < int(vValues.size()))
            Store(i, iRow, vValues[i]);
    }
    m_Deleted.push_back(false);
    ++m_Generation;
}

void RecordTable::SetValueAt(int iRow, int iField, const QVariant& vValue)
{
    Store(iField, iRow, vValue);
}

void RecordTable::MarkDeleted(int iRow)
{
    m_Deleted[iRow] = true;
    ++m_Generation;
}

void RecordTable::Store(int iField, int iRow, const QVariant& vValue)
{
    Column& oColumn = m_Columns[iField];
    const bool bNull = !vValue.isValid() || IsNull(vValue);
    oColumn.Nulls[iRow] = bNull;
    if (bNull)
        return;
    switch (m_Fields.at(iField).Type) {
    case FieldType::Integer: oColumn.Numbers[iRow] = vValue.toLongLong(); break;
    case FieldType::Real: oColumn.Reals[iRow] = vValue.toDouble(); break;
    case FieldType::Date: oColumn.Numbers[iRow] = vValue.toDate().toJulianDay(); break;
    case FieldType::Time: oColumn.Numbers[iRow] = vValue.toTime().msecsSinceStartOfDay(); break;
    case FieldType::DateTime: oColumn.Numbers[iRow] = vValue.toDateTime().toMSecsSinceEpoch(); break;
    case FieldType::Text: oColumn.Texts[iRow] = Intern(oColumn, m_Fields.at(iField), vValue.toString()); break;
    }
}

QString RecordTable::Intern(Column& oColumn, const FieldInfo& oField, const QString& sText)
{
    if (oField.MaxLength <= 0 || oField.MaxLength > kInternWidth)
        return sText;
    const auto it = oColumn.Interned.constFind(sText);
    if (it != oColumn.Interned.constEnd())
        return it.value();
    if (oColumn.Interned.size() < kInternEntries)
        oColumn.Interned.insert(sText, sText);
    return sText;
}

std::vector<int> RecordTable::TextRanks(int iField, const std::vector<int>& vRows) const
{
    // Texts repeat a lot (names, statuses, stock phrases): each distinct one is folded and
    // ordered once, and the rows are then sorted on plain numbers.
    const Column& oColumn = m_Columns[iField];
    QHash<QString, int> vIndex;
    std::vector<const QString*> vDistinct;
    std::vector<int> vRanks(m_RowCount, -1);
    for (int iRow : vRows) {
        if (oColumn.Nulls[iRow])
            continue;
        const QString& sText = oColumn.Texts[iRow];
        auto it = vIndex.constFind(sText);
        if (it == vIndex.constEnd()) {
            it = vIndex.insert(sText, int(vDistinct.size()));
            vDistinct.push_back(&sText);
        }
        vRanks[iRow] = it.value();
    }
    std::vector<QString> vFolded(vDistinct.size());
    for (size_t i = 0; i < vDistinct.size(); ++i)
        vFolded[i] = FoldCase(*vDistinct[i]);
    std::vector<int> vOrder(vDistinct.size());
    std::iota(vOrder.begin(), vOrder.end(), 0);
    std::sort(vOrder.begin(), vOrder.end(), [&](int a, int b) { return vFolded[a] < vFolded[b]; });
    std::vector<int> vRankOf(vDistinct.size());
    for (size_t k = 0, iRank = 0; k < vOrder.size(); ++k) {
        if (k > 0 && vFolded[vOrder[k]] != vFolded[vOrder[k - 1]])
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
    if (bNullA || bNullB)
        return int(bNullB) - int(bNullA);
    switch (m_Fields.at(iField).Type) {
    case FieldType::Text: return oColumn.Texts[iRowA].compare(oColumn.Texts[iRowB], Qt::CaseInsensitive);
    case FieldType::Real: return ThreeWay(oColumn.Reals[iRowA], oColumn.Reals[iRowB]);
    default: return ThreeWay(oColumn.Numbers[iRowA], oColumn.Numbers[iRowB]);
    }
}
