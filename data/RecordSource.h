#pragma once

#include "data/SqlCommand.h"

#include <QVariant>
#include <QVector>

class RecordTable;

// Where a record set's rows come from and where its changes go.
class RecordSource
{
public:
    // One changed column of a saved row: what it held when read, and what it holds now.
    struct Change
    {
        int Field;
        QVariant Original;
        QVariant Value;
    };

    virtual ~RecordSource() = default;

    // Runs the query (again) and fills oTable with its columns and rows.
    virtual void Load(RecordTable& oTable) = 0;

    // Adds a row with these fields set; returns the row's ID as the database numbered it.
    virtual QVariant Insert(const RecordTable& oTable, const QVector<int>& vFields, const QVariantList& vValues) = 0;

    // Saves changed columns of the row whose ID is vKey, provided they still hold their
    // original values; throws AppError RowNotLocated when no row matches.
    virtual void Update(const RecordTable& oTable, const QVariant& vKey, const QVector<Change>& vChanges) = 0;

    // Deletes row iRow of oTable, provided it still holds the values read; throws
    // RowNotLocated when it has changed or gone.
    virtual void Delete(const RecordTable& oTable, int iRow) = 0;

    // The condition (SQL, no WHERE) that names row iRow of oTable as Delete does: by its ID
    // and every value read, so that a row changed or deleted elsewhere matches nothing.
    virtual SqlCommand RowCondition(const RecordTable& oTable, int iRow) const = 0;
};
