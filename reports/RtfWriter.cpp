#include "reports/RtfWriter.h"

#include "app/Twips.h"

#include <QHash>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int DocumentDpi = 96;
constexpr int DefaultTextWidth = 9360; // 6.5 inches: Letter less one-inch margins
constexpr int WrapColumn = 200;

int ToTwips(qreal dPixels)
{
    return Twips::FromPixels(int(std::lround(std::clamp<qreal>(dPixels, -100000, 100000))), DocumentDpi);
}

// iUnit: a QPageSize::Unit, which QPageLayout::Unit mirrors.
int TwipsOf(qreal dValue, int iUnit)
{
    static constexpr qreal PointsPer[] = {2.83464566929, 1.0, 72.0, 12.0, 1.065826771, 12.789921252};
    const qreal dPoints = dValue * (iUnit >= 0 && iUnit < 6 ? PointsPer[iUnit] : 1.0);
    return int(std::lround(dPoints * 20));
}

// The windows-1252 byte of each character that has one, for the fallback after \uN.
const QHash<char16_t, uchar>& Cp1252Bytes()
{
    static const QHash<char16_t, uchar> oMap = [] {
        QHash<char16_t, uchar> m;
        QStringDecoder oDecoder("windows-1252", QStringConverter::Flag::Stateless);
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char c = char(b);
            const QString s = oDecoder.isValid() ? oDecoder.decode(QByteArrayView(&c, 1)) : QString();
            if (s.size() == 1 && s[0] != QChar::ReplacementCharacter)
                m.insert(s[0].unicode(), uchar(b));
            else if (!oDecoder.isValid() && b >= 0xA0)
                m.insert(char16_t(b), uchar(b));
        }
        return m;
    }();
    return oMap;
}

QString Letters(int iNumber, bool bUpper)
{
    QString s;
    for (int n = iNumber; n > 0; n = (n - 1) / 26)
        s.prepend(QChar((bUpper ? u'A' : u'a') + (n - 1) % 26));
    return s;
}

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
    const QString sSuffix = f.hasProperty(QTextFormat::ListNumberSuffix) ? f.numberSuffix() : QStringLiteral(".");
    return f.numberPrefix() + s + sSuffix;
}

// The character properties that are written, resolved against the document's default font.
struct RunFormat
{
    QString sFamily;
    int iHalfPoints = 24;
    bool bBold = false;
    bool bItalic = false;
    bool bStrike = false;
    QTextCharFormat::UnderlineStyle eUnderline = QTextCharFormat::NoUnderline;
    QTextCharFormat::VerticalAlignment eVertical = QTextCharFormat::AlignNormal;
    QColor oColor;
    QColor oBack;
};

class Emitter
{
public:
    Emitter(const QTextDocument& oDocument, const QPageLayout& oLayout)
        : m_Doc(oDocument), m_Layout(oLayout), m_Default(oDocument.defaultFont())
    {
    }

    QString Run();

private:
    RunFormat Resolve(const QTextCharFormat& f) const;
    void Collect();
    int FontIndex(const QString& sFamily);
    int ColorIndex(const QColor& oColor);

    void Raw(QLatin1StringView s)
    {
        m_Out += s;
        m_Column += int(s.size());
    }
    void Raw(const QString& s)
    {
        m_Out += s;
        m_Column += int(s.size());
    }
    void Word(QLatin1StringView sWord, int iValue)
    {
        Raw(sWord);
        Raw(QString::number(iValue));
    }
    void Newline()
    {
        m_Out += u'\n';
        m_Column = 0;
    }
    void Text(QStringView s);

    void WriteHeader();
    void WriteListTable();
    void WriteCharFormat(const RunFormat& r);
    void WriteFrame(const QTextFrame* pFrame, bool bInTable);
    void WriteBlock(const QTextBlock& oBlock, bool bInTable, QLatin1StringView sEnd);
    void WriteTable(const QTextTable* pTable);
    void CellBlocks(const QTextFrame::iterator& itBegin, const QTextFrame::iterator& itEnd,
                    std::vector<QTextBlock>& aBlocks) const;
    std::vector<int> ColumnEdges(const QTextTable* pTable) const;
    int TextWidth() const;

