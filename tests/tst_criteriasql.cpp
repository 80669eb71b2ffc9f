// Criteria as SQL on the real engines: for every form the filter grammar has, the rows a set
// opened with the filter read through the engine are the rows the same filter gives over
// every row, and the engine's condition alone selects all of those (exactly those where the
// engine can follow the rules). Criteria with no such condition are filtered on the client.
#include "data/CriteriaSql.h"
#include "data/NullValue.h"
#include "data/RecordSet.h"
#include "data/clsDataAccess.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QTest>

namespace {

const QString kQuery = QStringLiteral("SELECT * FROM Mixed ORDER BY ID");
// The rows SQLite keeps in another type or form than their column's (FillMixed).
const QList<qlonglong> kOddRows = {20, 21};

bool IsSQLite()
{
    return TestDatabase::SelectedEngine() == TestDatabase::Engine::SQLite;
}

// The columns of an open set, for compiling criteria as the set does.
class SetFields : public CriteriaFields
{
public:
    explicit SetFields(const RecordSet& oRS) : m_RS(oRS) {}
    int FieldIndex(const QString& sName) const override { return m_RS.FieldIndex(sName.trimmed()); }
    FieldType TypeOf(int iField) const override { return m_RS.FieldTypeOf(iField); }
    QVariant ValueAt(int, int) const override { return {}; }

private:
    const RecordSet& m_RS;
};

// One field of each type, rows of letters in several cases, texts that fold only in
// Unicode, Nulls in every column. IDs are the row numbers.
void FillMixed(const TestDatabase& oDb)
{
    oDb.Exec(IsSQLite() ? QStringLiteral("CREATE TABLE Mixed (ID INTEGER PRIMARY KEY, N INTEGER, R REAL, T VARCHAR(50),"
                                         " D DATE, DT TIMESTAMP, TM TIME)")
                        : QStringLiteral("CREATE TABLE Mixed (ID INTEGER PRIMARY KEY, N INTEGER, R DOUBLE PRECISION,"
                                         " T VARCHAR(50), D DATE, DT TIMESTAMP, TM TIME)"));
    const QVariant Z = NullValue();
    const auto fnStamp = [](int d, int h, int m) { return QVariant(QDateTime(QDate(2001, 1, d), QTime(h, m))); };
    const QList<QVariantList> vRows = {
        {1, 42, 1.5, "O'Brien", QDate(2001, 1, 10), fnStamp(15, 8, 0), QTime(9, 30)},
        {2, 7, 2.0, "Smith", QDate(2001, 1, 15), QDateTime(QDate(2001, 1, 15), QTime(23, 59, 59)), QTime(14, 0)},
        {3, 8, Z, "o'brien", Z, Z, Z},
        {4, -3, 0.25, "", QDate(2001, 1, 20), fnStamp(16, 0, 0), Z},
        {5, Z, -1.5, Z, QDate(2001, 1, 16), fnStamp(14, 12, 0), QTime(10, 0)},
        {6, 11, 3.0, "SMITH", QDate(2000, 12, 31), QDateTime(QDate(2000, 12, 31), QTime(9, 0)), QTime(16, 45)},
        {7, 100, 10.0, QStringLiteral("José"), QDate(2001, 2, 1), Z, QTime(8, 0)},
        {8, 12, 4.0, QStringLiteral("JOSÉ"), QDate(2029, 12, 31), QDateTime(QDate(2030, 1, 1), QTime(0, 0)), QTime(23, 59)},
        {9, 13, 5.0, QStringLiteral("\u017Fmith"), QDate(1999, 7, 4), fnStamp(15, 0, 0), Z},
        {10, 14, 6.0, QStringLiteral("\u212Aate"), Z, Z, Z},
        {11, 15, 7.0, "Beta Test", QDate(2001, 1, 15), fnStamp(17, 9, 30), Z},
        {12, 16, 8.0, "a%b_c", Z, Z, Z},
        {13, 17, 9.0, QString::fromUcs4(U"\U00010400x"), Z, Z, Z},
        {14, 18, 1.0, "100", Z, Z, Z},
        {15, 0, 0.0, "kate", Z, Z, Z},
        {16, 19, 2.5, "*ab", Z, Z, Z},
        {17, 20, 3.5, "a?c", Z, Z, Z},
    };
    for (const QVariantList& vRow : vRows)
        oDb.Exec(QStringLiteral("INSERT INTO Mixed VALUES (?, ?, ?, ?, ?, ?, ?)"), vRow);
    if (!IsSQLite())
        return;
    // What SQLite keeps in another type or form, read by the driver as the column's type all
    // the same: 3.7 as 3, "12abc" as 12, "2001/01/15" and " 2001-01-20" as dates.
    oDb.Exec(QStringLiteral("INSERT INTO Mixed VALUES (20, 3.7, 'x', 'odd', '2001/01/15', '2001/01/15 10:00:00', NULL)"));
    oDb.Exec(QStringLiteral("INSERT INTO Mixed VALUES (21, '12abc', 2, 'odd', ' 2001-01-20', NULL, NULL)"));
}

QList<qlonglong> IdsOf(RecordSet& oRS)
{
    QList<qlonglong> vIds;
    const int iID = oRS.FieldIndex(QStringLiteral("ID"));
    for (int i = 0; i < oRS.RecordCount(); ++i)
        vIds << oRS.ValueAt(i, iID).toLongLong();
    return vIds;
}

}

