// Pick lists filled from the lookup tables into list and combo boxes.
#include "app/common/AppError.h"
#include "app/common/ListControl.h"
#include "data/clsDataService.h"
#include "data/clsPickList.h"
#include "tests/support/MsgBoxRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QTest>

// Each test fills a control through clsPickList from a fresh database and looks at texts, item
// data and selection. Qt Test runs init and cleanup around each data row too, so a test may insert
// rows or drop a table without harming the next.
class tst_PickList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void entriesAndItemData_data();
    void entriesAndItemData();
    void sortedListKeepsEachEntrysData();
    void statusTwiceGivesEight();
    void emptyTableGivesNoSelection();
    void unknownTypeOnlySelectsFirst();
    void readsTheTablesOnceAtInit();
    void failedInitRaises();

private:
    std::unique_ptr<TestDatabase> m_Db;
    std::unique_ptr<clsDataService> m_Service;
    std::unique_ptr<MsgBoxRecorder> m_Boxes;
};

// The rows go in before the service opens the database, and out of order on purpose: priorities as
// 3, 1, 2 and resources by neither name nor authority. An expected order can then come only from
// the pick list's own sorting.
void tst_PickList::init()
{
    m_Db = std::make_unique<TestDatabase>();
    m_Db->Exec(QStringLiteral("INSERT INTO Resources (Resource, Authority) VALUES ('Zoe Ng', 1), ('Ellen Marsh', 0), "
                              "('Al Bright', 2), ('Bo Chan', 1)"));
    m_Db->Exec(QStringLiteral("INSERT INTO Priority (ID, Priority) VALUES (3, 'Low'), (1, 'High'), (2, 'Normal')"));
    m_Db->Exec(QStringLiteral("INSERT INTO Category (ID, CatName, CatType) VALUES (1, 'Meetings', 2), "
                              "(2, 'Conf Calls', 1), (3, 'Misc', 5)"));
    m_Service = std::make_unique<clsDataService>();
    QString sMsg;
    // A failure leaves init here with the service's message, before m_Boxes is made; cleanup
    // copes, since resetting an empty pointer does nothing.
    QVERIFY2(m_Service->Init(m_Db->DsnPath(), sMsg), qPrintable(sMsg));
    m_Boxes = std::make_unique<MsgBoxRecorder>();
}

// Takes down in the reverse order of init, so the service is gone before the database it was
// opened on.
void tst_PickList::cleanup()
{
    m_Boxes.reset();
    m_Service.reset();
    m_Db.reset();
}

// In the data column -1 stands for an entry without item data. The types are cast to long because
// QFETCH must name exactly the column's type.
void tst_PickList::entriesAndItemData_data()
{
    QTest::addColumn<long>("type");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("data");
    QTest::newRow("resources by authority, then name")
        << long(plResources) << QStringList{"Ellen Marsh", "Bo Chan", "Zoe Ng", "Al Bright"} << QList<int>{0, 1, 1, 2};
    QTest::newRow("status") << long(plStatus) << QStringList{"Active", "Pending", "Suspense", "Terminated"}
                            << QList<int>{-1, -1, -1, -1};
    QTest::newRow("priorities by ID") << long(plPriority) << QStringList{"High", "Normal", "Low"} << QList<int>{1, 2, 3};
    // The item data is CatType, not ID: "Conf Calls" has ID 2 but carries 1.
    QTest::newRow("categories carry their type")
        << long(plCategories) << QStringList{"Meetings", "Conf Calls", "Misc"} << QList<int>{2, 1, 5};
}

void tst_PickList::entriesAndItemData()
{
    QFETCH(long, type);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, data);
    clsPickList oPick;
    oPick.Init(*m_Service);
    QComboBox oCombo;
    oPick.LoadPickList(ListControl(&oCombo), type);
    QCOMPARE(oCombo.count(), texts.size());
    QCOMPARE(oCombo.currentIndex(), 0);
    for (int i = 0; i < texts.size(); ++i) {
        QCOMPARE(oCombo.itemText(i), texts.at(i));
        const QVariant vData = oCombo.itemData(i);
        // An invalid QVariant would convert to 0, which is also the authority of "Ellen Marsh"; -1
        // keeps the two apart.
        QCOMPARE(vData.isValid() ? vData.toInt() : -1, data.at(i));
    }
}

