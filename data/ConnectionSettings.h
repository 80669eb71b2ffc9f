#pragma once

#include <QString>

// What a connection takes from its data source besides the driver's own keys, and the string
// it then gives the driver. Planwright's keys, in seconds (0: no limit):
//   QueryTimeout  the longest a statement waits for the server's answer (default 30)
//   LoginTimeout  the longest connecting waits (default 30)
// SQLite's own Timeout (milliseconds) is how long a statement waits for another user's lock;
// when it is not given, the query timeout.
class ConnectionSettings
{
public:
    static constexpr int DefaultTimeout = 30;

    // sExpanded: a connection string whose FileDSN is already expanded (FileDsn::Expand).
    explicit ConnectionSettings(const QString& sExpanded);

    bool IsSQLite() const { return m_SQLite; }
    // SQLite: the database file the data source names.
    const QString& DatabaseFile() const { return m_DatabaseFile; }
    int QueryTimeout() const { return m_QueryTimeout; }
    int LoginTimeout() const { return m_LoginTimeout; }
    int LockWaitMs() const { return m_LockWaitMs; }

    // The connection string for the driver, without Planwright's keys. SQLite gets Timeout=1:
    // its driver tries a statement that found the file locked once more and restarts its
    // clock for that try, so every wait took twice the Timeout; the connection does the
    // waiting instead (OdbcConnection::WaitingForLocks). psqlODBC gets TCP keepalives and a
    // TCP user timeout, so that a server that stopped answering is given up after the query
    // timeout. Both drivers are set to read a result a piece at a time, whatever the data
    // source says: SQLite step by step (StepAPI), psqlODBC through a server cursor
    // (UseDeclareFetch) PostgresFetchRows rows at a time. psqlODBC's logs are off. An SQLite
    // file name the driver could not read from the string as it is goes as a "file:" URI.
    const QString& DriverConnect() const { return m_DriverConnect; }

    // PostgreSQL: the data source lets the connection go on in plain text when the server
    // offers no TLS (SSLmode allow or prefer).
    bool PlainTextFallback() const { return m_PlainTextFallback; }

    static constexpr int PostgresFetchRows = 10000;

    // SQLite's driver steps one statement of a connection at a time: a read started while
    // another still streams is read whole, into the driver's own copy of every row.
    bool StreamsOneReadAtATime() const { return m_SQLite; }

private:
    bool m_SQLite = false;
    QString m_DatabaseFile;
    int m_QueryTimeout = DefaultTimeout;
    int m_LoginTimeout = DefaultTimeout;
    int m_LockWaitMs = DefaultTimeout * 1000;
    bool m_PlainTextFallback = false;
    QString m_DriverConnect;
};