class tst_CriteriaSql : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void sameRowsAsTheClient_data();
    void sameRowsAsTheClient();
    void valuesAreBound();

private:
    std::unique_ptr<TestDatabase> m_Db;
    std::unique_ptr<clsDataAccess> m_Access;
};

void tst_CriteriaSql::initTestCase()
{
    m_Db = std::make_unique<TestDatabase>();
    FillMixed(*m_Db);
    m_Access = std::make_unique<clsDataAccess>();
    QString sMsg;
    QVERIFY2(m_Access->Init(m_Db->DsnPath(), sMsg), qPrintable(sMsg));
}

void tst_CriteriaSql::cleanupTestCase()
{
    m_Access.reset();
    m_Db.reset();
}

void tst_CriteriaSql::sameRowsAsTheClient_data()
{
    QTest::addColumn<QString>("criteria");
    // Where the engine has a condition for them: "both", "sqlite" or "none".
    QTest::addColumn<QString>("compiles");
    // Whether the condition alone selects exactly the client's rows, but for the rows SQLite
    // keeps in another type or form; else it selects a few more.
    QTest::addColumn<bool>("exact");

    // Whole numbers; SQLite's 3.7 and "12abc" are the driver's 3 and 12.
    QTest::newRow("=") << "N = 42" << "both" << true;
    QTest::newRow("= without blanks") << "N=7" << "both" << true;
    QTest::newRow("<> leaves out Null") << "N <> 42" << "both" << true;
    QTest::newRow("<") << "N < 8" << "both" << true;
    QTest::newRow("<=") << "N <= 8" << "both" << true;
    QTest::newRow(">") << "N > 13" << "both" << true;
    QTest::newRow(">=") << "N >= 13" << "both" << true;
    QTest::newRow("negative") << "N = -3" << "both" << true;
    QTest::newRow("real read as whole") << "N = 3" << "both" << true;
    QTest::newRow("text read as whole") << "N = 12" << "both" << true;
    QTest::newRow("text literal") << "N = '42'" << "both" << true;
    QTest::newRow("decimal against whole") << "N < 8.5" << "none" << true;
    QTest::newRow("beyond 64 bits") << "N < 99999999999999999999" << "none" << true;

    // Reals.
    QTest::newRow("real >") << "R > 1" << "sqlite" << true;
    QTest::newRow("real =") << "R = 0.25" << "sqlite" << true;
    QTest::newRow("real <=") << "R <= -1.5" << "sqlite" << true;
    QTest::newRow("real <>") << "R <> 2" << "sqlite" << true;

    // Text, without regard to case, Unicode's folding included.
    QTest::newRow("text = any case") << "T = 'smith'" << "both" << true;
    QTest::newRow("text = upper") << "T = 'SMITH'" << "both" << true;
    QTest::newRow("doubled apostrophe") << "T = 'O''BRIEN'" << "both" << true;
    QTest::newRow("empty text") << "T = ''" << "both" << true;
    // The s of José lets texts with a long s through.
    QTest::newRow("beyond ASCII") << "T = 'josé'" << "both" << false;
    QTest::newRow("Kelvin sign") << "T = 'KATE'" << "both" << true;
    QTest::newRow("outside the BMP") << QStringLiteral("T = '%1'").arg(QString::fromUcs4(U"\U00010428X")) << "both"
                                     << true;
    QTest::newRow("wildcards are letters in =") << "T = 'A%B_C'" << "both" << true;
    QTest::newRow("number against text") << "T = 100" << "both" << true;
    QTest::newRow("date against text") << "T = #1/1/01#" << "both" << true;
    QTest::newRow("text <>") << "T <> 'Smith'" << "both" << false;
    QTest::newRow("text <> leaves out Null") << "T <> ''" << "both" << true;
    QTest::newRow("text order") << "T < 'b'" << "none" << true;
    QTest::newRow("text order upper") << "T >= 'BETA'" << "none" << true;

    // LIKE with both wildcard families.
    QTest::newRow("like prefix") << "T LIKE 'sm*'" << "both" << true;
    QTest::newRow("like percent suffix") << "T like '%TH'" << "both" << true;
    QTest::newRow("like ?") << "T LIKE 'O?Brien'" << "both" << true;
    QTest::newRow("like _ and *") << "T Like 'B_ta*'" << "both" << true;
    QTest::newRow("like beyond ASCII") << "T LIKE 'jos?'" << "both" << false;
    QTest::newRow("like Kelvin") << "T LIKE 'k*'" << "both" << true;
    QTest::newRow("like everything but Null") << "T LIKE '*'" << "both" << true;
    QTest::newRow("like two units") << "T LIKE '\?\?'" << "both" << false;
    QTest::newRow("like three units") << "T LIKE '\?\?\?'" << "both" << false;
    QTest::newRow("like * in the value") << "T LIKE '*b'" << "both" << true;
    QTest::newRow("like ? in the value") << "T LIKE 'a?c'" << "both" << false;
    QTest::newRow("like ? against * in the value") << "T LIKE '?a*'" << "both" << false;

    // Dates between # signs and as text; only the date part of a date and time counts.
    QTest::newRow("date =") << "D = #01/15/01#" << "both" << true;
    QTest::newRow("date <>") << "D <> #1/15/01#" << "both" << true;
    QTest::newRow("date <") << "D < #1/16/01#" << "both" << true;
    QTest::newRow("date <=") << "D <= #1/16/01#" << "both" << true;
    QTest::newRow("date >") << "D > #1/16/01#" << "both" << true;
    QTest::newRow("date >=, four-digit year") << "D >= #1/20/2001#" << "both" << true;
    QTest::newRow("date as text") << "D = '1/15/01'" << "both" << true;
    QTest::newRow("two-digit year 29") << "D > #12/30/29#" << "both" << true;
    QTest::newRow("date and time =") << "DT = #01/15/01#" << "both" << true;
    QTest::newRow("date and time >") << "DT > #01/15/01#" << "both" << true;
    QTest::newRow("date and time <=") << "DT <= #1/14/01#" << "both" << true;
    QTest::newRow("date and time <>") << "DT <> #1/15/01#" << "both" << true;
    QTest::newRow("time") << "TM < #10:00 AM#" << "none" << true;

    // Joining, as the program builds it and otherwise.
    QTest::newRow("agenda's") << "D <= #01/15/01# And T = 'O''Brien'" << "both" << true;
    QTest::newRow("agenda's others") << "D <= #01/15/01# And T <> 'O''Brien'" << "both" << true;
    QTest::newRow("or") << "T = 'smith' OR N = 42" << "both" << true;
    QTest::newRow("and before or") << "T = 'smith' OR N = 42 AND D < #1/1/01#" << "both" << true;
    QTest::newRow("parentheses") << "(T = 'smith' OR T = 'kate') AND N > 10" << "both" << true;
    QTest::newRow("nested") << "((N = 7) or (N = 8)) and (T LIKE 'o*' or T LIKE 's*')" << "both" << true;
    QTest::newRow("one clause with no condition") << "N > 5 AND T < 'm'" << "none" << true;
    QTest::newRow("a real among them") << "N > 5 AND R < 5" << "sqlite" << true;
    QTest::newRow("matching nothing") << "N = 1234 OR T = 'nobody'" << "both" << true;
}

