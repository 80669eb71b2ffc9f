// PostgreSQL stopped and started again, and frozen, under open connections: a lost connection
// is told once, keeps what was typed, ends no program, and the next action connects again.
// The server is the test's own (scripts/pg-test-cluster), so no other test sees it go.
#include "app/common/AppError.h"
#include "app/PlanwrightApplication.h"
#include "data/ConnectionSettings.h"
#include "data/DatabaseFault.h"
#include "data/OdbcConnection.h"
#include "data/OdbcStatement.h"
#include "data/RecSource.h"
#include "data/RecordSet.h"
#include "data/clsDataProvider.h"
#include "data/clsDataService.h"
#include "tests/support/MsgBoxRecorder.h"
#include "tests/support/RowsPerSlice.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <csignal>
#include <cstdio>

namespace {

// The text a lost connection's box must hold; some tests look for it anywhere in the message,
// others at its start.
const QString kLost = QStringLiteral("The connection to the database was lost");

// A throw-away cluster of scripts/pg-test-cluster whose server the test stops and starts.
class PrivateCluster
{
public:
    // An empty m_Dir means that Start did not succeed, so there is no server to stop.
    ~PrivateCluster()
    {
        if (!m_Dir.isEmpty())
            Run({QStringLiteral("stop"), m_Dir});
    }

    // Starts it and points the test's environment at it; false, with the reason, when not.
    bool Start(QString& sWhy)
    {
        QString sOut;
        // On failure the output holds the script's error text as well, which becomes the reason
        // that main prints.
        if (!Run({QStringLiteral("start")}, &sOut)) {
            sWhy = sOut.trimmed();
            return false;
        }
        // "export NAME=VALUE NAME=VALUE ..."
        for (const QString& sPair : sOut.trimmed().remove(QStringLiteral("export ")).split(QLatin1Char(' '))) {
            // Cuts at the first equals sign, so "A=b=c" sets A to "b=c", and a piece without a
            // name in front is passed over. Values must not contain spaces, as the line was split
            // at them.
            const qsizetype iEquals = sPair.indexOf(QLatin1Char('='));
            if (iEquals > 0)
                qputenv(sPair.left(iEquals).toLatin1().constData(), sPair.mid(iEquals + 1).toLocal8Bit());
        }
        // Can be read only after the loop, which has just put the script's pairs into the
        // environment.
        m_Dir = qEnvironmentVariable("PLANWRIGHT_PG_DIR");
        return !m_Dir.isEmpty();
    }

    // Halt and Resume wait for the script to finish, so the line after either call can count on
    // the server's new state.
    void Halt() { QVERIFY(Run({QStringLiteral("pause"), m_Dir})); }
    void Resume() { QVERIFY(Run({QStringLiteral("resume"), m_Dir})); }

    // The postmaster stops (SIGSTOP) or goes on: a server that neither answers nor goes away.
    void Freeze(bool bFrozen) const
    {
        QFile oPid(m_Dir + QStringLiteral("/server/data/postmaster.pid"));
        QVERIFY(oPid.open(QIODevice::ReadOnly | QIODevice::Text));
        // The first line of postmaster.pid is the server's process number. Text that is no number
        // gives 0, and kill with 0 would signal the test's own process group, hence the check
        // before it.
        const pid_t iPid = QTextStream(&oPid).readLine().toInt();
        QVERIFY(iPid > 0);
        // Stops the postmaster alone. New connections need it to start a server process for them,
        // while the processes of open connections keep running.
        QCOMPARE(::kill(iPid, bFrozen ? SIGSTOP : SIGCONT), 0);
    }

private:
    // Success means finished within two minutes, not crashed, and exit code 0. Both output streams
    // go into pOut, so a failure brings its explanation along.
    static bool Run(const QStringList& vArguments, QString* pOut = nullptr)
    {
        QProcess oScript;
        oScript.start(QStringLiteral(PLANWRIGHT_PG_CLUSTER_SCRIPT), vArguments);
        const bool bDone = oScript.waitForFinished(120000);
        if (pOut)
            *pOut = QString::fromLocal8Bit(oScript.readAllStandardOutput() + oScript.readAllStandardError());
        return bDone && oScript.exitStatus() == QProcess::NormalExit && oScript.exitCode() == 0;
    }

