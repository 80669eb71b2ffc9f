#pragma once

#include "data/ConnectionSettings.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <sql.h>

class OdbcStatement;

// One ODBC connection, opened through the narrow SQLDriverConnect; a "FileDSN=" attribute
// is expanded first (see FileDsn), and the data source's timeouts apply (ConnectionSettings).
// Failures throw AppError with the driver's diagnostics, or in plain words when they are a
// fault of the database itself (DatabaseFault).
//
// A lost connection stays lost until the next statement or transaction is begun: that one
// connects again, from the same connection string, on a new handle. Not while a transaction
// of the old connection is still open or one of its statements still lives: their work is
// gone with the old connection, so they fail as lost until their owner lets go of them.
class OdbcConnection
{
public:
    OdbcConnection();
    ~OdbcConnection();
    OdbcConnection(const OdbcConnection&) = delete;
    OdbcConnection& operator=(const OdbcConnection&) = delete;

    // sConnect names the data source; it is kept for connecting again.
    void Open(const QString& sConnect);
    void Close();
    bool IsOpen() const { return m_Connected; }
    bool IsLost() const { return m_Lost; }

    // SQL_DBMS_NAME of the connected engine ("SQLite", "PostgreSQL").
    QString DbmsName() const { return m_DbmsName; }
    // PostgreSQL: whether the connection runs over TLS. One that does not, though its data
    // source allowed TLS (ConnectionSettings::PlainTextFallback), is traced.
    bool Encrypted() const { return m_Encrypted; }
    const ConnectionSettings& Settings() const { return *m_Settings; }

    std::unique_ptr<OdbcStatement> NewStatement();
    // Whether SQLGetData reaches any row of a fetched block (SQL_GD_BLOCK).
    bool GetsDataInBlocks() const { return m_GetDataInBlocks; }

    // A read still under way on one of this connection's statements, between events. Ending
    // a transaction ends the cursors of the connection, so beginning one first reads every
    // such read to its end; so does starting another read where the driver streams only one.
    class PendingRead
    {
    public:
        virtual void ReadToEnd() = 0;

    protected:
        ~PendingRead() = default;
    };
    void AddPendingRead(PendingRead* pRead);
    void RemovePendingRead(PendingRead* pRead);
    void BeforeStreamingRead();

    // Runs fnWork as one transaction: committed when it returns, rolled back when it throws
    // AppError (which then goes on to the caller). Auto-commit is on again afterwards.
    void RunInTransaction(const std::function<void()>& fnWork);

    void SetAutoCommit(bool bOn);
    void Commit();
    void Rollback();
    void SetSerializable(bool bOn);

    // Throws the error of a failed call on this connection or on one of its statements.
    void Check(SQLRETURN rc, SQLSMALLINT iHandleType, SQLHANDLE hHandle);
    [[noreturn]] void Fail(SQLSMALLINT iHandleType, SQLHANDLE hHandle);
    // Makes one ODBC call (fnCall) of this connection or of one of its statements, and gives
    // its result. On SQLite the call is made again while it finds the file locked by another
    // connection, until the data source's Timeout is over. On a server, a call that is not
    // answered for a few seconds past the query timeout has its connection broken
    // (ServerWatchdog), and then fails as timed out.
    SQLRETURN Call(const std::function<SQLRETURN()>& fnCall, SQLSMALLINT iHandleType, SQLHANDLE hHandle);

    SQLHDBC Handle() const { return m_Dbc; }

private:
    friend class OdbcStatement; // counts itself in and out

    void Connect();
    int FindServerSocket();
    bool AskEncrypted();
    SQLRETURN WaitingForLocks(const std::function<SQLRETURN()>& fnCall, SQLSMALLINT iHandleType, SQLHANDLE hHandle);
    void ConnectAgain();
    void RequireUsable();
    void Disconnect();
    bool DriverSaysDead() const;
    void SetAttribute(SQLINTEGER iAttribute, SQLULEN lValue);
    void FinishPendingReads();
    void EndTransaction(SQLSMALLINT iKind);

    SQLHDBC m_Dbc = SQL_NULL_HDBC;
    QString m_Connect;
    std::optional<ConnectionSettings> m_Settings;
    QString m_DbmsName;
    bool m_Connected = false;
    bool m_Lost = false;
    bool m_Encrypted = false;
    bool m_InTransaction = false;
    int m_Statements = 0;
    bool m_GetDataInBlocks = false;
    std::vector<PendingRead*> m_PendingReads;
    int m_Socket = -1;     // the connection's socket to its server, when it is known
    bool m_GaveUp = false; // the last call ran out of time and its connection was broken
    // A failed attempt to connect again is not repeated before then, so that the statements
    // of one action do not each wait for a server that is not there.
    std::chrono::steady_clock::time_point m_NextAttempt{};
};
