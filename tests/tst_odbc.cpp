// The thin ODBC layer against the real drivers: binding, block fetch, long text, errors, and
// other statements on a connection whose read is still under way.
#include "app/common/AppError.h"
#include "data/NullValue.h"
#include "data/OdbcStatement.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDate>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

// Runs statements through OdbcConnection and OdbcStatement on a TestDatabase that each database
// test creates for itself, then compares what is read with what was bound. Long values and row
// counts above RowArraySize make reads cross buffer and block limits. Failures are expected as
// AppError with a usable number or description. The missing driver test opens its own connection
// and needs no database.
class tst_Odbc : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void describesColumns();
    void datesKeptAsOtherText_data();
    void datesKeptAsOtherText();
    void fetchesAcrossBlocks();
    void longValuesInsideBlocks();
    void otherStatementsWhileAReadIsOpen();
    void reportsRowsAffected();
    void preparedStatementRunsWithEachSetOfValues();
    void syntaxErrorCarriesDescription();
    void missingDriverIsProviderNotFound();

private:
    QVariant RoundTrip(const QString& sColumn, const QVariant& vValue);
    // Tasks 1..cRows, some with values longer than any buffer they are read through; their
    // descriptions and notes as stored, by ID.
    QHash<int, QStringList> AddLongValues(TestDatabase& oDb, int cRows);
};

// Inserts all rows in one transaction and returns what was stored, so a test can compare each row
// it reads with its source. Auto-commit is switched back on after the commit, leaving the
// connection as it was for the caller.
QHash<int, QStringList> tst_Odbc::AddLongValues(TestDatabase& oDb, int cRows)
{
    QHash<int, QStringList> vStored;
    oDb.Connection().SetAutoCommit(false);
    for (int i = 1; i <= cRows; ++i) {
        // A narrow column of four-byte characters, and notes past one block's width.
        const QString sDescription =
            i % 53 == 0 ? QStringLiteral("\U0001F600").repeated(100) : QStringLiteral("task %1").arg(i);
        // Every 37th note is 3000 characters that take three bytes each in UTF-8, followed by the
        // row's ID. The ID makes each long note different, so a value delivered to the wrong row,
        // or cut at the end, is noticed.
        const QString sNotes =
            i % 37 == 0 ? QString(3000, QChar(0x263A)) + QString::number(i) : QStringLiteral("n%1").arg(i);
        oDb.Exec(QStringLiteral("INSERT INTO Tasks (ID, Project, Description, Notes) VALUES (?, 'P', ?, ?)"),
                 {i, sDescription, sNotes});
        vStored.insert(i, {sDescription, sNotes});
    }
    oDb.Connection().Commit();
    oDb.Connection().SetAutoCommit(true);
    return vStored;
}

// Writes the value through a parameter and reads it back from a database that holds only this row.
// The column name is put into the SQL text, since a parameter can stand only for a value.
QVariant tst_Odbc::RoundTrip(const QString& sColumn, const QVariant& vValue)
{
    TestDatabase oDb;
    oDb.Exec(QStringLiteral("INSERT INTO Tasks (Project, %1) VALUES ('P', ?)").arg(sColumn), {vValue});
    return oDb.Scalar(QStringLiteral("SELECT %1 FROM Tasks").arg(sColumn));
}

void tst_Odbc::roundTrip_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("plain text") << "Description" << QVariant(QStringLiteral("Prepare budget"));
    QTest::newRow("apostrophe") << "Description" << QVariant(QStringLiteral("O'Brien's list"));
    QTest::newRow("non-Latin") << "Description" << QVariant(QStringLiteral("Отчёт — 報告 ✓"));
    // QString("") is empty but not null, and the database must keep that apart from the Null in
    // the next row.
    QTest::newRow("empty text is not null") << "Scope" << QVariant(QString(""));
    QTest::newRow("null text") << "Scope" << NullValue();
    QTest::newRow("date") << "Start" << QVariant(QDate(2026, 12, 22));
    QTest::newRow("null date") << "Complete" << NullValue();
    const QString sLong = QStringLiteral("{\\rtf1 ") + QString(100000 - 8, QLatin1Char('x')) + QStringLiteral("\\par}");
    QTest::newRow("100000-character note") << "Notes" << QVariant(sLong);
    // The closing "end" shows whether the tail survives after 3000 characters of two bytes each in
    // UTF-8.
    QTest::newRow("note past the first buffer, non-Latin")
        << "Notes" << QVariant(QString(3000, QChar(0x05D0)) + QStringLiteral("end"));
}