    const QTextDocument& m_Doc;
    QPageLayout m_Layout;
    QFont m_Default;
    QString m_Out;
    int m_Column = 0;
    QStringList m_Fonts;
    QHash<QString, int> m_FontIndex;
    QList<QColor> m_Colors;
    QHash<QRgb, int> m_ColorIndex;
    std::vector<const QTextList*> m_Lists;
    QHash<const QTextList*, int> m_ListIndex;
    QHash<const QTextList*, int> m_ItemCounts; // QTextList::itemText counts from the start each time
    bool m_PageBreakNext = false;
};

QString Emitter::Run()
{
    Collect();
    WriteHeader();
    WriteFrame(m_Doc.rootFrame(), false);
    Raw(QLatin1StringView("}"));
    Newline();
    return m_Out;
}

RunFormat Emitter::Resolve(const QTextCharFormat& f) const
{
    RunFormat r;
    const QStringList aFamilies = f.fontFamilies().toStringList();
    r.sFamily = !aFamilies.isEmpty() ? aFamilies.front() : f.property(QTextFormat::FontFamily).toString();
    if (r.sFamily.isEmpty())
        r.sFamily = m_Default.family();

    qreal dPoints = 0;
    if (f.hasProperty(QTextFormat::FontPointSize))
        dPoints = f.fontPointSize();
    else if (f.hasProperty(QTextFormat::FontPixelSize))
        dPoints = f.intProperty(QTextFormat::FontPixelSize) * 0.75;
    else
        dPoints = m_Default.pointSizeF() > 0 ? m_Default.pointSizeF() : m_Default.pixelSize() * 0.75;
    r.iHalfPoints = std::clamp(int(std::lround(dPoints * 2)), 2, 3276);

    r.bBold = (f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() : m_Default.weight()) >= QFont::DemiBold;
    r.bItalic = f.hasProperty(QTextFormat::FontItalic) ? f.fontItalic() : m_Default.italic();
    r.bStrike = f.hasProperty(QTextFormat::FontStrikeOut) ? f.fontStrikeOut() : m_Default.strikeOut();
    if (f.hasProperty(QTextFormat::TextUnderlineStyle) || f.hasProperty(QTextFormat::FontUnderline))
        r.eUnderline = f.underlineStyle();
    else if (m_Default.underline())
        r.eUnderline = QTextCharFormat::SingleUnderline;
    r.eVertical = f.verticalAlignment();
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        r.oColor = f.foreground().color();
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        r.oBack = f.background().color();
    return r;
}

int Emitter::FontIndex(const QString& sFamily)
{
    const auto it = m_FontIndex.constFind(sFamily);
    if (it != m_FontIndex.cend())
        return *it;
    m_Fonts << sFamily;
    m_FontIndex.insert(sFamily, int(m_Fonts.size()) - 1);
    return int(m_Fonts.size()) - 1;
}

int Emitter::ColorIndex(const QColor& oColor)
{
    if (!oColor.isValid())
        return 0;
    const QRgb rgb = oColor.rgb() & 0xFFFFFF;
    const auto it = m_ColorIndex.constFind(rgb);
    if (it != m_ColorIndex.cend())
        return *it;
    m_Colors << QColor(rgb);
    m_ColorIndex.insert(rgb, int(m_Colors.size())); // index 0 is "auto"
    return int(m_Colors.size());
}

void Emitter::Collect()
{
    FontIndex(m_Default.family());
    for (QTextBlock b = m_Doc.begin(); b.isValid(); b = b.next()) {
        const RunFormat oBlockChars = Resolve(b.charFormat());
        FontIndex(oBlockChars.sFamily);
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const RunFormat r = Resolve(it.fragment().charFormat());
            FontIndex(r.sFamily);
            ColorIndex(r.oColor);
            ColorIndex(r.oBack);
        }
        if (b.blockFormat().hasProperty(QTextFormat::BackgroundBrush))
            ColorIndex(b.blockFormat().background().color());
        if (const QTextList* pList = b.textList(); pList && !m_ListIndex.contains(pList)) {
            m_ListIndex.insert(pList, int(m_Lists.size()));
            m_Lists.push_back(pList);
        }
        if (const QTextTable* pTable = QTextCursor(b).currentTable()) {
            const QTextTableCell oCell = pTable->cellAt(b.position());
            if (oCell.isValid() && oCell.format().hasProperty(QTextFormat::BackgroundBrush))
                ColorIndex(oCell.format().background().color());
        }
    }
}

