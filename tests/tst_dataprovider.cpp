// The data provider over real databases: the "Primary" member, moves and their events,
// saving, deleting, requerying, and how it reports failures.
#include "app/common/AppError.h"
#include "data/NullValue.h"
#include "data/RecSource.h"
#include "data/RecordSet.h"
#include "data/clsDataProvider.h"
#include "data/clsDataService.h"
#include "tests/support/MsgBoxRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

// Runs each test slot against a database of its own: init() builds it with three tasks and
// connects the service, the slot opens a provider through Open(), and cleanup() takes everything
// down again. A test acts on the provider or directly on its record set, then checks the result
// from several sides: current row, signals caught by a spy, message boxes caught by the recorder,
// and values read back with separate SQL. Spies are attached after Open(), because the provider
// exists only from then on and its opening moves are not to be counted.
class tst_DataProvider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void offersOnlyPrimary();
    void initOutsideCatalogueRaises();
    void movesStayInsideTheSet();
    void moveCompleteCarriesTheId();
    void moveFailureOtherThanNoRowIsShown();
    void deleteOfLastRowMakesNewLastCurrent();
    void deleteRaisesNoDataUpdated();
    void saveRaisesDataUpdatedOnce();
    void addedRowEndsCurrentAtTheEnd();
    void failedSaveIsReportedAndStaysPending();
    void cancelDropsTheAddition();
    void requeryRefetchesAndTellsTheBound();
    void requeryOnEmptyFilterDoesNothing();
    void findRecordWithoutMatchEndsAfterLast();
    void badFilterIsIgnored();
    void moveFirstOnEmptySetIsQuiet();

private:
    void Open(long tdpRecSource = rsProjectTasks, const QString& sCriteria = QString());

    // Declared from the longest-lived to the shortest-lived part: the service works on the
    // database and the provider on the service. cleanup() releases them explicitly.
    std::unique_ptr<TestDatabase> m_Db;
    std::unique_ptr<clsDataService> m_Service;
    std::unique_ptr<clsDataProvider> m_DP;
    std::unique_ptr<MsgBoxRecorder> m_Boxes;
};

void tst_DataProvider::init()
{
    m_Db = std::make_unique<TestDatabase>();
    const QString sInsert = QStringLiteral("INSERT INTO Tasks (Project, Assigned, Description, Status, Complete) "
                                           "VALUES ('Apollo', ?, ?, 'Active', ?)");
    // No ID is given, so the database numbers the rows 1, 2 and 3 in this order; the tests address
    // the tasks by these numbers.
    m_Db->Exec(sInsert, {"Ana Lima", "first", QDate(2026, 12, 1)});
    m_Db->Exec(sInsert, {"Ben Ode", "second", QDate(2026, 12, 2)});
    m_Db->Exec(sInsert, {"Cy Pratt", "third", QDate(2026, 12, 3)});
    // The one resource gives moveFailureOtherThanNoRowIsShown() a row to move to in a set that has
    // no ID.
    m_Db->Exec(QStringLiteral("INSERT INTO Resources (Resource, Authority) VALUES ('Ana Lima', 1)"));
    m_Service = std::make_unique<clsDataService>();
    QString sMsg;
    // A failed check in init() makes Qt Test skip the slot, so no test runs on a service without a
    // connection.
    QVERIFY2(m_Service->Init(m_Db->DsnPath(), sMsg), qPrintable(sMsg));
    m_Boxes = std::make_unique<MsgBoxRecorder>();
}

void tst_DataProvider::cleanup()
{
    // The provider goes before the service that was passed to it by reference, and the database
    // goes last, after everything that works on it.
    m_DP.reset();
    m_Boxes.reset();
    m_Service.reset();
    m_Db.reset();
}

void tst_DataProvider::Open(long tdpRecSource, const QString& sCriteria)
{
    // The provider is stored before Init() runs, so when Init() throws, m_DP still owns it and
    // cleanup() can release it. A second call within a test would replace the first provider.
    m_DP = std::make_unique<clsDataProvider>();
    m_DP->Init(*m_Service, tdpRecSource, sCriteria);
}

