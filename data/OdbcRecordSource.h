#pragma once

#include "data/OdbcConnection.h"
#include "data/RecordSource.h"
#include "data/SqlDialect.h"

#include <QString>
#include <memory>

class OdbcStatement;

// A record source over one SELECT on an ODBC connection. Changes are written back to the
// table the SELECT reads, naming the row by its ID and, for optimistic locking, by the
// original values of the columns being changed. Rows are read block by block straight into
// the table's columns, no QVariant on the way.
class OdbcRecordSource : public RecordSource, private OdbcConnection::PendingRead
{
public:
    OdbcRecordSource(std::shared_ptr<OdbcConnection> pConnection, SqlDialect oDialect, QString sSQL,
                     QVariantList vParams);
    ~OdbcRecordSource() override;

    void Load(RecordTable& oTable) override;
    void StartReading(RecordTable& oTable) override;
    bool ReadRows(int cRows) override;
    void StopReading() override;
    QVariant Insert(const RecordTable& oTable, const QVector<int>& vFields, const QVariantList& vValues) override;
    void Update(const RecordTable& oTable, const QVariant& vKey, const QVector<Change>& vChanges) override;
    void Delete(const RecordTable& oTable, int iRow) override;
    SqlCommand RowCondition(const RecordTable& oTable, int iRow) const override;

    const SqlDialect* ConditionDialect() const override;
    std::shared_ptr<RecordSource> Narrowed(const QString& sFilter, const SqlCommand& oCondition) const override;
    QString NarrowedFor() const override { return m_NarrowedFor; }
    // Every write this source makes counts one up in *pWrites.
    void CountWritesIn(std::shared_ptr<quint64> pWrites) { m_Writes = std::move(pWrites); }

    // The table named after FROM in a single-table SELECT; empty when there is none.
    static QString BaseTable(const QString& sSQL);
    // sSQL without its closing ORDER BY, and the fields that follow ORDER BY (empty: none).
    static std::pair<QString, QString> SplitOrderBy(const QString& sSQL);

private:
    void ReadToEnd() override;
    // Rows [iFirst, iEnd) of the block fetched last, appended to the table being read.
    void AppendRows(int iFirst, int iEnd);
    QString KeyField(const RecordTable& oTable) const;
    // "ID = ?" and, for optimistic locking, each given field's original value.
    SqlCommand KeyCondition(const RecordTable& oTable, const QVariant& vKey,
                            const QVector<QPair<int, QVariant>>& vOriginals) const;

    void NoteWrite() const;

    std::shared_ptr<OdbcConnection> m_Connection;
    SqlDialect m_Dialect;
    QString m_SQL;
    QVariantList m_Params;
    QString m_Table;
    // The query as given, before a condition narrowed it, and the filter it was narrowed for.
    QString m_BaseSQL;
    QVariantList m_BaseParams;
    QString m_NarrowedFor;
    std::shared_ptr<quint64> m_Writes;
    std::unique_ptr<OdbcStatement> m_Reading;
    RecordTable* m_ReadingInto = nullptr;
    int m_BlockRows = 0; // rows of the block fetched last
    int m_NextInBlock = 0;
};