void Emitter::Text(QStringView s)
{
    const QHash<char16_t, uchar>& oCp1252 = Cp1252Bytes();
    for (const QChar qc : s) {
        const char16_t c = qc.unicode();
        if (m_Column >= WrapColumn)
            Newline(); // readers ignore line ends in text; short lines suit mail and diff tools
        switch (c) {
        case u'\\': Raw(QLatin1StringView("\\\\")); continue;
        case u'{': Raw(QLatin1StringView("\\{")); continue;
        case u'}': Raw(QLatin1StringView("\\}")); continue;
        case u'\t': Raw(QLatin1StringView("\\tab ")); continue;
        case QChar::LineSeparator: Raw(QLatin1StringView("\\line ")); continue;
        case QChar::Nbsp: Raw(QLatin1StringView("\\~")); continue;
        case QChar::SoftHyphen: Raw(QLatin1StringView("\\-")); continue;
        case 0x2011: Raw(QLatin1StringView("\\_")); continue;
        case QChar::ObjectReplacementCharacter:
        case 0xFDD0:
        case 0xFDD1: continue; // images and Qt's own frame marks
        default: break;
        }
        if (c < 0x20)
            continue;
        if (c < 0x80) {
            m_Out += qc;
            ++m_Column;
            continue;
        }
        Word(QLatin1StringView("\\u"), int(qint16(c)));
        const auto it = oCp1252.constFind(c);
        if (it != oCp1252.cend())
            Raw(QStringLiteral("\\'%1").arg(int(*it), 2, 16, QLatin1Char('0')));
        else
            Raw(QLatin1StringView("\\'3f")); // an escaped "?": some readers take a bare one as the word's end
    }
}

void Emitter::WriteHeader()
{
    Raw(QLatin1StringView("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1"));
    Newline();
    Raw(QLatin1StringView("{\\fonttbl"));
    for (int i = 0; i < int(m_Fonts.size()); ++i) {
        Word(QLatin1StringView("{\\f"), i);
        Raw(QLatin1StringView("\\fnil\\fcharset0 "));
        Text(m_Fonts[i]);
        Raw(QLatin1StringView(";}"));
    }
    Raw(QLatin1StringView("}"));
    Newline();
    Raw(QLatin1StringView("{\\colortbl;"));
    for (const QColor& c : m_Colors) {
        Word(QLatin1StringView("\\red"), c.red());
        Word(QLatin1StringView("\\green"), c.green());
        Word(QLatin1StringView("\\blue"), c.blue());
        Raw(QLatin1StringView(";"));
    }
    Raw(QLatin1StringView("}"));
    Newline();
    if (!m_Lists.empty())
        WriteListTable();
    Raw(QLatin1StringView("\\viewkind1"));
    if (m_Layout.isValid()) {
        // From the sizes as defined, since Qt's points are rounded to whole ones.
        const QPageSize oSize = m_Layout.pageSize();
        QSizeF oPaper = oSize.definitionSize();
        if (m_Layout.orientation() == QPageLayout::Landscape)
            oPaper.transpose();
        const int iSizeUnit = int(oSize.definitionUnits());
        const QMarginsF oMargins = m_Layout.margins();
        const int iMarginUnit = int(m_Layout.units());
        Word(QLatin1StringView("\\paperw"), TwipsOf(oPaper.width(), iSizeUnit));
        Word(QLatin1StringView("\\paperh"), TwipsOf(oPaper.height(), iSizeUnit));
        Word(QLatin1StringView("\\margl"), TwipsOf(oMargins.left(), iMarginUnit));
        Word(QLatin1StringView("\\margr"), TwipsOf(oMargins.right(), iMarginUnit));
        Word(QLatin1StringView("\\margt"), TwipsOf(oMargins.top(), iMarginUnit));
        Word(QLatin1StringView("\\margb"), TwipsOf(oMargins.bottom(), iMarginUnit));
        if (m_Layout.orientation() == QPageLayout::Landscape)
            Raw(QLatin1StringView("\\landscape"));
    }
    Newline();
}

