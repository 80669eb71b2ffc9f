#pragma once

#include "data/SqlCommand.h"

#include <QVariant>
#include <QVector>
#include <memory>

class RecordTable;
class SqlDialect;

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

    // The same in steps: runs the query and gives oTable its columns, no rows yet; ReadRows
    // then reads up to cRows more rows into it at a time, false once the last is in (or the
    // read was ended otherwise: read to its end by a transaction, or failed). StopReading
    // lets go of the rest. One read at a time; Load and Start end the one before.
    virtual void StartReading(RecordTable& oTable) = 0;
    virtual bool ReadRows(int cRows) = 0;
    virtual void StopReading() = 0;

    // Reading only the rows a filter can match (RecordSet::Open with a filter). The engine
    // conditions are written for; nothing when the source takes none.
    virtual const SqlDialect* ConditionDialect() const = 0;
    // A source over the same query that reads only the rows that also meet oCondition (SQL,
    // no WHERE; empty text: every row), noted as narrowed for sFilter.
    virtual std::shared_ptr<RecordSource> Narrowed(const QString& sFilter, const SqlCommand& oCondition) const = 0;
    // The filter the rows are read for; empty when the source reads every row of its query.
    virtual QString NarrowedFor() const = 0;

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
