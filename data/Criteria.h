#pragma once

#include "data/FieldType.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>
#include <vector>

// The rows and columns that criteria are resolved and evaluated against.
class CriteriaFields
{
public:
    virtual ~CriteriaFields() = default;
    virtual int FieldIndex(const QString& sName) const = 0;  // case-insensitive; -1 when unknown
    virtual FieldType TypeOf(int iField) const = 0;
    virtual QVariant ValueAt(int iRow, int iField) const = 0; // typed value or NullValue()
};

// A compiled filter or search expression in the record-set dialect:
//   Status = 'Active' OR (Complete <= #01/15/01# And Assigned = 'O''Brien')
// Literals are converted to their field's type once, in Parse, so that Matches can run over
// every loaded row without parsing or allocating. A comparison with a Null value is never true.
class Criteria
{
public:
    Criteria() = default; // empty: matches every row

    // Throws AppError 3001 ("RecordSet") for text it cannot read or fields it cannot resolve.
    // Blank text gives empty criteria.
    static Criteria Parse(const QString& sCriteria, const CriteriaFields& oFields);

    bool IsEmpty() const { return m_Root < 0; }

    // oFields must have the layout the criteria were parsed against.
    bool Matches(const CriteriaFields& oFields, int iRow) const;

private:
    class Parser;
    friend class CriteriaSql;

    enum class Op : quint8 { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Like };
    // How a field's value is set against the literal, chosen from field type and literal.
    enum class Compare : quint8 { Integer, Number, Text, Like, Date, Time };

    struct Clause
    {
        int iField = -1;
        FieldType eField = FieldType::Text;
        Op eOp = Op::Equal;
        Compare eCompare = Compare::Text;
        qint64 lValue = 0;
        double dValue = 0.0;
        QString sValue; // text, or the case-folded LIKE pattern with * and ? as wildcards
        QDate dDate;
        QTime tTime;
    };

    // A clause, or an AND / OR over m_Children[iIndex, iIndex + cChildren).
    struct Node
    {
        enum class Kind : quint8 { Clause, And, Or };
        Kind eKind = Kind::Clause;
        int iIndex = 0;
        int cChildren = 0;
    };

    // The row being tested, holding the last field value read from it.
    struct RowValue
    {
        const CriteriaFields& oFields;
        int iRow;
        int iField;
        QVariant vValue;
        const QVariant& Of(int iFieldWanted);
    };

    bool Evaluate(RowValue& oValue, int iNode) const;
    static bool Test(const Clause& oClause, const QVariant& vValue);

    std::vector<Clause> m_Clauses;
    std::vector<Node> m_Nodes;
    std::vector<int> m_Children;
    int m_Root = -1;
};
