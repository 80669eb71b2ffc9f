#pragma once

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

    // Deletes the row whose ID is vKey; throws RowNotLocated when it is gone.
    virtual void Delete(const RecordTable& oTable, const QVariant& vKey) = 0;
};
