// Two views of the data service over the same query in different orders hold one table of
// rows, each in its own order, on real databases: they show what separate reads show, see
// each other's changes as clones do, and rows that may be stale (a write through the desk,
// another desk's change heard of) or the same query in the same order are read afresh.
#include "app/common/AppError.h"
#include "data/ChangeNotices.h"
#include "data/NullValue.h"
#include "data/RecSource.h"
#include "data/RecordSet.h"
#include "data/clsDataProvider.h"
#include "data/clsDataService.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

namespace {

// Open tasks whose order by each query differs: due dates alike, Null among them, texts
// whose order by character code is not their order without regard to case. IDs 1-9; 9 is
// terminated.
void Fill(const TestDatabase& oDb)
{
    const QVariant vNull = NullValue();
    const QDate dDue(2026, 12, 20);
    const struct
    {
        const char* szProject;
        const char* szAssigned;
        const char* szPriority;
        QVariant vComplete;
        const char* szStatus;
    } vTasks[] = {
        {"Apollo", "Zoe Hart", "Low", dDue, "Active"},
        {"apollo", "bob Ames", "High", dDue, "Active"},
        {"Zephyr", "Ana Lima", "high", dDue, "Pending"},
        {"Beta", "Zoe Hart", "High", vNull, "Active"},
        {"Beta", "Ana Lima", "Low", vNull, "Suspense"},
        {"Gamma", "bob Ames", "Normal", QDate(2026, 12, 1), "Active"},
        {"Delta", "Zoe Hart", "Normal", QDate(2027, 1, 5), "Pending"},
        {"\u00C9clair", "Ana Lima", "Low", dDue, "Active"},
        {"Omega", "Ana Lima", "Low", dDue, "Terminated"},
    };
    // Rows go in by array order, so the first gets ID 1 and the last ID 9, and the tests name rows
    // by these numbers. A row added in the middle would shift them. Each description is the
    // project plus " work": "Apollo work" for row 1 and "apollo work" for row 2, texts that later
    // checks compare letter for letter.
    for (const auto& o : vTasks)
        oDb.Exec(QStringLiteral("INSERT INTO Tasks (Project, Assigned, Description, Complete, Status, Priority) "
                                "VALUES (?, ?, ?, ?, ?, ?)"),
                 {QString::fromUtf8(o.szProject), QString::fromUtf8(o.szAssigned),
                  QString::fromUtf8(o.szProject) + QStringLiteral(" work"), o.vComplete,
                  QString::fromUtf8(o.szStatus), QString::fromUtf8(o.szPriority)});
}

// Each call makes a separate service with its own connection, so a test can call it again to stand
// for a second desk. A failed connection ends the whole run through qFatal, so callers need no
// check.
std::shared_ptr<clsDataService> Connect(const TestDatabase& oDb)
{
    auto oService = std::make_shared<clsDataService>();
    QString sMsg;
    if (!oService->Init(oDb.DsnPath(), sMsg))
        qFatal("cannot connect: %s", qPrintable(sMsg));
    return oService;
}

std::unique_ptr<clsDataProvider> Provider(clsDataService& oService, long tdpRecSource)
{
    auto pProvider = std::make_unique<clsDataProvider>();
    pProvider->Init(oService, tdpRecSource, QString());
    return pProvider;
}

// Walks the rows by position, so the list tells the view's order as well as its rows, and
// comparing two lists checks both at once.
QList<qlonglong> Ids(const clsDataProvider& oProvider)
{
    const RecordSet& oRS = *oProvider.PrimaryRecordSet();
    QList<qlonglong> vIds;
    for (int i = 0; i < oRS.RecordCount(); ++i)
        vIds << oRS.ValueAt(i, oRS.FieldIndex(QStringLiteral("ID"))).toLongLong();
    return vIds;
}

// Searches by ID because a row's position differs from view to view. A missing row gives a text of
// its own, so a failed comparison tells it from an empty description.
QString DescriptionOf(const clsDataProvider& oProvider, qlonglong lID)
{
    const RecordSet& oRS = *oProvider.PrimaryRecordSet();
    const int iID = oRS.FieldIndex(QStringLiteral("ID"));
    for (int i = 0; i < oRS.RecordCount(); ++i)
        if (oRS.ValueAt(i, iID).toLongLong() == lID)
            return oRS.ValueAt(i, oRS.FieldIndex(QStringLiteral("Description"))).toString();
    return QStringLiteral("<no row>");
}

// Changes a task's description through oProvider.
void ChangeTask(clsDataProvider& oProvider, qlonglong lID, const QString& sDescription)
{
    // SetValue writes to the current row, so the search has to come first.
    oProvider.FindRecord(QStringLiteral("ID = ") + QString::number(lID));
    oProvider.PrimaryRecordSet()->SetValue(QStringLiteral("Description"), sDescription);
    QVERIFY(oProvider.Update());
}

}

