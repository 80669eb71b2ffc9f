/*
 * Keeps two ODBC connections to one data source and runs the program's SQL through them. Init
 * opens both and has to come first. Commands, transactions, grid sets and OpenTable go over the
 * client connection, GetRecordSet and CreateNewRecord over the server one. Execute and the record
 * sources count writes in one shared counter, by which m_Sharing tells whether rows read earlier
 * may still be reused. ExecuteSQL and the methods that return whether a set was opened catch
 * AppError, keep its text in m_LastError and show it; Execute, OpenTable and RunTransaction pass
 * it on to the caller.
 */
#include "data/clsDataAccess.h"

#include "app/common/AppError.h"
#include "app/common/MsgBox.h"
#include "data/FileDsn.h"
#include "data/OdbcConnection.h"
#include "data/OdbcRecordSource.h"
#include "data/OdbcStatement.h"
#include "data/RecordSet.h"

#include <QRandomGenerator>
#include <QThread>
#include <QCoreApplication>

clsDataAccess::clsDataAccess() = default;

clsDataAccess::~clsDataAccess()
{
    // Client connection first, then the server connection.
    for (auto* pConnection : {&m_ClientConnection, &m_ServerConnection}) {
        // Caught inside the loop, so a failing close neither leaves the destructor nor keeps the
        // other connection from being closed.
        try {
            if (*pConnection)
                (*pConnection)->Close();
        } catch (const AppError&) {
            // A failing close is of no interest: the connection goes all the same.
        }
        pConnection->reset();
    }
}

QString clsDataAccess::UpgradeMessage()
{
    return QCoreApplication::translate("clsDataAccess", "You must upgrade your system to the latest version of Microsoft Data Access because the "
                          "version 4.0 ADO provider was not found.  Please contact your system administrator.");
}

bool clsDataAccess::Init(const QString& sDSN, QString& sMsg)
{
    // The program never creates a database: an SQLite file that is missing is reported so.
    const QString sConnect =
        FileDsn::Join({{QStringLiteral("FileDSN"), sDSN}, {QStringLiteral("NoCreat"), QStringLiteral("1")}});
    try {
        // A connection is stored only once it is open. When the second fails on a first Init, the
        // server connection is set and the client one is still null.
        for (auto* pConnection : {&m_ServerConnection, &m_ClientConnection}) {
            auto pNew = std::make_shared<OdbcConnection>();
            pNew->Open(sConnect);
            *pConnection = std::move(pNew);
        }
        // The engine must be known before OrdersTextByCode, which chooses its questions by it.
        m_Dialect = SqlDialect(m_ClientConnection->DbmsName());
        m_Sharing.SetTextOrderFollowed(OrdersTextByCode());
        return true;
    } catch (const AppError& e) {
        sMsg = e.Number() == ErrorNumber::ProviderNotFound
                   ? UpgradeMessage()
                   : QStringLiteral("%1 (%2)").arg(e.Description()).arg(e.Number());
        m_LastError = e.Description();
        return false;
    }
}

OdbcConnection& clsDataAccess::Connected(const std::shared_ptr<OdbcConnection>& pConnection)
{
    if (!pConnection)
        throw AppError(ErrorNumber::ConnectionLost, QStringLiteral("clsDataAccess"),
                       QCoreApplication::translate("clsDataAccess", "The connection cannot be used to perform this operation. It is either closed "
                                      "or invalid in this context."));
    return *pConnection;
}

void clsDataAccess::ReportExecuteFailure(const AppError& e)
{
    m_LastError = e.Description();
    MsgBox::Show(QCoreApplication::translate("clsDataAccess", "Error in Execute SQL: ") + e.Description(), MsgBox::Icon::Error, QMessageBox::Ok,
                 QStringLiteral("clsDataAccess"));
}

bool clsDataAccess::ExecuteSQL(const SqlCommand& oCommand)
{
    try {
        Execute(oCommand);
        return true;
    } catch (const AppError& e) {
        ReportExecuteFailure(e);
        return false;
    }
}

qint64 clsDataAccess::Execute(const SqlCommand& oCommand)
{
    auto pStatement = Connected(m_ClientConnection).NewStatement();
    // Counted before the statement runs, so rows read earlier are no longer shared even when it
    // throws.
    m_Sharing.Outdate();
    pStatement->Execute(m_Dialect.Prepare(oCommand.Text), oCommand.Params);
    return pStatement->RowsAffected();
}

