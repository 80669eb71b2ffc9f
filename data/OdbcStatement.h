#pragma once

#include "data/FieldType.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>
#include <string>
#include <string_view>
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
// at a time into bound, typed buffers, on a forward-only cursor, so that the driver holds
// only the rows of a block. Result text travels as UTF-8 (SQL_C_CHAR), the form the table
// keeps it in; a value too long for its buffer is then read whole on its own. From SQLite
// dates travel as text too, and are read here.
class OdbcStatement
{
public:
    explicit OdbcStatement(OdbcConnection& oConnection);
    ~OdbcStatement();
    OdbcStatement(const OdbcStatement&) = delete;
    OdbcStatement& operator=(const OdbcStatement&) = delete;

    // Parameters are QVariants; a Null (NullValue()) or invalid one is bound as SQL NULL.
    void Execute(const QString& sSQL, const QVariantList& vParams = {});
    // A statement run many times is prepared once, then executed with each set of values.
    void Prepare(const QString& sSQL);
    void ExecutePrepared(const QVariantList& vParams);
    qint64 RowsAffected() const;

    const QVector<OdbcColumn>& Columns() const { return m_Columns; }

    // Reads the next row of the result into vRow (one QVariant a column, Null for SQL NULL).
    bool NextRow(std::vector<QVariant>& vRow);

    // Reads the next block of rows: how many it holds, 0 after the last. Its values are then
    // read with the accessors below, by column and by row within the block.
    int FetchBlock();
    bool IsNull(int iColumn, int iRow) const;
    // Integers; dates as Julian days, times as milliseconds since midnight, date-times as
    // milliseconds since the epoch.
    qint64 NumberAt(int iColumn, int iRow);
    double RealAt(int iColumn, int iRow) const;
    // The whole text, as UTF-8; valid until the next call.
    std::string_view TextAt(int iColumn, int iRow);

    static constexpr SQLULEN RowArraySize = 256;

private:
    struct BoundColumn;

    void Reset();
    void BindParams(const QVariantList& vParams);
    void Finish(SQLRETURN rc);
    void DescribeColumns();
    void BindColumns();
    void BindBuffers();
    void SetRowArraySize(SQLULEN iRows);
    const char* Cell(int iColumn, int iRow) const;
    QVariant CellValue(int iColumn, int iRow);
    // Makes row iRow of the block the one SQLGetData reads.
    void PositionOn(int iRow);
    std::string_view ReadWholeText(int iColumn, int iRow);
    // Dates read as text (m_bDatesAsText), as Julian days in their cells.
    void ReadTextDates();
    std::optional<qint64> DateFromDriver(int iColumn, int iRow);

    OdbcConnection& m_Connection;
    SQLHSTMT m_Stmt = SQL_NULL_HSTMT;
    QVector<OdbcColumn> m_Columns;
    std::vector<BoundColumn> m_Bound;
    std::vector<std::vector<char>> m_ParamBuffers;
    std::vector<SQLLEN> m_ParamIndicators;
    SQLULEN m_BlockRows = RowArraySize; // rows a fetch reads
    bool m_bDatesAsText = false;
    SQLULEN m_RowsFetched = 0;
    SQLULEN m_NextInBlock = 0;
    bool m_Done = true;
    bool m_bPrepared = false;
    std::string m_WholeText;
};