// Each list of the document gets a list definition whose nine levels share its style, so an
// item names its level with \ilvl alone. Every item also carries its marker in \listtext for
// readers that know no list tables.
void Emitter::WriteListTable()
{
    Raw(QLatin1StringView("{\\*\\listtable"));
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
        Newline();
        Word(QLatin1StringView("{\\list\\listtemplateid"), i + 1);
        // Levels up to the list's own; its items use that one.
        for (int iLevel = 0; iLevel < std::clamp(f.indent(), 1, 9); ++iLevel) {
            Newline();
            Word(QLatin1StringView("{\\listlevel\\levelnfc"), iNfc);
            Word(QLatin1StringView("\\levelnfcn"), iNfc);
            Raw(QLatin1StringView("\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1{\\leveltext"));
            if (iNfc == 23) {
                Raw(QLatin1StringView("\\'01"));
                Text(QStringView(&cBullet, 1));
                Raw(QLatin1StringView(";}{\\levelnumbers;}"));
            } else {
                const QString sPrefix = f.numberPrefix();
                const QString sSuffix = f.hasProperty(QTextFormat::ListNumberSuffix) ? f.numberSuffix() : QStringLiteral(".");
                Raw(QStringLiteral("\\'%1").arg(int(std::min<qsizetype>(sPrefix.size() + sSuffix.size() + 1, 255)), 2, 16, QLatin1Char('0')));
                Text(sPrefix);
                Raw(QStringLiteral("\\'%1").arg(iLevel, 2, 16, QLatin1Char('0')));
                Text(sSuffix);
                Raw(QStringLiteral(";}{\\levelnumbers\\'%1;}").arg(int(std::min<qsizetype>(sPrefix.size() + 1, 255)), 2, 16, QLatin1Char('0')));
            }
            Word(QLatin1StringView("\\fi"), -360);
            Word(QLatin1StringView("\\li"), ToTwips(m_Doc.indentWidth()) * (iLevel + 1));
            Raw(QLatin1StringView("}"));
        }
        Word(QLatin1StringView("\\listid"), i + 1);
        Raw(QLatin1StringView("}"));
    }
    Raw(QLatin1StringView("}"));
    Newline();
    Raw(QLatin1StringView("{\\*\\listoverridetable"));
    for (int i = 0; i < int(m_Lists.size()); ++i) {
        Word(QLatin1StringView("{\\listoverride\\listid"), i + 1);
        Word(QLatin1StringView("\\listoverridecount0\\ls"), i + 1);
        Raw(QLatin1StringView("}"));
    }
    Raw(QLatin1StringView("}"));
    Newline();
}

void Emitter::WriteCharFormat(const RunFormat& r)
{
    Word(QLatin1StringView("\\f"), m_FontIndex.value(r.sFamily));
    Word(QLatin1StringView("\\fs"), r.iHalfPoints);
    if (r.bBold)
        Raw(QLatin1StringView("\\b"));
    if (r.bItalic)
        Raw(QLatin1StringView("\\i"));
    switch (r.eUnderline) {
    case QTextCharFormat::NoUnderline: break;
    case QTextCharFormat::DotLine: Raw(QLatin1StringView("\\uld")); break;
    case QTextCharFormat::DashUnderline: Raw(QLatin1StringView("\\uldash")); break;
    case QTextCharFormat::DashDotLine: Raw(QLatin1StringView("\\uldashd")); break;
    case QTextCharFormat::DashDotDotLine: Raw(QLatin1StringView("\\uldashdd")); break;
    case QTextCharFormat::WaveUnderline:
    case QTextCharFormat::SpellCheckUnderline: Raw(QLatin1StringView("\\ulwave")); break;
    default: Raw(QLatin1StringView("\\ul")); break;
    }
    if (r.bStrike)
        Raw(QLatin1StringView("\\strike"));
    if (r.eVertical == QTextCharFormat::AlignSuperScript)
        Raw(QLatin1StringView("\\super"));
    else if (r.eVertical == QTextCharFormat::AlignSubScript)
        Raw(QLatin1StringView("\\sub"));
    if (r.oColor.isValid())
        Word(QLatin1StringView("\\cf"), ColorIndex(r.oColor));
    if (r.oBack.isValid())
        Word(QLatin1StringView("\\highlight"), ColorIndex(r.oBack));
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
            auto itNext = it;
            ++itNext;
            if (!itNext.atEnd() && qobject_cast<const QTextTable*>(itNext.currentFrame()))
                continue;
        }
        WriteBlock(b, bInTable, QLatin1StringView("\\par"));
    }
}