void tst_DataProvider::offersOnlyPrimary()
{
    Open();
    QCOMPARE(m_DP->DataMemberName(), QStringLiteral("Primary"));
    // Compares pointers: the member handed out is the very record set the provider moves, not a
    // copy with its own position.
    QCOMPARE(m_DP->GetDataMember(QStringLiteral("Primary")), m_DP->PrimaryRecordSet());
    QCOMPARE(m_DP->GetDataMember(QStringLiteral("Secondary")), nullptr);
    // Opening alone makes the first row current; no move has been made yet.
    QCOMPARE(m_DP->PrimaryRecordSet()->Value(QStringLiteral("ID")).toInt(), 1);
}

void tst_DataProvider::initOutsideCatalogueRaises()
{
    try {
        // Code 13 selects no query. The failure surfaces twice: as the AppError checked below and
        // as one message box.
        Open(13);
        QFAIL("no error raised");
    } catch (const AppError& e) {
        QCOMPARE(e.Number(), 1000L);
        QCOMPARE(e.Source(), QStringLiteral("DataProvider"));
        QCOMPARE(e.Description(), QStringLiteral("Could not load data"));
    }
    QCOMPARE(m_Boxes->Requests().size(), 1);
}

void tst_DataProvider::movesStayInsideTheSet()
{
    Open();
    // Positions count from 1. Stepping back from row 1 stays on 1, and stepping on from row 3
    // stays on 3, both without a message.
    m_DP->MovePrevious();
    QCOMPARE(m_DP->AbsolutePosition(), 1L);
    m_DP->MoveLast();
    m_DP->MoveNext();
    QCOMPARE(m_DP->AbsolutePosition(), 3L);
    m_DP->MoveFirst();
    m_DP->MoveNext();
    QCOMPARE(m_DP->AbsolutePosition(), 2L);
    QVERIFY(m_Boxes->Texts().isEmpty());
}

void tst_DataProvider::moveCompleteCarriesTheId()
{
    Open();
    QSignalSpy oMoves(m_DP.get(), &clsDataProvider::MoveComplete);
    m_DP->MoveLast();
    m_DP->MovePrevious();
    // These moves bypass the provider, yet the first of them is still announced: the signal
    // follows the record set, not just the provider's own methods. The rows visited are 3, 2 and
    // 3, which gives the three expected IDs.
    m_DP->PrimaryRecordSet()->MoveLast();
    m_DP->PrimaryRecordSet()->MoveNext(); // past the end: nothing raised, nothing shown
    QCOMPARE(oMoves.size(), 3);
    QCOMPARE(oMoves.at(0).at(0).toInt(), 3);
    QCOMPARE(oMoves.at(1).at(0).toInt(), 2);
    QCOMPARE(oMoves.at(2).at(0).toInt(), 3);
    QVERIFY(m_Boxes->Texts().isEmpty());
}

void tst_DataProvider::moveFailureOtherThanNoRowIsShown()
{
    Open(rsResources); // a set without an ID column
    // The move itself succeeds, but the event needs the row's ID. Error 3265 is therefore shown
    // with the kind of move in the text; only the absence of a current row is passed over in
    // silence.
    m_DP->MoveFirst();
    QCOMPARE(m_Boxes->Texts(),
             QStringList{QStringLiteral("Error in clsDataProvider: Item cannot be found in the collection corresponding "
                                        "to the requested name or ordinal.--- 3265\r\nMoveComplete - reason: move first")});
    QCOMPARE(m_Boxes->Requests().first().IconKind, MsgBox::Icon::None);
}

