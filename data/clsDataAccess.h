#pragma once

#include "data/SqlDialect.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class AppError;
class OdbcConnection;
class RecordSet;

// One SQL statement with the values bound to its "?" marks.
struct SqlCommand
{
    QString Text;
    QVariantList Params;
};

// The only class that talks to the database connections: one for lookups and new rows
// (server side), one for the sets views bind to and for statements (client side).
class clsDataAccess
{
public:
    clsDataAccess();
    ~clsDataAccess();

    bool Init(const QString& sDSN, QString& sMsg);
    bool ExecuteSQL(const SqlCommand& oCommand);
    bool GetGridRecordSet(RecordSet& oRS, const SqlCommand& oCommand);
    bool GetRecordSet(RecordSet& oRS, const SqlCommand& oCommand, long tSetType);
    bool CreateNewRecord(RecordSet& oRS, const QString& sTableName);
    void OpenTable(RecordSet& oRS, const QString& sTable);

    // Runs the statements as one transaction on the client connection, each reporting its
    // own failure like ExecuteSQL. Returns -1 when all ran and were committed, else the index
    // of the step that failed (a failed commit counts as the last step); nothing is kept then.
    int ExecuteInTransaction(const QList<SqlCommand>& vCommands);

    const SqlDialect& Dialect() const { return m_Dialect; }
    // Description of the last failure reported by an operation.
    const QString& LastError() const { return m_LastError; }

    static QString UpgradeMessage();

private:
    static OdbcConnection& Connected(const std::shared_ptr<OdbcConnection>& pConnection);
    void ReportExecuteFailure(const AppError& e);
    void OpenSet(RecordSet& oRS, const std::shared_ptr<OdbcConnection>& pConnection, const SqlCommand& oCommand,
                 bool bReadOnly) const;
    bool ReportOpenFailure(const QString& sOperation, const QString& sDescription, long lNumber, const QString& sSQL);
    void FinishTransaction(bool bCommit);

    std::shared_ptr<OdbcConnection> m_ServerConnection;
    std::shared_ptr<OdbcConnection> m_ClientConnection;
    SqlDialect m_Dialect;
    QString m_LastError;
};
