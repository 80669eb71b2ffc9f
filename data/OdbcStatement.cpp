#include "data/OdbcStatement.h"

#include "app/AppError.h"
#include "data/NullValue.h"
#include "data/OdbcConnection.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstring>

#include <sqlext.h>

namespace {

const QString kSource = QStringLiteral("ODBC");

// Text columns wider than this, and long text, are read through a short buffer; the few
// values that do not fit are then read whole with SQLGetData.
constexpr SQLULEN kWideTextLimit = 1024;
constexpr SQLULEN kLongTextBuffer = 512;

bool IsLongText(SQLSMALLINT iType)
{
    return iType == SQL_LONGVARCHAR || iType == SQL_WLONGVARCHAR;
}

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

SQLSMALLINT CTypeOf(FieldType eType)
{
    switch (eType) {
    case FieldType::Integer: return SQL_C_SBIGINT;
    case FieldType::Real: return SQL_C_DOUBLE;
    case FieldType::Date: return SQL_C_TYPE_DATE;
    case FieldType::Time: return SQL_C_TYPE_TIME;
    case FieldType::DateTime: return SQL_C_TYPE_TIMESTAMP;
    case FieldType::Text: break;
    }
    return SQL_C_WCHAR;
}

SQLLEN FixedSizeOf(FieldType eType)
{
    switch (eType) {
    case FieldType::Integer: return sizeof(SQLBIGINT);
    case FieldType::Real: return sizeof(double);
    case FieldType::Date: return sizeof(SQL_DATE_STRUCT);
    case FieldType::Time: return sizeof(SQL_TIME_STRUCT);
    case FieldType::DateTime: return sizeof(SQL_TIMESTAMP_STRUCT);
    case FieldType::Text: break;
    }
    return 0;
}

template <typename T>
std::vector<char> BytesOf(const T& oValue)
{
    std::vector<char> vBytes(sizeof(T));
    std::memcpy(vBytes.data(), &oValue, sizeof(T));
    return vBytes;
}

}

struct OdbcStatement::BoundColumn
{
    SQLSMALLINT CType = SQL_C_WCHAR;
    SQLLEN ElementBytes = 0;
    std::vector<char> Buffer;
    std::vector<SQLLEN> Indicators;
};

OdbcStatement::OdbcStatement(OdbcConnection& oConnection) : m_Connection(oConnection)
{
    m_Connection.Check(SQLAllocHandle(SQL_HANDLE_STMT, m_Connection.Handle(), &m_Stmt), SQL_HANDLE_DBC,
                       m_Connection.Handle());
    ++m_Connection.m_Statements;
    // SQLite's statements wait only for locks, as its connection's Call does.
    const std::optional<ConnectionSettings>& oSettings = m_Connection.m_Settings;
    if (oSettings && !oSettings->IsSQLite() && oSettings->QueryTimeout() > 0)
        SQLSetStmtAttr(m_Stmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(oSettings->QueryTimeout())),
                       0);
}

OdbcStatement::~OdbcStatement()
{
    SQLFreeHandle(SQL_HANDLE_STMT, m_Stmt);
    --m_Connection.m_Statements;
}

