#pragma once

#include "data/RecordSource.h"
#include "data/SqlDialect.h"

#include <QString>
#include <memory>

class OdbcConnection;

// A record source over one SELECT on an ODBC connection. Changes are written back to the
// table the SELECT reads, naming the row by its ID and, for optimistic locking, by the
// original values of the columns being changed.
class OdbcRecordSource : public RecordSource
{
public:
    OdbcRecordSource(std::shared_ptr<OdbcConnection> pConnection, SqlDialect oDialect, QString sSQL,
                     QVariantList vParams);

    void Load(RecordTable& oTable) override;
    QVariant Insert(const RecordTable& oTable, const QVector<int>& vFields, const QVariantList& vValues) override;
    void Update(const RecordTable& oTable, const QVariant& vKey, const QVector<Change>& vChanges) override;
    void Delete(const RecordTable& oTable, int iRow) override;
    SqlCommand RowCondition(const RecordTable& oTable, int iRow) const override;

    // The table named after FROM in a single-table SELECT; empty when there is none.
    static QString BaseTable(const QString& sSQL);

private:
    QString KeyField(const RecordTable& oTable) const;
    // "ID = ?" and, for optimistic locking, each given field's original value.
    SqlCommand KeyCondition(const RecordTable& oTable, const QVariant& vKey,
                            const QVector<QPair<int, QVariant>>& vOriginals) const;

    std::shared_ptr<OdbcConnection> m_Connection;
    SqlDialect m_Dialect;
    QString m_SQL;
    QVariantList m_Params;
    QString m_Table;
};
