#pragma once

#include <QString>
#include <functional>
#include <memory>

#include <sql.h>

class OdbcStatement;

// One ODBC connection, opened through the narrow SQLDriverConnect; a "FileDSN=" attribute
// is expanded first (see FileDsn). Failures throw AppError with the driver's diagnostics.
class OdbcConnection
{
public:
    OdbcConnection();
    ~OdbcConnection();
    OdbcConnection(const OdbcConnection&) = delete;
    OdbcConnection& operator=(const OdbcConnection&) = delete;

    void Open(const QString& sConnect);
    void Close();
    bool IsOpen() const { return m_Connected; }

    // SQL_DBMS_NAME of the connected engine ("SQLite", "PostgreSQL").
    QString DbmsName() const;

    std::unique_ptr<OdbcStatement> NewStatement();

    // Runs fnWork as one transaction: committed when it returns, rolled back when it throws
    // AppError (which then goes on to the caller). Auto-commit is on again afterwards.
    void RunInTransaction(const std::function<void()>& fnWork);

    void SetAutoCommit(bool bOn);
    void Commit();
    void Rollback();
    void SetSerializable(bool bOn);

    SQLHDBC Handle() const { return m_Dbc; }

private:
    void EndTransaction(SQLSMALLINT iKind);

    SQLHDBC m_Dbc = SQL_NULL_HDBC;
    bool m_Connected = false;
};