void Emitter::WriteBlock(const QTextBlock& oBlock, bool bInTable, QLatin1StringView sEnd)
{
    const QTextBlockFormat bf = oBlock.blockFormat();
    Raw(QLatin1StringView("\\pard\\plain"));
    if (bInTable)
        Raw(QLatin1StringView("\\intbl"));

    switch (bf.alignment() & Qt::AlignHorizontal_Mask) {
    case Qt::AlignHCenter: Raw(QLatin1StringView("\\qc")); break;
    case Qt::AlignRight: Raw(QLatin1StringView("\\qr")); break;
    case Qt::AlignJustify: Raw(QLatin1StringView("\\qj")); break;
    default: Raw(QLatin1StringView("\\ql")); break;
    }

    const QTextList* pList = oBlock.textList();
    int iLeft = ToTwips(bf.leftMargin() + bf.indent() * m_Doc.indentWidth());
    int iFirst = ToTwips(bf.textIndent());
    if (pList) {
        const int iIndent = std::max(pList->format().indent(), 1);
        iLeft += ToTwips(iIndent * m_Doc.indentWidth());
        iFirst = -std::min(360, iLeft);
        Word(QLatin1StringView("\\ls"), m_ListIndex.value(pList) + 1);
        Word(QLatin1StringView("\\ilvl"), std::clamp(iIndent - 1, 0, 8));
    }
    if (iLeft != 0)
        Word(QLatin1StringView("\\li"), iLeft);
    if (iFirst != 0)
        Word(QLatin1StringView("\\fi"), iFirst);
    if (const int iRight = ToTwips(bf.rightMargin()); iRight != 0)
        Word(QLatin1StringView("\\ri"), iRight);
    if (const int iBefore = ToTwips(bf.topMargin()); iBefore != 0)
        Word(QLatin1StringView("\\sb"), iBefore);
    if (const int iAfter = ToTwips(bf.bottomMargin()); iAfter != 0)
        Word(QLatin1StringView("\\sa"), iAfter);
    if ((bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) || m_PageBreakNext)
        Raw(QLatin1StringView("\\pagebb"));
    m_PageBreakNext = (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter) != 0;
    if (bf.hasProperty(QTextFormat::BackgroundBrush) && bf.background().style() != Qt::NoBrush)
        Word(QLatin1StringView("\\cbpat"), ColorIndex(bf.background().color()));

    const RunFormat oBlockChars = Resolve(oBlock.charFormat());
    if (pList) {
        QString sMarker;
        switch (pList->format().style()) {
        case QTextListFormat::ListDisc: sMarker = QStringLiteral("\u2022"); break;
        case QTextListFormat::ListCircle: sMarker = QStringLiteral("\u25E6"); break;
        case QTextListFormat::ListSquare: sMarker = QStringLiteral("\u25AA"); break;
        default: sMarker = ItemText(pList->format(), ++m_ItemCounts[pList]); break;
        }
        Raw(QLatin1StringView("{\\listtext\\pard\\plain"));
        WriteCharFormat(oBlockChars);
        Raw(QLatin1StringView(" "));
        Text(sMarker);
        Raw(QLatin1StringView("\\tab}"));
    }

    bool bEmpty = true;
    for (auto it = oBlock.begin(); !it.atEnd(); ++it) {
        const QTextFragment oFragment = it.fragment();
        if (!oFragment.isValid() || oFragment.length() == 0)
            continue;
        bEmpty = false;
        Raw(QLatin1StringView("{"));
        WriteCharFormat(Resolve(oFragment.charFormat()));
        Raw(QLatin1StringView(" "));
        Text(oFragment.text());
        Raw(QLatin1StringView("}"));
    }
    if (bEmpty) {
        // An empty paragraph is as tall as its mark's font.
        WriteCharFormat(oBlockChars);
        Raw(QLatin1StringView(" "));
    }
    Raw(sEnd);
    Newline();
}

int Emitter::TextWidth() const
{
    if (!m_Layout.isValid())
        return DefaultTextWidth;
    return std::max(720, int(std::lround(m_Layout.paintRect(QPageLayout::Point).width() * 20)));
}

