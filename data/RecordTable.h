#pragma once

#include "data/Criteria.h"
#include "data/FieldValue.h"

#include <QHash>
#include <QVector>
#include <vector>

// The rows of a record set, shared by the set and its clones. Values are held by column in
// typed arrays (text, 64-bit integers, reals), which keeps 100,000 task rows small and lets
// filters and sorts compare without building QVariants for numbers and dates.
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

    // Appends a row of values as the driver read them (or as a saved new row holds them).
    void AppendRow(const std::vector<QVariant>& vValues);
    // Stores a value already converted to the field's type.
    void SetValueAt(int iRow, int iField, const QVariant& vValue);
    void MarkDeleted(int iRow);

    // For sorting a text field without regard to case: the rank of each given row's text
    // among the distinct texts of those rows, indexed by table row; -1 for Null.
    std::vector<int> TextRanks(int iField, const std::vector<int>& vRows) const;

    // Three-way comparison of two rows on one field; Null sorts before any value.
    int Compare(int iRowA, int iRowB, int iField) const;

    // Bumped whenever rows appear or go, so every set over the table can re-sync its view.
    quint64 Generation() const { return m_Generation; }

private:
    struct Column
    {
        std::vector<QString> Texts;
        std::vector<qint64> Numbers; // integers, Julian days, milliseconds
        std::vector<double> Reals;
        std::vector<bool> Nulls;
        QHash<QString, QString> Interned; // repeated short texts share one copy
    };

    void Store(int iField, int iRow, const QVariant& vValue);
    static QString Intern(Column& oColumn, const FieldInfo& oField, const QString& sText);

    QVector<FieldInfo> m_Fields;
    QHash<QString, int> m_Index; // lower-case name -> field
    std::vector<Column> m_Columns;
    std::vector<bool> m_Deleted;
    int m_RowCount = 0;
    quint64 m_Generation = 0;
};
