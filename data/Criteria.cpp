/*
 * Turns a filter text into a small tree and tests rows against it. Parse splits the text into
 * tokens, then a recursive descent resolves the field names, converts the literals to their
 * fields' types and stores nodes, child indexes and clauses in three flat vectors. Matches walks
 * the tree from its root for one row and reads the values through CriteriaFields. Field indexes
 * are settled while parsing, so Matches needs fields laid out as those Parse was given. Malformed
 * text throws an AppError out of Parse, so a half-built tree is not returned.
 */
#include "data/Criteria.h"

#include "app/common/AppError.h"
#include "data/JetSyntax.h"
#include "data/NullValue.h"
#include "data/TextCollation.h"

#include <QDateTime>
#include <QCoreApplication>
#include <cmath>

namespace {

// Being noreturn, it lets the callers go straight on to use what they have just checked.
[[noreturn]] void BadCriteria()
{
    throw AppError(ErrorNumber::BadArguments, QStringLiteral("RecordSet"),
                   QCoreApplication::translate("Criteria", "Arguments are of the wrong type, are out of acceptable range, "
                                  "or are in conflict with one another."));
}

// Deeper nesting than any filter the program builds; guards the parser's stack.
constexpr int MaxNesting = 64;

// Needs only operator<. A NaN would come out as 0, equal to every number, which is why NumberOf
// and CompileNumber keep NaN out.
template <typename T>
int ThreeWay(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool NumberOf(const QVariant& vValue, double& dValue)
{
    switch (vValue.typeId()) {
    case QMetaType::LongLong:
        // Beyond 2^53 neighbouring integers can round to the same double. Test compares an integer
        // value with a whole literal without coming through here.
        dValue = static_cast<double>(*static_cast<const qlonglong*>(vValue.constData()));
        return true;
    case QMetaType::Int:
        dValue = *static_cast<const int*>(vValue.constData());
        return true;
    case QMetaType::Double:
        dValue = *static_cast<const double*>(vValue.constData());
        return !std::isnan(dValue);
    default: {
        bool bOk = false;
        dValue = vValue.toDouble(&bOk);
        return bOk && !std::isnan(dValue);
    }
    }
}

// A date and time loses its time, so a row at 17:30 equals its day and is not greater than it.
// Types without a date, and text that does not parse as one, give false.
bool DateOf(const QVariant& vValue, QDate& dDate)
{
    switch (vValue.typeId()) {
    case QMetaType::QDate:
        dDate = *static_cast<const QDate*>(vValue.constData());
        break;
    case QMetaType::QDateTime:
        dDate = static_cast<const QDateTime*>(vValue.constData())->date();
        break;
    case QMetaType::QString:
        dDate = JetSyntax::ParseDateLiteral(*static_cast<const QString*>(vValue.constData()));
        break;
    default:
        return false;
    }
    return dDate.isValid();
}

// The counterpart of DateOf: a date and time gives only its time of day. A plain date is refused
// rather than read as midnight.
bool TimeOf(const QVariant& vValue, QTime& tTime)
{
    switch (vValue.typeId()) {
    case QMetaType::QTime:
        tTime = *static_cast<const QTime*>(vValue.constData());
        break;
    case QMetaType::QDateTime:
        tTime = static_cast<const QDateTime*>(vValue.constData())->time();
        break;
    case QMetaType::QString:
        tTime = JetSyntax::ParseTimeLiteral(*static_cast<const QString*>(vValue.constData()));
        break;
    default:
        return false;
    }
    return tTime.isValid();
}

// sPattern is case-folded, with * for any run of characters and ? for one character; in
// sValue both are plain characters. Greedy match that backs up to the last *; no allocation.
bool LikeMatches(QStringView sValue, QStringView sPattern)
{
    // iStar is the place of the last * met, iResume where the text after its run is being tried.
    // With "abcbd" against "a*bd", the * sets iResume to 1; "b" fits but "c" does not fit "d", so
    // iResume moves to 2, where "c" fails again, then to 3, where "bd" fits to the end.
    qsizetype iValue = 0, iPattern = 0, iStar = -1, iResume = 0;
    const qsizetype cValue = sValue.size(), cPattern = sPattern.size();
    while (iValue < cValue) {
        // The pattern's * is always a wildcard, even where the value holds a * itself.
        if (iPattern < cPattern && sPattern[iPattern] == QLatin1Char('*')) {
            iStar = iPattern++;
            iResume = iValue;
        } else if (iPattern < cPattern
                   && (sPattern[iPattern] == QLatin1Char('?')
                       || sPattern[iPattern] == sValue[iValue].toCaseFolded())) {
            ++iValue;
            ++iPattern;
        } else if (iStar >= 0) {
            // The last * swallows one more character and the pattern restarts right after it. An
            // earlier * need not be retried, since a later one can take up whatever it would have.
            iPattern = iStar + 1;
            iValue = ++iResume;
        } else {
            return false;
        }
    }
    // The value is used up, and only a * can stand for nothing: "ab" fits "ab*" but not "ab?".
    while (iPattern < cPattern && sPattern[iPattern] == QLatin1Char('*'))
        ++iPattern;
    return iPattern == cPattern;
}

// Takes the wildcards of both dialects, % and * as well as _ and ?, and makes runs of the first
// pair one *: "A%*b_" becomes "a*b?". There is no escape, so these characters cannot be searched
// for literally. Folding here once leaves LikeMatches only the value to fold.
QString LikePattern(const QString& sText)
{
    QString sPattern;
    sPattern.reserve(sText.size());
    for (QChar c : sText) {
        if (c == QLatin1Char('%') || c == QLatin1Char('*')) {
            if (!sPattern.endsWith(QLatin1Char('*')))
                sPattern += QLatin1Char('*');
        } else if (c == QLatin1Char('_') || c == QLatin1Char('?')) {
            sPattern += QLatin1Char('?');
        } else {
            sPattern += c.toCaseFolded();
        }
    }
    return sPattern;
}

// The text comes without its brackets, quotes or # signs; a number keeps its sign. Parentheses and
// End carry no text.
struct Token
{
    enum class Kind { Name, Text, Date, Number, Operator, Like, And, Or, Open, Close, End };
    Kind eKind = Kind::End;
    QString sText; // name, literal contents, or operator
};

// "Status = 'A'" gives Name, Operator, Text, End. Only the spelling of single tokens is checked
// here; their order is the parser's business, and whether a date is real is found out in Compile.
std::vector<Token> Tokenize(const QString& sCriteria)
{
    std::vector<Token> vTokens;
    const qsizetype cChars = sCriteria.size();
    qsizetype iPos = 0;
    // Past the end it gives a null character, which is no digit, letter or quote, so looking ahead
    // needs no bounds check.
    auto fnAt = [&](qsizetype i) { return i < cChars ? sCriteria[i] : QChar(); };
    auto fnIsDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };

    while (iPos < cChars) {
        const QChar c = sCriteria[iPos];
        if (c.isSpace()) {
            ++iPos;
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            vTokens.push_back({c == QLatin1Char('(') ? Token::Kind::Open : Token::Kind::Close, {}});
            ++iPos;
        } else if (c == QLatin1Char('[')) {
            // Brackets let a name hold spaces or be a keyword: [Or] is a Name. The first ] ends
            // it.
            const qsizetype iEnd = sCriteria.indexOf(QLatin1Char(']'), iPos + 1);
            if (iEnd < 0)
                BadCriteria();
            vTokens.push_back({Token::Kind::Name, sCriteria.mid(iPos + 1, iEnd - iPos - 1)});
            iPos = iEnd + 1;
        } else if (c == QLatin1Char('\'')) {
            QString sText;
            ++iPos;
            for (;;) {
                if (iPos >= cChars)
                    BadCriteria();
                if (sCriteria[iPos] == QLatin1Char('\'')) {
                    // A lone apostrophe closes the text, so 'it''s' reads as it's and '' as an
                    // empty text.
                    if (fnAt(iPos + 1) != QLatin1Char('\''))
                        break;
                    ++iPos; // '' stands for one apostrophe
                }
                sText += sCriteria[iPos++];
            }
            ++iPos;
            vTokens.push_back({Token::Kind::Text, sText});
        } else if (c == QLatin1Char('#')) {
            const qsizetype iEnd = sCriteria.indexOf(QLatin1Char('#'), iPos + 1);
            if (iEnd < 0)
                BadCriteria();
            vTokens.push_back({Token::Kind::Date, sCriteria.mid(iPos + 1, iEnd - iPos - 1)});
            iPos = iEnd + 1;
        } else if (c == QLatin1Char('=')) {
            vTokens.push_back({Token::Kind::Operator, QStringLiteral("=")});
            ++iPos;
        } else if (c == QLatin1Char('<') || c == QLatin1Char('>')) {
            QString sOp(c);
            const QChar cNext = fnAt(iPos + 1);
            // Of the two mixed pairs only <> is one operator. "><" becomes two, and the second is
            // then refused where a literal is due.
            if (cNext == QLatin1Char('=') || (c == QLatin1Char('<') && cNext == QLatin1Char('>')))
                sOp += cNext;
            vTokens.push_back({Token::Kind::Operator, sOp});
            iPos += sOp.size();
        } else if (fnIsDigit(c) || c == QLatin1Char('.') || c == QLatin1Char('-')
                   || c == QLatin1Char('+')) {
            // A sign belongs to the number, as the grammar has no arithmetic. "-.5" and "12" pass;
            // "-" has no digits and "5." no fraction, so both are refused.
            const qsizetype iStart = iPos;
            if (c == QLatin1Char('-') || c == QLatin1Char('+'))
                ++iPos;
            qsizetype cDigits = 0;
            while (fnIsDigit(fnAt(iPos))) {
                ++iPos;
                ++cDigits;
            }
            if (fnAt(iPos) == QLatin1Char('.')) {
                ++iPos;
                qsizetype cFraction = 0;
                while (fnIsDigit(fnAt(iPos))) {
                    ++iPos;
                    ++cFraction;
                }
                if (cFraction == 0)
                    BadCriteria();
                cDigits += cFraction;
            }
            // Keeps "12abc" and "1e5" from being split into a number and a name.
            const QChar cNext = fnAt(iPos);
            if (cDigits == 0 || cNext.isLetterOrNumber() || cNext == QLatin1Char('_'))
                BadCriteria();
            vTokens.push_back({Token::Kind::Number, sCriteria.mid(iStart, iPos - iStart)});
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype iStart = iPos;
            while (fnAt(iPos).isLetterOrNumber() || fnAt(iPos) == QLatin1Char('_'))
                ++iPos;
            // Keywords count only as whole words, so "Order" stays a name although it begins with
            // "Or".
            const QString sWord = sCriteria.mid(iStart, iPos - iStart);
            Token::Kind eKind = Token::Kind::Name;
            if (sWord.compare(QLatin1String("AND"), Qt::CaseInsensitive) == 0)
                eKind = Token::Kind::And;
            else if (sWord.compare(QLatin1String("OR"), Qt::CaseInsensitive) == 0)
                eKind = Token::Kind::Or;
            else if (sWord.compare(QLatin1String("LIKE"), Qt::CaseInsensitive) == 0)
                eKind = Token::Kind::Like;
            vTokens.push_back({eKind, sWord});
        } else {
            BadCriteria();
        }
    }
    // The parser relies on this last token: it can look at the current one without asking whether
    // any are left.
    vTokens.push_back({Token::Kind::End, {}});
    return vTokens;
}

} // namespace

