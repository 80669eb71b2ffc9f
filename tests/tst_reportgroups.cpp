// The groups of a report's rows: how rows are sorted into them and where each one starts and
// ends, at one level and at two.
#include "data/NullValue.h"
#include "reports/ReportGroups.h"

#include <QDate>
#include <QTest>

namespace {

// The rows in their sorted order, by their tags: " " between rows of one group, "/" where
// an inner group starts, "|" where an outer one does.
QString Shape(const QList<QVariantList>& aRows, const ReportGroups& oGroups)
{
    QString s;
    for (int i = 0; i < int(aRows.size()); ++i) {
        // The first row has no separator, because a group starting there goes without saying.
        if (i > 0) {
            const int iLevel = oGroups.FirstStartingLevel(i);
            // When no group starts at a row, the level returned lies past the last one. With two
            // levels, 0 gives "|", 1 gives "/" and 2 a space.
            const bool bNone = iLevel >= oGroups.Levels();
            s += bNone ? QStringLiteral(" ") : iLevel == 0 ? QStringLiteral("|") : QStringLiteral("/");
        }
        s += aRows.at(i).at(0).toString();
    }
    return s;
}

}

class tst_ReportGroups : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sortsIntoGroups_data();
    void sortsIntoGroups();
};

void tst_ReportGroups::sortsIntoGroups_data()
{
    QTest::addColumn<QList<QVariantList>>("aRows"); // tag, then the keys
    QTest::addColumn<int>("cLevels");
    QTest::addColumn<QString>("sShape");
    const QVariant N = NullValue();
    const auto T = [](const char* p) { return QVariant(QString::fromUtf8(p)); };
    const auto D = [](int y, int m, int d) { return QVariant(QDate(y, m, d)); };

    QTest::newRow("text without regard to case")
        << QList<QVariantList>{{"1", T("b")}, {"2", T("A")}, {"3", T("a")}, {"4", T("B")}} << 1 << "2 3|1 4";
    // Null, empty text and an unset value form one group, which sorts before text. Inside it the
    // rows keep the order they came in: 2 3 4.
    QTest::newRow("empty first, Null and nothing alike")
        << QList<QVariantList>{{"1", T("x")}, {"2", N}, {"3", T("")}, {"4", QVariant()}, {"5", T("x")}} << 1
        << "2 3 4|1 5";
    QTest::newRow("dates by date")
        << QList<QVariantList>{{"1", D(2026, 3, 1)}, {"2", D(2025, 12, 31)}, {"3", D(2026, 1, 15)},
                               {"4", D(2025, 12, 31)}}
        << 1 << "2 4|3|1";
    QTest::newRow("numbers by number")
        << QList<QVariantList>{{"1", 10}, {"2", 9}, {"3", 100}, {"4", 9}} << 1 << "2 4|1|3";
    QTest::newRow("scattered rows come together, in their order")
        << QList<QVariantList>{{"1", T("k")}, {"2", T("j")}, {"3", T("k")}, {"4", T("j")}, {"5", T("k")}} << 1
        << "2 4|1 3 5";
    // The outer key puts O before P, and under each of them the inner keys are sorted. Rows 2 and
    // 6 share both keys and stay together in their original order, which gives "5/2 6|1 4/3".
    QTest::newRow("two levels")
        << QList<QVariantList>{{"1", T("P"), T("Active")}, {"2", T("O"), T("Pending")}, {"3", T("P"), T("Pending")},
                               {"4", T("P"), T("Active")}, {"5", T("O"), T("Active")}, {"6", T("O"), T("Pending")}}
        << 2 << "5/2 6|1 4/3";
    // Both outer groups have the inner key x. The change of the outer key starts a new inner group
    // all the same, and it is reported at the outermost level, hence "|" and not "/".
    QTest::newRow("an inner key again under another outer one")
        << QList<QVariantList>{{"1", T("A"), T("x")}, {"2", T("B"), T("x")}, {"3", T("A"), T("x")}} << 2 << "1 3|2";
    QTest::newRow("no groups: the rows as they are")
        << QList<QVariantList>{{"1", T("b")}, {"2", T("a")}} << 0 << "1 2";
    QTest::newRow("one row") << QList<QVariantList>{{"1", T("a")}} << 1 << "1";
    QTest::newRow("no rows") << QList<QVariantList>{} << 1 << "";
}

void tst_ReportGroups::sortsIntoGroups()
{
    QFETCH(QList<QVariantList>, aRows);
    QFETCH(int, cLevels);
    QFETCH(QString, sShape);
    // Column 0 holds the tag, so the keys are the columns from 1 on.
    QList<qsizetype> aKeys;
    for (int i = 1; i <= cLevels; ++i)
        aKeys << i;
    ReportGroups oGroups;
    // Build sorts aRows itself, which is why Shape can read the tags from it in their new order.
    oGroups.Build(aRows, aKeys);
    QCOMPARE(oGroups.Levels(), cLevels);
    QCOMPARE(Shape(aRows, oGroups), sShape);

    // Every row's group, found by walking the shape, is the one its start and end give.
    const int cRows = int(aRows.size());
    for (int iLevel = 0; iLevel < cLevels; ++iLevel) {
        int iStart = 0;
        for (int iRow = 0; iRow < cRows; ++iRow) {
            // A group that starts further out starts one at this level too, so a smaller level
            // also counts as a start.
            if (iRow > 0 && oGroups.FirstStartingLevel(iRow) <= iLevel)
                iStart = iRow;
            // The end is the row after the group's last one, so the count is simply the end less
            // the start.
            int iEnd = iRow + 1;
            while (iEnd < cRows && oGroups.FirstStartingLevel(iEnd) > iLevel)
                ++iEnd;
            QCOMPARE(oGroups.Start(iRow, iLevel), iStart);
            QCOMPARE(oGroups.End(iRow, iLevel), iEnd);
            QCOMPARE(oGroups.Count(iRow, iLevel), iEnd - iStart);
            QVERIFY(oGroups.Same(iStart, iRow, iLevel));
            // The row just before the start must belong to another group; otherwise the start was
            // found too late.
            QVERIFY(iStart == 0 || !oGroups.Same(iStart - 1, iRow, iLevel));
        }
    }
}

QTEST_MAIN(tst_ReportGroups)
#include "tst_reportgroups.moc"
