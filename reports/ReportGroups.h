#pragma once

#include <QList>
#include <QVariant>

#include <vector>

// The groups of a report's rows. Build sorts the rows into their groups (stable, so rows keep
// their order inside a group) and finds where every group starts and ends, in one pass over
// the sorted rows; every question after that is answered without looking at a value again.
class ReportGroups
{
public:
    // aKeys: the position in a row of each group level's field, outermost first (-1: none).
    void Build(QList<QVariantList>& aRows, const QList<qsizetype>& aKeys);

    int Levels() const { return int(m_Levels.size()); }
    // First row of iRow's group at iLevel, and one past its last row.
    int Start(int iRow, int iLevel) const;
    int End(int iRow, int iLevel) const;
    int Count(int iRow, int iLevel) const { return End(iRow, iLevel) - Start(iRow, iLevel); }
    // Whether two rows share their groups down to iLevel.
    bool Same(int iRowA, int iRowB, int iLevel) const;
    // The outermost level whose group starts at iRow; Levels() when none does.
    int FirstStartingLevel(int iRow) const;

    // Orders group keys the way people expect: empty first, dates by date, numbers by number,
    // text without regard to case.
    static int CompareKeys(const QVariant& a, const QVariant& b);

private:
    struct Level
    {
        std::vector<int> aGroupOf; // row -> group number
        std::vector<int> aStarts;  // group number -> first row; one more entry: the row count
    };

    static std::vector<int> Ranks(const QList<QVariantList>& aRows, qsizetype iKey);

    std::vector<Level> m_Levels;
};