void tst_Odbc::roundTrip()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    const QVariant vRead = RoundTrip(column, value);
    // Null is settled first and ends the test, as there is no type or text left to compare.
    if (IsNull(value)) {
        QVERIFY(IsNull(vRead));
        return;
    }
    QVERIFY(!IsNull(vRead));
    // The type must survive as well: a date has to come back as a QDate, not as text that looks
    // like one.
    QCOMPARE(vRead.metaType(), value.metaType());
    if (value.typeId() == QMetaType::QString) {
        // Comparing lengths first makes a truncated long note fail with two numbers and not with
        // two huge texts.
        QCOMPARE(vRead.toString().size(), value.toString().size());
    }
    QCOMPARE(vRead, value);
}

// Pairs text as stored in the column with the value that must be read. A time part is dropped, and
// text that is no date reads as Null, not as an error.
void tst_Odbc::datesKeptAsOtherText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QVariant>("read");
    QTest::newRow("date") << "2026-09-16" << QVariant(QDate(2026, 9, 16));
    QTest::newRow("date at midnight") << "2026-09-16 00:00:00" << QVariant(QDate(2026, 9, 16));
    QTest::newRow("date and time") << "2026-09-16 14:30:00" << QVariant(QDate(2026, 9, 16));
    QTest::newRow("month first") << "09/16/2026" << QVariant(QDate(2026, 9, 16));
    QTest::newRow("one-digit day") << "2026-9-6" << QVariant(QDate(2026, 9, 6));
    QTest::newRow("not a date") << "garbage" << NullValue();
    QTest::newRow("empty text") << "" << NullValue();
}

void tst_Odbc::datesKeptAsOtherText()
{
    // SQLite keeps whatever text another program put in a date column; it reads as its driver
    // reads it.
    if (TestDatabase::SelectedEngine() != TestDatabase::Engine::SQLite)
        QSKIP("PostgreSQL keeps dates as dates");
    QFETCH(QString, stored);
    QFETCH(QVariant, read);
    TestDatabase oDb;
    // An ordinary date goes in first, so the test also shows that odd text in one row does not
    // disturb its neighbour in the same result.
    oDb.Exec(QStringLiteral("INSERT INTO Tasks (Project, Start) VALUES ('P', '2026-01-01')"));
    oDb.Exec(QStringLiteral("INSERT INTO Tasks (Project, Start) VALUES ('P', ?)"), {stored});
    const QVariantList vRead = oDb.Values(QStringLiteral("SELECT Start FROM Tasks ORDER BY ID"));
    QCOMPARE(vRead.value(0), QVariant(QDate(2026, 1, 1)));
    // Compares whether both are Null before comparing values, so the value check runs only when a
    // date is expected.
    QCOMPARE(IsNull(vRead.value(1)), IsNull(read));
    if (!IsNull(read))
        QCOMPARE(vRead.value(1), read);
}

void tst_Odbc::describesColumns()
{
    TestDatabase oDb;
    auto pStatement = oDb.Connection().NewStatement();
    pStatement->Execute(QStringLiteral("SELECT * FROM Appointments"));
    const QVector<OdbcColumn>& vColumns = pStatement->Columns();
    QCOMPARE(vColumns.size(), 6);
    // Lower-cased so that the check does not depend on the case in which a driver reports names.
    QCOMPARE(vColumns.at(0).Name.toLower(), QStringLiteral("id"));
    QCOMPARE(vColumns.at(0).Type, FieldType::Integer);
    QCOMPARE(vColumns.at(1).Type, FieldType::Date);
    QCOMPARE(vColumns.at(2).Type, FieldType::Time);
    QCOMPARE(vColumns.at(3).Type, FieldType::Text);
    QCOMPARE(vColumns.at(3).MaxLength, 50);
    QCOMPARE(vColumns.at(4).MaxLength, 0); // long text has no limit
}

