/*
 * Parses filter texts against a small table in memory and checks which rows they match, then
 * checks the helpers that read and write the literals in such texts. Criteria::Parse asks a
 * CriteriaFields source for field names and types, and Matches asks the same source for the values
 * of one row. Texts that cannot be used must fail in Parse with one fixed error, before a row is
 * looked at. The expected IDs follow from the six rows of RowsFixture, so changing a value there
 * can change the results of many tests.
 */
#include "app/common/AppError.h"
#include "data/Criteria.h"
#include "data/JetSyntax.h"
#include "data/NullValue.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QTest>

namespace {

// Rows shaped like tasks and appointments; Null where the database would hold none.
class RowsFixture : public CriteriaFields
{
public:
    // Fills the table once. Each row must list its values in the order of the field list, with a
    // Null where there is none, because a field is found by its position in both.
    RowsFixture()
    {
        // Null is a value of its own here, apart from the empty text: the Scope Reference of row 8
        // is Null and that of row 9 is "", and LIKE '*' tells them apart.
        const QVariant N = NullValue();
        auto fnDate = [](int y, int m, int d) { return QVariant(QDate(y, m, d)); };
        // The seconds matter for row 7, stamped 23:59:59. It is the last second of the day, where
        // a comparison by date part is most easily wrong.
        auto fnStamp = [](int y, int m, int d, int h, int mi, int s = 0) {
            return QVariant(QDateTime(QDate(y, m, d), QTime(h, mi, s)));
        };
        auto fnTime = [](int h, int m) { return QVariant(QTime(h, m)); };
        auto fnId = [](qint64 l) { return QVariant(l); };
        auto fnText = [](const char* s) { return QVariant(QString::fromUtf8(s)); };

        // The type given here decides how a literal is read and compared, so it has to fit the
        // values below. Scope Reference has a blank in its name and can be written in a criterion
        // only in brackets.
        m_Fields = {{"ID", FieldType::Integer},         {"Assigned", FieldType::Text},
                    {"Status", FieldType::Text},        {"Project", FieldType::Text},
                    {"Scope Reference", FieldType::Text}, {"Complete", FieldType::Date},
                    {"Created", FieldType::DateTime},   {"AptDate", FieldType::Date},
                    {"AptTime", FieldType::Time},       {"Category", FieldType::Integer},
                    {"Hours", FieldType::Real}};
        // clang-format off
        m_Rows = {
            {fnId(42), fnText("O'Brien"), fnText("Active"), fnText("Alpha"), fnText("42"),
             fnDate(2001, 1, 10), fnStamp(2001, 1, 15, 8, 0), fnDate(2001, 1, 15), fnTime(9, 30),
             fnId(3), 1.5},
            {fnId(7), fnText("Smith"), fnText("Pending"), fnText("Beta"), fnText("7"),
             fnDate(2001, 1, 15), fnStamp(2001, 1, 15, 23, 59, 59), fnDate(2001, 1, 15), fnTime(14, 0),
             fnId(2), 2.0},
            {fnId(8), fnText("o'brien"), fnText("Terminated"), fnText("alpha"), N,
             N, N, fnDate(2001, 1, 1), N,
             fnId(3), N},
            {fnId(9), fnText("Jones"), fnText("Suspense"), fnText("Gamma"), fnText(""),
             fnDate(2001, 1, 20), fnStamp(2001, 1, 16, 0, 0), N, N,
             fnId(3), 0.25},
            {fnId(10), fnText("O'Brien"), N, fnText("Delta"), fnText("x"),
             fnDate(2001, 1, 16), fnStamp(2001, 1, 14, 12, 0), fnDate(2001, 1, 16), fnTime(10, 0),
             N, 3.0},
            {fnId(11), fnText("Smith"), fnText("active"), fnText("Beta Test"), fnText("100"),
             fnDate(2000, 12, 31), fnStamp(2000, 12, 31, 9, 0), fnDate(2001, 2, 1), fnTime(16, 45),
             fnId(1), -1.5},
        };
        // clang-format on
    }

