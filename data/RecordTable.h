#pragma once

#include "data/ChunkedArray.h"
#include "data/Criteria.h"
#include "data/FieldValue.h"
#include "data/TextColumn.h"

#include <QHash>
#include <QVector>
#include <string_view>
#include <vector>

// The rows of a record set, shared by the set and its clones. Values are held by column in
// typed arrays (64-bit integers, reals, and texts as UTF-8 in one arena per column, repeated
// ones once), with Null as a bit: a task row keeps well under a hundred bytes, filters and
// sorts compare without building QVariants for numbers and dates, and QVariants and QStrings
// are made only when a value is asked for.
class RecordTable : public CriteriaFields
{
public:
    void Reset(QVector<FieldInfo> vFields);

    const QVector<FieldInfo>& Fields() const { return m_Fields; }
    int FieldIndex(const QString& sName) const override;
    FieldType TypeOf(int iField) const override { return m_Fields.at(iField).Type; }
    QVariant ValueAt(int iRow, int iField) const override;

    int RowCount() const { return m_RowCount; }
    bool IsDeleted(int iRow) const { return m_Deleted[iRow]; }
    bool IsNullAt(int iRow, int iField) const { return m_Columns[iField].Nulls[iRow]; }

    // Appending a row as the driver reads it: each field in turn, then EndRow. Dates are
    // Julian days, times milliseconds since midnight, date-times since the epoch.
    void AppendNull(int iField);
    void AppendNumber(int iField, qint64 lValue);
    void AppendReal(int iField, double dValue);
    void AppendText(int iField, std::string_view sUtf8);
    void EndRow();
    // Takes back the fields appended since the last EndRow (a read that failed mid-row).
    void DiscardUnfinishedRow();
    // No more rows are coming from the driver: lets go of what appending them needed.
    void EndAppending();

    // Appends a row of values (a saved new row).
    void AppendRow(const std::vector<QVariant>& vValues);
    // Stores a value already converted to the field's type.
    void SetValueAt(int iRow, int iField, const QVariant& vValue);
    void MarkDeleted(int iRow);

    // For sorting a text field in the user's collation (TextCollation): the rank of each given row's text
    // among the distinct texts of those rows, indexed by table row; -1 for Null.
    std::vector<int> TextRanks(int iField, const std::vector<int>& vRows) const;

    // Three-way comparison of two rows on one field; Null sorts before any value.
    int Compare(int iRowA, int iRowB, int iField) const;

    // Bumped whenever rows appear or go, so every set over the table can re-sync its view.
    quint64 Generation() const { return m_Generation; }

private:
    struct Column
    {
        ChunkedBits Nulls;
        ChunkedArray<qint64> Numbers; // integers, Julian days, milliseconds
        ChunkedArray<double> Reals;
        TextColumn Texts;
    };

    QString TextAt(int iRow, int iField) const;

    QVector<FieldInfo> m_Fields;
    QHash<QString, int> m_Index; // lower-case name -> field
    std::vector<Column> m_Columns;
    ChunkedBits m_Deleted;
    int m_RowCount = 0;
    quint64 m_Generation = 0;
};