void OdbcStatement::Execute(const QString& sSQL, const QVariantList& vParams)
{
    SQLFreeStmt(m_Stmt, SQL_CLOSE);
    SQLFreeStmt(m_Stmt, SQL_UNBIND);
    SQLFreeStmt(m_Stmt, SQL_RESET_PARAMS);
    m_Columns.clear();
    m_Bound.clear();
    m_Done = true;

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
        if (!vValue.isValid() || IsNull(vValue)) {
            vBuffer.assign(1, '\0');
            lIndicator = SQL_NULL_DATA;
        } else if (vValue.typeId() == QMetaType::QDate) {
            const QDate d = vValue.toDate();
            const SQL_DATE_STRUCT oDate{static_cast<SQLSMALLINT>(d.year()), static_cast<SQLUSMALLINT>(d.month()),
                                        static_cast<SQLUSMALLINT>(d.day())};
            vBuffer = BytesOf(oDate);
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
            const qsizetype iBytes = s.size() * qsizetype(sizeof(char16_t));
            vBuffer.assign(iBytes + sizeof(char16_t), '\0');
            std::memcpy(vBuffer.data(), s.utf16(), iBytes);
            iCType = SQL_C_WCHAR;
            iSqlType = s.size() > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
            iColumnSize = std::max<SQLULEN>(1, s.size());
            lIndicator = iBytes;
        } else {
            const SQLBIGINT lInt = vValue.toLongLong();
            vBuffer = BytesOf(lInt);
            iCType = SQL_C_SBIGINT; iSqlType = SQL_BIGINT; iColumnSize = 19;
            lIndicator = sizeof lInt;
        }
        m_Connection.Check(SQLBindParameter(m_Stmt, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, iCType,
                                            iSqlType, iColumnSize, iDigits, vBuffer.data(),
                                            static_cast<SQLLEN>(vBuffer.size()), &lIndicator),
                           SQL_HANDLE_STMT, m_Stmt);
    }

    // A static cursor lets a row of the fetched block be positioned for reading long text.
    SQLSetStmtAttr(m_Stmt, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_STATIC), 0);
    QByteArray vSQL = sSQL.toUtf8();
    const SQLRETURN rc = m_Connection.Call(
        [&] { return SQLExecDirect(m_Stmt, reinterpret_cast<SQLCHAR*>(vSQL.data()), SQL_NTS); }, SQL_HANDLE_STMT,
        m_Stmt);
    if (rc != SQL_NO_DATA)
        m_Connection.Check(rc, SQL_HANDLE_STMT, m_Stmt);
    DescribeColumns();
    if (!m_Columns.isEmpty())
        BindColumns();
}

qint64 OdbcStatement::RowsAffected() const
{
    SQLLEN lCount = 0;
    m_Connection.Check(SQLRowCount(m_Stmt, &lCount), SQL_HANDLE_STMT, m_Stmt);
    return lCount;
}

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
        const bool bLimited = oColumn.Type == FieldType::Text && !IsLongText(oColumn.SqlType) && oColumn.Size > 0
                              && oColumn.Size <= kWideTextLimit;
        oColumn.MaxLength = bLimited ? static_cast<int>(oColumn.Size) : 0;
        m_Columns.append(oColumn);
    }
}

void OdbcStatement::BindColumns()
{
    m_Bound.resize(m_Columns.size());
    for (qsizetype i = 0; i < m_Columns.size(); ++i) {
        const OdbcColumn& oColumn = m_Columns.at(i);
        BoundColumn& oBound = m_Bound[i];
        oBound.CType = CTypeOf(oColumn.Type);
        oBound.ElementBytes = oColumn.Type == FieldType::Text
                                  ? SQLLEN((oColumn.MaxLength > 0 ? oColumn.MaxLength : kLongTextBuffer) + 1)
                                        * SQLLEN(sizeof(char16_t))
                                  : FixedSizeOf(oColumn.Type);
        oBound.Buffer.assign(oBound.ElementBytes * RowArraySize, '\0');
        oBound.Indicators.assign(RowArraySize, 0);
    }
    BindBuffers();
    m_RowsFetched = 0;
    m_NextInBlock = 0;
    m_BlockStart = 1;
    m_Done = false;
}

void OdbcStatement::BindBuffers()
{
    for (size_t i = 0; i < m_Bound.size(); ++i) {
        BoundColumn& oBound = m_Bound[i];
        m_Connection.Check(SQLBindCol(m_Stmt, static_cast<SQLUSMALLINT>(i + 1), oBound.CType, oBound.Buffer.data(),
                                      oBound.ElementBytes, oBound.Indicators.data()),
                           SQL_HANDLE_STMT, m_Stmt);
    }
    SetRowArraySize(RowArraySize);
}