void tst_CriteriaSql::sameRowsAsTheClient()
{
    QFETCH(QString, criteria);
    QFETCH(QString, compiles);
    QFETCH(bool, exact);

    RecordSet oEvery;
    QVERIFY(m_Access->GetGridRecordSet(oEvery, {kQuery, {}}));
    oEvery.SetFilter(criteria);
    const QList<qlonglong> vClient = IdsOf(oEvery);

    RecordSet oPushed;
    QVERIFY(m_Access->GetGridRecordSet(oPushed, {kQuery, {}}, criteria));
    QCOMPARE(oPushed.Filter(), criteria);
    QCOMPARE(IdsOf(oPushed), vClient);
    QCOMPARE(oPushed.RecordCount(), int(vClient.size()));

    const bool bCompiles = compiles == QLatin1String("both") || (compiles == QLatin1String("sqlite") && IsSQLite());
    // A set whose filter had no condition read every row, and so serves any other filter.
    QCOMPARE(!oPushed.ReadsRowsFor(QStringLiteral("N = -999")), bCompiles);

    QStringList vColumns;
    for (int i = 0; i < oEvery.FieldCount(); ++i)
        vColumns << oEvery.FieldName(i);
    const std::optional<SqlCommand> oCondition =
        CriteriaSql::Compile(Criteria::Parse(criteria, SetFields(oEvery)), m_Access->Dialect(), vColumns);
    QCOMPARE(oCondition.has_value(), bCompiles);
    if (!oCondition)
        return;
    QList<qlonglong> vEngine;
    for (const QVariant& vID :
         m_Db->Values(QStringLiteral("SELECT ID FROM Mixed WHERE ") + oCondition->Text + QStringLiteral(" ORDER BY ID"),
                      oCondition->Params))
        vEngine << vID.toLongLong();
    for (qlonglong lID : vClient)
        QVERIFY2(vEngine.contains(lID), qPrintable(QStringLiteral("row %1 missing: %2").arg(lID).arg(oCondition->Text)));
    if (!exact)
        return;
    for (qlonglong lID : vEngine)
        QVERIFY2(vClient.contains(lID) || kOddRows.contains(lID),
                 qPrintable(QStringLiteral("row %1 more: %2").arg(lID).arg(oCondition->Text)));
}