void tst_Odbc::fetchesAcrossBlocks()
{
    TestDatabase oDb;
    // Three full blocks and a last one of only 7 rows, so both the change from block to block and
    // a partly filled block are covered.
    const int cRows = int(OdbcStatement::RowArraySize) * 3 + 7;
    oDb.Connection().SetAutoCommit(false);
    auto pInsert = oDb.Connection().NewStatement();
    for (int i = 1; i <= cRows; ++i)
        pInsert->Execute(QStringLiteral("INSERT INTO Priority (ID, Priority) VALUES (?, ?)"),
                         {i, QStringLiteral("P%1").arg(i)});
    oDb.Connection().Commit();
    oDb.Connection().SetAutoCommit(true);

    auto pSelect = oDb.Connection().NewStatement();
    pSelect->Execute(QStringLiteral("SELECT ID, Priority FROM Priority ORDER BY ID"));
    std::vector<QVariant> vRow;
    int iExpected = 0;
    // Counting along with the IDs catches a row that is skipped, repeated or out of order at a
    // block boundary, not just a wrong total.
    while (pSelect->NextRow(vRow)) {
        ++iExpected;
        QCOMPARE(vRow.at(0).toInt(), iExpected);
        QCOMPARE(vRow.at(1).toString(), QStringLiteral("P%1").arg(iExpected));
    }
    QCOMPARE(iExpected, cRows);
    // Asking again after the end must give false once more, not an error or an old row.
    QVERIFY(!pSelect->NextRow(vRow));
}

void tst_Odbc::longValuesInsideBlocks()
{
    TestDatabase oDb;
    // The 44 rows past the first block are enough to include a multiple of 37, whatever the block
    // size, so at least one long note falls in the second block.
    const int cRows = int(OdbcStatement::RowArraySize) + 44;
    const QHash<int, QStringList> vStored = AddLongValues(oDb, cRows);
    auto pSelect = oDb.Connection().NewStatement();
    pSelect->Execute(QStringLiteral("SELECT ID, Description, Notes FROM Tasks ORDER BY ID"));
    int cRead = 0;
    for (std::vector<QVariant> vRow; pSelect->NextRow(vRow);) {
        ++cRead;
        QCOMPARE(vRow.at(0).toInt(), cRead);
        QCOMPARE(vRow.at(1).toString(), vStored.value(cRead).at(0));
        QCOMPARE(vRow.at(2).toString(), vStored.value(cRead).at(1));
    }
    QCOMPARE(cRead, cRows);
}

// Stops a read after 10 of 40 rows, runs an update and a count on the same connection, then reads
// on. The open result must continue at row 11 and reach 40 with no gap or repeat.
void tst_Odbc::otherStatementsWhileAReadIsOpen()
{
    TestDatabase oDb;
    const int cRows = 40;
    AddLongValues(oDb, cRows);
    auto pSelect = oDb.Connection().NewStatement();
    pSelect->Execute(QStringLiteral("SELECT ID, Scope FROM Tasks ORDER BY ID"));
    std::vector<QVariant> vRow;
    for (int i = 1; i <= 10; ++i)
        QVERIFY(pSelect->NextRow(vRow));
    // The same connection changes a row the read has passed and asks something else.
    auto pOther = oDb.Connection().NewStatement();
    // Row 5 has already been read, so the change cannot alter what the open read still has to
    // deliver.
    pOther->Execute(QStringLiteral("UPDATE Tasks SET Scope = 'seen' WHERE ID = 5"));
    QCOMPARE(pOther->RowsAffected(), 1);
    pOther->Execute(QStringLiteral("SELECT COUNT(*) FROM Tasks"));
    QVERIFY(pOther->NextRow(vRow));
    QCOMPARE(vRow.at(0).toInt(), cRows);
    int iLast = 10;
    while (pSelect->NextRow(vRow))
        QCOMPARE(vRow.at(0).toInt(), ++iLast);
    QCOMPARE(iLast, cRows);
    QCOMPARE(oDb.Scalar(QStringLiteral("SELECT Scope FROM Tasks WHERE ID = 5")).toString(), QStringLiteral("seen"));
}