    // Ignores case, so "id" finds ID. For an unknown name it gives -1, which Parse has to turn
    // into an error.
    int FieldIndex(const QString& sName) const override
    {
        for (int i = 0; i < int(m_Fields.size()); ++i)
            if (m_Fields[i].first.compare(sName, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    // The index is not checked; it must come from FieldIndex and not be -1.
    FieldType TypeOf(int iField) const override { return m_Fields[iField].second; }
    QVariant ValueAt(int iRow, int iField) const override { return m_Rows[iRow][iField]; }

    // The IDs of the matching rows in row order, "42,7".
    QString MatchingIds(const Criteria& oCriteria) const
    {
        QStringList vIds;
        for (int iRow = 0; iRow < int(m_Rows.size()); ++iRow)
            if (oCriteria.Matches(*this, iRow))
                vIds << QString::number(m_Rows[iRow][0].toLongLong());
        // The IDs stand in row order, not in order of number: 42 is the first row and so comes
        // first in each expected list that has it.
        return vIds.join(QLatin1Char(','));
    }

private:
    std::vector<std::pair<QString, FieldType>> m_Fields;
    std::vector<std::vector<QVariant>> m_Rows;
};

// Has to follow the order of the rows in the fixture.
const char* const AllRows = "42,7,8,9,10,11";

// One text field, one row: for matching a single value.
class OneText : public CriteriaFields
{
public:
    explicit OneText(const QString& sValue) : m_Value(sValue) {}
    // The one field is called T, in either case, and a criterion on another name is refused.
    int FieldIndex(const QString& sName) const override { return sName.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0 ? 0 : -1; }
    FieldType TypeOf(int) const override { return FieldType::Text; }
    QVariant ValueAt(int, int) const override { return m_Value; }

private:
    QString m_Value;
};

} // namespace

class tst_Criteria : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matches_data();
    void matches();
    void emptyCriteria();
    void rejects_data();
    void rejects();
    void likeWildcards_data();
    void likeWildcards();

    void parseDateLiteral_data();
    void parseDateLiteral();
    void parseTimeLiteral_data();
    void parseTimeLiteral();
    void rewriteDateLiterals_data();
    void rewriteDateLiterals();
    void quoteText_data();
    void quoteText();
    void formatDateLiteral_data();
    void formatDateLiteral();

private:
    // Shared by the tests, which only read it. Its IDs and values are the base of the expected
    // lists.
    RowsFixture m_Rows;
};

void tst_Criteria::matches_data()
{
    QTest::addColumn<QString>("criteria");
    QTest::addColumn<QString>("ids");

    QTest::newRow("blank") << "  " << AllRows;

    // Numbers against integer and real fields, with and without blanks around the operator.
    QTest::newRow("ID =42") << "ID =42" << "42";
    QTest::newRow("ID=42") << "ID=42" << "42";
    QTest::newRow("ID= 42, field name case") << "id= 42" << "42";
    QTest::newRow("bracketed name") << "[ID] = 42" << "42";
    QTest::newRow("<>") << "ID <> 42" << "7,8,9,10,11";
    QTest::newRow(">=") << "ID >= 10" << "42,10,11";
    // The literal is not rounded to fit the integer field: 8 is below 8.5 and 9 is not.
    QTest::newRow("decimal against integer") << "ID < 8.5" << "7,8";
    QTest::newRow("text literal against integer") << "ID = '42'" << "42";
    // The number is about ten times what a signed 64-bit integer holds. It must still count as
    // larger than each ID, not wrap round or be refused.
    QTest::newRow("beyond 64 bits") << "ID < 99999999999999999999" << AllRows;
    // Row 10 has no category. A Null matches no comparison, so it is missing even though each
    // category given is above -1.
    QTest::newRow("negative") << "Category > -1" << "42,7,8,9,11";
    QTest::newRow("real") << "Hours > 1" << "42,7,10";
    QTest::newRow("real exact") << "Hours = 0.25" << "9";
    QTest::newRow("real negative") << "Hours <= -1.5" << "11";

    // Text: case is ignored; the four-status filter of the project window.
    QTest::newRow("four statuses")
        << "Status = 'Terminated' OR Status = 'Suspense' OR Status = 'Pending' OR Status = 'Active'"
        << "42,7,8,9,11";
    QTest::newRow("text case") << "Status = 'ACTIVE'" << "42,11";
    // Two apostrophes inside the quotes stand for one, so the text is o'BRIEN. It finds O'Brien
    // twice and o'brien once.
    QTest::newRow("doubled apostrophe") << "assigned = 'o''BRIEN'" << "42,8,10";
    QTest::newRow("no blanks") << "Status='Pending'" << "7";
    // Both spellings of Alpha come before b. Beta begins with the same letter but is longer, so it
    // comes after.
    QTest::newRow("text order") << "Project < 'b'" << "42,8";
    QTest::newRow("text order upper") << "Project >= 'BETA'" << "7,9,10,11";
    // Orders follow the collation: Ä sorts with A, before every project here.
    QTest::newRow("text order by collation") << "Project > 'Ä'" << AllRows;
    // Ä sorts as an A standing alone, which comes before the longer Alpha, so nothing is left
    // below it.
    QTest::newRow("text order by collation, none") << "Project < 'Ä'" << "";
    // Compared as text, "42" and "100" come before "5" because their first character does, while
    // "7" and "x" come after it. By number, 42 and 100 would match instead.
    QTest::newRow("number against text compares as text") << "[Scope Reference] > 5" << "7,10";
    QTest::newRow("number equal to text") << "[Scope Reference] = 42" << "42";

    // Dates; Null never compares, not even as unequal.
    QTest::newRow("manager's tasks")
        << "Complete <= #01/15/01# And Assigned = 'O''Brien'" << "42";
    // Row 7 has the same day but category 2, and row 9 has the category but no day.
    QTest::newRow("today's category") << "AptDate = #01/15/01# And Category = 3" << "42";
    // Row 8 lies on 1 January itself and is left out by the strict comparison; row 9 has no date.
    QTest::newRow("all days") << "AptDate > #01/01/01#" << "42,7,10,11";
    // Row 7 has that very date and row 8 has none. Both are missing, for different reasons.
    QTest::newRow("null date <>") << "Complete <> #01/15/01#" << "42,9,10,11";
    QTest::newRow("null date <> apt") << "AptDate <> #1/1/01#" << "42,7,10,11";
    QTest::newRow("short date with four-digit year") << "AptDate <= #1/22/2001#" << "42,7,8,10";
    QTest::newRow("text literal against date") << "Complete = '1/15/01'" << "7";
    // The time is left out of the comparison, so 08:00 and 23:59:59 on 15 January both equal the
    // date.
    QTest::newRow("date part of date-time") << "Created = #01/15/01#" << "42,7";
    // Row 7, late on the 15th, is not after the 15th. Row 9 at midnight on the 16th is.
    QTest::newRow("date part of date-time >") << "Created > #01/15/01#" << "9";
    // Row 10 is stamped at noon on the 14th. Taken as a moment it would be later than the date; by
    // its day it matches.
    QTest::newRow("date part of date-time <=") << "Created <= #1/14/01#" << "10,11";
    // Row 10 is at exactly 10:00 and does not match.
    QTest::newRow("time") << "AptTime < #10:00 AM#" << "42";
    QTest::newRow("time from text") << "AptTime >= '2:00 PM'" << "7,11";
    QTest::newRow("time 24-hour") << "AptTime = #10:00#" << "10";

    // Joining: AND before OR, parentheses, keywords in any case.
    QTest::newRow("or/and keyword case") << "Status = 'Active' or ID = 7 oR ID = 9" << "42,7,9,11";
    QTest::newRow("and both") << "ID = 7 AND Status = 'pending'" << "7";
    QTest::newRow("and neither") << "ID = 7 and Status = 'Active'" << "";
    // Row 7 is pending with category 2. Read from left to right, the AND would apply to both
    // statuses and drop it; only 42 would be left.
    QTest::newRow("AND binds tighter, after OR")
        << "Status = 'Pending' OR Status = 'Active' AND Category = 3" << "42,7";
    // Here an OR that bound tighter would lose row 7, since its status is not active. The two rows
    // together fix the order from both sides.
    QTest::newRow("AND binds tighter, before OR")
        << "Status = 'Active' AND Category = 3 OR Status = 'Pending'" << "42,7";
    // The parentheses turn the order round, and now row 7 does drop out for its category.
    QTest::newRow("parentheses") << "(Status = 'Pending' OR Status = 'Active') AND Category = 3"
                                 << "42";
    QTest::newRow("parentheses right") << "Category = 3 AND (ID = 8 OR ID = 9)" << "8,9";
    QTest::newRow("nested parentheses") << "((ID = 42))" << "42";
    // A parenthesis ends a number or begins a term by itself, so no blanks are needed around the
    // keyword.
    QTest::newRow("parentheses without blanks") << "(ID=7)OR(ID=9)" << "7,9";

    // LIKE on text, both wildcard families.
    QTest::newRow("like prefix") << "Project LIKE 'al*'" << "42,8";
    // Beta Test is the one project that does not end in a.
    QTest::newRow("like percent suffix") << "Project like '%a'" << "42,7,8,9,10";
    QTest::newRow("like ?") << "Assigned LIKE 'O?Brien'" << "42,8,10";
    // Wildcards of both kinds may stand in one pattern: _ for the e and * for the rest, which is
    // empty for Beta.
    QTest::newRow("like _ and *") << "Project Like 'B_ta*'" << "7,11";
    QTest::newRow("like without wildcard") << "Project LIKE 'beta'" << "7";
    // Two t's are needed, with anything around them. Beta and Delta have one, while Beta Test has
    // enough, its capital T included.
    QTest::newRow("like backtracks") << "Project LIKE '*t*t*'" << "11";
    QTest::newRow("like same ends") << "Project LIKE 'a*a'" << "42,8";
    // Row 9 holds an empty text, which * matches. Row 8 holds Null and stays out.
    QTest::newRow("like * skips only Null") << "[Scope Reference] LIKE '*'" << "42,7,9,10,11";

    // As the callers build them.
    QTest::newRow("built with the literal helpers")
        << QStringLiteral("AptDate = %1 And Assigned = %2")
               .arg(JetSyntax::FormatDateLiteral(QDate(2001, 1, 15)), JetSyntax::QuoteText("O'Brien"))
        << "42";
}

void tst_Criteria::matches()
{
    QFETCH(QString, criteria);
    QFETCH(QString, ids);

    // Parsed once and then applied to each row, as the same criteria object must give independent
    // answers for different rows.
    const Criteria oCriteria = Criteria::Parse(criteria, m_Rows);
    QCOMPARE(m_Rows.MatchingIds(oCriteria), ids);
}

void tst_Criteria::emptyCriteria()
{
    const Criteria oDefault;
    QVERIFY(oDefault.IsEmpty());
    // Empty criteria let each row through; they do not mean that nothing is found.
    QCOMPARE(m_Rows.MatchingIds(oDefault), QString::fromLatin1(AllRows));

    // A text of blanks or tabs parses to the same empty state as a criteria object made without a
    // text.
    QVERIFY(Criteria::Parse(QString(), m_Rows).IsEmpty());
    QVERIFY(Criteria::Parse(QStringLiteral(" \t "), m_Rows).IsEmpty());
    QVERIFY(!Criteria::Parse(QStringLiteral("ID = 1"), m_Rows).IsEmpty());
}

void tst_Criteria::rejects_data()
{
    QTest::addColumn<QString>("criteria");

    QTest::newRow("unknown field") << "Nonesuch = 1";
    QTest::newRow("empty brackets") << "[] = 1";
    QTest::newRow("unterminated bracket") << "[Project = 'x'";
    QTest::newRow("missing value") << "ID =";
    QTest::newRow("missing operator") << "ID 42";
    QTest::newRow("missing field") << "= 42";
    QTest::newRow("doubled operator") << "ID == 42";
    QTest::newRow("reversed operator") << "ID => 42";
    QTest::newRow("unknown character") << "ID ! 42";
    QTest::newRow("unterminated quote") << "Status = 'Active";
    // The two apostrophes at the end are read as one inside the text, so the quote is still open
    // when the input ends.
    QTest::newRow("quote ends in doubled apostrophe") << "Assigned = 'O''";
    QTest::newRow("double quotes") << "Status = \"Active\"";
    QTest::newRow("unterminated date") << "AptDate = #01/15/01";
    QTest::newRow("impossible date") << "AptDate = #13/45/01#";
    // Dates are read month first. 15 is no month, and the parts are not swapped to make the date
    // fit.
    QTest::newRow("day-month-year") << "AptDate = #15/01/2001#";
    QTest::newRow("text not a date") << "AptDate = 'soon'";
    // A number is not taken as a count of days; a date field needs a date.
    QTest::newRow("number against date") << "AptDate = 5";
    QTest::newRow("number against date-time") << "Created = 5";
    // Text is accepted against an integer when it holds a number, as '42' does in the matching
    // tests. Here it does not.
    QTest::newRow("text not a number") << "ID = 'abc'";
    QTest::newRow("date against integer") << "ID = #01/15/01#";
    QTest::newRow("date against real") << "Hours = #01/15/01#";
    QTest::newRow("impossible time") << "AptTime = #25:00#";
    QTest::newRow("date against time") << "AptTime = #01/15/01#";
    QTest::newRow("bare word value") << "Status = Active";
    // Null is no literal in this syntax and is refused like other bare words.
    QTest::newRow("Null") << "Complete = Null";
    // The number must not be cut off at 42 and the rest passed over.
    QTest::newRow("number run into word") << "ID = 42abc";
    QTest::newRow("lone sign") << "ID = -";
    QTest::newRow("trailing value") << "ID = 42 43";
    QTest::newRow("trailing parenthesis") << "ID = 42)";
    QTest::newRow("open parenthesis") << "(ID = 42";
    QTest::newRow("empty parentheses") << "()";
    QTest::newRow("dangling AND") << "ID = 42 AND";
    QTest::newRow("dangling OR") << "ID = 42 or ";
    QTest::newRow("leading OR") << "OR ID = 42";
    QTest::newRow("AND OR") << "ID = 42 AND OR ID = 7";
    QTest::newRow("like on integer") << "ID LIKE '4*'";
    QTest::newRow("like with number") << "Project LIKE 5";
    // The parentheses balance, so it is the depth alone that is refused. A parser that goes one
    // call deeper for each level could otherwise run out of stack on such a text.
    QTest::newRow("nesting too deep") << QString(200, QLatin1Char('(')) + "ID = 1"
                                             + QString(200, QLatin1Char(')'));
}

void tst_Criteria::rejects()
{
    QFETCH(QString, criteria);

    try {
        // The result is dropped; the error has to come from this call alone.
        Criteria::Parse(criteria, m_Rows);
        // Leaves the test at once, so a text that is wrongly accepted cannot pass as a success.
        QFAIL("criteria accepted");
    } catch (const AppError& e) {
        // The same number, source and description for each row: the error does not say which part
        // of the text was wrong.
        QCOMPARE(e.Number(), ErrorNumber::BadArguments);
        QCOMPARE(e.Source(), QStringLiteral("RecordSet"));
        QCOMPARE(e.Description(),
                 QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or "
                                "are in conflict with one another."));
    }
}

void tst_Criteria::likeWildcards_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");

