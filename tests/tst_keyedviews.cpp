// The hub's keyed sets of open windows: one controller per name, whatever its letter case.
#include "app/KeyedViews.h"

#include <QTest>

#include <functional>

namespace {

// Checks that a KeyedViews set finds, replaces and removes its entries by name without regard to
// letter case, and that refreshing the set reaches each entry even when entries are removed
// meanwhile. CountingView stands in for a window's controller: it counts its refreshes and then
// runs a hook, if one is set, through which a test can change the set in the middle of RefreshAll.
// Each test builds its own set, so the tests share no state and can run in any order.
class CountingView : public RefreshTarget
{
public:
    void Refresh() override
    {
        // Counted before the hook runs, so the count stands whatever the hook does to the set.
        ++cRefreshed;
        if (fnOnRefresh)
            fnOnRefresh();
    }

    int cRefreshed = 0;
    // Empty unless a test sets it; calling an empty std::function throws, hence the check in
    // Refresh.
    std::function<void()> fnOnRefresh;
};

}

class tst_KeyedViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findIgnoresLetterCase_data();
    void findIgnoresLetterCase();
    void addUnderSameKeyInOtherCaseReplaces();
    void removeTakesEntryOfAnyCase();
    void removeOfMissingKeyChangesNothing();
    void freshEntryAfterRemoval();
    void refreshAllReachesEveryView();
    void refreshAllSurvivesRemovalDuringRefresh();
};

void tst_KeyedViews::findIgnoresLetterCase_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("found");

    QTest::newRow("as stored") << QStringLiteral("Tom Baker") << true;
    QTest::newRow("lower case") << QStringLiteral("tom baker") << true;
    QTest::newRow("upper case") << QStringLiteral("TOM BAKER") << true;
    QTest::newRow("other name") << QStringLiteral("Tom Bakers") << false;
    // Only letter case is overlooked: a doubled blank makes another key, as does the added letter
    // in the row above.
    QTest::newRow("extra blank") << QStringLiteral("Tom  Baker") << false;
    QTest::newRow("empty") << QString() << false;
}

void tst_KeyedViews::findIgnoresLetterCase()
{
    QFETCH(QString, key);
    QFETCH(bool, found);

    KeyedViews<CountingView> oViews;
    auto oTom = std::make_shared<CountingView>();
    oViews.Add(QStringLiteral("Tom Baker"), oTom);
    // A key that matches must give the very object that was added, and the next line makes sure
    // that a key that does not match gives null.
    QCOMPARE(oViews.Find(key) == oTom, found);
    QCOMPARE(oViews.Find(key) == nullptr, !found);
}

void tst_KeyedViews::addUnderSameKeyInOtherCaseReplaces()
{
    KeyedViews<CountingView> oViews;
    oViews.Add(QStringLiteral("Apollo"), std::make_shared<CountingView>());
    auto oSecond = std::make_shared<CountingView>();
    oViews.Add(QStringLiteral("APOLLO"), oSecond);
    // The second Add takes over the first one's entry, so the set neither grows nor keeps the
    // older view.
    QCOMPARE(oViews.Count(), 1);
    QCOMPARE(oViews.Find(QStringLiteral("apollo")), oSecond);
}

void tst_KeyedViews::removeTakesEntryOfAnyCase()
{
    KeyedViews<CountingView> oViews;
    oViews.Add(QStringLiteral("Phone"), std::make_shared<CountingView>());
    oViews.Add(QStringLiteral("E-mail"), std::make_shared<CountingView>());
    oViews.Remove(QStringLiteral("PHONE"));
    QCOMPARE(oViews.Count(), 1);
    QVERIFY(!oViews.Find(QStringLiteral("Phone")));
    QVERIFY(oViews.Find(QStringLiteral("E-mail")));
}

void tst_KeyedViews::removeOfMissingKeyChangesNothing()
{
    KeyedViews<CountingView> oViews;
    // Removing from an empty set must do nothing.
    oViews.Remove(QStringLiteral("Nobody"));
    QCOMPARE(oViews.Count(), 0);
    auto oView = std::make_shared<CountingView>();
    oViews.Add(QStringLiteral("Ana Lima"), oView);
    // This is the beginning of the stored key, and only a whole key may match.
    oViews.Remove(QStringLiteral("Ana"));
    QCOMPARE(oViews.Count(), 1);
    QCOMPARE(oViews.Find(QStringLiteral("Ana Lima")), oView);
}

void tst_KeyedViews::freshEntryAfterRemoval()
{
    KeyedViews<CountingView> oViews;
    auto oFirst = std::make_shared<CountingView>();
    // A weak pointer watches the view without keeping it alive.
    std::weak_ptr<CountingView> wFirst = oFirst;
    // The move hands over the test's own reference. With a copy, oFirst would keep the view alive
    // and the check for its end would fail.
    oViews.Add(QStringLiteral("Priya Shah"), std::move(oFirst));
    oViews.Remove(QStringLiteral("priya shah"));
    // The set held the only reference: the closed window's controller is gone.
    QVERIFY(wFirst.expired());
    auto oSecond = std::make_shared<CountingView>();
    oViews.Add(QStringLiteral("Priya Shah"), oSecond);
    QCOMPARE(oViews.Find(QStringLiteral("Priya Shah")), oSecond);
}

void tst_KeyedViews::refreshAllReachesEveryView()
{
    KeyedViews<CountingView> oViews;
    // A refresh of an empty set must pass without effect.
    oViews.RefreshAll();
    std::vector<std::shared_ptr<CountingView>> vViews;
    for (const char* szKey : {"Apollo", "Zephyr", "O'Hara Build"}) {
        // The test keeps a reference to each view so that it can read the counts afterwards.
        vViews.push_back(std::make_shared<CountingView>());
        oViews.Add(QString::fromLatin1(szKey), vViews.back());
    }
    oViews.RefreshAll();
    for (const auto& oView : vViews)
        QCOMPARE(oView->cRefreshed, 1);
}

void tst_KeyedViews::refreshAllSurvivesRemovalDuringRefresh()
{
    KeyedViews<CountingView> oViews;
    // The test's own references keep both views alive after the hook has removed them, so their
    // counts can still be read.
    auto oFirst = std::make_shared<CountingView>();
    auto oSecond = std::make_shared<CountingView>();
    oViews.Add(QStringLiteral("A"), oFirst);
    oViews.Add(QStringLiteral("B"), oSecond);
    // A controller whose refresh closes its window, and so removes both entries.
    oFirst->fnOnRefresh = [&oViews] {
        oViews.Remove(QStringLiteral("A"));
        oViews.Remove(QStringLiteral("B"));
    };
    oViews.RefreshAll();
    QCOMPARE(oFirst->cRefreshed, 1);
    // If A is refreshed first, B has left the set before its turn and must still be refreshed.
    // RefreshAll therefore has to work through the views that were there when it began.
    QCOMPARE(oSecond->cRefreshed, 1);
    QCOMPARE(oViews.Count(), 0);
}

// Nothing here needs widgets or an event loop, so the tests run without an application object.
QTEST_APPLESS_MAIN(tst_KeyedViews)
#include "tst_keyedviews.moc"