    QString m_Dir;
};

// Set by main once the server runs, and not owned: the object is a local of main that outlives the
// tests.
PrivateCluster* gCluster = nullptr;

}

// Each test starts with one stored task and a connected service, breaks the server in its own way,
// and brings it back before it ends, as the next test's init needs a running server for its
// database.
class tst_LostConnection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void saveFailsOnceAndTheNextSaveSucceeds();
    void nextActionAfterTheServerCameBackReadsAgain();
    void failedSaveAndItsRereadShowOneBoxAndEndNothing();
    void faultReachingTheTopShowsItsTextAndEndsNothing();
    void openTransactionIsNotGoneOnWithOnANewConnection();
    void statementWaitingTooLongGivesUp();
    void frozenServerAtLoginGivesUp();
    void frozenServerDuringAStatementGivesUp();
    void serverGoneWhileRowsArriveIsToldAndKeepsTheRowsRead();

private:
    // Opens the provider on the open tasks and checks that the one task from init is there, so a
    // test knows that its connection worked before the server goes.
    void OpenTasks();
    // The first column of a query, read on a connection of its own (the fixture's may be
    // one the restart broke).
    QVariantList StoredValues(const QString& sSQL) const;
    QString StoredDescription() const;
    // The fixture's data source with more keys.
    QString DsnWith(const QString& sKeys) const;

    // cleanup releases these from the bottom up, the provider before the service it was opened
    // with, and the database last, when no connection from them is left on it.
    std::unique_ptr<TestDatabase> m_Db;
    std::unique_ptr<MsgBoxRecorder> m_Boxes;
    std::unique_ptr<clsDataService> m_Service;
    std::unique_ptr<clsDataProvider> m_DP;
    long m_TaskID = 0;
};

void tst_LostConnection::init()
{
    m_Db = std::make_unique<TestDatabase>();
    m_TaskID = m_Db->AddTask({{QStringLiteral("Project"), QStringLiteral("Apollo")},
                              {QStringLiteral("Assigned"), QStringLiteral("Ana Lima")},
                              {QStringLiteral("Description"), QStringLiteral("as stored")},
                              {QStringLiteral("Status"), QStringLiteral("Active")}});
    m_Boxes = std::make_unique<MsgBoxRecorder>();
    m_Service = std::make_unique<clsDataService>();
    QString sMsg;
    // Init reports a failure by returning false with the reason in sMsg, which is printed if the
    // test stops here.
    QVERIFY2(m_Service->Init(m_Db->DsnPath(), sMsg), qPrintable(sMsg));
}

void tst_LostConnection::cleanup()
{
    m_DP.reset();
    m_Service.reset();
    m_Boxes.reset();
    m_Db.reset();
}

void tst_LostConnection::OpenTasks()
{
    m_DP = std::make_unique<clsDataProvider>();
    m_DP->Init(*m_Service, rsOpenTasks, QString());
    QCOMPARE(m_DP->PrimaryRecordSet()->RecordCount(), 1);
}

QVariantList tst_LostConnection::StoredValues(const QString& sSQL) const
{
    OdbcConnection oConnection;
    oConnection.Open(m_Db->ConnectString());
    auto pStatement = oConnection.NewStatement();
    pStatement->Execute(sSQL);
    QVariantList vValues;
    // NextRow fills vRow and returns false after the last row, which ends the loop; a query
    // without rows gives an empty list.
    for (std::vector<QVariant> vRow; pStatement->NextRow(vRow);)
        vValues << vRow.front();
    return vValues;
}

QString tst_LostConnection::StoredDescription() const
{
    // value(0) on an empty list gives an invalid QVariant and so an empty string, where first()
    // would need a row to be there.
    return StoredValues(QStringLiteral("SELECT Description FROM Tasks WHERE ID = %1").arg(m_TaskID)).value(0).toString();
}

QString tst_LostConnection::DsnWith(const QString& sKeys) const
{
    QFile oFixture(m_Db->DsnPath());
    oFixture.open(QIODevice::ReadOnly | QIODevice::Text);
    const QByteArray vContent = oFixture.readAll();
    const QString sPath = m_Db->Folder() + QStringLiteral("/Keys.DSN");
    QFile oFile(sPath);
    oFile.open(QIODevice::WriteOnly | QIODevice::Text);
    // Trimming the old content and adding a line break puts the new keys on a line of their own,
    // whether or not the file ended with one. Each call overwrites Keys.DSN.
    oFile.write(vContent.trimmed() + '\n' + sKeys.toUtf8() + '\n');
    return sPath;
}