    // * and ? in the value are characters like any other.
    QTest::newRow("*b against *ab") << "*ab" << "*b" << true;
    QTest::newRow("% b against *ab") << "*ab" << "%b" << true;
    QTest::newRow("* alone against *") << "*" << "*" << true;
    // Each * may stand for nothing, so two in a row match a single character as well as one does.
    QTest::newRow("** against *") << "*" << "**" << true;
    QTest::newRow("*a* against a*b") << "a*b" << "*a*" << true;
    QTest::newRow("a*b against a*b") << "a*b" << "a*b" << true;
    QTest::newRow("a*b against axxb") << "axxb" << "a*b" << true;
    QTest::newRow("*ab* against x*ab*y") << "x*ab*y" << "*ab*" << true;
    QTest::newRow("*c against *ab") << "*ab" << "*c" << false;
    QTest::newRow("b* against *ab") << "*ab" << "b*" << false;
    // The first ? takes the star in the value and the last takes the b.
    QTest::newRow("?a? against *ab") << "*ab" << "?a?" << true;
    // Two places cannot cover three characters; a ? is exactly one.
    QTest::newRow("?? against *ab") << "*ab" << "??" << false;
    QTest::newRow("a?c against a?c") << "a?c" << "a?c" << true;
    QTest::newRow("a_c against a?c") << "a?c" << "a_c" << true;
    // The * gives way and takes nothing, so the ? can have the only character.
    QTest::newRow("*? against ?") << "?" << "*?" << true;
    QTest::newRow("? against ??") << "??" << "?" << false;
    QTest::newRow("*? * against what? *") << "what? *" << "*? *" << true;
    // The backslash is an ordinary character and does not escape the wildcard. The pattern asks
    // for a backslash followed by one more character, which the value does not have.
    QTest::newRow("*\? against ?") << "?" << "*\\?" << false;
    // Case is ignored, also next to the wildcards.
    QTest::newRow("*B against *ab") << "*ab" << "*B" << true;
    QTest::newRow("A* against a*") << "a*" << "A*" << true;
    // A pattern without wildcards is the whole value.
    QTest::newRow("ab against *ab") << "*ab" << "ab" << false;
    QTest::newRow("empty against empty") << "" << "" << true;
    QTest::newRow("* against empty") << "" << "*" << true;
    // Unlike *, a ? needs a character to stand for.
    QTest::newRow("? against empty") << "" << "?" << false;
}

