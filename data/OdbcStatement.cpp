/*
 * Runs SQL through ODBC and turns its result into typed values, a block of rows at a time. Execute
 * and ExecutePrepared both go through Reset, BindParams, the driver call and Finish, which
 * describes the columns and binds buffers when there is a result. FetchBlock lets the driver fill
 * those buffers, and NextRow or the accessors read cells out of them. The driver keeps the
 * addresses of parameter and column buffers between calls, so these must stay put until Reset has
 * unbound them. Text longer than its cell, and SQLite dates in an unexpected form, are fetched
 * again with SQLGetData from the current block.
 */
#include "data/OdbcStatement.h"

#include "data/NullValue.h"
#include "data/OdbcConnection.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <cstring>
#include <optional>

#include <sqlext.h>

namespace {

// Text columns wider than this count as long text.
constexpr SQLULEN kWideTextLimit = 1024;
// A text column's buffer holds at most this many bytes a row. Drivers fill all of it for
// every row they read (the SQLite driver pads it out with strncpy), so it is kept to what
// most values need; the few longer ones are read whole on their own.
constexpr SQLLEN kTextBufferBytes = 256;
// UTF-8 takes at most this many bytes a character.
constexpr SQLLEN kUtf8Bytes = 4;
// SQLite keeps dates as text, which its driver parses for every date it reads: they are
// read as that text instead, "yyyy-mm-dd" here and any other form by the driver after all
// (DateFromDriver). psqlODBC would parse and print them again for text: it gives them typed.
constexpr SQLLEN kDateBytes = 32;

// The Julian day of "yyyy-mm-dd" (a time of midnight may follow); nothing for other text.
std::optional<qint64> IsoDay(std::string_view sText)
{
    // Reads a fixed run of ASCII digits, so signs and blanks are refused. It does not check the
    // length itself: the size test below must come before it is called.
    const auto Digits = [&](std::size_t iFrom, std::size_t cDigits, int& iValue) {
        iValue = 0;
        for (std::size_t i = iFrom; i < iFrom + cDigits; ++i) {
            if (sText[i] < '0' || sText[i] > '9')
                return false;
            iValue = iValue * 10 + (sText[i] - '0');
        }
        return true;
    };
    // Ten characters are a plain date, nineteen a date with a time. A time other than midnight is
    // not cut off here but left for the driver to judge.
    const bool bMidnight = sText.size() == 19 && sText.substr(10) == " 00:00:00";
    if ((sText.size() != 10 && !bMidnight) || sText[4] != '-' || sText[7] != '-')
        return std::nullopt;
    int iYear = 0, iMonth = 0, iDay = 0;
    if (!Digits(0, 4, iYear) || !Digits(5, 2, iMonth) || !Digits(8, 2, iDay))
        return std::nullopt;
    // Digits alone do not make a date: "2023-02-29" gets this far and is refused as invalid, while
    // "2024-03-05" gives day 2460375.
    const QDate dDate(iYear, iMonth, iDay);
    if (!dDate.isValid())
        return std::nullopt;
    return dDate.toJulianDay();
}

bool IsLongText(SQLSMALLINT iType)
{
    return iType == SQL_LONGVARCHAR || iType == SQL_WLONGVARCHAR;
}

// Maps the driver's SQL type to the type the buffers and accessors work with. A NUMERIC with no
// decimals counts as an integer, so NUMERIC(10,0) is read as a 64-bit number and NUMERIC(10,2) as
// a double. Types not listed come as text.
FieldType TypeOf(SQLSMALLINT iType, SQLSMALLINT iDecimals)
{
    switch (iType) {
    case SQL_TINYINT: case SQL_SMALLINT: case SQL_INTEGER: case SQL_BIGINT: case SQL_BIT:
        return FieldType::Integer;
    case SQL_NUMERIC: case SQL_DECIMAL:
        return iDecimals == 0 ? FieldType::Integer : FieldType::Real;
    case SQL_REAL: case SQL_FLOAT: case SQL_DOUBLE:
        return FieldType::Real;
    case SQL_TYPE_DATE: case SQL_DATE:
        return FieldType::Date;
    case SQL_TYPE_TIME: case SQL_TIME:
        return FieldType::Time;
    case SQL_TYPE_TIMESTAMP: case SQL_TIMESTAMP:
        return FieldType::DateTime;
    default:
        return FieldType::Text;
    }
}

// The C type asked of the driver for a column. It must agree with FixedSizeOf, which sizes the
// cell, and with NumberAt and RealAt, which copy the same structure out again.
SQLSMALLINT CTypeOf(FieldType eType, bool bDatesAsText)
{
    switch (eType) {
    case FieldType::Integer: return SQL_C_SBIGINT;
    case FieldType::Real: return SQL_C_DOUBLE;
    case FieldType::Date: return bDatesAsText ? SQL_C_CHAR : SQL_C_TYPE_DATE;
    case FieldType::Time: return SQL_C_TYPE_TIME;
    case FieldType::DateTime: return SQL_C_TYPE_TIMESTAMP;
    case FieldType::Text: break;
    }
    return SQL_C_CHAR;
}

// Bytes of one cell for the fixed-size types. Text gives 0 because BindColumns works out its width
// from the column. A date read as text gets room for the text, which is also enough for the qint64
// that ReadTextDates later puts in its place.
SQLLEN FixedSizeOf(FieldType eType, bool bDatesAsText)
{
    switch (eType) {
    case FieldType::Integer: return sizeof(SQLBIGINT);
    case FieldType::Real: return sizeof(double);
    case FieldType::Date: return bDatesAsText ? kDateBytes : SQLLEN(sizeof(SQL_DATE_STRUCT));
    case FieldType::Time: return sizeof(SQL_TIME_STRUCT);
    case FieldType::DateTime: return sizeof(SQL_TIMESTAMP_STRUCT);
    case FieldType::Text: break;
    }
    return 0;
}

// Copies a value's raw bytes, so T must be trivially copyable. The copy lets a parameter outlive
// the local structure it was built in, as the driver reads it only at execution.
template <typename T>
std::vector<char> BytesOf(const T& oValue)
{
    std::vector<char> vBytes(sizeof(T));
    std::memcpy(vBytes.data(), &oValue, sizeof(T));
    return vBytes;
}

}

