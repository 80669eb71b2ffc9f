// A record set opened with its filter read through the engine, on real databases: what it
// shows, counts and tells is what a set over every row shows with the same filter; another
// filter, a wider one or none reads the query again; clones and Requery keep to the rows
// their filter needs.
#include "app/common/AppError.h"
#include "data/NullValue.h"
#include "data/RecordSet.h"
#include "data/clsDataAccess.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

namespace {

// The fixed order by ID is what lets the tests compare whole lists of IDs.
const SqlCommand kTasks{QStringLiteral("SELECT * FROM Tasks ORDER BY ID"), {}};
// Matches rows 1 and 4, "Tom Baker" and "TOM BAKER", because the comparison ignores case.
const QString kTom = QStringLiteral("Assigned = 'Tom Baker'");

// The values are bound as parameters, so the apostrophe in "Sean O'Brien" needs no escaping.
void AddTask(const TestDatabase& oDb, const QString& sAssigned, const QString& sDescription, const QString& sStatus,
             const QVariant& vComplete)
{
    oDb.Exec(QStringLiteral("INSERT INTO Tasks (Project, Assigned, Description, Status, Complete) "
                            "VALUES ('Apollo', ?, ?, ?, ?)"),
             {sAssigned, sDescription, sStatus, vComplete});
}

// IDs 1-5.
void AddTasks(const TestDatabase& oDb)
{
    // The order of these calls gives the rows their IDs, and the tests name rows by number. Row 1
    // completes exactly on the date the "dates" case splits at, and row 2 has no date at all.
    AddTask(oDb, QStringLiteral("Tom Baker"), QStringLiteral("write plan"), QStringLiteral("Active"), QDate(2026, 12, 20));
    AddTask(oDb, QStringLiteral("Sean O'Brien"), QStringLiteral("call client"), QStringLiteral("Pending"), NullValue());
    AddTask(oDb, QStringLiteral("priya shah"), QStringLiteral("Book venue"), QStringLiteral("Terminated"),
            QDate(2026, 12, 24));
    AddTask(oDb, QStringLiteral("TOM BAKER"), QStringLiteral("order parts"), QStringLiteral("Active"), QDate(2027, 1, 5));
    AddTask(oDb, QStringLiteral("Priya Shah"), QStringLiteral("archive files"), QStringLiteral("Suspense"),
            QDate(2026, 12, 1));
}

// Lists the IDs the set shows under its current filter, in order. It reads by row index and calls
// no Move method.
QList<qlonglong> Ids(const RecordSet& oRS)
{
    QList<qlonglong> vIds;
    const int iID = oRS.FieldIndex(QStringLiteral("ID"));
    for (int i = 0; i < oRS.RecordCount(); ++i)
        vIds << oRS.ValueAt(i, iID).toLongLong();
    return vIds;
}

// Takes the first argument of each recorded signal, the reason, in the order the signals came.
QList<int> Reasons(const QSignalSpy& oSpy)
{
    QList<int> vReasons;
    for (const QList<QVariant>& vArgs : oSpy)
        vReasons << vArgs.at(0).toInt();
    return vReasons;
}

}

// Most tests compare a set whose filter went to the engine on opening with known IDs, or with a
// second set that reads every row and is filtered afterwards. Rows written through the database
// once a set is open show whether it read again or kept the rows it had.
class tst_RecordSetPushdown : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so every case starts with
    // just IDs 1-5 and added rows get 6 and 7.
    void init();
    void cleanup();

    void opensWithTheFilter();
    void unreadableFilterOpensUnfiltered();
    void anotherFilterReadsAgain_data();
    void anotherFilterReadsAgain();
    void eventsAsOverEveryRow_data();
    void eventsAsOverEveryRow();
    void clonesSeeTheRowsTheirFilterNeeds();
    void requeryKeepsToTheFilter();
    void rowsAsReadStillGuardSaves();

private:
    std::unique_ptr<RecordSet> Open(const QString& sFilter) const;

    std::unique_ptr<TestDatabase> m_Db;
    // Opened on the path of m_Db, so it is created after it and released before it.
    std::unique_ptr<clsDataAccess> m_Access;
};

void tst_RecordSetPushdown::init()
{
    m_Db = std::make_unique<TestDatabase>();
    AddTasks(*m_Db);
    m_Access = std::make_unique<clsDataAccess>();
    QString sMsg;
    QVERIFY2(m_Access->Init(m_Db->DsnPath(), sMsg), qPrintable(sMsg));
}

void tst_RecordSetPushdown::cleanup()
{
    m_Access.reset();
    m_Db.reset();
}

// Stops the run with qFatal on failure, since the QVERIFY macros use a plain return and cannot
// serve in a function that returns a value.
std::unique_ptr<RecordSet> tst_RecordSetPushdown::Open(const QString& sFilter) const
{
    auto pRS = std::make_unique<RecordSet>();
    if (!m_Access->GetGridRecordSet(*pRS, kTasks, sFilter))
        qFatal("cannot open tasks");
    return pRS;
}