void tst_DataProvider::deleteOfLastRowMakesNewLastCurrent()
{
    Open();
    m_DP->MoveLast();
    // Removing row 3 leaves no following row, so the new last row, ID 2, becomes current. Removing
    // the first row later makes its successor current, again ID 2, and removing that one leaves
    // the set at its end.
    m_DP->Delete();
    QCOMPARE(m_DP->PrimaryRecordSet()->Value(QStringLiteral("ID")).toInt(), 2);
    QCOMPARE(m_DP->AbsolutePosition(), 2L);
    m_DP->MoveFirst();
    m_DP->Delete();
    QCOMPARE(m_DP->PrimaryRecordSet()->Value(QStringLiteral("ID")).toInt(), 2);
    m_DP->Delete();
    QVERIFY(m_DP->PrimaryRecordSet()->Eof());
    QCOMPARE(m_Db->Scalar(QStringLiteral("SELECT COUNT(*) FROM Tasks")).toInt(), 0);
}

void tst_DataProvider::deleteRaisesNoDataUpdated()
{
    Open();
    QSignalSpy oUpdated(m_DP.get(), &clsDataProvider::DataUpdated);
    m_DP->Delete();
    // Listeners to DataUpdated hear of saves, not of deletions.
    QCOMPARE(oUpdated.size(), 0);
}

void tst_DataProvider::saveRaisesDataUpdatedOnce()
{
    Open();
    QSignalSpy oUpdated(m_DP.get(), &clsDataProvider::DataUpdated);
    m_DP->MoveNext();
    // Setting a field only marks the row as being edited; the database changes with Update(),
    // which also ends the edit.
    m_DP->PrimaryRecordSet()->SetValue(QStringLiteral("Status"), QStringLiteral("Terminated"));
    QVERIFY(m_DP->EditingRecord());
    m_DP->Update();
    QVERIFY(!m_DP->EditingRecord());
    QCOMPARE(oUpdated.size(), 1);
    // Reads through the test database rather than the record set, so the value must really have
    // been stored.
    QCOMPARE(m_Db->Scalar(QStringLiteral("SELECT Status FROM Tasks WHERE ID = 2")).toString(),
             QStringLiteral("Terminated"));
}

void tst_DataProvider::addedRowEndsCurrentAtTheEnd()
{
    Open();
    // Descending order would put the new row's "Zed" first. Position 4 below shows that a saved
    // addition stays at the end instead of being sorted in.
    m_DP->Sort(QStringLiteral("Assigned DESC"));
    QSignalSpy oUpdated(m_DP.get(), &clsDataProvider::DataUpdated);
    m_DP->AddNew();
    m_DP->PrimaryRecordSet()->SetValue(QStringLiteral("Project"), QStringLiteral("Apollo"));
    m_DP->PrimaryRecordSet()->SetValue(QStringLiteral("Assigned"), QStringLiteral("Zed"));
    m_DP->Update();
    QCOMPARE(oUpdated.size(), 1);
    QCOMPARE(m_DP->AbsolutePosition(), 4L);
    // The number was assigned by the database, so the save must have brought it back into the
    // record set.
    QCOMPARE(m_DP->PrimaryRecordSet()->Value(QStringLiteral("ID")).toInt(), 4);
}

void tst_DataProvider::failedSaveIsReportedAndStaysPending()
{
    Open();
    // Changes the row after the provider has read it, so the values it remembers no longer match
    // and the update finds no row.
    m_Db->Exec(QStringLiteral("UPDATE Tasks SET Description = 'changed elsewhere' WHERE ID = 1"));
    QSignalSpy oUpdated(m_DP.get(), &clsDataProvider::DataUpdated);
    m_DP->PrimaryRecordSet()->SetValue(QStringLiteral("Description"), QStringLiteral("mine"));
    m_DP->Update(); // never raises
    QCOMPARE(oUpdated.size(), 0);
    // The edit survives the failure, so the user's text is not lost and can be saved again or
    // cancelled.
    QVERIFY(m_DP->EditingRecord());
    QCOMPARE(m_Boxes->Texts(),
             QStringList{QStringLiteral("There was an error in the Data Provider during save. The error is: Row cannot "
                                        "be located for updating. Some values may have been changed since it was last "
                                        "read. -2147217864")});
    QCOMPARE(m_Db->Scalar(QStringLiteral("SELECT Description FROM Tasks WHERE ID = 1")).toString(),
             QStringLiteral("changed elsewhere"));
}

