/*
 * Appends RTF to a byte buffer while collecting the fonts and colours that the text refers to by
 * number. The body has to be written before Header is called, because the font and colour tables
 * are complete only then. Resolve turns a Qt character format into plain values, and CharFormat
 * writes those out as control words. Raw and Word count the characters on the current line, and
 * Text uses that count to break long lines. A page break after a paragraph is carried as state
 * into the next ParagraphFormat call.
 */
#include "reports/RtfOutput.h"

#include "app/common/Twips.h"

#include <QStringDecoder>
#include <QTextBlockFormat>
#include <QTextLength>
#include <QTextTableFormat>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr int DocumentDpi = 96;
constexpr int DefaultTextWidth = 9360; // 6.5 inches: Letter less one-inch margins
// A threshold, not a hard limit: Text checks it before each character, so control words written
// through Raw can run past it.
constexpr int WrapColumn = 200;

// iUnit: a QPageSize::Unit, which QPageLayout::Unit mirrors.
int TwipsOf(qreal dValue, int iUnit)
{
    // Points in one millimetre, point, inch, pica, didot and cicero, in enumerator order; a unit
    // outside the table counts as points. A width of 210 mm gives 595.28 points, which is 11906
    // twips.
    static constexpr qreal PointsPer[] = {2.83464566929, 1.0, 72.0, 12.0, 1.065826771, 12.789921252};
    const qreal dPoints = dValue * (iUnit >= 0 && iUnit < 6 ? PointsPer[iUnit] : 1.0);
    return int(std::lround(dPoints * 20));
}

// The windows-1252 byte of each character that has one, for the fallback after \uN.
const QHash<char16_t, uchar>& Cp1252Bytes()
{
    // Built once, on first use. Each high byte is decoded on its own, and it is entered when it
    // gives a single real character. Without a converter just 0xA0 to 0xFF are entered, where
    // windows-1252 equals Latin-1.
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

}

RtfOutput::RtfOutput(const QFont& oDefault, const QPageLayout& oLayout, qreal dIndentWidth)
    : m_Default(oDefault), m_Layout(oLayout), m_IndentWidth(dIndentWidth)
{
}

// The clamp keeps the rounded value well inside int. Rounding to whole pixels comes before the
// conversion, so 10.4 and 10 give the same result.
int RtfOutput::Twips(qreal dPixels)
{
    return Twips::FromPixels(int(std::lround(std::clamp<qreal>(dPixels, -100000, 100000))), DocumentDpi);
}

// Each property comes from the format when it is set there and otherwise from the default font.
// Colours stay invalid when no brush is set, which makes CharFormat leave them out.
RtfOutput::RunFormat RtfOutput::Resolve(const QTextCharFormat& f) const
{
    RunFormat r;
    const QStringList aFamilies = f.fontFamilies().toStringList();
    r.sFamily = !aFamilies.isEmpty() ? aFamilies.front() : f.property(QTextFormat::FontFamily).toString();
    if (r.sFamily.isEmpty())
        r.sFamily = m_Default.family();

    // Pixel sizes become points at 72/96: a 16 pixel font gives 12 points, stored below as 24
    // half-points.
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
    // A format that explicitly says "no underline" wins over an underlined default font.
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

// List and hash must grow together. Entries keep their place, because \fN words already in the
// body refer to it.
int RtfOutput::FontIndex(const QString& sFamily)
{
    const auto it = m_FontIndex.constFind(sFamily);
    if (it != m_FontIndex.cend())
        return *it;
    m_Fonts << sFamily;
    m_FontIndex.insert(sFamily, int(m_Fonts.size()) - 1);
    return int(m_Fonts.size()) - 1;
}

// Alpha is masked off, so colours that differ just in transparency share one entry. An invalid
// colour maps to the automatic entry.
int RtfOutput::ColorIndex(const QColor& oColor)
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

// Nothing is escaped here, so document text has to go through Text instead.
void RtfOutput::Raw(QLatin1StringView s)
{
    m_Body.append(s.data(), s.size());
    m_Column += int(s.size());
}

// No delimiter follows the number, so the caller must not continue with a digit, which would
// extend it. Text needs a space in front, as Run writes.
void RtfOutput::Word(QLatin1StringView sWord, int iValue)
{
    Raw(sWord);
    char acDigits[16];
    const auto oEnd = std::to_chars(acDigits, acDigits + sizeof(acDigits), iValue);
    Raw(QLatin1StringView(acDigits, oEnd.ptr));
}

void RtfOutput::Newline()
{
    m_Body += '\n';
    m_Column = 0;
}

void RtfOutput::Byte(int iValue)
{
    static constexpr char acHex[] = "0123456789abcdef";
    const char acByte[] = {'\\', '\'', acHex[(iValue >> 4) & 15], acHex[iValue & 15]};
    Raw(QLatin1StringView(acByte, 4));
}

void RtfOutput::Text(QStringView s)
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
        // The space ends the control word; without it a following letter would be read as part of
        // the word.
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
        // Other control characters are dropped, line feeds included; paragraph ends are written
        // through End.
        if (c < 0x20)
            continue;
        if (c < 0x80) {
            m_Body += char(c);
            ++m_Column;
            continue;
        }
        Word(QLatin1StringView("\\u"), int(qint16(c)));
        const auto it = oCp1252.constFind(c);
        // An escaped "?" where there is no such byte: some readers take a bare one as the word's end.
        Byte(it != oCp1252.cend() ? *it : uchar('?'));
    }
}