void OdbcStatement::SetRowArraySize(SQLULEN iRows)
{
    SQLSetStmtAttr(m_Stmt, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
    m_Connection.Check(SQLSetStmtAttr(m_Stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(iRows), 0),
                       SQL_HANDLE_STMT, m_Stmt);
    SQLSetStmtAttr(m_Stmt, SQL_ATTR_ROWS_FETCHED_PTR, &m_RowsFetched, 0);
}

bool OdbcStatement::FetchBlock()
{
    m_BlockStart += SQLLEN(m_RowsFetched);
    const SQLRETURN rc = m_Connection.Call([&] { return SQLFetchScroll(m_Stmt, SQL_FETCH_NEXT, 0); }, SQL_HANDLE_STMT,
                                           m_Stmt);
    if (rc == SQL_NO_DATA) {
        m_Done = true;
        return false;
    }
    m_Connection.Check(rc, SQL_HANDLE_STMT, m_Stmt);
    m_NextInBlock = 0;
    return m_RowsFetched > 0;
}

bool OdbcStatement::NextRow(std::vector<QVariant>& vRow)
{
    if (m_Done)
        return false;
    if (m_NextInBlock >= m_RowsFetched && !FetchBlock())
        return false;
    vRow.resize(m_Columns.size());
    for (qsizetype i = 0; i < m_Columns.size(); ++i)
        vRow[i] = CellValue(static_cast<int>(i), m_NextInBlock);
    ++m_NextInBlock;
    return true;
}

QVariant OdbcStatement::CellValue(int iColumn, SQLULEN iRow)
{
    const BoundColumn& oBound = m_Bound[iColumn];
    const SQLLEN lIndicator = oBound.Indicators[iRow];
    if (lIndicator == SQL_NULL_DATA)
        return NullValue();
    const char* pCell = oBound.Buffer.data() + iRow * oBound.ElementBytes;
    switch (m_Columns.at(iColumn).Type) {
    case FieldType::Integer: {
        SQLBIGINT lValue;
        std::memcpy(&lValue, pCell, sizeof lValue);
        return QVariant::fromValue<qint64>(lValue);
    }
    case FieldType::Real: {
        double dValue;
        std::memcpy(&dValue, pCell, sizeof dValue);
        return dValue;
    }
    case FieldType::Date: {
        SQL_DATE_STRUCT oDate;
        std::memcpy(&oDate, pCell, sizeof oDate);
        return QDate(oDate.year, oDate.month, oDate.day);
    }
    case FieldType::Time: {
        SQL_TIME_STRUCT oTime;
        std::memcpy(&oTime, pCell, sizeof oTime);
        return QTime(oTime.hour, oTime.minute, oTime.second);
    }
    case FieldType::DateTime: {
        SQL_TIMESTAMP_STRUCT o;
        std::memcpy(&o, pCell, sizeof o);
        return QDateTime(QDate(o.year, o.month, o.day), QTime(o.hour, o.minute, o.second));
    }
    case FieldType::Text:
        break;
    }
    const SQLLEN lRoom = oBound.ElementBytes - SQLLEN(sizeof(char16_t));
    if (lIndicator == SQL_NO_TOTAL || lIndicator > lRoom)
        return ReadWholeText(iColumn, iRow);
    return QString(reinterpret_cast<const QChar*>(pCell), lIndicator / qsizetype(sizeof(char16_t)));
}

QString OdbcStatement::ReadWholeText(int iColumn, SQLULEN iRow)
{
    // Positioning inside a block is not offered by every driver, so the row is fetched on
    // its own with nothing bound, read whole, and the block is then fetched again.
    const SQLULEN iBlockRows = m_RowsFetched;
    SQLFreeStmt(m_Stmt, SQL_UNBIND);
    SetRowArraySize(1);
    m_Connection.Check(SQLFetchScroll(m_Stmt, SQL_FETCH_ABSOLUTE, m_BlockStart + SQLLEN(iRow)), SQL_HANDLE_STMT,
                       m_Stmt);
    QString sText;
    std::vector<char16_t> vChunk(32768);
    for (;;) {
        SQLLEN lIndicator = 0;
        const SQLRETURN rc = SQLGetData(m_Stmt, static_cast<SQLUSMALLINT>(iColumn + 1), SQL_C_WCHAR, vChunk.data(),
                                        static_cast<SQLLEN>(vChunk.size() * sizeof(char16_t)), &lIndicator);
        if (rc == SQL_NO_DATA)
            break;
        m_Connection.Check(rc, SQL_HANDLE_STMT, m_Stmt);
        if (lIndicator == SQL_NULL_DATA)
            break;
        const qsizetype iRoom = qsizetype(vChunk.size()) - 1;
        const qsizetype iChars = (lIndicator == SQL_NO_TOTAL || lIndicator / 2 > iRoom) ? iRoom : lIndicator / 2;
        sText.append(reinterpret_cast<const QChar*>(vChunk.data()), iChars);
        if (rc == SQL_SUCCESS)
            break;
    }
    BindBuffers();
    m_Connection.Check(SQLFetchScroll(m_Stmt, SQL_FETCH_ABSOLUTE, m_BlockStart), SQL_HANDLE_STMT, m_Stmt);
    if (m_RowsFetched != iBlockRows)
        throw AppError(ErrorNumber::DatabaseError, kSource, QStringLiteral("The result changed while it was read."));
    return sText;
}
