/*
 * Turns the rows of a record set into pages of positioned text, line, fill and rich-text items,
 * measured in points. Begin copies the rows, sorts them into groups and resets the state; after
 * that LayOutNext does one step at a time: the first page, then one row, then the list's ending.
 * LayOutAll and LayOutPages just repeat that step. The steps share m_Y, the next free position on
 * the last page, which runs from m_BodyTop to m_BodyBottom. A list's detail rows are stored only
 * as row numbers, and Cell works out their text when asked.
 */
#include "reports/ReportLayout.h"

#include "data/NullValue.h"
#include "data/RecordSet.h"
#include "data/DisplayFormat.h"

#include "reports/RtfReader.h"

#include <QAbstractTextDocumentLayout>
#include <QDate>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTime>
#include <QCoreApplication>

#include <algorithm>

namespace {

const QColor ccInk(0x22, 0x22, 0x22);
const QColor ccAccent(0x1f, 0x3a, 0x5f);
const QColor ccMuted(0x5f, 0x6b, 0x7a);
const QColor ccRule(0x9a, 0xa9, 0xbb);
const QColor ccBand(0xdd, 0xe5, 0xef);
const QColor ccShade(0xf3, 0xf5, 0xf8);

constexpr double cdPad = 3.0;       // inside a cell, left and right
constexpr double cdRowPad = 2.0;    // above and below a detail row's text
constexpr double cdBandHeight = 14; // page header and footer text
constexpr double cdLabelWidth = 92; // record layout labels

bool LooksLikeRtf(const QString& s)
{
    return RtfReader::LooksLikeRtf(s);
}

}