// Right edges of the columns, in twips from the left margin.
std::vector<int> Emitter::ColumnEdges(const QTextTable* pTable) const
{
    const QTextTableFormat tf = pTable->format();
    const int iColumns = pTable->columns();
    int iTotal = TextWidth();
    if (tf.width().type() == QTextLength::FixedLength)
        iTotal = ToTwips(tf.width().rawValue());
    else if (tf.width().type() == QTextLength::PercentageLength)
        iTotal = int(iTotal * tf.width().rawValue() / 100);

    const QList<QTextLength> aConstraints = tf.columnWidthConstraints();
    std::vector<int> aWidths(size_t(iColumns), -1);
    int iUsed = 0;
    int iFree = 0;
    for (int c = 0; c < iColumns; ++c) {
        const QTextLength l = c < aConstraints.size() ? aConstraints[c] : QTextLength();
        if (l.type() == QTextLength::FixedLength)
            aWidths[size_t(c)] = ToTwips(l.rawValue());
        else if (l.type() == QTextLength::PercentageLength)
            aWidths[size_t(c)] = int(iTotal * l.rawValue() / 100);
        if (aWidths[size_t(c)] >= 0)
            iUsed += aWidths[size_t(c)];
        else
            ++iFree;
    }
    const int iShare = iFree ? std::max(360, (iTotal - iUsed) / iFree) : 0;
    std::vector<int> aEdges;
    int iEdge = 0;
    for (int c = 0; c < iColumns; ++c) {
        iEdge += std::max(aWidths[size_t(c)] >= 0 ? aWidths[size_t(c)] : iShare, 30);
        aEdges.push_back(iEdge);
    }
    return aEdges;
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

void Emitter::WriteTable(const QTextTable* pTable)
{
    const QTextTableFormat tf = pTable->format();
    const std::vector<int> aEdges = ColumnEdges(pTable);
    const int iGap = tf.hasProperty(QTextFormat::TableCellPadding) ? ToTwips(tf.cellPadding()) : 108;
    const bool bBorders = tf.border() > 0;
    const int iHeaderRows = tf.headerRowCount();

    for (int r = 0; r < pTable->rows(); ++r) {
        Word(QLatin1StringView("\\trowd\\trgaph"), iGap);
        Raw(QLatin1StringView("\\trleft0"));
        if (r < iHeaderRows)
            Raw(QLatin1StringView("\\trhdr"));
        std::vector<QTextTableCell> aCells;
        for (int c = 0; c < pTable->columns();) {
            const QTextTableCell oCell = pTable->cellAt(r, c);
            if (!oCell.isValid())
                break;
            aCells.push_back(oCell);
            if (oCell.rowSpan() > 1)
                Raw(oCell.row() == r ? QLatin1StringView("\\clvmgf") : QLatin1StringView("\\clvmrg"));
            if (bBorders)
                Raw(QLatin1StringView("\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                                      "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10"));
            const QTextCharFormat cf = oCell.format();
            if (cf.hasProperty(QTextFormat::BackgroundBrush) && cf.background().style() != Qt::NoBrush)
                Word(QLatin1StringView("\\clcbpat"), ColorIndex(cf.background().color()));
            const int iLast = std::min(oCell.column() + std::max(oCell.columnSpan(), 1), int(aEdges.size())) - 1;
            Word(QLatin1StringView("\\cellx"), aEdges[size_t(std::max(iLast, 0))]);
            c = oCell.column() + std::max(oCell.columnSpan(), 1);
        }
        Newline();
        for (const QTextTableCell& oCell : aCells) {
            std::vector<QTextBlock> aBlocks;
            if (oCell.row() == r)
                CellBlocks(oCell.begin(), oCell.end(), aBlocks);
            if (aBlocks.empty()) {
                Raw(QLatin1StringView("\\pard\\plain\\intbl\\cell"));
                Newline();
                continue;
            }
            for (size_t k = 0; k < aBlocks.size(); ++k)
                WriteBlock(aBlocks[k], true, k + 1 < aBlocks.size() ? QLatin1StringView("\\par") : QLatin1StringView("\\cell"));
        }
        Raw(QLatin1StringView("\\row"));
        Newline();
    }
}

} // namespace

QString RtfWriter::Write(const QTextDocument& oDocument) const
{
    return Emitter(oDocument, m_PageLayout).Run();
}

QString RtfWriter::Write(const QTextDocumentFragment& oFragment) const
{
    QTextDocument oDocument;
    QTextCursor(&oDocument).insertFragment(oFragment);
    return Write(oDocument);
}