void tst_Odbc::reportsRowsAffected()
{
    TestDatabase oDb;
    oDb.Exec(QStringLiteral("INSERT INTO Source (ID, Source) VALUES (1, 'Phone'), (2, 'Mail'), (3, 'Phone')"));
    auto pStatement = oDb.Connection().NewStatement();
    pStatement->Execute(QStringLiteral("UPDATE Source SET Source = ? WHERE Source = ?"),
                        {QStringLiteral("Call"), QStringLiteral("Phone")});
    QCOMPARE(pStatement->RowsAffected(), 2);
    // No row has ID 99; matching nothing must report 0 and not raise an error.
    pStatement->Execute(QStringLiteral("DELETE FROM Source WHERE ID = ?"), {99});
    QCOMPARE(pStatement->RowsAffected(), 0);
}

// One statement prepared once takes other values, Null among them, each time it runs; a
// prepared query gives each run's rows.
void tst_Odbc::preparedStatementRunsWithEachSetOfValues()
{
    TestDatabase oDb;
    auto pInsert = oDb.Connection().NewStatement();
    pInsert->Prepare(QStringLiteral("INSERT INTO Tasks (ID, Project, Start, Scope) VALUES (?, ?, ?, ?)"));
    pInsert->ExecutePrepared({1, QStringLiteral("Apollo"), NullValue(), QStringLiteral("Chapter 2")});
    // The empty Scope prints as nothing after the last bar, "2|Gemini|2026-03-02|", whereas the
    // Null in the next row prints as <null>.
    pInsert->ExecutePrepared({2, QStringLiteral("Gemini"), QDate(2026, 3, 2), QString(QLatin1String(""))});
    pInsert->ExecutePrepared({3, QStringLiteral("Mercury"), QDate(2026, 3, 3), NullValue()});
    QCOMPARE(oDb.Rows(QStringLiteral("SELECT ID, Project, Start, Scope FROM Tasks ORDER BY ID")),
             (QStringList{QStringLiteral("1|Apollo|<null>|Chapter 2"), QStringLiteral("2|Gemini|2026-03-02|"),
                          QStringLiteral("3|Mercury|2026-03-03|<null>")}));
    auto pSelect = oDb.Connection().NewStatement();
    pSelect->Prepare(QStringLiteral("SELECT Project FROM Tasks WHERE ID >= ? ORDER BY ID"));
    // Runs in the order 2, 1, 3, giving two, three and one rows, so values or rows left over from
    // the run before would show.
    for (const int iFrom : {2, 1, 3}) {
        pSelect->ExecutePrepared({iFrom});
        std::vector<QVariant> vRow;
        QStringList vProjects;
        while (pSelect->NextRow(vRow))
            vProjects << vRow.front().toString();
        // With iFrom 2, mid(1) leaves "Gemini" and "Mercury", the rows whose ID is at least 2.
        QCOMPARE(vProjects, QStringList({QStringLiteral("Apollo"), QStringLiteral("Gemini"), QStringLiteral("Mercury")}).mid(iFrom - 1));
    }
}

void tst_Odbc::syntaxErrorCarriesDescription()
{
    TestDatabase oDb;
    try {
        oDb.Exec(QStringLiteral("SELEC nonsense FROM"));
        // Reached only if nothing was thrown. QFAIL records the failure and returns, so the
        // handler below is not involved.
        QFAIL("a syntax error went unreported");
    } catch (const AppError& e) {
        QVERIFY(!e.Description().isEmpty());
        // A bad statement must not be reported with the number kept for a driver that cannot be
        // found.
        QVERIFY(e.Number() != ErrorNumber::ProviderNotFound);
    }
}

void tst_Odbc::missingDriverIsProviderNotFound()
{
    // Must outlive the Open call below, because the folder and the DSN file in it are removed when
    // this goes out of scope.
    QTemporaryDir oDir;
    const QString sDsn = oDir.filePath(QStringLiteral("Missing.DSN"));
    QFile oFile(sDsn);
    QVERIFY(oFile.open(QIODevice::WriteOnly));
    oFile.write("[ODBC]\nDRIVER=/nonexistent/libnodriver.so\nDatabase=x\n");
    // Closing writes the buffered text to disk, so the file is complete before the connection
    // reads it.
    oFile.close();
    OdbcConnection oConnection;
    try {
        oConnection.Open(QStringLiteral("FileDSN=") + sDsn);
        QFAIL("a missing driver connected");
    } catch (const AppError& e) {
        QCOMPARE(e.Number(), ErrorNumber::ProviderNotFound);
    }
}

PLANWRIGHT_DB_TEST_MAIN(tst_Odbc)
#include "tst_odbc.moc"