void tst_RecordSetPushdown::opensWithTheFilter()
{
    // Built by hand and not through Open, because the spies must be attached before the rows load
    // to prove that opening raises neither signal.
    auto pRS = std::make_unique<RecordSet>();
    QSignalSpy oMoves(pRS.get(), &RecordSet::MoveComplete);
    QSignalSpy oChanges(pRS.get(), &RecordSet::RecordChangeComplete);
    QVERIFY(m_Access->GetGridRecordSet(*pRS, kTasks, kTom));
    QCOMPARE(pRS->Filter(), kTom);
    QCOMPARE(Ids(*pRS), (QList<qlonglong>{1, 4}));
    QCOMPARE(pRS->AbsolutePosition(), 1);
    QCOMPARE(pRS->Value(QStringLiteral("Description")).toString(), QStringLiteral("write plan"));
    // Priya's rows were never read, so that filter cannot be met from the rows held. Leading
    // spaces do not make a filter a different one.
    QVERIFY(!pRS->ReadsRowsFor(QStringLiteral("Assigned = 'Priya Shah'")));
    QVERIFY(pRS->ReadsRowsFor(QStringLiteral("  ") + kTom));
    QCOMPARE(oMoves.size(), 0);
    QCOMPARE(oChanges.size(), 0);
}

// A filter on a column that does not exist does not fail the opening: the filter is dropped and
// all five rows are read, which is why the set then holds the rows for any filter such as kTom.
void tst_RecordSetPushdown::unreadableFilterOpensUnfiltered()
{
    auto pRS = Open(QStringLiteral("Nonesuch = 1"));
    QCOMPARE(pRS->Filter(), QString());
    QCOMPARE(pRS->RecordCount(), 5);
    QVERIFY(pRS->ReadsRowsFor(kTom));
}

void tst_RecordSetPushdown::anotherFilterReadsAgain_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("then");
    // Tells whether the second filter should see rows added after opening.
    QTest::addColumn<bool>("readsAgain");

    QTest::newRow("the same") << kTom << kTom << false;
    QTest::newRow("narrower") << kTom << kTom + QStringLiteral(" AND Status = 'Active'") << true;
    QTest::newRow("wider") << kTom << kTom + QStringLiteral(" OR Status = 'Pending'") << true;
    QTest::newRow("another") << kTom << QStringLiteral("Assigned = 'Priya Shah'") << true;
    QTest::newRow("none") << kTom << QString() << true;
    QTest::newRow("one the engine cannot tell") << kTom << QStringLiteral("Description < 'c'") << true;
    // The second filter shows 3, 4 and the added 6. Row 2 has no date and 7 is dated 2026-01-01,
    // so both stay out.
    QTest::newRow("dates") << QStringLiteral("Complete <= #12/20/26#") << QStringLiteral("Complete > #12/20/26#")
                           << true;
    // The first filter had to read every row, so kTom is met from those rows and the added row 6
    // stays unseen.
    QTest::newRow("after one the engine cannot tell") << QStringLiteral("Description < 'c'") << kTom << false;
}

void tst_RecordSetPushdown::anotherFilterReadsAgain()
{
    QFETCH(QString, first);
    QFETCH(QString, then);
    QFETCH(bool, readsAgain);

    auto pRS = Open(first);
    // Another desk adds a task of every kind once the rows are read.
    AddTask(*m_Db, QStringLiteral("Tom Baker"), QStringLiteral("added later"), QStringLiteral("Pending"),
            QDate(2026, 12, 31));
    AddTask(*m_Db, QStringLiteral("Priya Shah"), QStringLiteral("also later"), QStringLiteral("Active"),
            QDate(2026, 1, 1));
    pRS->SetFilter(then);

    // What a set over every row shows with that filter, read now or before the additions.
    auto pEvery = Open(QString());
    // This set opens after the additions, so it knows all seven rows.
    pEvery->SetFilter(then);
    QList<qlonglong> vExpected = Ids(*pEvery);
    // Without a second read the set still holds the rows from before the additions, so the later
    // IDs are taken out. For "the same", 1, 4, 6 becomes 1, 4.
    if (!readsAgain)
        vExpected.removeIf([](qlonglong lID) { return lID > 5; });
    QCOMPARE(Ids(*pRS), vExpected);
    QCOMPARE(pRS->RecordCount(), int(vExpected.size()));
    QCOMPARE(pRS->Filter(), then);
}

void tst_RecordSetPushdown::eventsAsOverEveryRow_data()
{
    QTest::addColumn<QString>("then");
    QTest::newRow("the same") << kTom;
    QTest::newRow("another") << QStringLiteral("Assigned = 'Priya Shah'");
    QTest::newRow("none") << QString();
    QTest::newRow("one the engine cannot tell") << QStringLiteral("Description < 'c'");
    // Leaves both sets empty, so Eof and the position are compared with no current row.
    QTest::newRow("matching nothing") << QStringLiteral("Assigned = 'Nobody'");
}