// Ignores case, and the first match wins. The -1 for an unknown field may be handed straight to
// At, which answers it with an empty value.
qsizetype ReportData::FieldPosition(const QString& sField) const
{
    for (qsizetype i = 0; i < Fields.size(); ++i)
        if (Fields.at(i).compare(sField, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ReportData::Value(int iRow, const QString& sField) const
{
    return At(iRow, FieldPosition(sField));
}

QVariant ReportData::At(int iRow, qsizetype iField) const
{
    // Only the row has its upper bound checked. A position from FieldPosition fits because
    // ReadRows gives a row one value for each entry in Fields, even where the record set lacks the
    // field.
    return iField < 0 || iRow < 0 || iRow >= Rows.size() ? QVariant() : Rows.at(iRow).at(iField);
}

// m_FontTable is built from m_Template, since the parameter has been moved from by then;
// m_Template must therefore stay declared before it. The loop puts a font at the index of its
// role, so Heading must stay the highest role.
ReportLayout::ReportLayout(ReportTemplate oTemplate)
    : m_Template(std::move(oTemplate)), m_FontTable(m_Template.FontFamily)
{
    // Made here, not when first asked for, so that threads drawing pages only read them.
    for (int i = 0; i <= Heading; ++i)
        m_Fonts << MakeFont(i);
}

ReportLayout::~ReportLayout() = default;

// A one-pixel image that exists only to give text measurement a fixed resolution, whatever screen
// or printer is in use. Qt wants dots per metre, so the dpi is divided by 0.0254 and rounded: 96
// dpi would give 3780.
QPaintDevice* ReportLayout::MetricDevice()
{
    static QImage oDevice = [] {
        QImage o(1, 1, QImage::Format_RGB32);
        const int iDpm = int(DocumentDpi / 0.0254 + 0.5);
        o.setDotsPerMeterX(iDpm);
        o.setDotsPerMeterY(iDpm);
        return o;
    }();
    return &oDevice;
}

void ReportLayout::FillRichDocument(const QString& sText, QTextDocument* pDocument)
{
    if (RtfReader::LooksLikeRtf(sText))
        RtfReader::Read(sText, pDocument);
    else
        pDocument->setPlainText(sText);
}

// Text that is not RTF comes back untouched, outer spaces included; only converted RTF is trimmed.
QString ReportLayout::PlainRichText(const QString& sText)
{
    if (!LooksLikeRtf(sText))
        return sText;
    return RtfReader::PlainText(sText).trimmed();
}

// The test for RTF runs on the formatted text, so markup is reduced to plain text even in a field
// not declared rich.
QString ReportLayout::FieldText(const QVariant& vValue, const QString& sFormat, bool bRich)
{
    const QString s = DisplayFormat::Format(vValue, sFormat);
    return bRich || LooksLikeRtf(s) ? PlainRichText(s) : s;
}

QFont ReportLayout::Font(int eRole) const
{
    return m_Fonts.value(eRole, m_Fonts.at(Detail));
}

// The metrics are made together on the first call, so that call writes to the object, unlike Font.
// The vector does not grow afterwards, which keeps the returned references valid. A role outside
// the table throws here, while Font falls back to Detail.
const QFontMetricsF& ReportLayout::Metrics(int eRole) const
{
    if (m_Metrics.empty())
        for (int i = 0; i <= Heading; ++i)
            m_Metrics.emplace_back(Font(i), MetricDevice());
    return m_Metrics.at(size_t(eRole));
}

// Sizes are multiples of the template's font size: with 10 points the title gets 20, a subtitle 12
// and the header band 8.5. Hinting is off so that widths measured at one resolution hold when
// scaled to another.
QFont ReportLayout::MakeFont(int eRole) const
{
    QFont oFont = m_FontTable.TemplateFont();
    oFont.setHintingPreference(QFont::PreferNoHinting);
    const double d = m_Template.FontSize;
    double dSize = d;
    switch (eRole) {
    case Title: dSize = d * 2.0; oFont.setBold(true); break;
    case Subtitle: dSize = d * 1.2; break;
    case Band: dSize = d * 0.85; break;
    case GroupOuter: dSize = d * 1.2; oFont.setBold(true); break;
    case GroupInner: dSize = d * 1.05; oFont.setBold(true); break;
    case ColumnHead: dSize = d * 0.9; oFont.setBold(true); break;
    case DetailBold: oFont.setBold(true); break;
    case Footer: dSize = d * 0.9; oFont.setItalic(true); break;
    case Label: oFont.setBold(true); break;
    case Heading: dSize = d * 1.15; oFont.setBold(true); break;
    default: break;
    }
    oFont.setPointSizeF(dSize);
    return oFont;
}

// Fills in the tokens of a template text: iRow supplies the field values and cCount the number for
// {Count}. A row of -1 is allowed and leaves the fields empty. Text between the tokens is copied
// as it stands.
QString ReportLayout::Expand(const QString& sText, int iRow, int cCount) const
{
    if (!sText.contains(QLatin1Char('{')))
        return sText;
    // The doubled braces come first in the pattern so that they win over a token: "{{Name}}" gives
    // the literal "{Name}". A token is a name, optionally followed by a colon and a format, and
    // neither part may contain braces.
    static const QRegularExpression re(QStringLiteral("\\{\\{|\\}\\}|\\{([^{}:]+)(?::([^{}]*))?\\}"));
    QString sOut;
    qsizetype iLast = 0;
    for (auto it = re.globalMatch(sText); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        sOut += sText.mid(iLast, m.capturedStart() - iLast);
        iLast = m.capturedEnd();
        const QString sWhole = m.captured(0);
        if (sWhole == QLatin1String("{{") || sWhole == QLatin1String("}}")) {
            sOut += sWhole.at(0);
            continue;
        }
        const QString sName = m.captured(1).trimmed();
        const QString sFormat = m.captured(2);
        // Page numbers are not known while pages are still being added, so these two tokens stay
        // in the text. NewPage marks the items that may hold them.
        if (sName == QLatin1String("Page") || sName == QLatin1String("Pages"))
            sOut += sWhole;
        else if (sName == QLatin1String("Title"))
            sOut += m_Template.Title;
        else if (sName == QLatin1String("PrintDate"))
            sOut += DisplayFormat::Format(m_Printed.date(), sFormat.isEmpty() ? QStringLiteral("mmmm d, yyyy") : sFormat);
        else if (sName == QLatin1String("PrintTime"))
            sOut += DisplayFormat::Format(m_Printed.time(), sFormat.isEmpty() ? QStringLiteral("Medium Time") : sFormat);
        else if (sName == QLatin1String("Count")) {
            // "{Count:task|tasks}" names what is counted, singular or plural.
            const QStringList asNouns = sFormat.split(QLatin1Char('|'));
            // With "task|tasks" a count of 1 gives "1 task" and 0 or 3 give "0 tasks" and "3
            // tasks". A single noun serves for both cases, and without a format only the number
            // appears.
            sOut += QString::number(cCount);
            if (!sFormat.isEmpty())
                sOut += QLatin1Char(' ') + (cCount == 1 || asNouns.size() < 2 ? asNouns.first() : asNouns.at(1));
        }
        else
            sOut += FieldText(m_Data.Value(iRow, sName), sFormat, false);
    }
    sOut += sText.mid(iLast);
    return sOut;
}

QString ReportLayout::SubtitleText() const
{
    // Without rows a subtitle that names fields would read "Tasks of , by project".
    if (m_Data.Rows.isEmpty()) {
        // A blank template that carries just the subtitle makes Fields() report the fields named
        // there and not those of the columns or groups.
        ReportTemplate oOnly;
        oOnly.Subtitle = m_Template.Subtitle;
        if (!oOnly.Fields().isEmpty())
            return QString();
    }
    return Expand(m_Template.Subtitle, 0, int(m_Data.Rows.size()));
}

bool ReportLayout::Build(const RecordSet* pRS, const QDateTime& dPrinted, const Progress& fnProgress)
{
    Begin(pRS, dPrinted);
    return LayOutAll(fnProgress);
}

// The callback is asked at row 0 and then at multiples of iEvery, before that row is laid out: a
// list of 600 rows asks at 0, 250 and 500. If it answers false the pages are dropped, and Begin
// must run before laying out again.
bool ReportLayout::LayOutAll(const Progress& fnProgress)
{
    const int iEvery = m_Template.IsRecordLayout() ? 50 : 250;
    while (!Finished()) {
        const bool bAsk = m_State == Running && m_NextRow < RowCount() && m_NextRow % iEvery == 0;
        if (fnProgress && bAsk && !fnProgress(m_NextRow, RowCount())) {
            m_Pages.clear();
            return false;
        }
        LayOutNext();
    }
    return true;
}

// Must run before any layout step, and may run again to reuse the object. The order matters: the
// rows have to be read before they can be grouped. The cached cell heights go because they hold
// only for one set of column widths.
void ReportLayout::Begin(const RecordSet* pRS, const QDateTime& dPrinted)
{
    m_Printed = dPrinted;
    m_Pages.clear();
    m_State = NotStarted;
    m_NextRow = 0;
    m_Shade = 0;
    m_CellHeights.clear();
    m_Paper = m_Template.PageLayout.paintRect(QPageLayout::Point).size();
    ReadRows(pRS);
    GroupRows();
}

// Lays out until cPages more pages are complete or the report ends. A step is a whole row, and a
// long record can fill several pages, so more pages than asked for may result.
void ReportLayout::LayOutPages(int cPages)
{
    const int iWanted = CompletePages() + cPages;
    while (!Finished() && CompletePages() < iWanted)
        LayOutNext();
}

// One step: the first page, one row, or what follows the last row.
void ReportLayout::LayOutNext()
{
    const bool bRecords = m_Template.IsRecordLayout();
    if (m_State == NotStarted) {
        StartPages();
    } else if (m_NextRow < RowCount()) {
        // The counter moves on before the row is laid out, so m_NextRow is the number of rows
        // already taken.
        const int iRow = m_NextRow++;
        bRecords ? LayOutRecord(iRow) : LayOutListRow(iRow);
    } else {
        if (!bRecords)
            EndList();
        m_State = Done;
    }
    // The cell heights kept while laying out are of no use to a finished report.
    if (m_State == Done)
        m_CellHeights = {};
}

// Copies the needed fields out of the record set, so later steps work on m_Data alone. The values
// of a row follow the order of m_Data.Fields.
void ReportLayout::ReadRows(const RecordSet* pRS)
{
    m_Data = ReportData();
    m_Data.Fields = m_Template.Fields();
    // Field positions are looked up once here, so that cells need no search by name. This comes
    // before the early return because an empty report still needs the lists to match its template.
    m_ColumnFields.clear();
    for (const ReportColumn& col : m_Template.Columns)
        m_ColumnFields << m_Data.FieldPosition(col.Field);
    m_RecordFields.clear();
    for (const ReportRecordField& f : m_Template.RecordFields)
        m_RecordFields << m_Data.FieldPosition(f.Field);
    if (!pRS || !pRS->IsOpen())
        return;
    // A clone starts unfiltered and unsorted: give it the caller's view of the rows.
    std::unique_ptr<RecordSet> pClone = pRS->Clone();
    if (!pRS->Sort().isEmpty())
        pClone->SetSort(pRS->Sort());
    if (!pRS->Filter().isEmpty())
        pClone->SetFilter(pRS->Filter());
    QList<int> aIndex;
    for (const QString& sField : m_Data.Fields)
        aIndex << pClone->FieldIndex(sField);
    const int cRows = pClone->RecordCount();
    m_Data.Rows.reserve(cRows);
    for (int iRow = 0; iRow < cRows; ++iRow) {
        // A field the record set does not have still gets an empty value; skipping it would shift
        // the later values out of step with Fields.
        QVariantList vRow;
        vRow.reserve(aIndex.size());
        for (int iField : aIndex)
            vRow << (iField < 0 ? QVariant() : pClone->ValueAt(iRow, iField));
        m_Data.Rows << vRow;
    }
}

// Build reorders m_Data.Rows itself, so row numbers used from here on are positions in the grouped
// order, not in the record set. Within a group the record set's own order remains.
void ReportLayout::GroupRows()
{
    QList<qsizetype> aKeys;
    for (const ReportGroup& g : m_Template.Groups)
        aKeys << m_Data.FieldPosition(g.Field);
    m_Groups.Build(m_Data.Rows, aKeys);
}

// Starts a page with its header and footer and sets the body limits and m_Y. Fields named in
// header, footer or title take their values from the first row. Column headings are left to the
// caller, since only some breaks need them.
void ReportLayout::NewPage()
{
    m_Pages << ReportPage();
    const double dW = m_Paper.width();
    const double dH = m_Paper.height();
    m_BodyTop = 0;
    m_BodyBottom = dH;
    const int iTop = Qt::AlignTop | Qt::TextSingleLine;
    if (!(m_Template.HeaderLeft + m_Template.HeaderCenter + m_Template.HeaderRight).isEmpty()) {
        const QRectF r(0, 0, dW, cdBandHeight);
        AddText(r, Expand(m_Template.HeaderLeft, 0, int(m_Data.Rows.size())), Band, iTop | Qt::AlignLeft, ccMuted);
        AddText(r, Expand(m_Template.HeaderCenter, 0, int(m_Data.Rows.size())), Band, iTop | Qt::AlignHCenter, ccMuted);
        AddText(r, Expand(m_Template.HeaderRight, 0, int(m_Data.Rows.size())), Band, iTop | Qt::AlignRight, ccMuted);
        AddLine(0, cdBandHeight + 1, dW, ccRule, 0.5);
        // With a band of 14 points the rule lies at 15 and the body starts at 22. Without header
        // text the body starts at 0.
        m_BodyTop = cdBandHeight + 8;
    }
    if (!(m_Template.FooterLeft + m_Template.FooterCenter + m_Template.FooterRight).isEmpty()) {
        const QRectF r(0, dH - cdBandHeight + 2, dW, cdBandHeight - 2);
        const int iBottom = Qt::AlignBottom | Qt::TextSingleLine;
        AddLine(0, dH - cdBandHeight, dW, ccRule, 0.5);
        AddText(r, Expand(m_Template.FooterLeft, 0, int(m_Data.Rows.size())), Band, iBottom | Qt::AlignLeft, ccMuted);
        AddText(r, Expand(m_Template.FooterCenter, 0, int(m_Data.Rows.size())), Band, iBottom | Qt::AlignHCenter, ccMuted);
        AddText(r, Expand(m_Template.FooterRight, 0, int(m_Data.Rows.size())), Band, iBottom | Qt::AlignRight, ccMuted);
        // On a page 700 points high the footer rule lies at 686, its text between 688 and 700, and
        // the body ends at 680.
        m_BodyBottom = dH - cdBandHeight - 6;
    }
    // At this point the page holds only its header and footer, so just those are marked. The title
    // is added below and must stay after this loop to remain unmarked.
    for (ReportItem& o : m_Pages.last().Items)
        o.PageTokens = true;
    m_Y = m_BodyTop;
    // The title block moves m_Y but not m_BodyTop, so on the first page the room checks see a page
    // that already has something on it.
    if (m_Pages.size() == 1) {
        const double dTitle = TextHeight(m_Template.Title, Title, dW);
        AddText(QRectF(0, m_Y, dW, dTitle), Expand(m_Template.Title, 0, int(m_Data.Rows.size())), Title,
                Qt::AlignLeft | Qt::TextWordWrap, ccAccent);
        m_Y += dTitle;
        const QString sSub = SubtitleText();
        if (!sSub.isEmpty()) {
            const double dSub = TextHeight(sSub, Subtitle, dW);
            AddText(QRectF(0, m_Y, dW, dSub), sSub, Subtitle, Qt::AlignLeft | Qt::TextWordWrap, ccMuted);
            m_Y += dSub;
        }
        m_Y += 4;
        AddLine(0, m_Y, dW, ccAccent, 1.2);
        m_Y += 10;
    }
}

// Puts the text on the last page, so a page must exist. Empty text adds no item, and an invalid
// colour means the normal ink.
void ReportLayout::AddText(const QRectF& oRect, const QString& sText, int eRole, int iFlags, const QColor& oColor)
{
    if (sText.isEmpty())
        return;
    ReportItem o;
    o.ItemKind = ReportItem::TextItem;
    o.Rect = oRect;
    o.Text = sText;
    o.Flags = iFlags;
    o.FontRole = eRole;
    o.Color = oColor.isValid() ? oColor : ccInk;
    m_Pages.last().Items << o;
}

void ReportLayout::AddLine(double dX1, double dY, double dX2, const QColor& oColor, double dWidth)
{
    ReportItem o;
    o.ItemKind = ReportItem::LineItem;
    o.Rect = QRectF(dX1, dY, dX2 - dX1, 0);
    o.Color = oColor;
    o.PenWidth = dWidth;
    m_Pages.last().Items << o;
}

void ReportLayout::AddFill(const QRectF& oRect, const QColor& oColor)
{
    ReportItem o;
    o.ItemKind = ReportItem::FillItem;
    o.Rect = oRect;
    o.Color = oColor;
    m_Pages.last().Items << o;
}

// Takes and returns points but measures in device pixels: at 96 dpi dScale would be 0.75, so a
// width of 150 points is measured as 200 pixels. Empty text still counts as one line, which keeps
// rows of empty cells from collapsing.
double ReportLayout::TextHeight(const QString& sText, int eRole, double dWidth) const
{
    const QFontMetricsF& fm = Metrics(eRole);
    const double dScale = 72.0 / DocumentDpi;
    const double dLine = fm.height() * dScale;
    if (sText.isEmpty())
        return dLine;
    const double dDeviceWidth = dWidth / dScale;
    // Short text without a line break skips the slower wrapping measurement below.
    if (!sText.contains(QLatin1Char('\n')) && fm.horizontalAdvance(sText) <= dDeviceWidth)
        return dLine;
    const QRectF r = fm.boundingRect(QRectF(0, 0, dDeviceWidth, 1e7), Qt::TextWordWrap, sText);
    return qMax(dLine, r.height() * dScale);
}

// Breaks the page only if something already stands on it. Without that test, content taller than
// the body would leave a blank page behind and fit no better on the next. The half point absorbs
// rounding.
void ReportLayout::EnsureRoom(double dHeight, bool bWithColumnHeads)
{
    if (m_Pages.isEmpty() || (Room() < dHeight && m_Y > m_BodyTop + 0.5)) {
        NewPage();
        if (bWithColumnHeads)
            ColumnHeads();
    }
}

// The row takes the height of its tallest caption, and shorter ones are aligned to the bottom.
// StartPages must have set m_ColumnX, which holds one more edge than there are columns.
void ReportLayout::ColumnHeads()
{
    double dHeight = 0;
    for (qsizetype i = 0; i < m_Template.Columns.size(); ++i)
        dHeight = qMax(dHeight, TextHeight(m_Template.Columns.at(i).Caption, ColumnHead,
                                           m_ColumnX.at(i + 1) - m_ColumnX.at(i) - 2 * cdPad));
    for (qsizetype i = 0; i < m_Template.Columns.size(); ++i) {
        const ReportColumn& col = m_Template.Columns.at(i);
        AddText(QRectF(m_ColumnX.at(i) + cdPad, m_Y, m_ColumnX.at(i + 1) - m_ColumnX.at(i) - 2 * cdPad, dHeight),
                col.Caption, ColumnHead, int(col.Align) | Qt::AlignBottom | Qt::TextWordWrap, ccAccent);
    }
    m_Y += dHeight + 2;
    AddLine(0, m_Y, m_Paper.width(), ccAccent, 0.8);
    m_Y += 2;
}

// Line breaks and runs of spaces become single spaces, so a cell wraps only because of its width.
// Measuring and drawing both go through here and so see the same text.
QString ReportLayout::CellText(int iRow, int iColumn) const
{
    const ReportColumn& col = m_Template.Columns.at(iColumn);
    return FieldText(m_Data.At(iRow, m_ColumnFields.at(iColumn)), col.Format, col.Rich).simplified();
}

// Heights are kept by column and text, because width and boldness are fixed for a column during
// one layout. Values that repeat down a column are then measured once.
double ReportLayout::CellHeight(int iColumn, const QString& sText)
{
    if (m_CellHeights.empty())
        m_CellHeights.resize(size_t(m_Template.Columns.size()));
    QHash<QString, double>& mapHeights = m_CellHeights[size_t(iColumn)];
    const auto it = mapHeights.constFind(sText);
    if (it != mapHeights.cend())
        return *it;
    const ReportColumn& col = m_Template.Columns.at(iColumn);
    const double dWidth = m_ColumnX.at(iColumn + 1) - m_ColumnX.at(iColumn) - 2 * cdPad;
    return *mapHeights.insert(sText, TextHeight(sText, col.Bold ? DetailBold : Detail, dWidth));
}

// Builds a cell from the row item's rectangle and row number. The text is formatted anew from
// m_Data, so the rows must keep their order for as long as the pages are in use.
ReportItem ReportLayout::Cell(const ReportItem& oRow, int iColumn) const
{
    const ReportColumn& col = m_Template.Columns.at(iColumn);
    ReportItem o;
    o.Rect = QRectF(m_ColumnX.at(iColumn) + cdPad, oRow.Rect.top() + cdRowPad,
                    m_ColumnX.at(iColumn + 1) - m_ColumnX.at(iColumn) - 2 * cdPad, oRow.Rect.height() - 2 * cdRowPad);
    o.Text = CellText(oRow.Row, iColumn);
    o.Flags = int(col.Align) | Qt::AlignTop | Qt::TextWordWrap;
    o.FontRole = col.Bold ? DetailBold : Detail;
    o.Color = ccInk;
    return o;
}

void ReportLayout::DetailRow(int iRow, bool bShaded)
{
    double dHeight = 0;
    for (int i = 0; i < int(m_Template.Columns.size()); ++i)
        dHeight = qMax(dHeight, CellHeight(i, CellText(iRow, i)));
    // A row must fit on one page together with repeated headings, so its height is capped at the
    // body less 40 points: with a body from 22 to 680 that is 618.
    dHeight = qMin(dHeight + 2 * cdRowPad, m_BodyBottom - m_BodyTop - 40);
    if (Room() < dHeight && m_Y > m_BodyTop + 0.5) {
        NewPage();
        // A group running on from the last page says so above the repeated headings.
        if (m_Groups.Levels() > 0) {
            // The header is expanded from the group's first row, as when the group was opened, so
            // that both headings read alike even if it names fields that vary within the group.
            const QString sText = Expand(m_Template.Groups.first().Header, m_Groups.Start(iRow, 0),
                                         m_Groups.Count(iRow, 0))
                                  + QCoreApplication::translate("ReportLayout", " (continued)");
            const double dText = TextHeight(sText, GroupInner, m_Paper.width());
            AddText(QRectF(cdPad, m_Y, m_Paper.width() - 2 * cdPad, dText), sText, GroupInner,
                    Qt::AlignLeft | Qt::TextWordWrap, ccAccent);
            m_Y += dText + 3;
        }
        ColumnHeads();
    }
    ReportItem o;
    o.ItemKind = ReportItem::RowItem;
    o.Rect = QRectF(0, m_Y, m_Paper.width(), dHeight);
    o.Row = iRow;
    if (bShaded)
        o.Color = ccShade;
    m_Pages.last().Items << o;
    m_Y += dHeight;
}

// Only a header that comes out blank as a whole is replaced; fixed words around an empty field are
// enough to keep it.
QString ReportLayout::GroupHeaderText(int iLevel, int iRow) const
{
    const QString sText = Expand(m_Template.Groups.at(iLevel).Header, iRow, m_Groups.Count(iRow, iLevel));
    return sText.trimmed().isEmpty() ? QCoreApplication::translate("ReportLayout", "(none)") : sText;
}

QString ReportLayout::NoDataText() const
{
    // Row -1 makes fields named in the text come out empty, as there is no row to take them from.
    if (!m_Template.NoData.isEmpty())
        return Expand(m_Template.NoData, -1, 0);
    return m_Template.IsRecordLayout() ? QCoreApplication::translate("ReportLayout", "No record to report.") : QCoreApplication::translate("ReportLayout", "No rows to report.");
}

void ReportLayout::GroupHeader(int iLevel, int iRow)
{
    const ReportGroup& g = m_Template.Groups.at(iLevel);
    const bool bOuter = iLevel == 0;
    const int eRole = bOuter ? GroupOuter : GroupInner;
    const double dIndent = iLevel * 10.0;
    const QString sText = GroupHeaderText(iLevel, iRow);
    const double dText = TextHeight(sText, eRole, m_Paper.width() - dIndent - 2 * cdPad);
    const double dHeight = dText + (bOuter ? 6 : 4);
    // Keep the heading with its column headings and a first row.
    const double dNeeded = dHeight + 2 * TextHeight(QStringLiteral("X"), Detail, 100) + 16;
    // A group that asks for a new page gets one only if more than 60 points of the current body
    // are used, so a heading near the top does not leave an almost empty page behind.
    if (g.NewPage && !m_Pages.isEmpty() && m_Y > m_BodyTop + 60)
        NewPage();
    EnsureRoom(dNeeded, false);
    if (bOuter) {
        m_Y += 4;
        // The band goes into the item list before its text, so that drawing in list order leaves
        // the text on top.
        AddFill(QRectF(0, m_Y, m_Paper.width(), dHeight), ccBand);
        AddText(QRectF(cdPad + 2, m_Y + 3, m_Paper.width() - 2 * cdPad, dText), sText, eRole,
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, ccAccent);
    } else {
        m_Y += 2;
        AddText(QRectF(dIndent + cdPad, m_Y + 2, m_Paper.width() - dIndent - 2 * cdPad, dText), sText, eRole,
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, ccAccent);
        AddLine(dIndent, m_Y + dHeight, m_Paper.width(), ccRule, 0.5);
    }
    m_Y += dHeight + 3;
}

// Here iRow is the last row of the group, so fields in the footer show that row's values. Without
// a footer only the gap is added; m_Y may then pass the end of the body, and the next room check
// deals with it.
void ReportLayout::GroupFooter(int iLevel, int iRow)
{
    const ReportGroup& g = m_Template.Groups.at(iLevel);
    const double dGap = iLevel == 0 ? 10 : 6;
    if (g.Footer.isEmpty()) {
        m_Y += dGap;
        return;
    }
    const QString sText = Expand(g.Footer, iRow, m_Groups.Count(iRow, iLevel));
    const double dText = TextHeight(sText, Footer, m_Paper.width());
    EnsureRoom(dText + 4, false);
    AddLine(iLevel * 10.0, m_Y + 1, m_Paper.width(), ccRule, 0.5);
    AddText(QRectF(0, m_Y + 3, m_Paper.width() - cdPad, dText), sText, Footer, Qt::AlignRight | Qt::AlignTop,
            ccMuted);
    m_Y += dText + 3 + dGap;
}

void ReportLayout::StartPages()
{
    m_State = Running;
    const bool bRecords = m_Template.IsRecordLayout();
    if (!bRecords) {
        // Column widths are shares, not points: widths of 1, 2 and 1 on 400 points of paper give
        // the edges 0, 100, 300 and 400.
        double dShares = 0;
        for (const ReportColumn& col : m_Template.Columns)
            dShares += col.Width;
        m_ColumnX = {0.0};
        for (const ReportColumn& col : m_Template.Columns)
            m_ColumnX << m_ColumnX.last() + col.Width / dShares * m_Paper.width();
    }
    NewPage();
    if (RowCount() == 0) {
        bRecords ? LayOutEmptyRecords() : LayOutEmptyList();
        // Without rows there is nothing left to step through, so the summary is skipped as well.
        m_State = Done;
    } else if (!bRecords && m_Groups.Levels() == 0) {
        // A list with groups gets its headings under the outermost group header instead.
        ColumnHeads();
    }
}

// With two levels, a row that starts only an inner group begins the loop at level 1: it gets that
// header but no new column headings. FirstStartingLevel returns the number of levels when no group
// starts, and the loop is then skipped.
void ReportLayout::LayOutListRow(int iRow)
{
    const int cLevels = m_Groups.Levels();
    // Open every group that starts at this row, outermost first.
    for (int iLevel = m_Groups.FirstStartingLevel(iRow); iLevel < cLevels; ++iLevel) {
        GroupHeader(iLevel, iRow);
        // Headings once under the outermost group; inner groups only restart the shading.
        if (iLevel == 0)
            ColumnHeads();
        if (iLevel == cLevels - 1)
            m_Shade = 0;
    }
    // The counter restarts at 0 with an innermost group, so its first row is plain and its second
    // shaded. The closing loop below can stop at the first level that goes on, because an outer
    // group cannot end before the groups inside it.
    DetailRow(iRow, m_Shade++ % 2 == 1);
    // Close every group that ends at this row, innermost first.
    for (int iLevel = cLevels - 1; iLevel >= 0 && m_Groups.End(iRow, iLevel) == iRow + 1; --iLevel)
        GroupFooter(iLevel, iRow);
}

void ReportLayout::EndList()
{
    if (m_Template.Summary.isEmpty())
        return;
    // Fields in the summary come from the last row, and the count covers the whole report.
    const QString sText = Expand(m_Template.Summary, RowCount() - 1, RowCount());
    const double dText = TextHeight(sText, Label, m_Paper.width());
    EnsureRoom(dText + 8, false);
    m_Y += 2;
    AddLine(0, m_Y, m_Paper.width(), ccAccent, 0.8);
    AddLine(0, m_Y + 2, m_Paper.width(), ccAccent, 0.8);
    AddText(QRectF(0, m_Y + 5, m_Paper.width() - cdPad, dText), sText, Label, Qt::AlignRight | Qt::AlignTop, ccAccent);
    m_Y += dText + 8;
}

void ReportLayout::LayOutEmptyList()
{
    ColumnHeads();
    const QString sText = NoDataText();
    const double dText = TextHeight(sText, Footer, m_Paper.width());
    AddText(QRectF(0, m_Y + 12, m_Paper.width(), dText), sText, Footer, Qt::AlignHCenter | Qt::AlignTop, ccMuted);
    m_Y += dText + 12;
}

// Lays the text out once as a single document and spreads it over pages as slices. The items share
// ownership of the document, and DocumentTop tells where in it a slice begins. Heights inside the
// document are in device pixels, those on the page in points.
void ReportLayout::RichBlock(const QString& sText)
{
    auto pDoc = std::make_shared<QTextDocument>();
    pDoc->documentLayout()->setPaintDevice(MetricDevice());
    pDoc->setDefaultFont(Font(Detail));
    pDoc->setDocumentMargin(0);
    FillRichDocument(sText, pDoc.get());
    // The families the notes name would otherwise be whatever stand-in the machine picks.
    m_FontTable.Apply(pDoc.get());
    const double dScale = 72.0 / DocumentDpi;
    pDoc->setTextWidth(m_Paper.width() / dScale);
    const double dTotal = pDoc->size().height();

    // Lines' bottoms, so a page break never cuts through a line.
    QList<double> aBottoms;
    for (QTextBlock b = pDoc->begin(); b.isValid(); b = b.next()) {
        const QRectF rBlock = pDoc->documentLayout()->blockBoundingRect(b);
        const QTextLayout* pLayout = b.layout();
        for (int i = 0; pLayout && i < pLayout->lineCount(); ++i) {
            const QTextLine l = pLayout->lineAt(i);
            aBottoms << rBlock.top() + l.y() + l.height();
        }
    }
    std::sort(aBottoms.begin(), aBottoms.end());

    double dTop = 0;
    while (dTop < dTotal - 0.5) {
        // Less than 24 points is too little for a useful slice, so the text starts on a fresh
        // page.
        if (Room() < 24)
            NewPage();
        const double dLimit = dTop + Room() / dScale;
        double dCut = dTotal;
        if (dLimit < dTotal) {
            dCut = dLimit;
            // Finds the last line that ends within the limit: with line bottoms at 680 and 705 and
            // a limit of 700 the cut falls at 680, and the next page goes on from there. If no
            // line ends inside the slice, as with one taller than the page, the cut stays at the
            // limit so that the loop still moves forward.
            const auto it = std::upper_bound(aBottoms.begin(), aBottoms.end(), dLimit);
            if (it != aBottoms.begin() && *(it - 1) > dTop + 1)
                dCut = *(it - 1);
        }
        ReportItem o;
        o.ItemKind = ReportItem::RichItem;
        o.Rect = QRectF(0, m_Y, m_Paper.width(), (dCut - dTop) * dScale);
        o.Document = pDoc;
        o.DocumentTop = dTop;
        m_Pages.last().Items << o;
        m_Y += o.Rect.height();
        dTop = dCut;
        if (dTop < dTotal - 0.5)
            NewPage();
    }
}

void ReportLayout::LayOutEmptyRecords()
{
    const double dW = m_Paper.width();
    const QString sText = NoDataText();
    AddText(QRectF(0, m_Y + 12, dW, TextHeight(sText, Footer, dW)), sText, Footer, Qt::AlignHCenter, ccMuted);
}

void ReportLayout::LayOutRecord(int iRow)
{
    const double dW = m_Paper.width();
    const int cRows = RowCount();
    const int cColumns = m_Template.RecordColumns;
    const double dGap = 18;
    // On 500 points of paper two columns with the gap of 18 get 241 each, of which 92 go to the
    // label and 149 to the value.
    const double dPairWidth = (dW - (cColumns - 1) * dGap) / cColumns;
    // The first record uses the page StartPages has already opened; a new page here would leave
    // that one with only its title.
    if (iRow > 0) {
        if (m_Template.RecordNewPage)
            NewPage();
        else
            m_Y += 14;
    }
    if (!m_Template.RecordHeading.isEmpty()) {
        const QString sHeading = Expand(m_Template.RecordHeading, iRow, cRows);
        const double dHeading = TextHeight(sHeading, Heading, dW);
        // The extra 40 points keep a heading from standing alone at the foot of a page.
        EnsureRoom(dHeading + 40, false);
        AddText(QRectF(0, m_Y, dW, dHeading), sHeading, Heading, Qt::AlignLeft | Qt::TextWordWrap, ccAccent);
        m_Y += dHeading + 3;
        AddLine(0, m_Y, dW, ccRule, 0.5);
        m_Y += 6;
    }
    // Plain pairs first, in rows of cColumns; rich fields below them at full width.
    QList<int> aPlain;
    QList<int> aRich;
    for (int i = 0; i < int(m_Template.RecordFields.size()); ++i)
        (m_Template.RecordFields.at(i).Rich ? aRich : aPlain) << i;
    for (qsizetype i = 0; i < aPlain.size(); i += cColumns) {
        // Pairs side by side share the height of the tallest label or value among them. The values
        // are collected first, because the height must be known before deciding on a page break.
        double dHeight = 0;
        QStringList asValues;
        for (int c = 0; c < cColumns && i + c < aPlain.size(); ++c) {
            const ReportRecordField& f = m_Template.RecordFields.at(aPlain.at(i + c));
            asValues << FieldText(m_Data.At(iRow, m_RecordFields.at(aPlain.at(i + c))), f.Format, false);
            dHeight = qMax(dHeight, TextHeight(asValues.last(), Detail, dPairWidth - cdLabelWidth));
            dHeight = qMax(dHeight, TextHeight(f.Label, Label, cdLabelWidth - 8));
        }
        dHeight += 2 * cdRowPad;
        EnsureRoom(dHeight, false);
        for (int c = 0; c < asValues.size(); ++c) {
            const ReportRecordField& f = m_Template.RecordFields.at(aPlain.at(i + c));
            const double dX = c * (dPairWidth + dGap);
            AddText(QRectF(dX, m_Y + cdRowPad, cdLabelWidth - 8, dHeight), f.Label, Label,
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, ccMuted);
            AddText(QRectF(dX + cdLabelWidth, m_Y + cdRowPad, dPairWidth - cdLabelWidth, dHeight),
                    asValues.at(c), Detail, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
        }
        m_Y += dHeight;
        AddLine(0, m_Y, dW, ccShade.darker(105), 0.4);
    }
    for (int iField : aRich) {
        const ReportRecordField* pField = &m_Template.RecordFields.at(iField);
        const double dLabel = TextHeight(pField->Label, Heading, dW);
        m_Y += 12;
        EnsureRoom(dLabel + 30, false);
        AddText(QRectF(0, m_Y, dW, dLabel), pField->Label, Heading, Qt::AlignLeft, ccAccent);
        m_Y += dLabel + 2;
        AddLine(0, m_Y, dW, ccRule, 0.5);
        m_Y += 6;
        const QVariant vValue = m_Data.At(iRow, m_RecordFields.at(iField));
        // FieldText would strip the markup that RichBlock needs, so the value is only formatted
        // here. The plain version serves just to tell whether there is anything to read: RTF
        // without visible text also shows as "(none)".
        const QString sText = DisplayFormat::Format(vValue, pField->Format);
        if (PlainRichText(sText).trimmed().isEmpty()) {
            const double dNone = TextHeight(QCoreApplication::translate("ReportLayout", "(none)"), Footer, dW);
            AddText(QRectF(0, m_Y, dW, dNone), QCoreApplication::translate("ReportLayout", "(none)"), Footer, Qt::AlignLeft, ccMuted);
            m_Y += dNone;
        } else {
            RichBlock(sText);
        }
    }
}