// Recursive descent over the tokens; OR binds looser than AND, parentheses group.
class Criteria::Parser
{
public:
    // The text is split here, so a bad token throws before Run. The fields and the result are held
    // by reference and must outlive the parser.
    Parser(const QString& sCriteria, const CriteriaFields& oFields, Criteria& oResult)
        : m_Tokens(Tokenize(sCriteria)), m_Fields(oFields), m_Result(oResult)
    {
    }

    void Run()
    {
        if (Current().eKind == Token::Kind::End)
            return; // blank text: no criteria
        m_Result.m_Root = ParseJoin(Node::Kind::Or);
        // Anything left over, such as a stray ")" or a second clause without AND or OR, rejects
        // the whole text instead of being ignored.
        if (Current().eKind != Token::Kind::End)
            BadCriteria();
    }

private:
    const Token& Current() const { return m_Tokens[m_iToken]; }
    // Never moves past End: for "Status =" the literal taken is End, which Compile refuses. The
    // references it returns stay good because the tokens do not change after construction.
    const Token& Take() { return m_Tokens[m_iToken < m_Tokens.size() - 1 ? m_iToken++ : m_iToken]; }

    // Steps on without the guard in Take, so it must not be asked for End.
    bool Accept(Token::Kind eKind)
    {
        if (Current().eKind != eKind)
            return false;
        ++m_iToken;
        return true;
    }