void tst_LostConnection::saveFailsOnceAndTheNextSaveSucceeds()
{
    OpenTasks();
    RecordSet& oRS = *m_DP->PrimaryRecordSet();
    // Typed before the server stops, so the edit is already pending when the save fails.
    oRS.SetValue(QStringLiteral("Description"), QStringLiteral("typed while it was down"));
    gCluster->Halt();

    // Update reports the lost connection in a box and returns false instead of raising; an
    // exception here would fail the test.
    QVERIFY(!m_DP->Update());
    QCOMPARE(m_Boxes->Texts().size(), 1);
    QVERIFY2(m_Boxes->Texts().first().contains(kLost), qPrintable(m_Boxes->Texts().first()));
    // What was typed is still there, waiting to be saved.
    QCOMPARE(oRS.EditMode(), int(RecordSet::adEditInProgress));
    QCOMPARE(oRS.Value(QStringLiteral("Description")).toString(), QStringLiteral("typed while it was down"));

    gCluster->Resume();
    m_Boxes->Clear();
    // Nothing is typed again: the pending edit alone must reach the database, over a new
    // connection.
    QVERIFY(m_DP->Update());
    QCOMPARE(m_Boxes->Texts(), QStringList());
    QCOMPARE(StoredDescription(), QStringLiteral("typed while it was down"));
}

void tst_LostConnection::nextActionAfterTheServerCameBackReadsAgain()
{
    OpenTasks();
    // Restarted while the program sat idle; meanwhile another desk changed the task.
    gCluster->Halt();
    gCluster->Resume();
    OdbcConnection oOtherDesk;
    // Opened after the restart, so this connection is good while the provider's is dead. The
    // UPDATE needs no WHERE, as the fixture holds a single task.
    oOtherDesk.Open(m_Db->ConnectString());
    oOtherDesk.NewStatement()->Execute(QStringLiteral("UPDATE Tasks SET Description = 'changed elsewhere'"));

    try {
        // The provider still holds the connection from before the restart and finds out only by
        // using it. Requery raises the error to its caller, unlike Update, which shows it.
        m_DP->Requery();
        QFAIL("the dead connection read something");
    } catch (const AppError& e) {
        QCOMPARE(e.Number(), ErrorNumber::ConnectionLost);
        QVERIFY(DatabaseFault::Is(e.Number()));
    }
    // The failed call has dropped the dead connection, so the same call now connects and sees the
    // other desk's change.
    m_DP->Requery();
    QCOMPARE(m_DP->PrimaryRecordSet()->Value(QStringLiteral("Description")).toString(),
             QStringLiteral("changed elsewhere"));
}

void tst_LostConnection::failedSaveAndItsRereadShowOneBoxAndEndNothing()
{
    OpenTasks();
    m_DP->PrimaryRecordSet()->SetValue(QStringLiteral("Description"), QStringLiteral("typed"));
    gCluster->Halt();
    // A view's save and the re-read after it, on the program's own event loop.
    QTimer::singleShot(0, this, [this] {
        // Update shows the one box. Requery, with the server still down, fails as well and its
        // error leaves the timer's function, yet it must add no second box.
        m_DP->Update();
        m_DP->Requery();
    });
    // Queued after the first timer, so it ends the loop when the save and the re-read are through.
    // An exit code of 0 shows that nothing else ended the loop with an error before.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!PlanwrightApplication::EndedByError());
    QCOMPARE(m_Boxes->Texts().size(), 1);
    QVERIFY(m_Boxes->Texts().first().contains(kLost));
    gCluster->Resume();
}

void tst_LostConnection::faultReachingTheTopShowsItsTextAndEndsNothing()
{
    OpenTasks();
    gCluster->Halt();
    gCluster->Resume();
    // No code here catches what Requery raises, so it goes up to the application object, which has
    // to show it and carry on.
    QTimer::singleShot(0, this, [this] { m_DP->Requery(); });
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!PlanwrightApplication::EndedByError());
    QCOMPARE(m_Boxes->Texts().size(), 1);
    QVERIFY(m_Boxes->Texts().first().startsWith(kLost));
    QCOMPARE(m_Boxes->Requests().first().IconKind, MsgBox::Icon::Error);
    // The next action finds the server again.
    m_DP->Requery();
    QCOMPARE(m_DP->PrimaryRecordSet()->RecordCount(), 1);
}