// The memory the driver fills for one column. Buffer holds one cell of ElementBytes for each row
// of a block, end to end. The indicator of the same row gives the value's length in bytes, or a
// negative mark such as SQL_NULL_DATA or SQL_NO_TOTAL.
struct OdbcStatement::BoundColumn
{
    SQLSMALLINT CType = SQL_C_CHAR;
    SQLLEN ElementBytes = 0;
    std::vector<char> Buffer;
    std::vector<SQLLEN> Indicators;
};

OdbcStatement::OdbcStatement(OdbcConnection& oConnection) : m_Connection(oConnection)
{
    // Errors are asked of the connection handle, since there is no statement handle to ask if the
    // allocation fails. The statement is counted only after that check, and the destructor takes
    // it off again.
    m_Connection.Check(SQLAllocHandle(SQL_HANDLE_STMT, m_Connection.Handle(), &m_Stmt), SQL_HANDLE_DBC,
                       m_Connection.Handle());
    ++m_Connection.m_Statements;
    // SQLite's statements wait only for locks, as its connection's Call does.
    const std::optional<ConnectionSettings>& oSettings = m_Connection.m_Settings;
    if (oSettings && !oSettings->IsSQLite() && oSettings->QueryTimeout() > 0)
        SQLSetStmtAttr(m_Stmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(oSettings->QueryTimeout())),
                       0);
}

// Uses the connection to keep its count of statements, so a statement must be destroyed before its
// connection.
OdbcStatement::~OdbcStatement()
{
    SQLFreeHandle(SQL_HANDLE_STMT, m_Stmt);
    --m_Connection.m_Statements;
}

