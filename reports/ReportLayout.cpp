#include "reports/ReportLayout.h"

#include "data/NullValue.h"
#include "data/RecordSet.h"
#include "reports/DisplayFormat.h"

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

// Orders group keys the way people expect: empty first, dates by date, numbers by number.
int CompareKeys(const QVariant& a, const QVariant& b)
{
    const bool bNullA = !a.isValid() || IsNull(a) || a.toString().isEmpty();
    const bool bNullB = !b.isValid() || IsNull(b) || b.toString().isEmpty();
    if (bNullA || bNullB)
        return int(bNullB) - int(bNullA);
    const int idA = a.metaType().id();
    if (idA == b.metaType().id()) {
        if (idA == QMetaType::QDate)
            return a.toDate() < b.toDate() ? -1 : (b.toDate() < a.toDate() ? 1 : 0);
        if (idA == QMetaType::QTime)
            return a.toTime() < b.toTime() ? -1 : (b.toTime() < a.toTime() ? 1 : 0);
        if (idA == QMetaType::QDateTime)
            return a.toDateTime() < b.toDateTime() ? -1 : (b.toDateTime() < a.toDateTime() ? 1 : 0);
        if (idA == QMetaType::Int || idA == QMetaType::LongLong || idA == QMetaType::Double)
            return a.toDouble() < b.toDouble() ? -1 : (b.toDouble() < a.toDouble() ? 1 : 0);
    }
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

bool LooksLikeRtf(const QString& s)
{
    return RtfReader::LooksLikeRtf(s);
}

}

