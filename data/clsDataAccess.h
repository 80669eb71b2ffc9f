#pragma once

#include "data/RowSharing.h"
#include "data/SqlCommand.h"
#include "data/SqlDialect.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class AppError;
class OdbcConnection;
class OdbcRecordSource;
class RecordSet;

// The only class that talks to the database connections: one for lookups and new rows
// (server side), one for the sets views bind to and for statements (client side).
class clsDataAccess
{
public:
    clsDataAccess();
    ~clsDataAccess();

    bool Init(const QString& sDSN, QString& sMsg);
    bool ExecuteSQL(const SqlCommand& oCommand);
    // With sFilter the set opens with it as its filter, reading only the rows it can match
    // (RecordSet::Open), or shares the rows of a set opened so before (RowSharing).
    bool GetGridRecordSet(RecordSet& oRS, const SqlCommand& oCommand, const QString& sFilter = QString());
    bool GetRecordSet(RecordSet& oRS, const SqlCommand& oCommand, long tSetType);
    bool CreateNewRecord(RecordSet& oRS, const QString& sTableName);
    void OpenTable(RecordSet& oRS, const QString& sTable);

    // Runs the statements as one transaction on the client connection (RunTransaction); a
    // failure is reported like ExecuteSQL. Returns -1 when all ran and were committed, else
    // the index of the step that failed (a failed commit counts as the last step); nothing
    // is kept then.
    int ExecuteInTransaction(const QList<SqlCommand>& vCommands);

    // One statement on the client connection, reporting nothing: throws AppError when it
    // fails, else returns the number of rows it changed.
    qint64 Execute(const SqlCommand& oCommand);
    // Runs fnWork, which uses Execute, as one transaction: committed when it returns, rolled
    // back when it throws, and the error goes on to the caller. On PostgreSQL it runs
    // serializable, and when the engine gives it up for a concurrent one (serialization
    // failure, deadlock, or a key a concurrent transaction took first) it runs again from the
    // start after a short random pause, up to TransactionAttempts times.
    void RunTransaction(const std::function<void()>& fnWork);
    static constexpr int TransactionAttempts = 8;
    // The message box of a failed ExecuteSQL.
    void ReportExecuteFailure(const AppError& e);

    const SqlDialect& Dialect() const { return m_Dialect; }
    // Description of the last failure reported by an operation.
    const QString& LastError() const { return m_LastError; }

    static QString UpgradeMessage();

    // A one-value query asked of each connection, in the order the connections are kept; one
    // that cannot answer gives an invalid value. Reports nothing: change notices tell this
    // desk's own changes by it.
    QVariantList AskEachConnection(const QString& sSQL) const;

    // Another desk changed the database: rows read before are shared no more.
    void Outdate() { m_Sharing.Outdate(); }

private:
    static OdbcConnection& Connected(const std::shared_ptr<OdbcConnection>& pConnection);
    static bool IsSerializationFailure(const AppError& e);
    void OpenSet(RecordSet& oRS, const std::shared_ptr<OdbcConnection>& pConnection, const SqlCommand& oCommand,
                 bool bReadOnly) const;
    bool ReportOpenFailure(const QString& sOperation, const QString& sDescription, long lNumber, const QString& sSQL);
    std::shared_ptr<OdbcRecordSource> NewSource(const std::shared_ptr<OdbcConnection>& pConnection,
                                                const SqlCommand& oCommand) const;
    // Whether the client connection's engine orders texts by character code.
    bool OrdersTextByCode() const;
    void SetSerializable(bool bOn);

    std::shared_ptr<OdbcConnection> m_ServerConnection;
    std::shared_ptr<OdbcConnection> m_ClientConnection;
    SqlDialect m_Dialect;
    QString m_LastError;
    RowSharing m_Sharing;
};