void OdbcStatement::Execute(const QString& sSQL, const QVariantList& vParams)
{
    Reset();
    // Direct execution replaces whatever was prepared on this handle, so Prepare has to be called
    // again before the next ExecutePrepared.
    m_bPrepared = false;
    BindParams(vParams);
    // Forward only: the drivers then read step by step (SQLite) or through a server cursor a
    // block at a time (PostgreSQL), instead of holding the whole result.
    SQLSetStmtAttr(m_Stmt, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_FORWARD_ONLY), 0);
    QByteArray vSQL = sSQL.toUtf8();
    Finish(m_Connection.Call(
        [&] { return SQLExecDirect(m_Stmt, reinterpret_cast<SQLCHAR*>(vSQL.data()), SQL_NTS); }, SQL_HANDLE_STMT,
        m_Stmt));
}

void OdbcStatement::Prepare(const QString& sSQL)
{
    Reset();
    // Set before SQLPrepare, because ODBC does not let the cursor type change on a prepared
    // statement.
    SQLSetStmtAttr(m_Stmt, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_FORWARD_ONLY), 0);
    QByteArray vSQL = sSQL.toUtf8();
    m_Connection.Check(SQLPrepare(m_Stmt, reinterpret_cast<SQLCHAR*>(vSQL.data()), SQL_NTS), SQL_HANDLE_STMT, m_Stmt);
    m_bPrepared = true;
}

void OdbcStatement::ExecutePrepared(const QVariantList& vParams)
{
    Q_ASSERT(m_bPrepared);
    // Closes the result of the previous run and lets go of its parameters; the prepared SQL itself
    // survives, so this can be called again and again with new values.
    Reset();
    BindParams(vParams);
    Finish(m_Connection.Call([&] { return SQLExecute(m_Stmt); }, SQL_HANDLE_STMT, m_Stmt));
}

// Takes the statement back to having no result. The driver is told to forget the buffers before
// m_Bound frees them; the other way round it would hold dangling pointers. With m_Done set, a
// fetch before the next result is bound returns 0 without calling the driver.
void OdbcStatement::Reset()
{
    SQLFreeStmt(m_Stmt, SQL_CLOSE);
    SQLFreeStmt(m_Stmt, SQL_UNBIND);
    SQLFreeStmt(m_Stmt, SQL_RESET_PARAMS);
    m_Columns.clear();
    m_Bound.clear();
    m_Done = true;
    m_RowsFetched = 0;
    m_NextInBlock = 0;
}

void OdbcStatement::Finish(SQLRETURN rc)
{
    // SQL_NO_DATA is no error here: ODBC returns it for an UPDATE or DELETE that matched no rows.
    if (rc != SQL_NO_DATA)
        m_Connection.Check(rc, SQL_HANDLE_STMT, m_Stmt);
    DescribeColumns();
    // A statement without result columns, such as an INSERT, binds nothing and keeps m_Done set by
    // Reset, so fetching from it ends at once.
    if (!m_Columns.isEmpty())
        BindColumns();
}