    // An OR of ANDs, or an AND of primaries; a single operand stands for itself.
    int ParseJoin(Node::Kind eKind)
    {
        const Token::Kind eJoiner = eKind == Node::Kind::Or ? Token::Kind::Or : Token::Kind::And;
        // Operands are gathered locally because nested joins append to m_Children while they are
        // parsed; added at the end, this node's children lie side by side, as Evaluate expects.
        std::vector<int> vOperands;
        do {
            vOperands.push_back(eKind == Node::Kind::Or ? ParseJoin(Node::Kind::And) : ParsePrimary());
        } while (Accept(eJoiner));
        if (vOperands.size() == 1)
            return vOperands.front();
        // For "A=1 OR B=2 AND C=3" the clauses are nodes 0, 1 and 2. The AND becomes node 3 with
        // children 1 and 2 from index 0, then the OR node 4 with children 0 and 3 from index 2. A
        // parent is thus stored after its children.
        Node oNode;
        oNode.eKind = eKind;
        oNode.iIndex = static_cast<int>(m_Result.m_Children.size());
        oNode.cChildren = static_cast<int>(vOperands.size());
        m_Result.m_Children.insert(m_Result.m_Children.end(), vOperands.begin(), vOperands.end());
        m_Result.m_Nodes.push_back(oNode);
        return static_cast<int>(m_Result.m_Nodes.size()) - 1;
    }