void tst_RecordSetPushdown::eventsAsOverEveryRow()
{
    QFETCH(QString, then);
    auto pPushed = Open(kTom);
    auto pEvery = Open(QString());
    pEvery->SetFilter(kTom);
    // The spies start after both sets are on kTom, so they record only the change to the second
    // filter.
    QSignalSpy oPushedMoves(pPushed.get(), &RecordSet::MoveComplete);
    QSignalSpy oEveryMoves(pEvery.get(), &RecordSet::MoveComplete);
    QSignalSpy oPushedChanges(pPushed.get(), &RecordSet::RecordChangeComplete);
    pPushed->SetFilter(then);
    pEvery->SetFilter(then);
    QCOMPARE(Reasons(oPushedMoves), Reasons(oEveryMoves));
    // Pins the exact result as well, since two empty lists would also agree: one move, with the
    // plain move reason.
    QCOMPARE(Reasons(oPushedMoves), QList<int>{RecordSet::adRsnMove});
    // Reading the rows again must not look like a change to a record.
    QCOMPARE(oPushedChanges.size(), 0);
    QCOMPARE(pPushed->Eof(), pEvery->Eof());
    QCOMPARE(pPushed->AbsolutePosition(), pEvery->AbsolutePosition());
    // A filter it cannot read leaves it as it was, as over every row.
    QVERIFY_THROWS_EXCEPTION(AppError, pPushed->SetFilter(QStringLiteral("Nonesuch = 1")));
    // Unlike on opening, where such a filter is dropped, here it throws and the earlier filter and
    // rows stay.
    QCOMPARE(pPushed->Filter(), then);
    QCOMPARE(Ids(*pPushed), Ids(*pEvery));
}

void tst_RecordSetPushdown::clonesSeeTheRowsTheirFilterNeeds()
{
    auto pRS = Open(kTom);
    // A clone starts unfiltered: it sees every row.
    auto pAll = pRS->Clone();
    QCOMPARE(pAll->Filter(), QString());
    QCOMPARE(Ids(*pAll), (QList<qlonglong>{1, 2, 3, 4, 5}));
    // One with the same filter shares the rows: a change through it shows in the set.
    auto pSame = pRS->Clone();
    pSame->SetFilter(kTom);
    // The last row under kTom is ID 4 in both the clone and the set, so both MoveLast calls reach
    // the same record. The set sees the new text without a Requery.
    pSame->MoveLast();
    pSame->SetValue(QStringLiteral("Description"), QStringLiteral("changed through the clone"));
    pSame->Update();
    pRS->MoveLast();
    QCOMPARE(pRS->Value(QStringLiteral("Description")).toString(), QStringLiteral("changed through the clone"));
    // One for a row the set's filter leaves out finds it.
    auto pOne = pRS->Clone();
    // Row 5 is not among the rows read for kTom, so the clone has to get it from beyond them.
    pOne->SetFilter(QStringLiteral("ID =5"));
    QCOMPARE(pOne->RecordCount(), 1);
    QCOMPARE(pOne->Value(QStringLiteral("Description")).toString(), QStringLiteral("archive files"));
    // The set itself is where it was.
    QCOMPARE(pRS->AbsolutePosition(), 2);
    QCOMPARE(Ids(*pRS), (QList<qlonglong>{1, 4}));
}

void tst_RecordSetPushdown::requeryKeepsToTheFilter()
{
    auto pRS = Open(kTom);
    // Becomes ID 6 and matches kTom despite its lower case. The next one, ID 7, must stay out.
    AddTask(*m_Db, QStringLiteral("tom baker"), QStringLiteral("added later"), QStringLiteral("Pending"), NullValue());
    AddTask(*m_Db, QStringLiteral("Priya Shah"), QStringLiteral("not his"), QStringLiteral("Active"), NullValue());
    pRS->Requery();
    QCOMPARE(Ids(*pRS), (QList<qlonglong>{1, 4, 6}));
    QCOMPARE(pRS->Filter(), kTom);
    // Requery has not widened the set to every row: it still cannot serve an empty filter.
    QVERIFY(!pRS->ReadsRowsFor(QString()));
}

void tst_RecordSetPushdown::rowsAsReadStillGuardSaves()
{
    // A save names the row as it was read, whatever read it.
    auto pRS = Open(kTom);
    // Changes the row behind the set's back. ID 1 is the current record after opening, so the edit
    // below lands on the same row.
    m_Db->Exec(QStringLiteral("UPDATE Tasks SET Description = 'theirs' WHERE ID = 1"));
    pRS->SetValue(QStringLiteral("Description"), QStringLiteral("mine"));
    try {
        pRS->Update();
        // Reached only if Update does not throw.
        QFAIL("the change elsewhere was overwritten");
    } catch (const AppError& e) {
        QCOMPARE(e.Number(), ErrorNumber::RowNotLocated);
    }
    // Read from the database itself, to show that the other change survived the refused save.
    QCOMPARE(m_Db->TaskField(1, QStringLiteral("Description")).toString(), QStringLiteral("theirs"));
}

// The moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file.
PLANWRIGHT_DB_TEST_MAIN(tst_RecordSetPushdown)
#include "tst_recordsetpushdown.moc"
