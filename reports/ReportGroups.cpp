/*
 * Sorts report rows by their group keys and records where each group begins, for several nested
 * levels. Build turns the keys of each level into integer ranks through Ranks and CompareKeys,
 * reorders the rows by those ranks and notes the group starts. The query methods then answer from
 * these notes alone, so their row numbers refer to the order Build left and hold only while the
 * rows keep it.
 */
#include "reports/ReportGroups.h"

#include "data/NullValue.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QTime>

#include <algorithm>
#include <numeric>

// Invalid, null and empty values are equal to each other and sort before everything else: with
// only a empty, the result is 0 - 1 = -1.
int ReportGroups::CompareKeys(const QVariant& a, const QVariant& b)
{
    const bool bNullA = !a.isValid() || IsNull(a) || a.toString().isEmpty();
    const bool bNullB = !b.isValid() || IsNull(b) || b.toString().isEmpty();
    if (bNullA || bNullB)
        return int(bNullB) - int(bNullA);
    // Two dates, times or numbers of the same type compare by value, so 9 comes before 10.
    // Everything else compares as text without regard to case, where "10" would come before "9".
    const int idA = a.metaType().id();
    if (idA == b.metaType().id()) {
        if (idA == QMetaType::QDate)
            return a.toDate() < b.toDate() ? -1 : (b.toDate() < a.toDate() ? 1 : 0);
        if (idA == QMetaType::QTime)
            return a.toTime() < b.toTime() ? -1 : (b.toTime() < a.toTime() ? 1 : 0);
        if (idA == QMetaType::QDateTime)
            return a.toDateTime() < b.toDateTime() ? -1 : (b.toDateTime() < a.toDateTime() ? 1 : 0);
        if (idA == QMetaType::Int || idA == QMetaType::LongLong || idA == QMetaType::Double)
            return a.toDouble() < b.toDouble() ? -1 : (b.toDouble() < a.toDouble() ? 1 : 0);
    }
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

// Each row's place among the distinct keys of one level, keys that compare equal sharing
// one: sorting and grouping then compare numbers, and each distinct key is compared only
// with the others.
std::vector<int> ReportGroups::Ranks(const QList<QVariantList>& aRows, qsizetype iKey)
{
    // Holds the index of each row's distinct key until the last loop turns it into a rank. A
    // negative iKey leaves every row at 0, so that level forms a single group and does not affect
    // the order.
    std::vector<int> aDistinctOf(size_t(aRows.size()), 0);
    if (iKey < 0)
        return aDistinctOf;
    QList<QVariant> aDistinct;
    QHash<int, QHash<QString, int>> mapSeen; // type -> text -> distinct key
    for (qsizetype i = 0; i < aRows.size(); ++i) {
        const QVariant& v = aRows.at(i).at(iKey);
        const int iType = v.isValid() && !IsNull(v) ? v.metaType().id() : QMetaType::UnknownType;
        QHash<QString, int>& mapOfType = mapSeen[iType];
        const QString sKey = iType == QMetaType::UnknownType ? QString() : v.toString();
        auto it = mapOfType.constFind(sKey);
        // The text is matched exactly here, so "Oslo" and "oslo" become two entries; they get the
        // same rank further down.
        if (it == mapOfType.cend()) {
            it = mapOfType.insert(sKey, int(aDistinct.size()));
            aDistinct << v;
        }
        aDistinctOf[size_t(i)] = *it;
    }
    std::vector<int> aOrder(static_cast<size_t>(aDistinct.size()));
    std::iota(aOrder.begin(), aOrder.end(), 0);
    std::stable_sort(aOrder.begin(), aOrder.end(),
                     [&](int a, int b) { return CompareKeys(aDistinct.at(a), aDistinct.at(b)) < 0; });
    // The smallest key keeps rank 0, and the rank rises only where neighbours in sorted order
    // differ: "Bergen", "Oslo", "oslo", "Paris" give 0, 1, 1, 2.
    std::vector<int> aRankOf(aOrder.size(), 0);
    for (size_t i = 1; i < aOrder.size(); ++i)
        aRankOf[size_t(aOrder[i])] = aRankOf[size_t(aOrder[i - 1])]
                                     + (CompareKeys(aDistinct.at(aOrder[i - 1]), aDistinct.at(aOrder[i])) != 0);
    for (int& iRank : aDistinctOf)
        iRank = aRankOf[size_t(iRank)];
    return aDistinctOf;
}

void ReportGroups::Build(QList<QVariantList>& aRows, const QList<qsizetype>& aKeys)
{
    m_Levels.assign(size_t(aKeys.size()), Level());
    if (aKeys.isEmpty())
        return;
    const int cRows = int(aRows.size());
    std::vector<std::vector<int>> aRanks;
    for (qsizetype iKey : aKeys)
        aRanks.push_back(Ranks(aRows, iKey));
    // The outermost level at which two rows differ; Levels() when they share every group.
    const auto FirstDifference = [&](int a, int b) {
        int iLevel = 0;
        while (iLevel < Levels() && aRanks[size_t(iLevel)][size_t(a)] == aRanks[size_t(iLevel)][size_t(b)])
            ++iLevel;
        return iLevel;
    };
    std::vector<int> aOrder(static_cast<size_t>(cRows));
    std::iota(aOrder.begin(), aOrder.end(), 0);
    // Stable, so rows keep the record set's order inside their group.
    std::stable_sort(aOrder.begin(), aOrder.end(), [&](int a, int b) {
        // The outermost level that differs decides alone, so inner keys order rows only within the
        // same outer group.
        const int iLevel = FirstDifference(a, b);
        return iLevel < Levels() && aRanks[size_t(iLevel)][size_t(a)] < aRanks[size_t(iLevel)][size_t(b)];
    });
    QList<QVariantList> aSorted;
    aSorted.reserve(cRows);
    for (int i : aOrder)
        aSorted << std::move(aRows[i]);
    aRows = std::move(aSorted);

    for (Level& o : m_Levels)
        o.aGroupOf.resize(size_t(cRows));
    // A new group at one level also starts new groups at all levels inside it. Rows with the keys
    // (A,1), (A,2), (B,2) start groups at 0 and 2 on the outer level and at 0, 1 and 2 on the
    // inner one, although the last two rows share the inner key.
    for (int iRow = 0; iRow < cRows; ++iRow) {
        const int iFirstNew = iRow == 0 ? 0 : FirstDifference(aOrder[size_t(iRow - 1)], aOrder[size_t(iRow)]);
        for (int iLevel = 0; iLevel < Levels(); ++iLevel) {
            Level& o = m_Levels[size_t(iLevel)];
            if (iLevel >= iFirstNew)
                o.aStarts.push_back(iRow);
            o.aGroupOf[size_t(iRow)] = int(o.aStarts.size()) - 1;
        }
    }
    // The row count closes each list, so End can read the next start for the last group too.
    for (Level& o : m_Levels)
        o.aStarts.push_back(cRows);
}

int ReportGroups::Start(int iRow, int iLevel) const
{
    const Level& o = m_Levels.at(size_t(iLevel));
    return o.aStarts.at(size_t(o.aGroupOf.at(size_t(iRow))));
}

// Gives the row after the group's last one; in a group covering rows 0 and 1 it is 2.
int ReportGroups::End(int iRow, int iLevel) const
{
    const Level& o = m_Levels.at(size_t(iLevel));
    return o.aStarts.at(size_t(o.aGroupOf.at(size_t(iRow))) + 1);
}

bool ReportGroups::Same(int iRowA, int iRowB, int iLevel) const
{
    // Groups nest: the same group at iLevel is the same group at every level above it.
    const Level& o = m_Levels.at(size_t(iLevel));
    return o.aGroupOf.at(size_t(iRowA)) == o.aGroupOf.at(size_t(iRowB));
}

// Gives the outermost level whose group begins at this row; the levels inside it begin there as
// well. Levels() means that the row continues every group.
int ReportGroups::FirstStartingLevel(int iRow) const
{
    int iLevel = 0;
    while (iLevel < Levels() && Start(iRow, iLevel) != iRow)
        ++iLevel;
    return iLevel;
}
