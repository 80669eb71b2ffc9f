// The data access object: connecting through data source files, how each operation
// reports its failure, and statements and transactions beside a read still under way.
#include "app/common/AppError.h"
#include "data/RecordSet.h"
#include "data/clsDataAccess.h"
#include "tests/support/MsgBoxRecorder.h"
#include "tests/support/RowsPerSlice.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QFile>
#include <QTest>

// Exercises the data access object against a real engine, with a new database, message box
// recorder and connection for each test run, so that no rows or recorded boxes carry over.
// Failures are provoked with unusable data source files, malformed SQL and missing tables, then
// checked through the returned text, the recorded boxes or a thrown AppError. The later tests run
// statements and transactions, and count the rows left in the database through the test database
// object as well as through the tested one.
class tst_DataAccess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void initFailure_data();
    void initFailure();
    void gridSetSyntaxErrorNamesTheSql();
    void emptySnapshotIsEofWithZeroRows();
    void executeFailureMessage();
    void createNewRecordFailureMessage();
    void jetDateLiteralsRunOnTheEngine();
    void transactionRollsBackEveryStep();
    void statementsBesideAReadUnderWay_data();
    void statementsBesideAReadUnderWay();

private:
    // Puts the keys under an [ODBC] header in Other.DSN, beside the test database's own files, and
    // returns the path. Each call overwrites the previous file, and the keys must bring their own
    // line ends.
    QString WriteDsn(const QByteArray& vKeys) const;

    std::unique_ptr<TestDatabase> m_Db;
    std::unique_ptr<MsgBoxRecorder> m_Boxes;
    // Borrowed from m_Owned and set anew by init(), so it is valid only between init() and
    // cleanup().
    clsDataAccess* m_Access = nullptr;
    std::unique_ptr<clsDataAccess> m_Owned;
};

// Qt Test calls this before every test function and every data row. A failed QVERIFY2 here skips
// the test itself.
void tst_DataAccess::init()
{
    m_Db = std::make_unique<TestDatabase>();
    m_Boxes = std::make_unique<MsgBoxRecorder>();
    m_Owned = std::make_unique<clsDataAccess>();
    m_Access = m_Owned.get();
    QString sMsg;
    QVERIFY2(m_Access->Init(m_Db->DsnPath(), sMsg), qPrintable(sMsg));
}

// The connection goes first, while the database it is connected to still exists.
void tst_DataAccess::cleanup()
{
    m_Owned.reset();
    m_Boxes.reset();
    m_Db.reset();
}

QString tst_DataAccess::WriteDsn(const QByteArray& vKeys) const
{
    const QString sPath = m_Db->Folder() + QStringLiteral("/Other.DSN");
    QFile oFile(sPath);
    oFile.open(QIODevice::WriteOnly);
    oFile.write("[ODBC]\n" + vKeys);
    return sPath;
}

// In the first two rows no driver can be loaded, which must give the upgrade text. The third names
// a driver but a port where no server listens, so the message must carry the failure's details
// instead.
void tst_DataAccess::initFailure_data()
{
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<bool>("upgrade");
    QTest::newRow("driver not installed") << QByteArray("DRIVER=/usr/lib/no/libnothing.so\n") << true;
    QTest::newRow("unknown driver name") << QByteArray("DRIVER=Nonexistent Engine 9\n") << true;
    QTest::newRow("server not listening")
        << QByteArray("DRIVER=PostgreSQL Unicode\nServername=127.0.0.1\nPort=1\nDatabase=x\nUsername=u\n"
                      "Password=TopSecret42\nCommLog=0\nDebug=0\n")
        << false;
}

void tst_DataAccess::initFailure()
{
    QFETCH(QByteArray, keys);
    QFETCH(bool, upgrade);
    clsDataAccess oAccess;
    QString sMsg;
    QVERIFY(!oAccess.Init(WriteDsn(keys), sMsg));
    if (upgrade) {
        QCOMPARE(sMsg, clsDataAccess::UpgradeMessage());
        QVERIFY(sMsg.contains(QStringLiteral("found.  Please")));
    } else {
        // The details stand in parentheses at the end of the message. The password from the keys
        // must not be among them.
        QVERIFY(sMsg.endsWith(QLatin1Char(')')));
        QVERIFY(sMsg.contains(QLatin1String(" (")));
        QVERIFY(!sMsg.contains(QLatin1String("TopSecret42")));
    }
    QVERIFY(m_Boxes->Texts().isEmpty()); // Init reports through its text only
}