std::shared_ptr<OdbcRecordSource> clsDataAccess::NewSource(const std::shared_ptr<OdbcConnection>& pConnection,
                                                           const SqlCommand& oCommand) const
{
    // Called only for its check: a null connection throws here, before a source is built on it.
    Connected(pConnection);
    auto pSource = std::make_shared<OdbcRecordSource>(pConnection, m_Dialect, oCommand.Text, oCommand.Params);
    pSource->CountWritesIn(m_Sharing.Changes());
    return pSource;
}

void clsDataAccess::OpenSet(RecordSet& oRS, const std::shared_ptr<OdbcConnection>& pConnection,
                            const SqlCommand& oCommand, bool bReadOnly) const
{
    oRS.Open(NewSource(pConnection, oCommand), bReadOnly);
}

// Relies on the client connection being open, without checking it. False makes RowSharing read a
// set in another order afresh instead of sorting shared rows.
bool clsDataAccess::OrdersTextByCode() const
{
    // SQLite's BINARY order of UTF-8 is by character code; PostgreSQL's only in the C
    // library's C collation.
    const auto fnAsk = [this](const QString& sSQL) {
        auto pStatement = m_ClientConnection->NewStatement();
        pStatement->Execute(sSQL);
        std::vector<QVariant> vRow;
        return pStatement->NextRow(vRow) && !vRow.empty() ? vRow.front().toString() : QString();
    };
    try {
        switch (m_Dialect.Kind()) {
        case SqlDialect::Engine::SQLite:
            return fnAsk(QStringLiteral("PRAGMA encoding")).compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
        case SqlDialect::Engine::PostgreSQL: {
            // The version comes as one number: 14.9 gives 140009 and 16.2 gives 160002. It is
            // tested first because datlocprovider exists only from 15 on; asking an older server
            // for it would raise an error and end in false. The value "i" stands for ICU, whose
            // order is not by character code.
            const QString sDatabase = QStringLiteral(" FROM pg_database WHERE datname = current_database()");
            // Before version 15 every database used the C library's collations.
            if (fnAsk(QStringLiteral("SELECT CAST(current_setting('server_version_num') AS INTEGER)")).toInt() >= 150000
                && fnAsk(QStringLiteral("SELECT datlocprovider") + sDatabase) == QLatin1String("i"))
                return false;
            return QStringList{QStringLiteral("C"), QStringLiteral("POSIX"), QStringLiteral("C.UTF-8"),
                               QStringLiteral("C.utf8")}
                .contains(fnAsk(QStringLiteral("SELECT datcollate") + sDatabase));
        }
        case SqlDialect::Engine::Other:
            break;
        }
    } catch (const AppError&) {
        // An engine that does not say is not followed.
    }
    return false;
}

bool clsDataAccess::ReportOpenFailure(const QString& sOperation, const QString& sDescription, long lNumber,
                                      const QString& sSQL)
{
    m_LastError = sDescription;
    QString sText = QCoreApplication::translate("clsDataAccess", "Error in %1 Error Description: %2 (%3)").arg(sOperation, sDescription).arg(lNumber);
    // A null string, not an empty one, means there is no SQL to show; CreateNewRecord passes one.
    if (!sSQL.isNull())
        sText += QStringLiteral(" for SQL string ") + sSQL;
    MsgBox::Show(sText, MsgBox::Icon::Error, QMessageBox::Ok, QStringLiteral("Data Service"));
    return false;
}

bool clsDataAccess::GetGridRecordSet(RecordSet& oRS, const SqlCommand& oCommand, const QString& sFilter)
{
    try {
        // Only a set that read its own rows is remembered, and only after Open succeeded, so a
        // failed read leaves no entry to share.
        if (!m_Sharing.OpenShared(oRS, false, oCommand, sFilter)) {
            oRS.Open(NewSource(m_ClientConnection, oCommand), false, sFilter);
            m_Sharing.Remember(oRS, oCommand, sFilter);
        }
        return true;
    } catch (const AppError& e) {
        return ReportOpenFailure(QStringLiteral("GetGridRecordSet"), e.Description(), e.Number(), oCommand.Text);
    }
}

bool clsDataAccess::GetRecordSet(RecordSet& oRS, const SqlCommand& oCommand, long tSetType)
{
    // The set is read over the server connection and so stands outside a transaction that
    // RunTransaction has open on the client one.
    try {
        // Type 3 is a read-only snapshot; any other type may be changed.
        OpenSet(oRS, m_ServerConnection, oCommand, tSetType == 3);
        return true;
    } catch (const AppError& e) {
        return ReportOpenFailure(QStringLiteral("GetRecordSet"), e.Description(), e.Number(), oCommand.Text);
    }
}