    int ParsePrimary()
    {
        if (!Accept(Token::Kind::Open))
            return ParseClause();
        // Counts the parentheses open at once, not all in the text: 64 deep passes, the 65th is
        // refused. Evaluate recurses over the same tree, so this bounds its stack as well.
        if (++m_cDepth > MaxNesting)
            BadCriteria();
        const int iNode = ParseJoin(Node::Kind::Or);
        if (!Accept(Token::Kind::Close))
            BadCriteria();
        --m_cDepth;
        return iNode;
    }

    // Takes exactly a field, an operator and a literal in that order, so "5 = Price" is refused.
    // An unknown field is refused here too, and no name is looked up while rows are tested.
    int ParseClause()
    {
        const Token& oName = Take();
        if (oName.eKind != Token::Kind::Name)
            BadCriteria();
        Clause oClause;
        oClause.iField = m_Fields.FieldIndex(oName.sText);
        if (oClause.iField < 0)
            BadCriteria();

        const Token& oOp = Take();
        if (oOp.eKind == Token::Kind::Like)
            oClause.eOp = Op::Like;
        else if (oOp.eKind == Token::Kind::Operator)
            oClause.eOp = OperatorOf(oOp.sText);
        else
            BadCriteria();

        const Token& oValue = Take();
        oClause.eField = m_Fields.TypeOf(oClause.iField);
        Compile(oClause, oClause.eField, oValue);

        // The node keeps the clause's index, which stays right when the vector grows and moves its
        // elements.
        m_Result.m_Clauses.push_back(std::move(oClause));
        Node oNode;
        oNode.eKind = Node::Kind::Clause;
        oNode.iIndex = static_cast<int>(m_Result.m_Clauses.size()) - 1;
        m_Result.m_Nodes.push_back(oNode);
        return static_cast<int>(m_Result.m_Nodes.size()) - 1;
    }

    static Op OperatorOf(const QString& sOp)
    {
        if (sOp == QLatin1String("="))
            return Op::Equal;
        if (sOp == QLatin1String("<>"))
            return Op::NotEqual;
        if (sOp == QLatin1String("<"))
            return Op::Less;
        if (sOp == QLatin1String("<="))
            return Op::LessEqual;
        if (sOp == QLatin1String(">"))
            return Op::Greater;
        // The tokenizer makes only six operators, so what remains is ">=".
        return Op::GreaterEqual;
    }

