#pragma once

#include "data/FieldType.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <vector>

#include <sql.h>

class OdbcConnection;

// What the driver says of one result column.
struct OdbcColumn
{
    QString Name;
    SQLSMALLINT SqlType = SQL_UNKNOWN_TYPE;
    SQLULEN Size = 0;
    SQLSMALLINT Decimals = 0;
    FieldType Type = FieldType::Text;
    int MaxLength = 0; // characters a text column holds; 0 when unlimited (long text)
};

// One statement: executes SQL with bound parameters and reads its result a block of rows
// at a time into bound, typed buffers. Text travels as UTF-16 (SQL_C_WCHAR).
class OdbcStatement
{
public:
    explicit OdbcStatement(OdbcConnection& oConnection);
    ~OdbcStatement();
    OdbcStatement(const OdbcStatement&) = delete;
    OdbcStatement& operator=(const OdbcStatement&) = delete;

    // Parameters are QVariants; a Null (NullValue()) or invalid one is bound as SQL NULL.
    void Execute(const QString& sSQL, const QVariantList& vParams = {});
    qint64 RowsAffected() const;

    const QVector<OdbcColumn>& Columns() const { return m_Columns; }

    // Reads the next row of the result into vRow (one QVariant a column, Null for SQL NULL).
    bool NextRow(std::vector<QVariant>& vRow);

    static constexpr SQLULEN RowArraySize = 256;

private:
    struct BoundColumn;

    void DescribeColumns();
    void BindColumns();
    void BindBuffers();
    void SetRowArraySize(SQLULEN iRows);
    bool FetchBlock();
    QVariant CellValue(int iColumn, SQLULEN iRow);
    QString ReadWholeText(int iColumn, SQLULEN iRow);

    OdbcConnection& m_Connection;
    SQLHSTMT m_Stmt = SQL_NULL_HSTMT;
    QVector<OdbcColumn> m_Columns;
    std::vector<BoundColumn> m_Bound;
    std::vector<std::vector<char>> m_ParamBuffers;
    std::vector<SQLLEN> m_ParamIndicators;
    SQLULEN m_RowsFetched = 0;
    SQLULEN m_NextInBlock = 0;
    SQLLEN m_BlockStart = 1; // absolute number of the block's first row
    bool m_Done = true;
};