class tst_DataServiceSharing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void eachViewInItsOwnOrder();
    void changesAreSeenAsByClones();
    void staleRowsAreNotShared_data();
    void staleRowsAreNotShared();
    void anotherDesksChangeHeardOf();
    void sameOrderIsReadAfresh();

private:
    std::unique_ptr<TestDatabase> m_Db;
    std::shared_ptr<clsDataService> m_Service;
};

// Qt Test runs this before each test function and each data row, so the changes one test makes
// never reach the next. The rows are in place before the service connects.
void tst_DataServiceSharing::init()
{
    m_Db = std::make_unique<TestDatabase>();
    Fill(*m_Db);
    m_Service = Connect(*m_Db);
}

void tst_DataServiceSharing::cleanup()
{
    // The service goes first, while the database it is connected to still stands.
    m_Service.reset();
    m_Db.reset();
}

void tst_DataServiceSharing::eachViewInItsOwnOrder()
{
    auto pByDue = Provider(*m_Service, rsOpenTasks);
    auto pByAssigned = Provider(*m_Service, rsOpenTasksByAssigned);
    // Each as a desk of its own reads it.
    const auto oAlone = Connect(*m_Db);
    // The views made on oAlone inside these comparisons are gone at the end of their statement, so
    // oAlone never has views in two orders open at once and can serve as the unshared measure.
    QCOMPARE(Ids(*pByDue), Ids(*Provider(*oAlone, rsOpenTasks)));
    QCOMPARE(Ids(*pByAssigned), Ids(*Provider(*oAlone, rsOpenTasksByAssigned)));
    // Null dates come first (5, 4), then 1 December (6), 20 December (8, 3, 1, 2) and 5 January
    // (7); the terminated 9 is left out. Within one date the assigned names go by character code,
    // capitals before small letters, which puts row 2 with its small b after the Z of row 1.
    QCOMPARE(Ids(*pByAssigned), (QList<qlonglong>{5, 4, 6, 8, 3, 1, 2, 7}));
    // The view's order comes from its query and does not show as a sort set on the record set.
    QCOMPARE(pByAssigned->PrimaryRecordSet()->Sort(), QString());
    // A sort of its own, and back to the query's order.
    auto pAloneSorted = Provider(*oAlone, rsOpenTasksByAssigned);
    pAloneSorted->Sort(QStringLiteral("Project, Assigned"));
    pByAssigned->Sort(QStringLiteral("Project, Assigned"));
    QCOMPARE(Ids(*pByAssigned), Ids(*pAloneSorted));
    pByAssigned->Sort(QString());
    QCOMPARE(Ids(*pByAssigned), Ids(*Provider(*oAlone, rsOpenTasksByAssigned)));
}