void tst_Criteria::likeWildcards()
{
    QFETCH(QString, value);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);

    const OneText oRow(value);
    // The pattern goes through QuoteText and then the full parser, so this tests LIKE as a caller
    // writes it and not a matching function alone.
    const Criteria oCriteria = Criteria::Parse(QStringLiteral("T LIKE ") + JetSyntax::QuoteText(pattern), oRow);
    QCOMPARE(oCriteria.Matches(oRow, 0), matches);
}

// An invalid date, QDate(), stands for a text that is refused.
void tst_Criteria::parseDateLiteral_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");

    QTest::newRow("01/01/01") << "01/01/01" << QDate(2001, 1, 1);
    QTest::newRow("one digit") << "1/2/03" << QDate(2003, 1, 2);
    QTest::newRow("four-digit year") << "12/31/1999" << QDate(1999, 12, 31);
    // Two-digit years turn at 30: 00 to 29 belong to 2000 and later, 30 to 99 to the 1900s. This
    // row and the next stand on either side of the border.
    QTest::newRow("29 is 2029") << "01/15/29" << QDate(2029, 1, 15);
    QTest::newRow("30 is 1930") << "01/15/30" << QDate(1930, 1, 15);
    QTest::newRow("99 is 1999") << "6/7/99" << QDate(1999, 6, 7);
    QTest::newRow("00 is 2000, a leap year") << "2/29/00" << QDate(2000, 2, 29);
    // Four digits are taken as they are, so 2030 does not become 1930.
    QTest::newRow("2030 exactly") << "01/15/2030" << QDate(2030, 1, 15);
    QTest::newRow("2099 exactly") << "12/31/2099" << QDate(2099, 12, 31);
    QTest::newRow("1930 exactly") << "1/15/1930" << QDate(1930, 1, 15);
    // It is the number of digits that decides, not the value: 0030 has four and means the year 30,
    // while 30 would mean 1930.
    QTest::newRow("0030 is year 30") << "1/15/0030" << QDate(30, 1, 15);
    QTest::newRow("blanks around") << " 1/2/03 " << QDate(2003, 1, 2);
    // 2001 is no leap year. The day is refused and not carried over to 1 March.
    QTest::newRow("no leap day") << "2/29/01" << QDate();
    QTest::newRow("month 13") << "13/01/01" << QDate();
    QTest::newRow("day 32") << "1/32/01" << QDate();
    // A year has two digits or four; one and three are refused, even where the value would be
    // clear.
    QTest::newRow("one-digit year") << "1/1/1" << QDate();
    QTest::newRow("three-digit year") << "1/1/001" << QDate();
    QTest::newRow("three-digit month") << "001/1/01" << QDate();
    QTest::newRow("dashes") << "1-1-01" << QDate();
    QTest::newRow("two parts") << "1/1" << QDate();
    // The whole text has to be a date, so what follows it is not passed over.
    QTest::newRow("with a time") << "1/2/03 10:00" << QDate();
    QTest::newRow("letters") << "a/b/cc" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void tst_Criteria::parseDateLiteral()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(JetSyntax::ParseDateLiteral(text), date);
}

