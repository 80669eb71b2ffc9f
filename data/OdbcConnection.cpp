/*
 * Keeps one ODBC connection usable through lock waits, silent servers and lost links. Driver calls
 * that may wait go through Call, which retries on SQLite locks or sets a watchdog on a server's
 * socket. Check passes failures to Fail, which turns them into an AppError and sets m_Lost when
 * the connection is gone. NewStatement and the start of a transaction then go through
 * RequireUsable, which connects again if nothing still depends on the old connection. A Check must
 * follow its own Call directly, as both share m_GaveUp and the handle's diagnostics.
 */
#include "data/OdbcConnection.h"

#include "app/common/AppError.h"
#include "app/common/basMain.h"
#include "data/DatabaseFault.h"
#include "data/FileDsn.h"
#include "data/NullValue.h"
#include "data/OdbcDiagnostics.h"
#include "data/OdbcStatement.h"
#include "data/ServerWatchdog.h"

#include <thread>

#include <sqlext.h>

namespace {

const QString kSource = QStringLiteral("ODBC");
constexpr auto kAttemptPause = std::chrono::seconds(1);
// SQLite's result codes for a file another connection has locked.
constexpr long kSqliteBusy = 5;
constexpr long kSqliteLocked = 6;
// The pause between two tries at a locked SQLite file.
constexpr auto kLockPoll = std::chrono::milliseconds(20);
// A server's own statement timeout comes first: it leaves the connection usable.
constexpr int kServerGrace = 5;

// One environment for the whole program, made on first use.
SQLHENV Environment()
{
    // A static's initialiser runs once even with several threads; if it throws, the next call
    // tries again.
    static SQLHENV hEnv = [] {
        SQLHENV h = SQL_NULL_HENV;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h)))
            throw AppError(ErrorNumber::ProviderNotFound, kSource, QStringLiteral("ODBC driver manager unavailable"));
        // ODBC requires the version to be set before a connection handle can be allocated from the
        // environment.
        SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        return h;
    }();
    return hEnv;
}

SQLHDBC NewHandle()
{
    SQLHDBC hDbc = SQL_NULL_HDBC;
    // The error is read from the environment, as there is no connection handle yet to ask.
    OdbcDiagnostics::Check(SQLAllocHandle(SQL_HANDLE_DBC, Environment(), &hDbc), SQL_HANDLE_ENV, Environment(),
                           kSource);
    return hDbc;
}

// Rounds up, so a short wait is not reported as zero: 1500 ms gives 2 and 20 ms gives 1.
int SecondsOf(int iMilliseconds)
{
    return (iMilliseconds + 999) / 1000;
}

}

OdbcConnection::OdbcConnection() : m_Dbc(NewHandle())
{
}

OdbcConnection::~OdbcConnection()
{
    // ODBC does not free a handle that is still connected, so disconnecting comes first.
    Close();
    SQLFreeHandle(SQL_HANDLE_DBC, m_Dbc);
}

void OdbcConnection::Open(const QString& sConnect)
{
    // Kept unexpanded, so that a later Connect reads the file data source again.
    m_Connect = sConnect;
    Connect();
}