void tst_LostConnection::openTransactionIsNotGoneOnWithOnANewConnection()
{
    OdbcConnection oConnection;
    oConnection.Open(m_Db->ConnectString());
    const QString sInsert = QStringLiteral("INSERT INTO Projects (Name) VALUES (?)");
    try {
        oConnection.RunInTransaction([&] {
            oConnection.NewStatement()->Execute(sInsert, {QStringLiteral("before the restart")});
            // The restart falls between two statements of one transaction. The server drops the
            // first insert with the connection, so going on over a new one would store the second
            // half alone.
            gCluster->Halt();
            gCluster->Resume();
            oConnection.NewStatement()->Execute(sInsert, {QStringLiteral("after the restart")});
        });
        QFAIL("the transaction went on on another connection");
    } catch (const AppError& e) {
        QCOMPARE(e.Number(), ErrorNumber::ConnectionLost);
    }
    // Once it is over, the next statement connects again.
    oConnection.NewStatement()->Execute(sInsert, {QStringLiteral("next action")});
    // Neither of the transaction's inserts may be there: one row proves both that the first was
    // rolled back and that the second did not run by itself.
    QCOMPARE(StoredValues(QStringLiteral("SELECT Name FROM Projects")), QVariantList{QStringLiteral("next action")});
}

void tst_LostConnection::statementWaitingTooLongGivesUp()
{
    QString sMsg;
    // Takes the place of the service from init, since the one-second limit is read from the data
    // source when the service connects.
    m_Service = std::make_unique<clsDataService>();
    QVERIFY2(m_Service->Init(DsnWith(QStringLiteral("QueryTimeout=1")), sMsg), qPrintable(sMsg));
    OpenTasks();
    // Another desk holds the row and does not let go.
    OdbcConnection oOtherDesk;
    oOtherDesk.Open(m_Db->ConnectString());
    // Without auto-commit the row stays locked after the UPDATE, until Rollback further down lets
    // it go.
    oOtherDesk.SetAutoCommit(false);
    oOtherDesk.NewStatement()->Execute(QStringLiteral("UPDATE Tasks SET Scope = 'held'"));

    m_DP->PrimaryRecordSet()->SetValue(QStringLiteral("Description"), QStringLiteral("waits"));
    QVERIFY(!m_DP->Update());
    QCOMPARE(m_Boxes->Texts().size(), 1);
    QVERIFY2(m_Boxes->Texts().first().contains(QStringLiteral("did not answer within 1 second")),
             qPrintable(m_Boxes->Texts().first()));

    // The lock has to go before the second save, which would otherwise run into the same limit.
    // The rollback also takes back 'held', so only the description changes.
    oOtherDesk.Rollback();
    oOtherDesk.SetAutoCommit(true);
    QVERIFY(m_DP->Update());
    QCOMPARE(StoredDescription(), QStringLiteral("waits"));
}

// With LoginTimeout=1 the login has to come back with false and a message instead of waiting for a
// server that takes the connection but does not answer.
void tst_LostConnection::frozenServerAtLoginGivesUp()
{
    const QString sDsn = DsnWith(QStringLiteral("LoginTimeout=1"));
    gCluster->Freeze(true);
    QString sMsg;
    clsDataService oService;
    const bool bConnected = oService.Init(sDsn, sMsg);
    // The server goes on before anything is checked, because a failing QVERIFY leaves the function
    // at once and would leave the server frozen for the tests after it.
    gCluster->Freeze(false);
    QVERIFY(!bConnected);
    QVERIFY2(sMsg.contains(QStringLiteral("timeout"), Qt::CaseInsensitive)
                 || sMsg.contains(QStringLiteral("did not answer")),
             qPrintable(sMsg));
}

