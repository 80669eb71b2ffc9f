#include "data/OdbcConnection.h"

#include "app/AppError.h"
#include "data/FileDsn.h"
#include "data/OdbcDiagnostics.h"
#include "data/OdbcStatement.h"

#include <sqlext.h>

namespace {

const QString kSource = QStringLiteral("ODBC");

// One environment for the whole program, made on first use.
SQLHENV Environment()
{
    static SQLHENV hEnv = [] {
        SQLHENV h = SQL_NULL_HENV;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h)))
            throw AppError(ErrorNumber::ProviderNotFound, kSource, QStringLiteral("ODBC driver manager unavailable"));
        SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        return h;
    }();
    return hEnv;
}

}

OdbcConnection::OdbcConnection()
{
    OdbcDiagnostics::Check(SQLAllocHandle(SQL_HANDLE_DBC, Environment(), &m_Dbc), SQL_HANDLE_ENV,
                           Environment(), kSource);
}

OdbcConnection::~OdbcConnection()
{
    Close();
    SQLFreeHandle(SQL_HANDLE_DBC, m_Dbc);
}

void OdbcConnection::Open(const QString& sConnect)
{
    QByteArray vConnect = FileDsn::Expand(sConnect).toUtf8();
    SQLCHAR szOut[1024];
    SQLSMALLINT iOutLength = 0;
    const SQLRETURN rc = SQLDriverConnect(m_Dbc, nullptr, reinterpret_cast<SQLCHAR*>(vConnect.data()),
                                          static_cast<SQLSMALLINT>(vConnect.size()), szOut, sizeof szOut,
                                          &iOutLength, SQL_DRIVER_NOPROMPT);
    // The completed connection string may hold a password: it is not kept.
    vConnect.fill('\0');
    OdbcDiagnostics::Check(rc, SQL_HANDLE_DBC, m_Dbc, kSource);
    m_Connected = true;
}

void OdbcConnection::Close()
{
    if (!m_Connected)
        return;
    SQLDisconnect(m_Dbc);
    m_Connected = false;
}

QString OdbcConnection::DbmsName() const
{
    SQLCHAR szName[256] = {0};
    SQLSMALLINT iLength = 0;
    OdbcDiagnostics::Check(SQLGetInfo(m_Dbc, SQL_DBMS_NAME, szName, sizeof szName, &iLength), SQL_HANDLE_DBC,
                           m_Dbc, kSource);
    return QString::fromUtf8(reinterpret_cast<char*>(szName));
}

std::unique_ptr<OdbcStatement> OdbcConnection::NewStatement()
{
    return std::make_unique<OdbcStatement>(*this);
}

void OdbcConnection::RunInTransaction(const std::function<void()>& fnWork)
{
    SetAutoCommit(false);
    try {
        fnWork();
        Commit();
    } catch (const AppError&) {
        try {
            Rollback();
        } catch (const AppError&) {
            // The first failure is the one worth reporting.
        }
        SetAutoCommit(true);
        throw;
    }
    SetAutoCommit(true);
}

void OdbcConnection::SetAutoCommit(bool bOn)
{
    const SQLULEN lValue = bOn ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
    OdbcDiagnostics::Check(
        SQLSetConnectAttr(m_Dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(lValue), SQL_IS_UINTEGER),
        SQL_HANDLE_DBC, m_Dbc, kSource);
}

void OdbcConnection::SetSerializable(bool bOn)
{
    const SQLULEN lValue = bOn ? SQL_TXN_SERIALIZABLE : SQL_TXN_READ_COMMITTED;
    OdbcDiagnostics::Check(
        SQLSetConnectAttr(m_Dbc, SQL_ATTR_TXN_ISOLATION, reinterpret_cast<SQLPOINTER>(lValue), SQL_IS_UINTEGER),
        SQL_HANDLE_DBC, m_Dbc, kSource);
}

void OdbcConnection::Commit()
{
    EndTransaction(SQL_COMMIT);
}

void OdbcConnection::Rollback()
{
    EndTransaction(SQL_ROLLBACK);
}

void OdbcConnection::EndTransaction(SQLSMALLINT iKind)
{
    OdbcDiagnostics::Check(SQLEndTran(SQL_HANDLE_DBC, m_Dbc, iKind), SQL_HANDLE_DBC, m_Dbc, kSource);
}