void tst_CriteriaSql::valuesAreBound()
{
    // A text that would end the literal and add a statement stays a value.
    RecordSet oEvery;
    QVERIFY(m_Access->GetGridRecordSet(oEvery, {kQuery, {}}));
    QStringList vColumns;
    for (int i = 0; i < oEvery.FieldCount(); ++i)
        vColumns << oEvery.FieldName(i);
    const QString sCriteria = QStringLiteral("T = 'x'' OR 1 = 1; DROP TABLE Mixed; --' OR T LIKE '*'' OR ''1'");
    const std::optional<SqlCommand> oCondition =
        CriteriaSql::Compile(Criteria::Parse(sCriteria, SetFields(oEvery)), m_Access->Dialect(), vColumns);
    QVERIFY(oCondition);
    QVERIFY(!oCondition->Text.contains(QLatin1String("DROP")));
    QVERIFY(!oCondition->Text.contains(QLatin1String("x'")));
    RecordSet oPushed;
    QVERIFY(m_Access->GetGridRecordSet(oPushed, {kQuery, {}}, sCriteria));
    QCOMPARE(oPushed.RecordCount(), 0);
    QVERIFY(m_Db->Count(QStringLiteral("Mixed")) > 0);
}

PLANWRIGHT_DB_TEST_MAIN(tst_CriteriaSql)
#include "tst_criteriasql.moc"