// Binds the values to the statement's parameter markers in order. SQLBindParameter stores
// addresses and reads nothing yet, so the bytes and lengths live in members until the execution
// that follows. The QVariant's own type decides how a value is sent, not the type of the column it
// is meant for.
void OdbcStatement::BindParams(const QVariantList& vParams)
{
    // Every buffer exists before the first bind, so none moves while the driver points at it.
    m_ParamBuffers.assign(vParams.size(), {});
    m_ParamIndicators.assign(vParams.size(), 0);
    for (qsizetype i = 0; i < vParams.size(); ++i) {
        const QVariant& vValue = vParams.at(i);
        SQLSMALLINT iCType = SQL_C_CHAR;
        SQLSMALLINT iSqlType = SQL_VARCHAR;
        SQLULEN iColumnSize = 1;
        SQLSMALLINT iDigits = 0;
        std::vector<char>& vBuffer = m_ParamBuffers[i];
        SQLLEN& lIndicator = m_ParamIndicators[i];
        // NULL travels in the indicator alone. The one-byte buffer and the VARCHAR type are there
        // because a bind needs some type and address.
        if (!vValue.isValid() || ::IsNull(vValue)) {
            vBuffer.assign(1, '\0');
            lIndicator = SQL_NULL_DATA;
        } else if (vValue.typeId() == QMetaType::QDate) {
            const QDate d = vValue.toDate();
            const SQL_DATE_STRUCT oDate{static_cast<SQLSMALLINT>(d.year()), static_cast<SQLUSMALLINT>(d.month()),
                                        static_cast<SQLUSMALLINT>(d.day())};
            vBuffer = BytesOf(oDate);
            // The column sizes of the date and time types are the lengths of their text forms: 10
            // for "yyyy-mm-dd", 8 for "hh:mm:ss" and 19 for both with a blank between.
            iCType = SQL_C_TYPE_DATE; iSqlType = SQL_TYPE_DATE; iColumnSize = 10;
            lIndicator = sizeof oDate;
        } else if (vValue.typeId() == QMetaType::QTime) {
            const QTime t = vValue.toTime();
            const SQL_TIME_STRUCT oTime{static_cast<SQLUSMALLINT>(t.hour()), static_cast<SQLUSMALLINT>(t.minute()),
                                        static_cast<SQLUSMALLINT>(t.second())};
            vBuffer = BytesOf(oTime);
            iCType = SQL_C_TYPE_TIME; iSqlType = SQL_TYPE_TIME; iColumnSize = 8;
            lIndicator = sizeof oTime;
        } else if (vValue.typeId() == QMetaType::QDateTime) {
            const QDateTime dt = vValue.toDateTime();
            // The last field is the fraction of a second, sent as zero: date-times go to the
            // database in whole seconds.
            const SQL_TIMESTAMP_STRUCT oStamp{
                static_cast<SQLSMALLINT>(dt.date().year()), static_cast<SQLUSMALLINT>(dt.date().month()),
                static_cast<SQLUSMALLINT>(dt.date().day()), static_cast<SQLUSMALLINT>(dt.time().hour()),
                static_cast<SQLUSMALLINT>(dt.time().minute()), static_cast<SQLUSMALLINT>(dt.time().second()), 0};
            vBuffer = BytesOf(oStamp);
            iCType = SQL_C_TYPE_TIMESTAMP; iSqlType = SQL_TYPE_TIMESTAMP; iColumnSize = 19;
            lIndicator = sizeof oStamp;
        } else if (vValue.typeId() == QMetaType::Double || vValue.typeId() == QMetaType::Float) {
            vBuffer = BytesOf(vValue.toDouble());
            iCType = SQL_C_DOUBLE; iSqlType = SQL_DOUBLE; iColumnSize = 15;
            lIndicator = sizeof(double);
        } else if (vValue.typeId() == QMetaType::QString) {
            const QString s = vValue.toString();
            // Strings are sent as UTF-16, with lengths in bytes and the column size in characters.
            // "abc" gives an indicator of 6, a buffer of 8 with its terminator, and a column size
            // of 3.
            const qsizetype iBytes = s.size() * qsizetype(sizeof(char16_t));
            vBuffer.assign(iBytes + sizeof(char16_t), '\0');
            std::memcpy(vBuffer.data(), s.utf16(), iBytes);
            iCType = SQL_C_WCHAR;
            iSqlType = s.size() > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
            // An empty string still states a size of 1, as a driver may refuse zero. Its indicator
            // of 0 keeps it an empty string and not NULL.
            iColumnSize = std::max<SQLULEN>(1, s.size());
            lIndicator = iBytes;
        } else {
            // Types not matched above, booleans and the integer widths among them, are sent as a
            // 64-bit integer.
            const SQLBIGINT lInt = vValue.toLongLong();
            vBuffer = BytesOf(lInt);
            iCType = SQL_C_SBIGINT; iSqlType = SQL_BIGINT; iColumnSize = 19;
            lIndicator = sizeof lInt;
        }
        // ODBC numbers parameters from 1. The address of the indicator is kept as well as that of
        // the buffer, which is why both come from vectors already at full size.
        m_Connection.Check(SQLBindParameter(m_Stmt, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, iCType,
                                            iSqlType, iColumnSize, iDigits, vBuffer.data(),
                                            static_cast<SQLLEN>(vBuffer.size()), &lIndicator),
                           SQL_HANDLE_STMT, m_Stmt);
    }
}