void tst_DataProvider::cancelDropsTheAddition()
{
    Open();
    m_DP->MoveLast();
    m_DP->AddNew();
    m_DP->PrimaryRecordSet()->SetValue(QStringLiteral("Project"), QStringLiteral("Dropped"));
    m_DP->Cancel();
    QVERIFY(!m_DP->EditingRecord());
    // Both counts matter: the pending row is gone from the set and never reached the table.
    QCOMPARE(m_DP->PrimaryRecordSet()->RecordCount(), 3);
    QCOMPARE(m_Db->Scalar(QStringLiteral("SELECT COUNT(*) FROM Tasks")).toInt(), 3);
}

void tst_DataProvider::requeryRefetchesAndTellsTheBound()
{
    Open();
    // Set before the spy, so the one signal counted comes from Requery(). The filter must survive
    // the refetch, and the inserted row matches it, which makes 3 + 1 = 4 rows.
    m_DP->Filter(QStringLiteral("Project = 'Apollo'"));
    QSignalSpy oChanged(m_DP.get(), &clsDataProvider::DataMemberChanged);
    m_Db->Exec(QStringLiteral("INSERT INTO Tasks (Project, Assigned) VALUES ('Apollo', 'Zed')"));
    m_DP->Requery();
    QCOMPARE(oChanged.size(), 1);
    QCOMPARE(oChanged.at(0).at(0).toString(), QStringLiteral("Primary"));
    QCOMPARE(m_DP->PrimaryRecordSet()->RecordCount(), 4);
    QCOMPARE(m_DP->PrimaryRecordSet()->Filter(), QStringLiteral("Project = 'Apollo'"));
}

void tst_DataProvider::requeryOnEmptyFilterDoesNothing()
{
    Open();
    m_DP->Filter(QStringLiteral("Project = 'Nowhere'"));
    // This row would match the filter if the data were fetched again; the count staying at 0
    // proves that it was not.
    m_Db->Exec(QStringLiteral("INSERT INTO Tasks (Project) VALUES ('Nowhere')"));
    QSignalSpy oChanged(m_DP.get(), &clsDataProvider::DataMemberChanged);
    m_DP->Requery();
    QCOMPARE(oChanged.size(), 0);
    QCOMPARE(m_DP->PrimaryRecordSet()->RecordCount(), 0);
}

void tst_DataProvider::findRecordWithoutMatchEndsAfterLast()
{
    Open();
    // Starting on row 3 and finding ID 2 shows that the search also reaches rows before the
    // current one.
    m_DP->MoveLast();
    m_DP->FindRecord(QStringLiteral("ID =2"));
    QCOMPARE(m_DP->PrimaryRecordSet()->Value(QStringLiteral("ID")).toInt(), 2);
    m_DP->FindRecord(QStringLiteral("ID =42"));
    QVERIFY(m_DP->PrimaryRecordSet()->Eof());
    QCOMPARE(m_DP->AbsolutePosition(), long(RecordSet::adPosEOF));
}

void tst_DataProvider::badFilterIsIgnored()
{
    Open();
    m_DP->Filter(QStringLiteral("Assigned = 'Ben Ode'"));
    // The malformed expression leaves the earlier filter in force: one row stays visible, not
    // three and not none.
    m_DP->Filter(QStringLiteral("Assigned = = 'x'"));
    QCOMPARE(m_DP->PrimaryRecordSet()->RecordCount(), 1);
}

void tst_DataProvider::moveFirstOnEmptySetIsQuiet()
{
    // The criteria match no project, so there is no current row. Moves and Delete() must then do
    // nothing and show nothing.
    Open(rsProjectTasks, QStringLiteral("No such project"));
    m_DP->MoveFirst();
    m_DP->MoveLast();
    m_DP->MoveNext();
    m_DP->MovePrevious();
    m_DP->Delete();
    QVERIFY(m_DP->PrimaryRecordSet()->Eof());
    QVERIFY(m_Boxes->Texts().isEmpty());
}

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
PLANWRIGHT_DB_TEST_MAIN(tst_DataProvider)
#include "tst_dataprovider.moc"