void tst_DataServiceSharing::changesAreSeenAsByClones()
{
    // Both views are open before the first change, and neither is read again from the database
    // afterwards, so what one shows of the other's changes comes through the shared rows.
    auto pByDue = Provider(*m_Service, rsOpenTasks);
    auto pByAssigned = Provider(*m_Service, rsOpenTasksByAssigned);
    ChangeTask(*pByDue, 1, QStringLiteral("changed in one"));
    QCOMPARE(DescriptionOf(*pByAssigned, 1), QStringLiteral("changed in one"));
    // A row deleted through one is gone from the other; one added shows in both.
    pByAssigned->FindRecord(QStringLiteral("ID = 6"));
    pByAssigned->Delete();
    QCOMPARE(Ids(*pByDue).contains(6), false);
    pByDue->AddNew();
    pByDue->PrimaryRecordSet()->SetValue(QStringLiteral("Project"), QStringLiteral("Added"));
    pByDue->PrimaryRecordSet()->SetValue(QStringLiteral("Status"), QStringLiteral("Active"));
    QVERIFY(pByDue->Update());
    // Eight open tasks, less the deleted one, plus the added one, make 8 again. The table itself
    // goes from 9 to 8 and back to 9, as it also holds the terminated task.
    QCOMPARE(pByAssigned->PrimaryRecordSet()->RecordCount(), 8);
    QCOMPARE(m_Db->Count(QStringLiteral("Tasks")), 9);
}

void tst_DataServiceSharing::staleRowsAreNotShared_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("a statement of the desk") << "statement";
    QTest::newRow("a save through another view") << "save";
}

// The order of steps is the test: one view opens, the desk writes, the second view opens, and only
// then does the first change row 1. The second still showing the old text proves that it holds
// rows of its own.
void tst_DataServiceSharing::staleRowsAreNotShared()
{
    QFETCH(QString, change);
    auto pByDue = Provider(*m_Service, rsOpenTasks);
    if (change == QLatin1String("statement")) {
        // Row 1 has to survive this statement, as both views use it below.
        m_Service->ArchiveTasks(QString());
    } else {
        // This view is over another query and closes with the block, so only its save can affect
        // how the next view is opened. It changes row 2, which leaves row 1 free for the check.
        auto pOther = Provider(*m_Service, rsProjectTasks);
        ChangeTask(*pOther, 2, QStringLiteral("saved elsewhere"));
    }
    auto pByAssigned = Provider(*m_Service, rsOpenTasksByAssigned);
    ChangeTask(*pByDue, 1, QStringLiteral("changed in one"));
    QCOMPARE(DescriptionOf(*pByAssigned, 1), QStringLiteral("Apollo work"));
}

void tst_DataServiceSharing::anotherDesksChangeHeardOf()
{
    auto pByDue = Provider(*m_Service, rsOpenTasks);
    const std::unique_ptr<ChangeNotices> pNotices = ChangeNotices::Watch(m_Service);
    QVERIFY(pNotices);
    // The write below must wait until the listener is ready, or its notice could be missed.
    QTRY_VERIFY(pNotices->Listening());
    QSignalSpy oHeard(pNotices.get(), &ChangeNotices::TableChanged);
    // Written through the test's own connection, so the service can learn of it only from the
    // notice.
    m_Db->Exec(QStringLiteral("UPDATE Tasks SET Description = 'theirs' WHERE ID = 2"));
    QTRY_VERIFY_WITH_TIMEOUT(!oHeard.isEmpty(), 10000);
    // Opened only after the notice has arrived. The new view reads the other desk's text, while
    // the older one keeps the rows it read before.
    auto pByAssigned = Provider(*m_Service, rsOpenTasksByAssigned);
    QCOMPARE(DescriptionOf(*pByAssigned, 2), QStringLiteral("theirs"));
    QCOMPARE(DescriptionOf(*pByDue, 2), QStringLiteral("apollo work"));
}

void tst_DataServiceSharing::sameOrderIsReadAfresh()
{
    auto pFirst = Provider(*m_Service, rsOpenTasks);
    // The service is not told of this row, so only a fresh read can find it: 8 rows in the first
    // view, 9 in the second.
    m_Db->Exec(QStringLiteral("INSERT INTO Tasks (Project, Status) VALUES ('Later', 'Active')"));
    auto pAgain = Provider(*m_Service, rsOpenTasks);
    QCOMPARE(Ids(*pAgain).size(), Ids(*pFirst).size() + 1);
    // The two views do not share rows either: a change through the first leaves the second as it
    // was read.
    ChangeTask(*pFirst, 1, QStringLiteral("changed in one"));
    QCOMPARE(DescriptionOf(*pAgain, 1), QStringLiteral("Apollo work"));
}

PLANWRIGHT_DB_TEST_MAIN(tst_DataServiceSharing)
#include "tst_dataservicesharing.moc"