void tst_DataAccess::gridSetSyntaxErrorNamesTheSql()
{
    RecordSet oRS;
    const QString sSQL = QStringLiteral("SELECT * FROM Tasks WHERE ORDER BY");
    QVERIFY(!m_Access->GetGridRecordSet(oRS, {sSQL, {}}));
    QCOMPARE(m_Boxes->Requests().size(), 1);
    // The reference points into the recorder, so the count is checked first: with no box recorded,
    // first() would have nothing to return.
    const MsgBox::Request& oBox = m_Boxes->Requests().first();
    QVERIFY(oBox.Text.startsWith(QStringLiteral("Error in GetGridRecordSet Error Description: ")));
    QVERIFY(oBox.Text.endsWith(QStringLiteral(") for SQL string ") + sSQL));
    QCOMPARE(oBox.Title, QStringLiteral("Data Service"));
    QCOMPARE(oBox.IconKind, MsgBox::Icon::Error);
    QVERIFY(!oRS.IsOpen());
}

void tst_DataAccess::emptySnapshotIsEofWithZeroRows()
{
    RecordSet oRS;
    QVERIFY(m_Access->GetRecordSet(oRS, {QStringLiteral("SELECT * FROM Projects"), {}}, 3));
    QCOMPARE(oRS.RecordCount(), 0);
    QVERIFY(oRS.Eof());
    QVERIFY(oRS.IsReadOnly());
}

void tst_DataAccess::executeFailureMessage()
{
    QVERIFY(!m_Access->ExecuteSQL({QStringLiteral("DELETE FROM NoSuchTable"), {}}));
    QCOMPARE(m_Boxes->Requests().size(), 1);
    QVERIFY(m_Boxes->Texts().first().startsWith(QStringLiteral("Error in Execute SQL: ")));
    QCOMPARE(m_Boxes->Requests().first().Title, QStringLiteral("clsDataAccess"));
    // The same connection must still work after a refused statement. On PostgreSQL this would fail
    // if the refused one had left a transaction open.
    QVERIFY(m_Access->ExecuteSQL({QStringLiteral("DELETE FROM Tasks"), {}}));
}

void tst_DataAccess::createNewRecordFailureMessage()
{
    RecordSet oRS;
    QVERIFY(!m_Access->CreateNewRecord(oRS, QStringLiteral("NoSuchTable")));
    // value(0) gives an empty text when no box was recorded, so the next check fails instead of
    // reading past the end.
    const QString sText = m_Boxes->Texts().value(0);
    QVERIFY(sText.startsWith(QStringLiteral("Error in CreateNewRecord Error Description: ")));
    QVERIFY(sText.endsWith(QLatin1Char(')')));
    QVERIFY(!m_Access->LastError().isEmpty());
    // The set that the failed call was given must be usable for a valid table afterwards.
    QVERIFY(m_Access->CreateNewRecord(oRS, QStringLiteral("Tasks")));
    QCOMPARE(oRS.EditMode(), int(RecordSet::adEditAdd));
}

void tst_DataAccess::jetDateLiteralsRunOnTheEngine()
{
    m_Db->Exec(QStringLiteral("INSERT INTO Tasks (Project, Complete) VALUES ('old', ?), ('new', ?), ('none', NULL)"),
               {QDate(2000, 12, 31), QDate(2001, 1, 2)});
    // Removes only 'old', dated 2000-12-31. The year 01 has to mean 2001, and the row with a Null
    // date stays because comparing Null is never true.
    QVERIFY(m_Access->ExecuteSQL({QStringLiteral("DELETE FROM Tasks WHERE Complete < #01/01/01#"), {}}));
    RecordSet oRS;
    // Only 'new', dated 2001-01-02, matches. The second #1/1/01# is inside quotes, so it has to
    // remain plain text, which no project equals.
    QVERIFY(m_Access->GetGridRecordSet(
        oRS, {QStringLiteral("SELECT * FROM Tasks WHERE Complete > #1/1/2001# OR Project = '#1/1/01#'"), {}}));
    QCOMPARE(oRS.RecordCount(), 1);
    QCOMPARE(oRS.Value(QStringLiteral("Project")).toString(), QStringLiteral("new"));
    QCOMPARE(m_Db->Scalar(QStringLiteral("SELECT COUNT(*) FROM Tasks")).toInt(), 2);
}