qsizetype ReportData::FieldPosition(const QString& sField) const
{
    for (qsizetype i = 0; i < Fields.size(); ++i)
        if (Fields.at(i).compare(sField, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ReportData::Value(int iRow, const QString& sField) const
{
    const qsizetype i = FieldPosition(sField);
    return i < 0 || iRow < 0 || iRow >= Rows.size() ? QVariant() : Rows.at(iRow).at(i);
}

ReportLayout::ReportLayout(ReportTemplate oTemplate)
    : m_Template(std::move(oTemplate)), m_FontTable(m_Template.FontFamily)
{
}

ReportLayout::~ReportLayout() = default;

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

QString ReportLayout::PlainRichText(const QString& sText)
{
    if (!LooksLikeRtf(sText))
        return sText;
    return RtfReader::PlainText(sText).trimmed();
}

QString ReportLayout::FieldText(const QVariant& vValue, const QString& sFormat, bool bRich)
{
    const QString s = DisplayFormat::Format(vValue, sFormat);
    return bRich || LooksLikeRtf(s) ? PlainRichText(s) : s;
}

QFont ReportLayout::Font(int eRole) const
{
    if (m_Fonts.isEmpty())
        for (int i = 0; i <= Heading; ++i)
            m_Fonts << MakeFont(i);
    return m_Fonts.value(eRole, m_Fonts.at(Detail));
}

const QFontMetricsF& ReportLayout::Metrics(int eRole) const
{
    if (m_Metrics.empty())
        for (int i = 0; i <= Heading; ++i)
            m_Metrics.emplace_back(Font(i), MetricDevice());
    return m_Metrics.at(size_t(eRole));
}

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

QString ReportLayout::Expand(const QString& sText, int iRow, int cCount) const
{
    if (!sText.contains(QLatin1Char('{')))
        return sText;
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
        ReportTemplate oOnly;
        oOnly.Subtitle = m_Template.Subtitle;
        if (!oOnly.Fields().isEmpty())
            return QString();
    }
    return Expand(m_Template.Subtitle, 0, int(m_Data.Rows.size()));
}

bool ReportLayout::Build(const RecordSet* pRS, const QDateTime& dPrinted, const Progress& fnProgress)
{
    m_Printed = dPrinted;
    m_Pages.clear();
    m_Paper = m_Template.PageLayout.paintRect(QPageLayout::Point).size();
    ReadRows(pRS);
    GroupRows();
    const bool bDone = m_Template.IsRecordLayout() ? LayOutRecords(fnProgress) : LayOutList(fnProgress);
    if (!bDone)
        m_Pages.clear();
    return bDone;
}

void ReportLayout::ReadRows(const RecordSet* pRS)
{
    m_Data = ReportData();
    m_Data.Fields = m_Template.Fields();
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
    if (pClone->RecordCount() > 0)
        pClone->MoveFirst();
    for (; !pClone->Eof(); pClone->MoveNext()) {
        QVariantList vRow;
        vRow.reserve(aIndex.size());
        for (int iField : aIndex)
            vRow << (iField < 0 ? QVariant() : pClone->Value(iField));
        m_Data.Rows << vRow;
    }
}

void ReportLayout::GroupRows()
{
    if (m_Template.Groups.isEmpty())
        return;
    QList<qsizetype> aKeys;
    for (const ReportGroup& g : m_Template.Groups)
        aKeys << m_Data.FieldPosition(g.Field);
    // Stable, so rows keep the record set's order inside their group.
    std::stable_sort(m_Data.Rows.begin(), m_Data.Rows.end(), [&](const QVariantList& a, const QVariantList& b) {
        for (qsizetype k : aKeys) {
            const int i = CompareKeys(a.at(k), b.at(k));
            if (i != 0)
                return i < 0;
        }
        return false;
    });
}

bool ReportLayout::SameGroup(int iRowA, int iRowB, int iLevel) const
{
    for (int i = 0; i <= iLevel; ++i) {
        const QString& sField = m_Template.Groups.at(i).Field;
        if (CompareKeys(m_Data.Value(iRowA, sField), m_Data.Value(iRowB, sField)) != 0)
            return false;
    }
    return true;
}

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
        m_BodyTop = cdBandHeight + 8;
    }
    if (!(m_Template.FooterLeft + m_Template.FooterCenter + m_Template.FooterRight).isEmpty()) {
        const QRectF r(0, dH - cdBandHeight + 2, dW, cdBandHeight - 2);
        const int iBottom = Qt::AlignBottom | Qt::TextSingleLine;
        AddLine(0, dH - cdBandHeight, dW, ccRule, 0.5);
        AddText(r, Expand(m_Template.FooterLeft, 0, int(m_Data.Rows.size())), Band, iBottom | Qt::AlignLeft, ccMuted);
        AddText(r, Expand(m_Template.FooterCenter, 0, int(m_Data.Rows.size())), Band, iBottom | Qt::AlignHCenter, ccMuted);
        AddText(r, Expand(m_Template.FooterRight, 0, int(m_Data.Rows.size())), Band, iBottom | Qt::AlignRight, ccMuted);
        m_BodyBottom = dH - cdBandHeight - 6;
    }
    for (ReportItem& o : m_Pages.last().Items)
        o.PageTokens = true;
    m_Y = m_BodyTop;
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

double ReportLayout::TextHeight(const QString& sText, int eRole, double dWidth) const
{
    const QFontMetricsF& fm = Metrics(eRole);
    const double dScale = 72.0 / DocumentDpi;
    const double dLine = fm.height() * dScale;
    if (sText.isEmpty())
        return dLine;
    const double dDeviceWidth = dWidth / dScale;
    if (!sText.contains(QLatin1Char('\n')) && fm.horizontalAdvance(sText) <= dDeviceWidth)
        return dLine;
    const QRectF r = fm.boundingRect(QRectF(0, 0, dDeviceWidth, 1e7), Qt::TextWordWrap, sText);
    return qMax(dLine, r.height() * dScale);
}

void ReportLayout::EnsureRoom(double dHeight, bool bWithColumnHeads)
{
    if (m_Pages.isEmpty() || (Room() < dHeight && m_Y > m_BodyTop + 0.5)) {
        NewPage();
        if (bWithColumnHeads)
            ColumnHeads();
    }
}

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

void ReportLayout::DetailRow(int iRow, bool bShaded)
{
    QStringList asCells;
    double dHeight = 0;
    for (qsizetype i = 0; i < m_Template.Columns.size(); ++i) {
        const ReportColumn& col = m_Template.Columns.at(i);
        asCells << FieldText(m_Data.Value(iRow, col.Field), col.Format, col.Rich).simplified();
        dHeight = qMax(dHeight, TextHeight(asCells.last(), col.Bold ? DetailBold : Detail,
                                           m_ColumnX.at(i + 1) - m_ColumnX.at(i) - 2 * cdPad));
    }
    dHeight = qMin(dHeight + 2 * cdRowPad, m_BodyBottom - m_BodyTop - 40);
    if (Room() < dHeight && m_Y > m_BodyTop + 0.5) {
        NewPage();
        // A group running on from the last page says so above the repeated headings.
        if (!m_Template.Groups.isEmpty()) {
            int iStart = iRow;
            while (iStart > 0 && SameGroup(iStart - 1, iRow, 0))
                --iStart;
            int iEnd = iRow + 1;
            while (iEnd < int(m_Data.Rows.size()) && SameGroup(iRow, iEnd, 0))
                ++iEnd;
            const QString sText = Expand(m_Template.Groups.first().Header, iStart, iEnd - iStart)
                                  + QStringLiteral(" (continued)");
            const double dText = TextHeight(sText, GroupInner, m_Paper.width());
            AddText(QRectF(cdPad, m_Y, m_Paper.width() - 2 * cdPad, dText), sText, GroupInner,
                    Qt::AlignLeft | Qt::TextWordWrap, ccAccent);
            m_Y += dText + 3;
        }
        ColumnHeads();
    }
    if (bShaded)
        AddFill(QRectF(0, m_Y, m_Paper.width(), dHeight), ccShade);
    for (qsizetype i = 0; i < m_Template.Columns.size(); ++i) {
        const ReportColumn& col = m_Template.Columns.at(i);
        AddText(QRectF(m_ColumnX.at(i) + cdPad, m_Y + cdRowPad, m_ColumnX.at(i + 1) - m_ColumnX.at(i) - 2 * cdPad,
                       dHeight - 2 * cdRowPad),
                asCells.at(i), col.Bold ? DetailBold : Detail, int(col.Align) | Qt::AlignTop | Qt::TextWordWrap);
    }
    m_Y += dHeight;
}

void ReportLayout::GroupHeader(int iLevel, int iRow, int cCount)
{
    const ReportGroup& g = m_Template.Groups.at(iLevel);
    const bool bOuter = iLevel == 0;
    const int eRole = bOuter ? GroupOuter : GroupInner;
    const double dIndent = iLevel * 10.0;
    QString sText = Expand(g.Header, iRow, cCount);
    if (sText.trimmed().isEmpty())
        sText = QStringLiteral("(none)");
    const double dText = TextHeight(sText, eRole, m_Paper.width() - dIndent - 2 * cdPad);
    const double dHeight = dText + (bOuter ? 6 : 4);
    // Keep the heading with its column headings and a first row.
    const double dNeeded = dHeight + 2 * TextHeight(QStringLiteral("X"), Detail, 100) + 16;
    if (g.NewPage && !m_Pages.isEmpty() && m_Y > m_BodyTop + 60)
        NewPage();
    EnsureRoom(dNeeded, false);
    if (bOuter) {
        m_Y += 4;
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

void ReportLayout::GroupFooter(int iLevel, int iRow, int cCount)
{
    const ReportGroup& g = m_Template.Groups.at(iLevel);
    const double dGap = iLevel == 0 ? 10 : 6;
    if (g.Footer.isEmpty()) {
        m_Y += dGap;
        return;
    }
    const QString sText = Expand(g.Footer, iRow, cCount);
    const double dText = TextHeight(sText, Footer, m_Paper.width());
    EnsureRoom(dText + 4, false);
    AddLine(iLevel * 10.0, m_Y + 1, m_Paper.width(), ccRule, 0.5);
    AddText(QRectF(0, m_Y + 3, m_Paper.width() - cdPad, dText), sText, Footer, Qt::AlignRight | Qt::AlignTop,
            ccMuted);
    m_Y += dText + 3 + dGap;
}

bool ReportLayout::LayOutList(const Progress& fnProgress)
{
    double dShares = 0;
    for (const ReportColumn& col : m_Template.Columns)
        dShares += col.Width;
    m_ColumnX = {0.0};
    for (const ReportColumn& col : m_Template.Columns)
        m_ColumnX << m_ColumnX.last() + col.Width / dShares * m_Paper.width();
    NewPage();
    const int cRows = int(m_Data.Rows.size());
    if (cRows == 0) {
        LayOutEmptyList();
        return true;
    }
    const int cLevels = int(m_Template.Groups.size());
    if (cLevels == 0)
        ColumnHeads();
    int iShade = 0;
    for (int iRow = 0; iRow < cRows; ++iRow) {
        if (fnProgress && iRow % 250 == 0 && !fnProgress(iRow, cRows))
            return false;
        // Open every group that starts at this row, outermost first.
        int iFirstNew = cLevels;
        for (int iLevel = 0; iLevel < cLevels; ++iLevel)
            if (iRow == 0 || !SameGroup(iRow - 1, iRow, iLevel)) {
                iFirstNew = iLevel;
                break;
            }
        for (int iLevel = iFirstNew; iLevel < cLevels; ++iLevel) {
            int iEnd = iRow + 1;
            while (iEnd < cRows && SameGroup(iRow, iEnd, iLevel))
                ++iEnd;
            GroupHeader(iLevel, iRow, iEnd - iRow);
            // Headings once under the outermost group; inner groups only restart the shading.
            if (iLevel == 0)
                ColumnHeads();
            if (iLevel == cLevels - 1)
                iShade = 0;
        }
        DetailRow(iRow, iShade++ % 2 == 1);
        // Close every group that ends at this row, innermost first.
        for (int iLevel = cLevels - 1; iLevel >= 0; --iLevel) {
            if (iRow + 1 < cRows && SameGroup(iRow, iRow + 1, iLevel))
                break;
            int iStart = iRow;
            while (iStart > 0 && SameGroup(iStart - 1, iRow, iLevel))
                --iStart;
            GroupFooter(iLevel, iRow, iRow - iStart + 1);
        }
    }
    if (!m_Template.Summary.isEmpty()) {
        const QString sText = Expand(m_Template.Summary, cRows - 1, cRows);
        const double dText = TextHeight(sText, Label, m_Paper.width());
        EnsureRoom(dText + 8, false);
        m_Y += 2;
        AddLine(0, m_Y, m_Paper.width(), ccAccent, 0.8);
        AddLine(0, m_Y + 2, m_Paper.width(), ccAccent, 0.8);
        AddText(QRectF(0, m_Y + 5, m_Paper.width() - cdPad, dText), sText, Label, Qt::AlignRight | Qt::AlignTop,
                ccAccent);
        m_Y += dText + 8;
    }
    return true;
}

void ReportLayout::LayOutEmptyList()
{
    ColumnHeads();
    const QString sText = m_Template.NoData.isEmpty() ? QStringLiteral("No rows to report.") : Expand(m_Template.NoData, -1, 0);
    const double dText = TextHeight(sText, Footer, m_Paper.width());
    AddText(QRectF(0, m_Y + 12, m_Paper.width(), dText), sText, Footer, Qt::AlignHCenter | Qt::AlignTop, ccMuted);
    m_Y += dText + 12;
}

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
        if (Room() < 24)
            NewPage();
        const double dLimit = dTop + Room() / dScale;
        double dCut = dTotal;
        if (dLimit < dTotal) {
            dCut = dLimit;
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

bool ReportLayout::LayOutRecords(const Progress& fnProgress)
{
    const double dW = m_Paper.width();
    NewPage();
    const int cRows = int(m_Data.Rows.size());
    if (cRows == 0) {
        const QString sText = m_Template.NoData.isEmpty() ? QStringLiteral("No record to report.")
                                                          : Expand(m_Template.NoData, -1, 0);
        AddText(QRectF(0, m_Y + 12, dW, TextHeight(sText, Footer, dW)), sText, Footer, Qt::AlignHCenter, ccMuted);
        return true;
    }
    const int cColumns = m_Template.RecordColumns;
    const double dGap = 18;
    const double dPairWidth = (dW - (cColumns - 1) * dGap) / cColumns;
    for (int iRow = 0; iRow < cRows; ++iRow) {
        if (fnProgress && iRow % 50 == 0 && !fnProgress(iRow, cRows))
            return false;
        if (iRow > 0) {
            if (m_Template.RecordNewPage)
                NewPage();
            else
                m_Y += 14;
        }
        if (!m_Template.RecordHeading.isEmpty()) {
            const QString sHeading = Expand(m_Template.RecordHeading, iRow, cRows);
            const double dHeading = TextHeight(sHeading, Heading, dW);
            EnsureRoom(dHeading + 40, false);
            AddText(QRectF(0, m_Y, dW, dHeading), sHeading, Heading, Qt::AlignLeft | Qt::TextWordWrap, ccAccent);
            m_Y += dHeading + 3;
            AddLine(0, m_Y, dW, ccRule, 0.5);
            m_Y += 6;
        }
        // Plain pairs first, in rows of cColumns; rich fields below them at full width.
        QList<const ReportRecordField*> aPlain;
        QList<const ReportRecordField*> aRich;
        for (const ReportRecordField& f : m_Template.RecordFields)
            (f.Rich ? aRich : aPlain) << &f;
        for (qsizetype i = 0; i < aPlain.size(); i += cColumns) {
            double dHeight = 0;
            QStringList asValues;
            for (int c = 0; c < cColumns && i + c < aPlain.size(); ++c) {
                const ReportRecordField& f = *aPlain.at(i + c);
                asValues << FieldText(m_Data.Value(iRow, f.Field), f.Format, false);
                dHeight = qMax(dHeight, TextHeight(asValues.last(), Detail, dPairWidth - cdLabelWidth));
                dHeight = qMax(dHeight, TextHeight(f.Label, Label, cdLabelWidth - 8));
            }
            dHeight += 2 * cdRowPad;
            EnsureRoom(dHeight, false);
            for (int c = 0; c < asValues.size(); ++c) {
                const ReportRecordField& f = *aPlain.at(i + c);
                const double dX = c * (dPairWidth + dGap);
                AddText(QRectF(dX, m_Y + cdRowPad, cdLabelWidth - 8, dHeight), f.Label, Label,
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, ccMuted);
                AddText(QRectF(dX + cdLabelWidth, m_Y + cdRowPad, dPairWidth - cdLabelWidth, dHeight),
                        asValues.at(c), Detail, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
            }
            m_Y += dHeight;
            AddLine(0, m_Y, dW, ccShade.darker(105), 0.4);
        }
        for (const ReportRecordField* pField : aRich) {
            const double dLabel = TextHeight(pField->Label, Heading, dW);
            m_Y += 12;
            EnsureRoom(dLabel + 30, false);
            AddText(QRectF(0, m_Y, dW, dLabel), pField->Label, Heading, Qt::AlignLeft, ccAccent);
            m_Y += dLabel + 2;
            AddLine(0, m_Y, dW, ccRule, 0.5);
            m_Y += 6;
            const QVariant vValue = m_Data.Value(iRow, pField->Field);
            const QString sText = DisplayFormat::Format(vValue, pField->Format);
            if (PlainRichText(sText).trimmed().isEmpty()) {
                const double dNone = TextHeight(QStringLiteral("(none)"), Footer, dW);
                AddText(QRectF(0, m_Y, dW, dNone), QStringLiteral("(none)"), Footer, Qt::AlignLeft, ccMuted);
                m_Y += dNone;
            } else {
                RichBlock(sText);
            }
        }
    }
    return true;
}