    // Converts the literal to what the field holds, or rejects the clause.
    static void Compile(Clause& oClause, FieldType eType, const Token& oValue)
    {
        // Names, keywords, parentheses and End are no literals. This refuses comparing two fields,
        // and also "Status = Null", where Null is read as a name.
        const Token::Kind eLiteral = oValue.eKind;
        if (eLiteral != Token::Kind::Text && eLiteral != Token::Kind::Date
            && eLiteral != Token::Kind::Number)
            BadCriteria();

        if (oClause.eOp == Op::Like) {
            // LIKE works on text fields with a quoted pattern only; numbers and dates are not
            // turned into text for it.
            if (eType != FieldType::Text || eLiteral != Token::Kind::Text)
                BadCriteria();
            oClause.eCompare = Compare::Like;
            oClause.sValue = LikePattern(oValue.sText);
            return;
        }

        switch (eType) {
        case FieldType::Integer:
        case FieldType::Real:
            if (eLiteral == Token::Kind::Date)
                BadCriteria();
            // A quoted number is accepted as well: ' 12 ' is trimmed and read as 12.
            CompileNumber(oClause, eType, oValue.sText.trimmed());
            return;
        case FieldType::Text:
            // A number or date literal is compared as the text written.
            oClause.eCompare = Compare::Text;
            // Spaces inside quotes are part of the value and stay.
            oClause.sValue = eLiteral == Token::Kind::Text ? oValue.sText : oValue.sText.trimmed();
            return;
        case FieldType::Date:
        case FieldType::DateTime:
            // Against a date and time only the date part counts.
            if (eLiteral == Token::Kind::Number)
                BadCriteria();
            oClause.eCompare = Compare::Date;
            // A quoted date gets this far too and is read just like one between # signs.
            oClause.dDate = JetSyntax::ParseDateLiteral(oValue.sText);
            if (!oClause.dDate.isValid())
                BadCriteria();
            return;
        case FieldType::Time:
            if (eLiteral == Token::Kind::Number)
                BadCriteria();
            oClause.eCompare = Compare::Time;
            oClause.tTime = JetSyntax::ParseTimeLiteral(oValue.sText);
            if (!oClause.tTime.isValid())
                BadCriteria();
            return;
        }
        // Each case above returns or throws, so this is reached only with a type the switch does
        // not name.
        BadCriteria();
    }

    // A whole literal on an integer field is kept as 64 bits and compared exactly. One with a
    // fraction, or too large for that, falls through to a double: "> 2.5" then lets 3 pass, and "=
    // 2.5" no whole number. Real fields go straight to the double.
    static void CompileNumber(Clause& oClause, FieldType eType, QString sNumber)
    {
        if (sNumber.startsWith(QLatin1Char('+')))
            sNumber.remove(0, 1);
        bool bOk = false;
        if (eType == FieldType::Integer) {
            oClause.lValue = sNumber.toLongLong(&bOk);
            if (bOk) {
                oClause.eCompare = Compare::Integer;
                return;
            }
        }
        oClause.dValue = sNumber.toDouble(&bOk);
        if (!bOk || !std::isfinite(oClause.dValue))
            BadCriteria();
        oClause.eCompare = Compare::Number;
    }

    std::vector<Token> m_Tokens;
    std::size_t m_iToken = 0;
    // Parentheses open at the moment; ParsePrimary raises it on entry and lowers it on the way
    // out.
    int m_cDepth = 0;
    const CriteriaFields& m_Fields;
    Criteria& m_Result;
};

Criteria Criteria::Parse(const QString& sCriteria, const CriteriaFields& oFields)
{
    Criteria oResult;
    Parser(sCriteria, oFields, oResult).Run();
    return oResult;
}

bool Criteria::Matches(const CriteriaFields& oFields, int iRow) const
{
    // A negative root stands for blank criteria, which let every row pass.
    if (m_Root < 0)
        return true;
    // The cache starts with no field (-1) and lives for this one call, so no value is carried over
    // to another row.
    RowValue oValue{oFields, iRow, -1, {}};
    return Evaluate(oValue, m_Root);
}

// The reference is good only until another field is asked for. Evaluate hands it straight to Test,
// before the next clause can replace the value.
const QVariant& Criteria::RowValue::Of(int iFieldWanted)
{
    // "Status = 'A' OR Status = 'B' ..." reads the same field again and again.
    if (iFieldWanted != iField) {
        vValue = oFields.ValueAt(iRow, iFieldWanted);
        iField = iFieldWanted;
    }
    return vValue;
}