// Asks about the statement last executed. ODBC gives -1 where the driver does not know the count.
qint64 OdbcStatement::RowsAffected() const
{
    SQLLEN lCount = 0;
    m_Connection.Check(SQLRowCount(m_Stmt, &lCount), SQL_HANDLE_STMT, m_Stmt);
    return lCount;
}

// Fills m_Columns from the driver, whose column numbers start at 1. BindColumns sizes its buffers
// from what is found here, so this must run first.
void OdbcStatement::DescribeColumns()
{
    SQLSMALLINT iCount = 0;
    m_Connection.Check(SQLNumResultCols(m_Stmt, &iCount), SQL_HANDLE_STMT, m_Stmt);
    for (SQLUSMALLINT i = 1; i <= iCount; ++i) {
        SQLCHAR szName[256] = {0};
        SQLSMALLINT iNameLength = 0;
        SQLSMALLINT iNullable = 0;
        OdbcColumn oColumn;
        m_Connection.Check(SQLDescribeCol(m_Stmt, i, szName, sizeof szName, &iNameLength, &oColumn.SqlType,
                                          &oColumn.Size, &oColumn.Decimals, &iNullable),
                           SQL_HANDLE_STMT, m_Stmt);
        oColumn.Name = QString::fromUtf8(reinterpret_cast<char*>(szName));
        oColumn.Type = TypeOf(oColumn.SqlType, oColumn.Decimals);
        // Only text with a known, modest width gets a limit: a VARCHAR(50) keeps 50, while long
        // text, a size of 0 and anything over kWideTextLimit are left at 0, which means unlimited.
        const bool bLimited = oColumn.Type == FieldType::Text && !IsLongText(oColumn.SqlType) && oColumn.Size > 0
                              && oColumn.Size <= kWideTextLimit;
        oColumn.MaxLength = bLimited ? static_cast<int>(oColumn.Size) : 0;
        m_Columns.append(oColumn);
    }
}

// Chooses the block size and gives each column its buffer, then marks the result as ready to
// fetch. DescribeColumns must have run.
void OdbcStatement::BindColumns()
{
    // A long value can be read whole from any row of a block only where the driver allows
    // SQLGetData in blocks; elsewhere each fetch reads one row.
    m_BlockRows = m_Connection.GetsDataInBlocks() ? RowArraySize : 1;
    m_bDatesAsText = m_Connection.DbmsName() == QLatin1String("SQLite");
    m_Bound.resize(m_Columns.size());
    for (qsizetype i = 0; i < m_Columns.size(); ++i) {
        const OdbcColumn& oColumn = m_Columns.at(i);
        BoundColumn& oBound = m_Bound[i];
        oBound.CType = CTypeOf(oColumn.Type, m_bDatesAsText);
        // Room for the widest UTF-8 form, capped, plus a terminator. A VARCHAR(20) gets 20 * 4 + 1
        // = 81 bytes a row; a VARCHAR(100) would need 400 and gets 256 + 1 = 257, leaving longer
        // values to ReadWholeText.
        const SQLLEN lWidest = oColumn.MaxLength > 0 ? oColumn.MaxLength * kUtf8Bytes : kTextBufferBytes;
        oBound.ElementBytes = oColumn.Type == FieldType::Text ? std::min(lWidest, kTextBufferBytes) + 1
                                                              : FixedSizeOf(oColumn.Type, m_bDatesAsText);
        oBound.Buffer.assign(oBound.ElementBytes * m_BlockRows, '\0');
        oBound.Indicators.assign(m_BlockRows, 0);
    }
    BindBuffers();
    m_RowsFetched = 0;
    m_NextInBlock = 0;
    m_Done = false;
}