void OdbcConnection::Connect()
{
    // Must be filled before Call and Check below, which choose how to wait and how to word a
    // failure from it.
    m_Settings.emplace(FileDsn::Expand(m_Connect));
    // A login timeout works only when set before connecting. At zero or less the driver's own
    // default stays.
    if (m_Settings->LoginTimeout() > 0)
        SQLSetConnectAttr(m_Dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(m_Settings->LoginTimeout())),
                          SQL_IS_UINTEGER);
    QByteArray vConnect = m_Settings->DriverConnect().toUtf8();
    SQLCHAR szOut[1024];
    SQLSMALLINT iOutLength = 0;
    // SQLite reads its schema while connecting: another user's commit at that moment is
    // waited for like any lock.
    const SQLRETURN rc = Call(
        [&] {
            return SQLDriverConnect(m_Dbc, nullptr, reinterpret_cast<SQLCHAR*>(vConnect.data()),
                                    static_cast<SQLSMALLINT>(vConnect.size()), szOut, sizeof szOut, &iOutLength,
                                    SQL_DRIVER_NOPROMPT);
        },
        SQL_HANDLE_DBC, m_Dbc);
    // The connection strings may hold a password: they are not kept.
    vConnect.fill('\0');
    // Both buffers are wiped before Check, which may throw and would skip it.
    std::fill(std::begin(szOut), std::end(szOut), SQLCHAR(0));
    Check(rc, SQL_HANDLE_DBC, m_Dbc);
    // Both flags must be set before the queries below: NewStatement calls RequireUsable, and with
    // m_Lost still true that would start connecting all over again. From here on a failure also
    // counts as one of an open connection.
    m_Connected = true;
    m_Lost = false;
    SQLCHAR szName[256] = {0};
    SQLSMALLINT iLength = 0;
    Check(SQLGetInfo(m_Dbc, SQL_DBMS_NAME, szName, sizeof szName, &iLength), SQL_HANDLE_DBC, m_Dbc);
    m_DbmsName = QString::fromUtf8(reinterpret_cast<char*>(szName));
    SQLUINTEGER lGetData = 0;
    // A driver that does not answer is taken as unable to fetch data in blocks.
    m_GetDataInBlocks = SQL_SUCCEEDED(SQLGetInfo(m_Dbc, SQL_GETDATA_EXTENSIONS, &lGetData, sizeof lGetData, nullptr))
                        && (lGetData & SQL_GD_BLOCK) != 0;
    // Found before AskEncrypted runs, so that its query is already watched.
    m_Socket = FindServerSocket();
    m_Encrypted = AskEncrypted();
    if (!m_Encrypted && m_Settings->PlainTextFallback())
        basMain::Trace(QStringLiteral("The connection to the database server is not encrypted: the server offers no "
                                      "TLS, and the data source's SSLmode lets it go on in plain text"));
}

bool OdbcConnection::AskEncrypted()
{
    if (m_DbmsName != QLatin1String("PostgreSQL"))
        return false;
    std::vector<QVariant> vRow;
    try {
        auto pStatement = NewStatement();
        pStatement->Execute(QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()"));
        // No row, a Null or false all count as not encrypted.
        return pStatement->NextRow(vRow) && !IsNull(vRow.at(0)) && vRow.at(0).toBool();
    } catch (const AppError&) {
        // A server that cannot tell counts as not encrypted.
        return false;
    }
}

int OdbcConnection::FindServerSocket()
{
    if (m_DbmsName != QLatin1String("PostgreSQL"))
        return -1;
    // The server tells the two ports of the connection; null for a local (Unix) socket.
    std::vector<QVariant> vRow;
    try {
        auto pStatement = NewStatement();
        pStatement->Execute(QStringLiteral("SELECT inet_client_port(), inet_server_port()"));
        if (!pStatement->NextRow(vRow))
            return -1;
    } catch (const AppError&) {
        // A server that cannot tell goes unwatched.
        return -1;
    }
    if (IsNull(vRow.at(0)) || IsNull(vRow.at(1)))
        return -1;
    return ServerWatchdog::FindSocket(vRow.at(0).toInt(), vRow.at(1).toInt());
}

SQLRETURN OdbcConnection::Call(const std::function<SQLRETURN()>& fnCall, SQLSMALLINT iHandleType, SQLHANDLE hHandle)
{
    // Cleared for each call, so an earlier timeout is not blamed for a later failure.
    m_GaveUp = false;
    if (!m_Settings)
        return fnCall();
    if (m_Settings->IsSQLite())
        return WaitingForLocks(fnCall, iHandleType, hHandle);
    // With no socket to watch or no time limit set, the call may block for as long as the driver
    // lets it.
    if (m_Socket < 0 || m_Settings->QueryTimeout() == 0)
        return fnCall();
    // With a query timeout of 30 seconds the watchdog acts after 35, leaving the server time to
    // cancel the statement itself. The guard lasts until this method returns.
    ServerWatchdog::Guard oGuard(m_Socket, m_Settings->QueryTimeout() + kServerGrace);
    const SQLRETURN rc = fnCall();
    m_GaveUp = oGuard.Fired();
    return rc;
}

// Repeats fnCall while the file is locked, so fnCall must be fit to run more than once. With a
// wait of 0 it runs just once.
SQLRETURN OdbcConnection::WaitingForLocks(const std::function<SQLRETURN()>& fnCall, SQLSMALLINT iHandleType,
                                          SQLHANDLE hHandle)
{
    SQLRETURN rc = fnCall();
    const auto tGiveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_Settings->LockWaitMs());
    // SQL_NO_DATA is not a success code, yet it is a normal answer and must not be retried.
    while (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA && std::chrono::steady_clock::now() < tGiveUp) {
        // The native code has to be read before the next try, since each ODBC call on a handle
        // clears its diagnostics.
        const long lNative = OdbcDiagnostics::Error(iHandleType, hHandle, kSource).Number();
        if (lNative != kSqliteBusy && lNative != kSqliteLocked)
            break;
        std::this_thread::sleep_for(kLockPoll);
        rc = fnCall();
    }
    return rc;
}