void tst_Criteria::parseTimeLiteral_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("time");

    QTest::newRow("medium time") << "09:30 AM" << QTime(9, 30);
    QTest::newRow("pm, lower case, no blank") << "2:05pm" << QTime(14, 5);
    // At 12 the halves of the day are the odd case: 12 AM is hour 0 and 12 PM stays 12, while
    // other PM hours have 12 added, as 2:05 becomes 14:05.
    QTest::newRow("12 AM is midnight") << "12:00 AM" << QTime(0, 0);
    QTest::newRow("12 PM is noon") << "12:00 PM" << QTime(12, 0);
    QTest::newRow("24-hour with seconds") << "23:59:59" << QTime(23, 59, 59);
    // With AM or PM the hour must fit a twelve-hour clock, although 13:00 alone would be a time.
    QTest::newRow("13 PM") << "13:00 PM" << QTime();
    QTest::newRow("minute 60") << "10:60" << QTime();
    QTest::newRow("one-digit minute") << "10:5" << QTime();
    QTest::newRow("a date") << "1/15/01" << QTime();
}

void tst_Criteria::parseTimeLiteral()
{
    QFETCH(QString, text);
    QFETCH(QTime, time);
    QCOMPARE(JetSyntax::ParseTimeLiteral(text), time);
}