// Hands the driver the addresses of the buffers and indicators. From here until Reset neither
// m_Bound nor the vectors in it may be resized, since every fetch writes through these pointers.
void OdbcStatement::BindBuffers()
{
    for (size_t i = 0; i < m_Bound.size(); ++i) {
        BoundColumn& oBound = m_Bound[i];
        m_Connection.Check(SQLBindCol(m_Stmt, static_cast<SQLUSMALLINT>(i + 1), oBound.CType, oBound.Buffer.data(),
                                      oBound.ElementBytes, oBound.Indicators.data()),
                           SQL_HANDLE_STMT, m_Stmt);
    }
    SetRowArraySize(m_BlockRows);
}

// Sets how many rows a fetch writes and how they lie in memory. Binding by column puts the cells
// of one column next to each other, ElementBytes apart, which is the layout Cell relies on.
void OdbcStatement::SetRowArraySize(SQLULEN iRows)
{
    SQLSetStmtAttr(m_Stmt, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
    m_Connection.Check(SQLSetStmtAttr(m_Stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(iRows), 0),
                       SQL_HANDLE_STMT, m_Stmt);
    // The driver writes the row count straight into this member at each fetch, so the object must
    // not move; the class cannot be copied.
    SQLSetStmtAttr(m_Stmt, SQL_ATTR_ROWS_FETCHED_PTR, &m_RowsFetched, 0);
}

// Replaces the current block with the next one. Cells and text views of the previous block are no
// longer valid afterwards.
int OdbcStatement::FetchBlock()
{
    m_NextInBlock = 0;
    if (m_Done) {
        m_RowsFetched = 0;
        return 0;
    }
    const SQLRETURN rc = m_Connection.Call([&] { return SQLFetchScroll(m_Stmt, SQL_FETCH_NEXT, 0); }, SQL_HANDLE_STMT,
                                           m_Stmt);
    if (rc == SQL_NO_DATA) {
        m_Done = true;
        m_RowsFetched = 0;
        return 0;
    }
    m_Connection.Check(rc, SQL_HANDLE_STMT, m_Stmt);
    if (m_RowsFetched == 0)
        m_Done = true;
    // Must come right after the fetch and once a block: NumberAt expects day numbers in these
    // cells, and a second pass would take those numbers for text.
    if (m_bDatesAsText)
        ReadTextDates();
    return int(m_RowsFetched);
}

// Hands out rows one by one, fetching when the block is used up. With blocks of 256, a result of
// 300 rows takes a fetch of 256, one of 44 and one that finds the end. Calling FetchBlock in
// between skips the rows of the block not yet handed out.
bool OdbcStatement::NextRow(std::vector<QVariant>& vRow)
{
    if (m_NextInBlock >= m_RowsFetched && FetchBlock() == 0)
        return false;
    vRow.resize(m_Columns.size());
    for (qsizetype i = 0; i < m_Columns.size(); ++i)
        vRow[i] = CellValue(static_cast<int>(i), int(m_NextInBlock));
    ++m_NextInBlock;
    return true;
}

// The start of a cell, with the row counted from 0 within the block: row 3 of a column 81 bytes
// wide begins at byte 243. Neither index is checked.
const char* OdbcStatement::Cell(int iColumn, int iRow) const
{
    const BoundColumn& oBound = m_Bound[iColumn];
    return oBound.Buffer.data() + SQLLEN(iRow) * oBound.ElementBytes;
}

bool OdbcStatement::IsNull(int iColumn, int iRow) const
{
    return m_Bound[iColumn].Indicators[iRow] == SQL_NULL_DATA;
}

// Gives a cell of an integer, date, time or date-time column as one number. Call IsNull first, as
// a NULL cell holds no meaningful bytes. Values are copied out with memcpy because a cell in a
// char buffer has no promised alignment for the type.
qint64 OdbcStatement::NumberAt(int iColumn, int iRow)
{
    const char* pCell = Cell(iColumn, iRow);
    switch (m_Columns.at(iColumn).Type) {
    case FieldType::Date: {
        if (m_bDatesAsText) {
            // ReadTextDates has already put the day number over the text.
            qint64 lDay;
            std::memcpy(&lDay, pCell, sizeof lDay);
            return lDay;
        }
        SQL_DATE_STRUCT oDate;
        std::memcpy(&oDate, pCell, sizeof oDate);
        return QDate(oDate.year, oDate.month, oDate.day).toJulianDay();
    }
    case FieldType::Time: {
        SQL_TIME_STRUCT oTime;
        std::memcpy(&oTime, pCell, sizeof oTime);
        return QTime(oTime.hour, oTime.minute, oTime.second).msecsSinceStartOfDay();
    }
    case FieldType::DateTime: {
        SQL_TIMESTAMP_STRUCT o;
        std::memcpy(&o, pCell, sizeof o);
        // The fields are taken as local time, and CellValue turns the number back as local time
        // too. The fraction of a second is not carried over.
        return QDateTime(QDate(o.year, o.month, o.day), QTime(o.hour, o.minute, o.second)).toMSecsSinceEpoch();
    }
    default: {
        SQLBIGINT lValue;
        std::memcpy(&lValue, pCell, sizeof lValue);
        return lValue;
    }
    }
}

// For Real columns only: the bytes are taken as a double without looking at the column's type.
double OdbcStatement::RealAt(int iColumn, int iRow) const
{
    double dValue;
    std::memcpy(&dValue, Cell(iColumn, iRow), sizeof dValue);
    return dValue;
}

// Gives a view into the cell when the value fits, otherwise fetches it whole. Rule out NULL with
// IsNull first, because its negative indicator would be taken for a length.
std::string_view OdbcStatement::TextAt(int iColumn, int iRow)
{
    const BoundColumn& oBound = m_Bound[iColumn];
    const SQLLEN lIndicator = oBound.Indicators[iRow];
    // One byte of the cell is the terminator. In a 257-byte cell a value of 256 bytes is complete,
    // while one of 257 was cut short. SQL_NO_TOTAL says the driver does not know the length, so
    // the cell cannot be relied on to hold it all.
    if (lIndicator == SQL_NO_TOTAL || lIndicator > oBound.ElementBytes - 1)
        return ReadWholeText(iColumn, iRow);
    return {Cell(iColumn, iRow), std::size_t(lIndicator)};
}

QVariant OdbcStatement::CellValue(int iColumn, int iRow)
{
    // Comes first because the accessors below do not look for NULL themselves.
    if (IsNull(iColumn, iRow))
        return NullValue();
    switch (m_Columns.at(iColumn).Type) {
    case FieldType::Integer: return QVariant::fromValue<qint64>(NumberAt(iColumn, iRow));
    case FieldType::Real: return RealAt(iColumn, iRow);
    case FieldType::Date: return QDate::fromJulianDay(NumberAt(iColumn, iRow));
    case FieldType::Time: return QTime::fromMSecsSinceStartOfDay(int(NumberAt(iColumn, iRow)));
    case FieldType::DateTime: return QDateTime::fromMSecsSinceEpoch(NumberAt(iColumn, iRow));
    case FieldType::Text: break;
    }
    const std::string_view sText = TextAt(iColumn, iRow);
    return QString::fromUtf8(sText.data(), qsizetype(sText.size()));
}

// SQLSetPos counts the rows of a block from 1, hence the added one. Both callers use SQLGetData,
// which would otherwise read from whichever row the cursor stands on.
void OdbcStatement::PositionOn(int iRow)
{
    // A fetch of one row is already on it.
    if (m_BlockRows > 1)
        m_Connection.Check(SQLSetPos(m_Stmt, SQLSETPOSIROW(iRow + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE),
                           SQL_HANDLE_STMT, m_Stmt);
}

void OdbcStatement::ReadTextDates()
{
    // Each date of the block becomes its Julian day, in its own cell; one the driver reads
    // as Null (text that is no date) becomes Null, as it would have been typed.
    for (int iColumn = 0; iColumn < int(m_Columns.size()); ++iColumn) {
        if (m_Columns.at(iColumn).Type != FieldType::Date)
            continue;
        BoundColumn& oBound = m_Bound[iColumn];
        for (int iRow = 0; iRow < int(m_RowsFetched); ++iRow) {
            SQLLEN& lIndicator = oBound.Indicators[iRow];
            if (lIndicator == SQL_NULL_DATA)
                continue;
            char* pCell = oBound.Buffer.data() + SQLLEN(iRow) * oBound.ElementBytes;
            std::optional<qint64> oDay;
            // Text of 32 bytes or more was cut to fit the cell, and a negative indicator gives no
            // length; both skip the parsing here and go to the driver.
            if (lIndicator >= 0 && lIndicator < kDateBytes)
                oDay = IsoDay({pCell, std::size_t(lIndicator)});
            if (!oDay)
                oDay = DateFromDriver(iColumn, iRow);
            if (!oDay) {
                lIndicator = SQL_NULL_DATA;
                continue;
            }
            // The day number overwrites the start of the text, and the indicator keeps the old
            // text length. From here on the indicator only tells whether the date is NULL.
            std::memcpy(pCell, &*oDay, sizeof(qint64));
        }
    }
}

// Asks for the same cell once more, this time as a typed date, so that the driver does the
// parsing. Works only on the block just fetched.
std::optional<qint64> OdbcStatement::DateFromDriver(int iColumn, int iRow)
{
    PositionOn(iRow);
    SQL_DATE_STRUCT oDate{};
    SQLLEN lIndicator = 0;
    m_Connection.Check(SQLGetData(m_Stmt, static_cast<SQLUSMALLINT>(iColumn + 1), SQL_C_TYPE_DATE, &oDate,
                                  sizeof oDate, &lIndicator),
                       SQL_HANDLE_STMT, m_Stmt);
    if (lIndicator == SQL_NULL_DATA)
        return std::nullopt;
    return QDate(oDate.year, oDate.month, oDate.day).toJulianDay();
}

// Fetches a long value from its beginning, ignoring the part already in the cell. The view
// returned points into m_WholeText, so the next long value overwrites it.
std::string_view OdbcStatement::ReadWholeText(int iColumn, int iRow)
{
    PositionOn(iRow);
    m_WholeText.clear();
    std::vector<char> vChunk(65536);
    for (;;) {
        SQLLEN lIndicator = 0;
        const SQLRETURN rc = SQLGetData(m_Stmt, static_cast<SQLUSMALLINT>(iColumn + 1), SQL_C_CHAR, vChunk.data(),
                                        static_cast<SQLLEN>(vChunk.size()), &lIndicator);
        if (rc == SQL_NO_DATA)
            break;
        m_Connection.Check(rc, SQL_HANDLE_STMT, m_Stmt);
        if (lIndicator == SQL_NULL_DATA)
            break;
        const SQLLEN lRoom = SQLLEN(vChunk.size()) - 1;
        // The indicator tells what was left before this call, not what was copied, and a
        // terminator takes one byte of the chunk. For 100000 bytes the first call reports 100000
        // and adds 65535; the second reports 34465, adds them and returns SQL_SUCCESS, which ends
        // the loop.
        const SQLLEN lBytes = (lIndicator == SQL_NO_TOTAL || lIndicator > lRoom) ? lRoom : lIndicator;
        m_WholeText.append(vChunk.data(), std::size_t(lBytes));
        if (rc == SQL_SUCCESS)
            break;
    }
    return m_WholeText;
}
