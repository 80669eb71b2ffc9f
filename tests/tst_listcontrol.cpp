/*
 * Runs the same checks on a QListWidget, sorted or not, and on a QComboBox through ListControl,
 * which gives both one set of calls. A data function picks the Kind, the slot of the matching name
 * builds a Fixture for it, and the ListControl taken from the Fixture works on the widget the
 * Fixture owns, so the Fixture has to outlive it. The checks cover item data staying with its
 * entry, setting and clearing the selection, and the AppError raised for a bad index or a null
 * widget.
 */
#include "app/common/AppError.h"
#include "app/common/ListControl.h"

#include <QComboBox>
#include <QListWidget>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

enum class Kind { ListBox, SortedListBox, ComboBox };

// Owns the widget under test and hands out a ListControl on it.
struct Fixture
{
    explicit Fixture(Kind eKind)
    {
        switch (eKind) {
        case Kind::ListBox:
        case Kind::SortedListBox:
            lst = std::make_unique<QListWidget>();
            // Sorting is switched on before the first entry goes in, so an entry can land in the
            // middle and push later ones down.
            lst->setSortingEnabled(eKind == Kind::SortedListBox);
            return;
        case Kind::ComboBox:
            cbo = std::make_unique<QComboBox>();
            return;
        }
    }

    // The constructor fills exactly one of the two pointers, so a null cbo means the list box is
    // the widget to wrap.
    ListControl Control() const { return cbo ? ListControl(cbo.get()) : ListControl(lst.get()); }

    std::unique_ptr<QListWidget> lst;
    std::unique_ptr<QComboBox> cbo;
};

}

// addColumn and QFETCH carry values through QVariant, which needs Kind known as a metatype.
Q_DECLARE_METATYPE(Kind)

class tst_ListControl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addItem_keepsEachEntrysItemData_data();
    void addItem_keepsEachEntrysItemData();
    void currentIndex_data();
    void currentIndex();
    void badIndex_raisesError_data();
    void badIndex_raisesError();
    void missingWidget_raisesError();
};

void tst_ListControl::addItem_keepsEachEntrysItemData_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QStringList>("expectedOrder");

    const QStringList asAdded{"Charlie", "Alpha", "Delta", "Bravo", "Alpha"};
    const QStringList asSorted{"Alpha", "Alpha", "Bravo", "Charlie", "Delta"};
    QTest::newRow("list box") << Kind::ListBox << asAdded;
    QTest::newRow("sorted list box") << Kind::SortedListBox << asSorted;
    QTest::newRow("combo box") << Kind::ComboBox << asAdded;
}

void tst_ListControl::addItem_keepsEachEntrysItemData()
{
    QFETCH(Kind, kind);
    QFETCH(QStringList, expectedOrder);

    // Entries arrive in the order a lookup set delivers them; each one's item data goes to
    // the index AddItem reports, as the pick lists do it.
    const QList<QPair<QString, int>> aEntries{
        {"Charlie", 30}, {"Alpha", 10}, {"Delta", 40}, {"Bravo", 20}, {"Alpha", 11}};
    Fixture oFixture(kind);
    ListControl oList = oFixture.Control();
    for (const auto& [sText, lData] : aEntries) {
        const int iIndex = oList.AddItem(sText);
        // In the sorted list the reported index is seldom the last one: Charlie goes to 0, Alpha
        // to 0 ahead of it, Delta to 2 and Bravo to 1. Taking Count() - 1 instead would put 10 on
        // Charlie.
        QVERIFY(iIndex >= 0 && iIndex < oList.Count());
        QCOMPARE(oList.ItemText(iIndex), sText);
        QVERIFY2(!oList.ItemData(iIndex).isValid(), "a new entry has no item data yet");
        oList.SetItemData(iIndex, lData);
    }

    QCOMPARE(oList.Count(), aEntries.size());
    QStringList asOrder;
    QList<QPair<QString, int>> aActual;
    for (int i = 0; i < oList.Count(); ++i) {
        asOrder << oList.ItemText(i);
        aActual.append({oList.ItemText(i), oList.ItemData(i).toInt()});
    }
    QCOMPARE(asOrder, expectedOrder);
    // Pairs compare by text, then by number, so sorting both sides leaves open which Alpha comes
    // first in the widget, while 10 and 11 must both still belong to an Alpha.
    QList<QPair<QString, int>> aExpected = aEntries;
    std::sort(aExpected.begin(), aExpected.end());
    std::sort(aActual.begin(), aActual.end());
    QCOMPARE(aActual, aExpected);
}

void tst_ListControl::currentIndex_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("list box") << Kind::ListBox;
    QTest::newRow("combo box") << Kind::ComboBox;
}

void tst_ListControl::currentIndex()
{
    QFETCH(Kind, kind);
    Fixture oFixture(kind);
    ListControl oList = oFixture.Control();
    for (const char* sz : {"Active", "Pending", "Suspense"})
        oList.AddItem(QString::fromLatin1(sz));

    oList.SetCurrentIndex(2);
    QCOMPARE(oList.CurrentIndex(), 2);
    QCOMPARE(oFixture.cbo ? oFixture.cbo->currentText() : oFixture.lst->currentItem()->text(),
             QStringLiteral("Suspense"));
    // -1 stands for no selection and has to be accepted, unlike any other index outside the list.
    oList.SetCurrentIndex(-1);
    QCOMPARE(oList.CurrentIndex(), -1);
}

void tst_ListControl::badIndex_raisesError_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("index");
    QTest::newRow("list box, past the end") << Kind::ListBox << 2;
    QTest::newRow("list box, negative") << Kind::ListBox << -1;
    QTest::newRow("combo box, past the end") << Kind::ComboBox << 2;
    QTest::newRow("combo box, negative") << Kind::ComboBox << -1;
}

void tst_ListControl::badIndex_raisesError()
{
    QFETCH(Kind, kind);
    QFETCH(int, index);
    Fixture oFixture(kind);
    ListControl oList = oFixture.Control();
    oList.AddItem(QStringLiteral("Active"));
    oList.AddItem(QStringLiteral("Pending"));

    // True only for an AppError that carries InvalidIndex; a step that raises nothing, or another
    // number, gives false.
    const auto ExpectInvalidIndex = [](const auto& fnStep) {
        try {
            fnStep();
        } catch (const AppError& oError) {
            return oError.Number() == ListControl::InvalidIndex;
        }
        return false;
    };
    QVERIFY(ExpectInvalidIndex([&] { oList.SetItemData(index, 1); }));
    QVERIFY(ExpectInvalidIndex([&] { oList.ItemData(index); }));
    QVERIFY(ExpectInvalidIndex([&] { oList.ItemText(index); }));
    // SetCurrentIndex(-1) is legal, as currentIndex checks, so the negative rows skip this step.
    if (index != -1)
        QVERIFY(ExpectInvalidIndex([&] { oList.SetCurrentIndex(index); }));
    QCOMPARE(oList.Count(), 2);
}

void tst_ListControl::missingWidget_raisesError()
{
    // The cast selects the constructor, since a bare nullptr would fit both pointer types.
    QVERIFY_THROWS_EXCEPTION(AppError, ListControl(static_cast<QComboBox*>(nullptr)));
    QVERIFY_THROWS_EXCEPTION(AppError, ListControl(static_cast<QListWidget*>(nullptr)));
}

QTEST_MAIN(tst_ListControl)
#include "tst_listcontrol.moc"