// Writes just the properties that are on, so it relies on a plain starting state: the \plain from
// ParagraphFormat, and the braces that Run puts around each run.
void RtfOutput::CharFormat(const RunFormat& r)
{
    Word(QLatin1StringView("\\f"), FontIndex(r.sFamily));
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

// \pard and \plain drop the previous paragraph's settings first, so zero values need not be
// written.
void RtfOutput::ParagraphFormat(const QTextBlockFormat& bf, bool bInTable, int iList, int iListIndent)
{
    Raw(QLatin1StringView("\\pard\\plain"));
    if (bInTable)
        Raw(QLatin1StringView("\\intbl"));

    switch (bf.alignment() & Qt::AlignHorizontal_Mask) {
    case Qt::AlignHCenter: Raw(QLatin1StringView("\\qc")); break;
    case Qt::AlignRight: Raw(QLatin1StringView("\\qr")); break;
    case Qt::AlignJustify: Raw(QLatin1StringView("\\qj")); break;
    default: Raw(QLatin1StringView("\\ql")); break;
    }

    int iLeft = Twips(bf.leftMargin() + bf.indent() * m_IndentWidth);
    int iFirst = Twips(bf.textIndent());
    // The negative first-line indent hangs the marker to the left of the text by 360 twips, or by
    // the left indent if that is smaller: an indent of 600 gives -360, one of 200 gives -200.
    if (iList > 0) {
        iLeft += Twips(iListIndent * m_IndentWidth);
        iFirst = -std::min(360, iLeft);
        Word(QLatin1StringView("\\ls"), iList);
        Word(QLatin1StringView("\\ilvl"), std::clamp(iListIndent - 1, 0, 8));
    }
    if (iLeft != 0)
        Word(QLatin1StringView("\\li"), iLeft);
    if (iFirst != 0)
        Word(QLatin1StringView("\\fi"), iFirst);
    if (const int iRight = Twips(bf.rightMargin()); iRight != 0)
        Word(QLatin1StringView("\\ri"), iRight);
    if (const int iBefore = Twips(bf.topMargin()); iBefore != 0)
        Word(QLatin1StringView("\\sb"), iBefore);
    if (const int iAfter = Twips(bf.bottomMargin()); iAfter != 0)
        Word(QLatin1StringView("\\sa"), iAfter);
    if ((bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) || m_PageBreakNext)
        Raw(QLatin1StringView("\\pagebb"));
    // RTF has no "break after" for a paragraph, so the request is kept for the next call. It must
    // be set after the test above, or this paragraph would take its own break.
    m_PageBreakNext = (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter) != 0;
    if (bf.hasProperty(QTextFormat::BackgroundBrush) && bf.background().style() != Qt::NoBrush)
        Word(QLatin1StringView("\\cbpat"), ColorIndex(bf.background().color()));
}

// The braces confine the format to this run, and the space ends the last control word before the
// text starts.
void RtfOutput::Run(QStringView sText, const RunFormat& r)
{
    Raw(QLatin1StringView("{"));
    CharFormat(r);
    Raw(QLatin1StringView(" "));
    Text(sText);
    Raw(QLatin1StringView("}"));
}

// There are no braces, because the format must still be in force at the paragraph's end mark,
// which gives the line its height.
void RtfOutput::EmptyRun(const RunFormat& r)
{
    CharFormat(r);
    Raw(QLatin1StringView(" "));
}

// The line end also delimits the closing control word, so no space is needed after it.
void RtfOutput::End(QLatin1StringView sEnd)
{
    Raw(sEnd);
    Newline();
}

// The row starts at 0 because ColumnEdges measures from there. A table without a padding property
// gets 108 twips.
void RtfOutput::RowStart(const QTextTableFormat& tf, bool bHeader)
{
    const int iGap = tf.hasProperty(QTextFormat::TableCellPadding) ? Twips(tf.cellPadding()) : 108;
    Word(QLatin1StringView("\\trowd\\trgaph"), iGap);
    Raw(QLatin1StringView("\\trleft0"));
    if (bHeader)
        Raw(QLatin1StringView("\\trhdr"));
}

// \cellx closes a cell's definition, so merge marks, borders and shading have to come before it.
void RtfOutput::CellDefinition(const QTextTableFormat& tf, int iRightEdge, CellMerge eMerge, const QColor& oBack)
{
    if (eMerge != NoMerge)
        Raw(eMerge == FirstMerged ? QLatin1StringView("\\clvmgf") : QLatin1StringView("\\clvmrg"));
    if (tf.border() > 0)
        Raw(QLatin1StringView("\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                              "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10"));
    if (oBack.isValid())
        Word(QLatin1StringView("\\clcbpat"), ColorIndex(oBack));
    Word(QLatin1StringView("\\cellx"), iRightEdge);
}

// A very narrow or negative print area is raised to 720 twips, half an inch, so columns still get
// some width.
int RtfOutput::TextWidth() const
{
    if (!m_Layout.isValid())
        return DefaultTextWidth;
    return std::max(720, int(std::lround(m_Layout.paintRect(QPageLayout::Point).width() * 20)));
}

// Fixed and percentage columns take their widths first, and the rest is shared evenly among the
// others. With 9360 twips and columns of 25 %, variable and variable, the widths are 2340, 3510
// and 3510, so the edges are 2340, 5850 and 9360.
std::vector<int> RtfOutput::ColumnEdges(const QTextTableFormat& tf, int cColumns) const
{
    int iTotal = TextWidth();
    if (tf.width().type() == QTextLength::FixedLength)
        iTotal = Twips(tf.width().rawValue());
    else if (tf.width().type() == QTextLength::PercentageLength)
        iTotal = int(iTotal * tf.width().rawValue() / 100);

    const QList<QTextLength> aConstraints = tf.columnWidthConstraints();
    // -1 marks a column without a width of its own; zero is a valid given width.
    std::vector<int> aWidths(size_t(cColumns), -1);
    int iUsed = 0;
    int iFree = 0;
    for (int c = 0; c < cColumns; ++c) {
        const QTextLength l = c < aConstraints.size() ? aConstraints[c] : QTextLength();
        if (l.type() == QTextLength::FixedLength)
            aWidths[size_t(c)] = Twips(l.rawValue());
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
    for (int c = 0; c < cColumns; ++c) {
        // The minimum of 30 twips keeps the edges rising even for a zero width, so the sum can
        // exceed the table's width.
        iEdge += std::max(aWidths[size_t(c)] >= 0 ? aWidths[size_t(c)] : iShare, 30);
        aEdges.push_back(iEdge);
    }
    return aEdges;
}

// A second RtfOutput builds the header, so the same escaping is used while this object's body
// stays as it is.
QByteArray RtfOutput::Header(QByteArrayView baListTable) const
{
    RtfOutput o(m_Default, m_Layout, m_IndentWidth);
    o.Raw(QLatin1StringView("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1"));
    o.Newline();
    o.Raw(QLatin1StringView("{\\fonttbl"));
    for (int i = 0; i < int(m_Fonts.size()); ++i) {
        o.Word(QLatin1StringView("{\\f"), i);
        o.Raw(QLatin1StringView("\\fnil\\fcharset0 "));
        o.Text(m_Fonts[i]);
        o.Raw(QLatin1StringView(";}"));
    }
    o.Raw(QLatin1StringView("}"));
    o.Newline();
    // The bare semicolon is entry 0, the automatic colour, so the listed colours start at 1 as
    // ColorIndex numbers them.
    o.Raw(QLatin1StringView("{\\colortbl;"));
    for (const QColor& c : m_Colors) {
        o.Word(QLatin1StringView("\\red"), c.red());
        o.Word(QLatin1StringView("\\green"), c.green());
        o.Word(QLatin1StringView("\\blue"), c.blue());
        o.Raw(QLatin1StringView(";"));
    }
    o.Raw(QLatin1StringView("}"));
    o.Newline();
    o.m_Body += baListTable;
    o.Raw(QLatin1StringView("\\viewkind1"));
    if (m_Layout.isValid()) {
        // From the sizes as defined, since Qt's points are rounded to whole ones.
        const QPageSize oSize = m_Layout.pageSize();
        QSizeF oPaper = oSize.definitionSize();
        // The defined size does not reflect orientation, so width and height are swapped for
        // landscape.
        if (m_Layout.orientation() == QPageLayout::Landscape)
            oPaper.transpose();
        const int iSizeUnit = int(oSize.definitionUnits());
        // Margins are measured in the layout's unit, which can differ from the unit of the page
        // size.
        const QMarginsF oMargins = m_Layout.margins();
        const int iMarginUnit = int(m_Layout.units());
        o.Word(QLatin1StringView("\\paperw"), TwipsOf(oPaper.width(), iSizeUnit));
        o.Word(QLatin1StringView("\\paperh"), TwipsOf(oPaper.height(), iSizeUnit));
        o.Word(QLatin1StringView("\\margl"), TwipsOf(oMargins.left(), iMarginUnit));
        o.Word(QLatin1StringView("\\margr"), TwipsOf(oMargins.right(), iMarginUnit));
        o.Word(QLatin1StringView("\\margt"), TwipsOf(oMargins.top(), iMarginUnit));
        o.Word(QLatin1StringView("\\margb"), TwipsOf(oMargins.bottom(), iMarginUnit));
        if (m_Layout.orientation() == QPageLayout::Landscape)
            o.Raw(QLatin1StringView("\\landscape"));
    }
    o.Newline();
    return o.m_Body;
}