// Date literals between # signs become ODBC date escapes, {d 'yyyy-mm-dd'}. What is not such a
// date has to come out character for character as it went in.
void tst_Criteria::rewriteDateLiterals_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("rewritten");

    QTest::newRow("one date")
        << "select * from Tasks where Complete <= #01/15/01# order by Complete"
        << "select * from Tasks where Complete <= {d '2001-01-15'} order by Complete";
    // The two-digit rule applies here as well: 30 becomes 1930, while the four-digit 2029 stays.
    QTest::newRow("two dates, pivot")
        << "Start >= #1/2/30# and Start < #12/31/2029#"
        << "Start >= {d '1930-01-02'} and Start < {d '2029-12-31'}";
    QTest::newRow("inside quotes") << "Name = '#1/2/03#'" << "Name = '#1/2/03#'";
    // The quoted text goes on past the doubled apostrophe and ends after the first date. That date
    // is kept as text and only the second is rewritten.
    QTest::newRow("after a doubled apostrophe")
        << "Name = 'O''Brien #1/2/03#' and D = #1/2/03#"
        << "Name = 'O''Brien #1/2/03#' and D = {d '2003-01-02'}";
    // What stands in brackets is a name, and rewriting it would ask for another column.
    QTest::newRow("inside brackets") << "[Due #1/2/03#] = 1" << "[Due #1/2/03#] = 1";
    QTest::newRow("not a date") << "D = #13/45/01#" << "D = #13/45/01#";
    // A pair of # signs with no date between them is passed over, and the search goes on behind
    // it.
    QTest::newRow("stray sign before a date")
        << "x = #abc# and y = #1/2/03#" << "x = #abc# and y = {d '2003-01-02'}";
    QTest::newRow("unterminated") << "D = #1/2/03" << "D = #1/2/03";
    // With the quote left open, the rest of the statement counts as text and is not touched.
    QTest::newRow("unterminated quote") << "N = 'a #1/2/03#" << "N = 'a #1/2/03#";
    QTest::newRow("nothing to do") << "select * from Projects" << "select * from Projects";
}