void tst_DataAccess::transactionRollsBackEveryStep()
{
    // The second insert repeats ID 1 and is refused. The result is the zero-based position of the
    // failing statement, here 1, or -1 when all succeed; the count of 0 shows that the first
    // insert was undone too.
    const int iFailed = m_Access->ExecuteInTransaction(
        {{QStringLiteral("INSERT INTO Source (ID, Source) VALUES (1, 'Phone')"), {}},
         {QStringLiteral("INSERT INTO Source (ID, Source) VALUES (1, 'Duplicate')"), {}}});
    QCOMPARE(iFailed, 1);
    QCOMPARE(m_Db->Scalar(QStringLiteral("SELECT COUNT(*) FROM Source")).toInt(), 0);
    QCOMPARE(m_Access->ExecuteInTransaction({{QStringLiteral("INSERT INTO Source (ID, Source) VALUES (2, 'Mail')"), {}}}),
             -1);
    QCOMPARE(m_Db->Scalar(QStringLiteral("SELECT COUNT(*) FROM Source")).toInt(), 1);
}

void tst_DataAccess::statementsBesideAReadUnderWay_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("readGoesOn"); // the read is still under way afterwards
    QTest::addColumn<int>("sources");     // Source rows afterwards
    QTest::newRow("statement") << "statement" << true << 1;
    QTest::newRow("transaction") << "transaction" << false << 2;
    QTest::newRow("transaction that fails") << "failing transaction" << false << 0;
}

void tst_DataAccess::statementsBesideAReadUnderWay()
{
    QFETCH(QString, action);
    QFETCH(bool, readGoesOn);
    QFETCH(int, sources);
    QStringList vIds;
    for (int i = 0; i < 9; ++i)
        vIds << QString::number(m_Db->AddTask({{QStringLiteral("Project"), QStringLiteral("P%1").arg(i)}}));
    // The read holds a cursor on the connection the statements use: step by step on SQLite,
    // a server cursor on PostgreSQL.
    const RowsPerSlice oSlices(2);
    // Nine tasks in slices of two leave rows unread after opening. The IsLoading check below
    // guards this, since without it the test would prove nothing about a read under way.
    RecordSet oRS;
    QVERIFY(m_Access->GetGridRecordSet(oRS, {QStringLiteral("SELECT * FROM Tasks ORDER BY ID"), {}}));
    QVERIFY(oRS.IsLoading());
    const SqlCommand oFirst{QStringLiteral("INSERT INTO Source (ID, Source) VALUES (1, 'Phone')"), {}};
    const SqlCommand oSecond{QStringLiteral("INSERT INTO Source (ID, Source) VALUES (2, 'Mail')"), {}};
    const SqlCommand oRefused{QStringLiteral("INSERT INTO NoSuchTable (ID) VALUES (1)"), {}};
    if (action == QLatin1String("statement")) {
        m_Access->Execute(oFirst);
    } else {
        const bool bFails = action == QLatin1String("failing transaction");
        try {
            // Execute throws on failure, and the exception has to leave the lambda and
            // RunTransaction to reach the catch below. In the failing case the first insert has
            // already run by then, so the final count of 0 proves the rollback.
            m_Access->RunTransaction([&] {
                m_Access->Execute(oFirst);
                m_Access->Execute(bFails ? oRefused : oSecond);
            });
            QVERIFY(!bFails);
        } catch (const AppError&) {
            QVERIFY(bFails);
        }
        // A transaction ends the cursors of its connection: the read was done first.
        QCOMPARE(oRS.LoadedCount(), int(vIds.size()));
    }
    // A lone statement must leave the read unfinished, with fewer than nine rows loaded; after a
    // transaction it must be complete.
    QCOMPARE(oRS.IsLoading() && oRS.LoadedCount() < int(vIds.size()), readGoesOn);
    // Runs the event loop until the remaining slices have arrived.
    QTRY_VERIFY(!oRS.IsLoading());
    QStringList vRead;
    for (oRS.MoveFirst(); !oRS.Eof(); oRS.MoveNext())
        vRead << oRS.Value(QStringLiteral("ID")).toString();
    // Every ID must appear once and in order, so the statements in between neither lost nor
    // repeated a row.
    QCOMPARE(vRead, vIds);
    QCOMPARE(m_Db->Count(QStringLiteral("Source")), sources);
}

PLANWRIGHT_DB_TEST_MAIN(tst_DataAccess)
#include "tst_dataaccess.moc"