// The entries arrive by ID as High, Normal, Low, but a sorting list puts Low into row 1, before
// Normal. Data set on the last row after adding would then give Normal the 3 that belongs to Low.
void tst_PickList::sortedListKeepsEachEntrysData()
{
    clsPickList oPick;
    oPick.Init(*m_Service);
    QListWidget oList;
    // Has to be on before loading, so that the rows move while entries are being added.
    oList.setSortingEnabled(true);
    oPick.LoadPickList(ListControl(&oList), plPriority);
    QCOMPARE(oList.count(), 3);
    QCOMPARE(oList.item(0)->text(), QStringLiteral("High"));
    QCOMPARE(oList.item(1)->text(), QStringLiteral("Low"));
    QCOMPARE(oList.item(1)->data(Qt::UserRole).toInt(), 3);
    QCOMPARE(oList.item(2)->text(), QStringLiteral("Normal"));
    QCOMPARE(oList.item(2)->data(Qt::UserRole).toInt(), 2);
    QCOMPARE(oList.currentRow(), 0);
}

// Loading appends and does not clear: 4 entries and 4 more make 8, with the second "Active" at
// index 4.
void tst_PickList::statusTwiceGivesEight()
{
    clsPickList oPick;
    oPick.Init(*m_Service);
    QComboBox oCombo;
    oPick.LoadPickList(ListControl(&oCombo), plStatus);
    oPick.LoadPickList(ListControl(&oCombo), plStatus);
    QCOMPARE(oCombo.count(), 8);
    QCOMPARE(oCombo.itemText(4), QStringLiteral("Active"));
}

// No row was inserted into Source, so selecting the first entry must leave an empty combo box at
// -1.
void tst_PickList::emptyTableGivesNoSelection()
{
    clsPickList oPick;
    oPick.Init(*m_Service);
    QComboBox oCombo;
    oPick.LoadPickList(ListControl(&oCombo), plSources);
    QCOMPARE(oCombo.count(), 0);
    QCOMPARE(oCombo.currentIndex(), -1);
}

void tst_PickList::unknownTypeOnlySelectsFirst()
{
    clsPickList oPick;
    oPick.Init(*m_Service);
    QComboBox oCombo;
    oCombo.addItems({"one", "two"});
    // Moves away from index 0, where addItems leaves the combo box, so that the return to 0 is
    // visibly the work of LoadPickList.
    oCombo.setCurrentIndex(1);
    oPick.LoadPickList(ListControl(&oCombo), 5);
    QCOMPARE(oCombo.count(), 2);
    QCOMPARE(oCombo.currentIndex(), 0);
}

// oOld was initialised before the insert and still offers nothing, while oNew sees the row with
// its ID as item data. A changed table thus needs a new Init to show.
void tst_PickList::readsTheTablesOnceAtInit()
{
    clsPickList oOld;
    oOld.Init(*m_Service);
    m_Db->Exec(QStringLiteral("INSERT INTO Source (ID, Source) VALUES (1, 'Phone')"));
    QComboBox oBefore;
    oOld.LoadPickList(ListControl(&oBefore), plSources);
    QCOMPARE(oBefore.count(), 0);
    clsPickList oNew;
    oNew.Init(*m_Service);
    QComboBox oAfter;
    oNew.LoadPickList(ListControl(&oAfter), plSources);
    QCOMPARE(oAfter.count(), 1);
    QCOMPARE(oAfter.itemData(0).toInt(), 1);
}

void tst_PickList::failedInitRaises()
{
    // Dropped after the service has opened the database, so the failure arises in the pick list's
    // Init.
    m_Db->Exec(QStringLiteral("DROP TABLE Source"));
    clsPickList oPick;
    try {
        oPick.Init(*m_Service);
        // QFAIL marks the test as failed and returns, so a missing error does not end up in the
        // catch below.
        QFAIL("no error raised");
    } catch (const AppError& e) {
        QCOMPARE(e.Number(), 1000L);
        QCOMPARE(e.Description(), QStringLiteral("Failed to get Sources"));
    }
}

PLANWRIGHT_DB_TEST_MAIN(tst_PickList)
#include "tst_picklist.moc"