bool clsDataAccess::CreateNewRecord(RecordSet& oRS, const QString& sTableName)
{
    try {
        // Only the new row is wanted, so no existing rows are read.
        OpenSet(oRS, m_ServerConnection, {QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(sTableName), {}}, false);
        oRS.AddNew();
        return true;
    } catch (const AppError& e) {
        return ReportOpenFailure(QStringLiteral("CreateNewRecord"), e.Description(), e.Number(), QString());
    }
}

// The table name goes into the text as it is, since a "?" mark can bind values but not names.
void clsDataAccess::OpenTable(RecordSet& oRS, const QString& sTable)
{
    OpenSet(oRS, m_ClientConnection, {QStringLiteral("SELECT * FROM %1").arg(sTable), {}}, false);
}

int clsDataAccess::ExecuteInTransaction(const QList<SqlCommand>& vCommands)
{
    // Declared outside the work so that it outlives a throw: when the second of three commands
    // fails, 1 is returned. A retry starts again from 0.
    int iStep = 0;
    try {
        RunTransaction([&] {
            for (iStep = 0; iStep < vCommands.size(); ++iStep)
                Execute(vCommands.at(iStep));
            // The loop leaves the count itself here. Stepping back makes a failing commit point at
            // the last command, 2 of three, rather than past the end.
            iStep = int(vCommands.size()) - 1;
        });
    } catch (const AppError& e) {
        ReportExecuteFailure(e);
        return iStep;
    }
    return -1;
}

// 40001 is a serialization failure and 40P01 a deadlock; either may pass when the whole
// transaction is run again.
bool clsDataAccess::IsSerializationFailure(const AppError& e)
{
    // A unique key that a concurrent serializable transaction took first is the same kind of
    // collision; a key that is really taken fails again on every attempt.
    return e.SqlState() == QLatin1String("40001") || e.SqlState() == QLatin1String("40P01")
           || e.SqlState() == QLatin1String("23505");
}

void clsDataAccess::SetSerializable(bool bOn)
{
    // Does nothing on engines that cannot set isolation, so RunTransaction calls it without
    // asking.
    if (m_Dialect.SetsIsolation())
        Connected(m_ClientConnection).SetSerializable(bOn);
}

// The work may run up to TransactionAttempts times, so it must start from scratch on each call and
// leave nothing outside the database that a second run would double.
void clsDataAccess::RunTransaction(const std::function<void()>& fnWork)
{
    for (int iAttempt = 1;; ++iAttempt) {
        try {
            // Isolation belongs to the connection, so it is set before the transaction begins and
            // put back after it ends, on failure too; otherwise later statements would inherit it.
            SetSerializable(true);
            Connected(m_ClientConnection).RunInTransaction(fnWork);
            SetSerializable(false);
            return;
        } catch (const AppError& e) {
            try {
                SetSerializable(false);
            } catch (const AppError&) {
                // The connection is left as the driver has it; the first failure is the one to tell.
            }
            // The inner catch is finished by now, so the bare throw passes on the first failure.
            // Otherwise the pause grows with the attempt: 5 to 19 ms after the first, 10 to 38 ms
            // after the second.
            if (!IsSerializationFailure(e) || iAttempt == TransactionAttempts)
                throw;
            // Desks that collided once would collide again if they went on in step.
            QThread::msleep(QRandomGenerator::global()->bounded(5, 20) * iAttempt);
        }
    }
}

// Gives one answer per connection, server first, with an invalid value where there is none, so
// that answers from two calls can be compared by position.
QVariantList clsDataAccess::AskEachConnection(const QString& sSQL) const
{
    QVariantList vAnswers;
    for (const auto& pConnection : {m_ServerConnection, m_ClientConnection}) {
        QVariant vAnswer;
        // Caught per connection, so one that fails does not cost the answer of the other.
        try {
            if (pConnection && pConnection->IsOpen()) {
                auto pStatement = pConnection->NewStatement();
                pStatement->Execute(sSQL);
                std::vector<QVariant> vRow;
                if (pStatement->NextRow(vRow) && !vRow.empty())
                    vAnswer = vRow.front();
            }
        } catch (const AppError&) {
            // No answer from this one.
        }
        vAnswers << vAnswer;
    }
    return vAnswers;
}