void OdbcConnection::ConnectAgain()
{
    // For one second after a failed attempt callers fail at once, instead of each sitting through
    // another login timeout.
    if (std::chrono::steady_clock::now() < m_NextAttempt)
        throw DatabaseFault::Lost();
    // A new handle: nothing of the old connection's attributes or state comes along.
    Disconnect();
    SQLFreeHandle(SQL_HANDLE_DBC, m_Dbc);
    m_Dbc = NewHandle();
    try {
        Connect();
    } catch (const AppError&) {
        // Connect clears m_Lost before its last steps, so a failure there needs the flag set
        // again. The next attempt then starts with Disconnect.
        m_Lost = true;
        m_NextAttempt = std::chrono::steady_clock::now() + kAttemptPause;
        throw DatabaseFault::Lost();
    }
}

// Connecting again inside a transaction would run its second half without the first, and living
// statements still hold handles of the old connection. In both cases the caller gets the error and
// must start over.
void OdbcConnection::RequireUsable()
{
    if (!m_Lost)
        return;
    if (m_InTransaction || m_Statements > 0)
        throw DatabaseFault::Lost();
    ConnectAgain();
}

void OdbcConnection::Close()
{
    // With m_Lost cleared as well, RequireUsable does not reopen a connection that was closed on
    // purpose.
    Disconnect();
    m_Lost = false;
}

void OdbcConnection::Disconnect()
{
    if (!m_Connected)
        return;
    SQLDisconnect(m_Dbc);
    m_Connected = false;
    m_InTransaction = false;
    m_Socket = -1;
}

std::unique_ptr<OdbcStatement> OdbcConnection::NewStatement()
{
    RequireUsable();
    return std::make_unique<OdbcStatement>(*this);
}

// The list does not own its reads, so a read must take itself off before it is destroyed.
void OdbcConnection::AddPendingRead(PendingRead* pRead)
{
    m_PendingReads.push_back(pRead);
}

void OdbcConnection::RemovePendingRead(PendingRead* pRead)
{
    std::erase(m_PendingReads, pRead);
}

void OdbcConnection::BeforeStreamingRead()
{
    // Ours keeps the rows compactly, and the new read streams.
    if (m_Settings && m_Settings->StreamsOneReadAtATime())
        FinishPendingReads();
}

// Takes the last entry afresh each round, because ReadToEnd changes the list and would upset an
// iterator. A read that stayed on the list would make this loop endless.
void OdbcConnection::FinishPendingReads()
{
    // Each read takes itself off the list once it is at its end.
    while (!m_PendingReads.empty())
        m_PendingReads.back()->ReadToEnd();
}

// SQL_SUCCESS_WITH_INFO passes, but SQL_NO_DATA counts as a failure, so callers that expect it
// must test for it first.
void OdbcConnection::Check(SQLRETURN rc, SQLSMALLINT iHandleType, SQLHANDLE hHandle)
{
    if (!SQL_SUCCEEDED(rc))
        Fail(iHandleType, hHandle);
}