bool Criteria::Evaluate(RowValue& oValue, int iNode) const
{
    const Node& oNode = m_Nodes[static_cast<std::size_t>(iNode)];
    if (oNode.eKind == Node::Kind::Clause) {
        const Clause& oClause = m_Clauses[static_cast<std::size_t>(oNode.iIndex)];
        return Test(oClause, oValue.Of(oClause.iField));
    }
    const bool bAnd = oNode.eKind == Node::Kind::And;
    for (int i = 0; i < oNode.cChildren; ++i) {
        // Stops at the first child that settles the result: a false one makes an AND false, a true
        // one makes an OR true. If none does, the loop runs out and the result is bAnd itself,
        // true for AND and false for OR.
        if (Evaluate(oValue, m_Children[static_cast<std::size_t>(oNode.iIndex + i)]) != bAnd)
            return !bAnd;
    }
    return bAnd;
}

// Works in two steps: the kind of compare chosen by Compile puts the order of value and literal in
// iOrder, then the operator reads its sign. A value that cannot be converted returns false at
// once, so it passes neither = nor <>.
bool Criteria::Test(const Clause& oClause, const QVariant& vValue)
{
    if (!vValue.isValid() || IsNull(vValue))
        return false; // Null compares as neither equal nor unequal to anything

    int iOrder = 0;
    switch (oClause.eCompare) {
    case Compare::Integer:
        // Both integer types are compared as integers, which keeps large numbers exact. Other
        // values go through a double, so that 2.5 is greater than 2 instead of being cut down to
        // it.
        if (vValue.typeId() == QMetaType::LongLong) {
            iOrder = ThreeWay(*static_cast<const qlonglong*>(vValue.constData()), oClause.lValue);
        } else if (vValue.typeId() == QMetaType::Int) {
            iOrder = ThreeWay(qint64(*static_cast<const int*>(vValue.constData())), oClause.lValue);
        } else {
            double dValue = 0.0;
            if (!NumberOf(vValue, dValue))
                return false;
            iOrder = ThreeWay(dValue, static_cast<double>(oClause.lValue));
        }
        break;
    case Compare::Number: {
        double dValue = 0.0;
        if (!NumberOf(vValue, dValue))
            return false;
        iOrder = ThreeWay(dValue, oClause.dValue);
        break;
    }
    // Equality and order follow different rules here, so <= is not simply < or =. Texts that
    // differ by more than case but rank the same in the collation pass <= and >=, though = refuses
    // them.
    case Compare::Text: {
        // sOther holds the converted text of a value that is not a string, so that the reference
        // below has something to bind to. A string is used where it lies, without a copy.
        const QString sOther = vValue.typeId() == QMetaType::QString ? QString() : vValue.toString();
        const QString& sValue = vValue.typeId() == QMetaType::QString
            ? *static_cast<const QString*>(vValue.constData()) : sOther;
        // The case-blind compare only calls texts of different lengths unequal, so most
        // rows of an equality filter are settled without folding a character.
        if ((oClause.eOp == Op::Equal || oClause.eOp == Op::NotEqual)
            && sValue.size() != oClause.sValue.size())
            return oClause.eOp == Op::NotEqual;
        // Equal means the same text but for case; an order is the user's collation, as sorts are.
        iOrder = oClause.eOp == Op::Equal || oClause.eOp == Op::NotEqual
                     ? QString::compare(sValue, oClause.sValue, Qt::CaseInsensitive)
                     : TextCollation::Collator().compare(sValue, oClause.sValue);
        break;
    }
    case Compare::Like:
        // Returns directly, since a pattern either fits or does not and gives no order. The
        // pattern was folded by LikePattern.
        if (vValue.typeId() == QMetaType::QString)
            return LikeMatches(*static_cast<const QString*>(vValue.constData()), oClause.sValue);
        return LikeMatches(vValue.toString(), oClause.sValue);
    case Compare::Date: {
        QDate dValue;
        if (!DateOf(vValue, dValue))
            return false;
        iOrder = ThreeWay(dValue, oClause.dDate);
        break;
    }
    case Compare::Time: {
        QTime tValue;
        if (!TimeOf(vValue, tValue))
            return false;
        iOrder = ThreeWay(tValue, oClause.tTime);
        break;
    }
    }

    switch (oClause.eOp) {
    case Op::Equal:
        return iOrder == 0;
    case Op::NotEqual:
        return iOrder != 0;
    case Op::Less:
        return iOrder < 0;
    case Op::LessEqual:
        return iOrder <= 0;
    case Op::Greater:
        return iOrder > 0;
    case Op::GreaterEqual:
        return iOrder >= 0;
    // Compile gives this operator the Like compare, which has returned above.
    case Op::Like:
        break;
    }
    return false;
}