void tst_Criteria::rewriteDateLiterals()
{
    QFETCH(QString, sql);
    QFETCH(QString, rewritten);
    QCOMPARE(JetSyntax::RewriteDateLiterals(sql), rewritten);
}

void tst_Criteria::quoteText_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("quoted");

    QTest::newRow("plain") << "Smith" << "'Smith'";
    QTest::newRow("apostrophe") << "O'Brien" << "'O''Brien'";
    // The two apostrophes are doubled to four, and the pair around them makes six.
    QTest::newRow("apostrophes only") << "''" << "''''''";
    // An empty text still gives a literal, so a criterion built from it has a value to compare
    // with.
    QTest::newRow("empty") << "" << "''";
}

void tst_Criteria::quoteText()
{
    QFETCH(QString, value);
    QFETCH(QString, quoted);
    QCOMPARE(JetSyntax::QuoteText(value), quoted);
}

void tst_Criteria::formatDateLiteral_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("literal");

    QTest::newRow("padded") << QDate(2001, 1, 5) << "#01/05/2001#";
    QTest::newRow("month after day") << QDate(2029, 12, 31) << "#12/31/2029#";
    QTest::newRow("last century") << QDate(1999, 7, 4) << "#07/04/1999#";
    // Two digits would read back as 1930 and 1999.
    QTest::newRow("2030") << QDate(2030, 1, 15) << "#01/15/2030#";
    QTest::newRow("2099") << QDate(2099, 12, 31) << "#12/31/2099#";
    // Cut to two digits, 29 would read back as 2029.
    QTest::newRow("1929") << QDate(1929, 1, 15) << "#01/15/1929#";
    // Padded to four digits, as ParseDateLiteral refuses a year of one digit.
    QTest::newRow("first year") << QDate(1, 1, 1) << "#01/01/0001#";
}

void tst_Criteria::formatDateLiteral()
{
    QFETCH(QDate, date);
    QFETCH(QString, literal);

    // A day-first locale must not turn the literal around.
    const QLocale oSaved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString sLiteral = JetSyntax::FormatDateLiteral(date);
    // Put back before the comparisons, since a failed QCOMPARE leaves the function and the German
    // locale would stay for the tests that follow.
    QLocale::setDefault(oSaved);

    QCOMPARE(sLiteral, literal);
    // Reads the literal back without its # signs: of the 12 characters in #01/05/2001#, the 10
    // from position 1. Both directions must agree for each date.
    QCOMPARE(JetSyntax::ParseDateLiteral(sLiteral.mid(1, sLiteral.size() - 2)), date);
}

// Needs no screen: a QCoreApplication is made and no windows are used.
QTEST_GUILESS_MAIN(tst_Criteria)
#include "tst_criteria.moc"
