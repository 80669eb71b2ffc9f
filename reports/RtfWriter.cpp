/*
 * Turns a QTextDocument into RTF text in two passes. The first registers the fonts, colours and
 * lists it meets; the second writes the body paragraph by paragraph, going into frames and tables
 * as it finds them. The header is put together last, once the tables it has to hold are known, and
 * is then placed ahead of the body. Both passes share one RtfOutput and one list index, so the
 * numbers used in the body agree with those defined in the header.
 */
#include "reports/RtfWriter.h"

#include "reports/RtfOutput.h"

#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <vector>

namespace {

// Counts in letters without a zero digit, hence the n - 1 at each step: 26 gives z, 27 gives aa,
// and 28 gives b from 27 % 26 = 1, then a from the remaining 1, so ab. Zero or a negative number
// gives an empty string.
QString Letters(int iNumber, bool bUpper)
{
    QString s;
    for (int n = iNumber; n > 0; n = (n - 1) / 26)
        s.prepend(QChar((bUpper ? u'A' : u'a') + (n - 1) % 26));
    return s;
}

// Greedy subtraction over values in falling order, with pairs such as cm and iv listed as digits
// of their own: 1994 goes 1000, 900, 90, 4 and gives mcmxciv. Outside 1 to 3999 the number comes
// back in decimal digits.
QString Roman(int iNumber, bool bUpper)
{
    if (iNumber <= 0 || iNumber >= 4000)
        return QString::number(iNumber);
    static const std::pair<int, const char*> aDigits[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
                                                         {100, "c"}, {90, "xc"}, {50, "l"}, {40, "xl"},
                                                         {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"}};
    QString s;
    for (const auto& [iValue, sDigits] : aDigits)
        for (; iNumber >= iValue; iNumber -= iValue)
            s += QLatin1String(sDigits);
    return bUpper ? s.toUpper() : s;
}

// The marker of a numbered list's item, as Qt draws it.
QString ItemText(const QTextListFormat& f, int iNumber)
{
    QString s;
    switch (f.style()) {
    case QTextListFormat::ListLowerAlpha: s = Letters(iNumber, false); break;
    case QTextListFormat::ListUpperAlpha: s = Letters(iNumber, true); break;
    case QTextListFormat::ListLowerRoman: s = Roman(iNumber, false); break;
    case QTextListFormat::ListUpperRoman: s = Roman(iNumber, true); break;
    default: s = QString::number(iNumber); break;
    }
    // An unset suffix means the usual full stop, while one explicitly set is taken as it is.
    // ListTable applies the same rule, so marker text and list definition match.
    const QString sSuffix = f.hasProperty(QTextFormat::ListNumberSuffix) ? f.numberSuffix() : QStringLiteral(".");
    return f.numberPrefix() + s + sSuffix;
}

using RunFormat = RtfOutput::RunFormat;

// Holds the state of one conversion. It keeps a reference and list pointers into the document,
// which must stay alive and unchanged until Run returns. The item counts are not reset, so an
// instance is good for a single Run.
class Emitter
{
public:
    Emitter(const QTextDocument& oDocument, const QPageLayout& oLayout)
        : m_Doc(oDocument), m_Layout(oLayout), m_Out(oDocument.defaultFont(), oLayout, oDocument.indentWidth())
    {
    }

    QString Run();

private:
    void Collect();
    QByteArray ListTable() const;
    void WriteFrame(const QTextFrame* pFrame, bool bInTable);
    void WriteBlock(const QTextBlock& oBlock, bool bInTable, QLatin1StringView sEnd);
    void WriteTable(const QTextTable* pTable);
    void CellBlocks(const QTextFrame::iterator& itBegin, const QTextFrame::iterator& itEnd,
                    std::vector<QTextBlock>& aBlocks) const;

    const QTextDocument& m_Doc;
    QPageLayout m_Layout;
    RtfOutput m_Out;
    std::vector<const QTextList*> m_Lists;
    QHash<const QTextList*, int> m_ListIndex;
    QHash<const QTextList*, int> m_ItemCounts; // QTextList::itemText counts from the start each time
};

// The order matters: Collect fills the tables, WriteFrame refers to them, and Header is asked for
// after both. The closing brace ends the group that the header opens around the whole document.
QString Emitter::Run()
{
    Collect();
    WriteFrame(m_Doc.rootFrame(), false);
    m_Out.Raw(QLatin1StringView("}"));
    m_Out.Newline();
    return QString::fromLatin1(m_Out.Header(ListTable()) + m_Out.Body());
}

void Emitter::Collect()
{
    m_Out.FontIndex(m_Doc.defaultFont().family());
    for (QTextBlock b = m_Doc.begin(); b.isValid(); b = b.next()) {
        const RunFormat oBlockChars = m_Out.Resolve(b.charFormat());
        m_Out.FontIndex(oBlockChars.sFamily);
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const RunFormat r = m_Out.Resolve(it.fragment().charFormat());
            m_Out.FontIndex(r.sFamily);
            m_Out.ColorIndex(r.oColor);
            m_Out.ColorIndex(r.oBack);
        }
        if (b.blockFormat().hasProperty(QTextFormat::BackgroundBrush))
            m_Out.ColorIndex(b.blockFormat().background().color());
        if (const QTextList* pList = b.textList(); pList && !m_ListIndex.contains(pList)) {
            m_ListIndex.insert(pList, int(m_Lists.size()));
            m_Lists.push_back(pList);
        }
        // Cell backgrounds belong to the cell and not to its blocks, so the cell is looked up from
        // the block's position.
        if (const QTextTable* pTable = QTextCursor(b).currentTable()) {
            const QTextTableCell oCell = pTable->cellAt(b.position());
            if (oCell.isValid() && oCell.format().hasProperty(QTextFormat::BackgroundBrush))
                m_Out.ColorIndex(oCell.format().background().color());
        }
    }
}

// Each list of the document gets a list definition whose nine levels share its style, so an
// item names its level with \ilvl alone. Every item also carries its marker in \listtext for
// readers that know no list tables.
QByteArray Emitter::ListTable() const
{
    if (m_Lists.empty())
        return {};
    RtfOutput o(m_Doc.defaultFont(), m_Layout, m_Doc.indentWidth());
    o.Raw(QLatin1StringView("{\\*\\listtable"));
    for (int i = 0; i < int(m_Lists.size()); ++i) {
        const QTextListFormat f = m_Lists[size_t(i)]->format();
        int iNfc = 23;
        char16_t cBullet = 0x2022;
        switch (f.style()) {
        case QTextListFormat::ListDecimal: iNfc = 0; break;
        case QTextListFormat::ListUpperRoman: iNfc = 1; break;
        case QTextListFormat::ListLowerRoman: iNfc = 2; break;
        case QTextListFormat::ListUpperAlpha: iNfc = 3; break;
        case QTextListFormat::ListLowerAlpha: iNfc = 4; break;
        case QTextListFormat::ListCircle: cBullet = 0x25E6; break;
        case QTextListFormat::ListSquare: cBullet = 0x25AA; break;
        default: break;
        }
        o.Newline();
        // The same i + 1 serves as template id, list id and \ls number, and WriteBlock passes
        // m_ListIndex + 1 for its paragraphs. These have to stay in step, or items would point at
        // another list's definition. 0 is left to mean no list.
        o.Word(QLatin1StringView("{\\list\\listtemplateid"), i + 1);
        // Levels up to the list's own; its items use that one.
        for (int iLevel = 0; iLevel < std::clamp(f.indent(), 1, 9); ++iLevel) {
            o.Newline();
            o.Word(QLatin1StringView("{\\listlevel\\levelnfc"), iNfc);
            o.Word(QLatin1StringView("\\levelnfcn"), iNfc);
            o.Raw(QLatin1StringView("\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1{\\leveltext"));
            if (iNfc == 23) {
                o.Raw(QLatin1StringView("\\'01"));
                o.Text(QStringView(&cBullet, 1));
                o.Raw(QLatin1StringView(";}{\\levelnumbers;}"));
            } else {
                const QString sPrefix = f.numberPrefix();
                const QString sSuffix = f.hasProperty(QTextFormat::ListNumberSuffix) ? f.numberSuffix() : QStringLiteral(".");
                // Length, prefix, placeholder, suffix. The placeholder is a byte holding the
                // level, and \levelnumbers gives its position counted from 1. For prefix ( and
                // suffix ) that is length 3 and position 2. Both numbers are capped at 255 because
                // they go out as one byte.
                o.Byte(int(std::min<qsizetype>(sPrefix.size() + sSuffix.size() + 1, 255)));
                o.Text(sPrefix);
                o.Byte(iLevel);
                o.Text(sSuffix);
                o.Raw(QLatin1StringView(";}{\\levelnumbers"));
                o.Byte(int(std::min<qsizetype>(sPrefix.size() + 1, 255)));
                o.Raw(QLatin1StringView(";}"));
            }
            o.Word(QLatin1StringView("\\fi"), -360);
            o.Word(QLatin1StringView("\\li"), RtfOutput::Twips(m_Doc.indentWidth()) * (iLevel + 1));
            o.Raw(QLatin1StringView("}"));
        }
        o.Word(QLatin1StringView("\\listid"), i + 1);
        o.Raw(QLatin1StringView("}"));
    }
    o.Raw(QLatin1StringView("}"));
    o.Newline();
    o.Raw(QLatin1StringView("{\\*\\listoverridetable"));
    for (int i = 0; i < int(m_Lists.size()); ++i) {
        o.Word(QLatin1StringView("{\\listoverride\\listid"), i + 1);
        o.Word(QLatin1StringView("\\listoverridecount0\\ls"), i + 1);
        o.Raw(QLatin1StringView("}"));
    }
    o.Raw(QLatin1StringView("}"));
    o.Newline();
    return o.Body();
}

void Emitter::WriteFrame(const QTextFrame* pFrame, bool bInTable)
{
    for (auto it = pFrame->begin(); !it.atEnd(); ++it) {
        if (const QTextFrame* pChild = it.currentFrame()) {
            if (const auto* pTable = qobject_cast<const QTextTable*>(pChild); pTable && !bInTable)
                WriteTable(pTable);
            else
                WriteFrame(pChild, bInTable);
            continue;
        }
        const QTextBlock b = it.currentBlock();
        if (!b.isValid())
            continue;
        // Qt keeps an empty block ahead of a table that opens a frame; it is no paragraph.
        if (it == pFrame->begin() && b.length() <= 1) {
            // Looks one step ahead with a copy, leaving the loop's iterator alone. Written out,
            // the empty block would add a blank line above the table. An empty block followed by
            // anything else is a real paragraph and stays.
            auto itNext = it;
            ++itNext;
            if (!itNext.atEnd() && qobject_cast<const QTextTable*>(itNext.currentFrame()))
                continue;
        }
        WriteBlock(b, bInTable, QLatin1StringView("\\par"));
    }
}

// sEnd closes the paragraph: \par in running text and between the paragraphs of a cell, \cell
// after the cell's last one. The order is fixed: paragraph format, list marker, text runs, end.
void Emitter::WriteBlock(const QTextBlock& oBlock, bool bInTable, QLatin1StringView sEnd)
{
    const QTextList* pList = oBlock.textList();
    const int iListIndent = pList ? std::max(pList->format().indent(), 1) : 0;
    m_Out.ParagraphFormat(oBlock.blockFormat(), bInTable, pList ? m_ListIndex.value(pList) + 1 : 0, iListIndent);

    const RunFormat oBlockChars = m_Out.Resolve(oBlock.charFormat());
    if (pList) {
        QString sMarker;
        switch (pList->format().style()) {
        case QTextListFormat::ListDisc: sMarker = QStringLiteral("\u2022"); break;
        case QTextListFormat::ListCircle: sMarker = QStringLiteral("\u25E6"); break;
        case QTextListFormat::ListSquare: sMarker = QStringLiteral("\u25AA"); break;
        // operator[] starts a new list's count at 0, so the first item becomes 1. The count is
        // right as long as each item is written once and in document order.
        default: sMarker = ItemText(pList->format(), ++m_ItemCounts[pList]); break;
        }
        m_Out.Raw(QLatin1StringView("{\\listtext\\pard\\plain"));
        m_Out.CharFormat(oBlockChars);
        m_Out.Raw(QLatin1StringView(" "));
        m_Out.Text(sMarker);
        m_Out.Raw(QLatin1StringView("\\tab}"));
    }

    bool bEmpty = true;
    for (auto it = oBlock.begin(); !it.atEnd(); ++it) {
        const QTextFragment oFragment = it.fragment();
        if (!oFragment.isValid() || oFragment.length() == 0)
            continue;
        bEmpty = false;
        m_Out.Run(oFragment.text(), m_Out.Resolve(oFragment.charFormat()));
    }
    // An empty paragraph has no fragment to take a format from, so the block's own character
    // format is used.
    if (bEmpty)
        m_Out.EmptyRun(oBlockChars);
    m_Out.End(sEnd);
}

void Emitter::CellBlocks(const QTextFrame::iterator& itBegin, const QTextFrame::iterator& itEnd,
                         std::vector<QTextBlock>& aBlocks) const
{
    // A table inside a cell is flattened into the cell's paragraphs.
    for (auto it = itBegin; it != itEnd; ++it) {
        if (const QTextFrame* pChild = it.currentFrame())
            CellBlocks(pChild->begin(), pChild->end(), aBlocks);
        else if (it.currentBlock().isValid())
            aBlocks.push_back(it.currentBlock());
    }
}

// Each row is written in two steps, because RTF wants the definitions of a row's cells before
// their content. aCells carries the cells from the first step to the second, so definitions and
// \cell marks come out in equal number.
void Emitter::WriteTable(const QTextTable* pTable)
{
    const QTextTableFormat tf = pTable->format();
    const std::vector<int> aEdges = m_Out.ColumnEdges(tf, pTable->columns());
    for (int r = 0; r < pTable->rows(); ++r) {
        m_Out.RowStart(tf, r < tf.headerRowCount());
        std::vector<QTextTableCell> aCells;
        for (int c = 0; c < pTable->columns();) {
            const QTextTableCell oCell = pTable->cellAt(r, c);
            if (!oCell.isValid())
                break;
            aCells.push_back(oCell);
            RtfOutput::CellMerge eMerge = RtfOutput::NoMerge;
            // cellAt returns the same spanning cell for each row it covers. Its first row opens
            // the merge and the rows below continue it; there the second step writes an empty
            // cell, so the text appears once.
            if (oCell.rowSpan() > 1)
                eMerge = oCell.row() == r ? RtfOutput::FirstMerged : RtfOutput::MergedOn;
            const QTextCharFormat cf = oCell.format();
            const bool bBack = cf.hasProperty(QTextFormat::BackgroundBrush) && cf.background().style() != Qt::NoBrush;
            // The cell ends at the right edge of its last column: starting at column 1 and
            // spanning 2, iLast is 2 and c moves on to 3. The minimum keeps the index from running
            // past the end of aEdges.
            const int iLast = std::min(oCell.column() + std::max(oCell.columnSpan(), 1), int(aEdges.size())) - 1;
            m_Out.CellDefinition(tf, aEdges[size_t(std::max(iLast, 0))], eMerge,
                                 bBack ? cf.background().color() : QColor());
            c = oCell.column() + std::max(oCell.columnSpan(), 1);
        }
        m_Out.Newline();
        for (const QTextTableCell& oCell : aCells) {
            std::vector<QTextBlock> aBlocks;
            if (oCell.row() == r)
                CellBlocks(oCell.begin(), oCell.end(), aBlocks);
            if (aBlocks.empty()) {
                m_Out.End(QLatin1StringView("\\pard\\plain\\intbl\\cell"));
                continue;
            }
            for (size_t k = 0; k < aBlocks.size(); ++k)
                WriteBlock(aBlocks[k], true, k + 1 < aBlocks.size() ? QLatin1StringView("\\par") : QLatin1StringView("\\cell"));
        }
        m_Out.End(QLatin1StringView("\\row"));
    }
}

} // namespace

QString RtfWriter::Write(const QTextDocument& oDocument) const
{
    return Emitter(oDocument, m_PageLayout).Run();
}

QString RtfWriter::Write(const QTextDocumentFragment& oFragment) const
{
    // The fragment is placed in a temporary document, whose own default font and indent width then
    // apply.
    QTextDocument oDocument;
    QTextCursor(&oDocument).insertFragment(oFragment);
    return Write(oDocument);
}