void tst_LostConnection::frozenServerDuringAStatementGivesUp()
{
    OdbcConnection oConnection;
    oConnection.Open(QStringLiteral("FileDSN=") + DsnWith(QStringLiteral("QueryTimeout=1")));
    auto pStatement = oConnection.NewStatement();
    // Asks for the server process that serves this very connection, so that only this one is
    // stopped and the rest of the server goes on.
    pStatement->Execute(QStringLiteral("SELECT pg_backend_pid()"));
    std::vector<QVariant> vRow;
    QVERIFY(pStatement->NextRow(vRow));
    pStatement.reset();
    // The server process of this connection stops; its machine goes on answering.
    const pid_t iBackend = vRow.front().toInt();
    QCOMPARE(::kill(iBackend, SIGSTOP), 0);
    // Stays 0 if the statement raises nothing, which the comparison below then reports. Catching
    // the error first lets the process be continued before any check can leave the function.
    long lNumber = 0;
    try {
        oConnection.NewStatement()->Execute(QStringLiteral("SELECT 1"));
    } catch (const AppError& e) {
        lNumber = e.Number();
    }
    ::kill(iBackend, SIGCONT);
    QCOMPARE(lNumber, ErrorNumber::TimedOut);
    // The connection it broke is made again by the next statement.
    oConnection.NewStatement()->Execute(QStringLiteral("SELECT 1"));
}

void tst_LostConnection::serverGoneWhileRowsArriveIsToldAndKeepsTheRowsRead()
{
    // More rows than psqlODBC fetches from the server at once, so that reading on needs it.
    const int cRows = ConnectionSettings::PostgresFetchRows + 100;
    // generate_series(2, N) makes N - 1 rows, and with the task from init the table holds exactly
    // cRows.
    m_Db->Exec(QStringLiteral("INSERT INTO Tasks (Project, Status) SELECT 'P' || g, 'Active' "
                              "FROM generate_series(2, %1) g")
                   .arg(cRows));
    // Loads a quarter of the rows at a time, so that the record set is still loading when Init
    // returns and the server can be stopped in the middle.
    const RowsPerSlice oSlices(cRows / 4);
    m_DP = std::make_unique<clsDataProvider>();
    m_DP->Init(*m_Service, rsProjectTasks, QString());
    RecordSet& oRS = *m_DP->PrimaryRecordSet();
    QVERIFY(oRS.IsLoading());
    gCluster->Halt();
    // Waits with the event loop running, which is what lets the remaining slices load until one of
    // them meets the stopped server.
    QTRY_VERIFY(!oRS.IsLoading());
    QCOMPARE(m_Boxes->Texts().size(), 1);
    QVERIFY(m_Boxes->Texts().first().startsWith(kLost));
    QCOMPARE(m_Boxes->Requests().first().IconKind, MsgBox::Icon::Error);
    // At least the first slice must have been kept and the last rows must be missing; RecordCount
    // then has to give the rows really read and not the number expected.
    QVERIFY(oRS.LoadedCount() >= cRows / 4 && oRS.LoadedCount() < cRows);
    QCOMPARE(oRS.RecordCount(), oRS.LoadedCount());
    // The next action after the server is back connects again and reads every row.
    gCluster->Resume();
    m_DP->Reread();
    QCOMPARE(oRS.RecordCount(), cRows);
    // Still the one box from before, so the second reading went through without a message.
    QCOMPARE(m_Boxes->Texts().size(), 1);
}

// Needs its own main, as the cluster must run before the first test and be stopped after the last.
// oCluster is declared before tc, so it is destroyed after it.
int main(int argc, char** argv)
{
    PlanwrightApplication app(argc, argv);
    qputenv("PLANWRIGHT_TEST_ENGINE", "postgres");
    PrivateCluster oCluster;
    QString sWhy;
    if (!oCluster.Start(sWhy)) {
        const bool bRequired = !qEnvironmentVariable("PLANWRIGHT_REQUIRE_POSTGRES").isEmpty();
        std::fprintf(stderr, "tst_lostconnection: no PostgreSQL server of its own (%s); %s\n", qPrintable(sWhy),
                     bRequired ? "it is required here" : "skipped");
        // Without a server the result is 77, which test runners commonly take as skipped, or 1, a
        // failure, where PLANWRIGHT_REQUIRE_POSTGRES is set to anything but empty.
        return bRequired ? 1 : 77;
    }
    gCluster = &oCluster;
    tst_LostConnection tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_lostconnection.moc"