void OdbcConnection::Fail(SQLSMALLINT iHandleType, SQLHANDLE hHandle)
{
    // Read before anything else, because DriverSaysDead makes another call on the connection and
    // would clear the diagnostics.
    const AppError e = OdbcDiagnostics::Error(iHandleType, hHandle, kSource);
    if (!m_Settings || e.Number() == ErrorNumber::ProviderNotFound)
        throw e;
    // Comes ahead of the driver's own message, which would tell only of a broken connection and
    // not of the timeout behind it.
    if (m_GaveUp) {
        // The watchdog broke the connection of a server that did not answer.
        m_Lost = true;
        throw DatabaseFault::TimedOut(m_Settings->QueryTimeout());
    }
    DatabaseFault::Origin oOrigin;
    oOrigin.SQLite = m_Settings->IsSQLite();
    oOrigin.DatabaseFile = m_Settings->DatabaseFile();
    oOrigin.WaitSeconds = oOrigin.SQLite ? SecondsOf(m_Settings->LockWaitMs()) : m_Settings->QueryTimeout();
    oOrigin.Connecting = !m_Connected;
    oOrigin.ConnectionDead = m_Connected && DriverSaysDead();
    const std::optional<AppError> oFault = DatabaseFault::FromDriver(e, oOrigin);
    if (!oFault)
        throw e;
    // The flag makes the next RequireUsable connect again; other faults leave the connection in
    // use.
    if (oFault->Number() == ErrorNumber::ConnectionLost)
        m_Lost = true;
    throw *oFault;
}

// A driver that cannot answer counts as alive, leaving the verdict to the error itself.
bool OdbcConnection::DriverSaysDead() const
{
    SQLUINTEGER lDead = SQL_CD_FALSE;
    return SQL_SUCCEEDED(SQLGetConnectAttr(m_Dbc, SQL_ATTR_CONNECTION_DEAD, &lDead, SQL_IS_UINTEGER, nullptr))
           && lDead == SQL_CD_TRUE;
}

void OdbcConnection::RunInTransaction(const std::function<void()>& fnWork)
{
    // Outside the try, since a transaction that never began needs no rollback.
    SetAutoCommit(false);
    try {
        fnWork();
        // Inside the try, so a failed commit is rolled back like failed work. fnWork reports
        // failure by throwing AppError, which is what triggers the rollback.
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

void OdbcConnection::SetAttribute(SQLINTEGER iAttribute, SQLULEN lValue)
{
    Check(Call([&] { return SQLSetConnectAttr(m_Dbc, iAttribute, reinterpret_cast<SQLPOINTER>(lValue), SQL_IS_UINTEGER); },
               SQL_HANDLE_DBC, m_Dbc),
          SQL_HANDLE_DBC, m_Dbc);
}

void OdbcConnection::SetAutoCommit(bool bOn)
{
    if (bOn) {
        // The transaction of a lost connection is over: the server rolled it back.
        m_InTransaction = false;
        if (!m_Lost)
            SetAttribute(SQL_ATTR_AUTOCOMMIT, SQL_AUTOCOMMIT_ON);
        return;
    }
    RequireUsable();
    // Open reads are brought to their end first, so none of them spans the start of the
    // transaction.
    FinishPendingReads();
    SetAttribute(SQL_ATTR_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF);
    // Set only after the driver agreed, so a failed start does not block reconnecting.
    m_InTransaction = true;
}

// ODBC lets the isolation level change only between transactions, so this belongs before
// SetAutoCommit(false) or after SetAutoCommit(true).
void OdbcConnection::SetSerializable(bool bOn)
{
    // A connection made again starts at the driver's default, read committed.
    if (!bOn && m_Lost)
        return;
    RequireUsable();
    SetAttribute(SQL_ATTR_TXN_ISOLATION, bOn ? SQL_TXN_SERIALIZABLE : SQL_TXN_READ_COMMITTED);
}

void OdbcConnection::Commit()
{
    // Work on a lost connection cannot be confirmed, so this must fail, whereas Rollback may pass
    // quietly because nothing is left to undo.
    if (m_Lost)
        throw DatabaseFault::Lost();
    EndTransaction(SQL_COMMIT);
}

void OdbcConnection::Rollback()
{
    if (!m_Lost)
        EndTransaction(SQL_ROLLBACK);
}

void OdbcConnection::EndTransaction(SQLSMALLINT iKind)
{
    Check(Call([&] { return SQLEndTran(SQL_HANDLE_DBC, m_Dbc, iKind); }, SQL_HANDLE_DBC, m_Dbc), SQL_HANDLE_DBC, m_Dbc);
}
