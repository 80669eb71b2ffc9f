/*
 * Paints the pages of a laid-out report through QPainter, turning positions in points into device
 * pixels. Rendering a range of pages and showing a single one both go through DrawPage. It walks a
 * page's items, makes the shading and cells of a list row on the spot, and hands each piece to
 * DrawItem. The renderer holds only a reference to the layout, which must outlive it.
 */
#include "reports/ReportRenderer.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>

bool ReportRenderer::Render(QPagedPaintDevice* pDevice, const ReportLayout::Progress& fnProgress) const
{
    return Render(pDevice, 0, m_Layout.PageCount(), fnProgress);
}

// Progress gets the 0-based page index and the page count of the whole layout, not of the range.
// Cancelling ends the painter, but pages already drawn stay on the device.
bool ReportRenderer::Render(QPagedPaintDevice* pDevice, int iFirst, int iEnd,
                            const ReportLayout::Progress& fnProgress) const
{
    pDevice->setPageLayout(m_Layout.Template().PageLayout);
    QPainter oPainter;
    if (!oPainter.begin(pDevice))
        return false;
    const int cPages = m_Layout.PageCount();
    for (int i = iFirst; i < iEnd; ++i) {
        if (fnProgress && !fnProgress(i, cPages)) {
            oPainter.end();
            return false;
        }
        // Starting the painter has already opened the first page; a new page before it would leave
        // a blank sheet in front.
        if (i > iFirst)
            pDevice->newPage();
        DrawPage(oPainter, i);
    }
    return oPainter.end();
}

void ReportRenderer::DrawPage(QPainter& oPainter, int iPage) const
{
    // A page shown while the report is still being laid out cannot know the count yet.
    const QString sPages = m_Layout.Finished() ? QString::number(m_Layout.PageCount()) : QStringLiteral("\u2026");
    const QString sPage = QString::number(iPage + 1);
    oPainter.setRenderHint(QPainter::Antialiasing);
    for (const ReportItem& o : m_Layout.Pages().at(iPage).Items) {
        if (o.ItemKind != ReportItem::RowItem) {
            DrawItem(oPainter, o, sPage, sPages);
            continue;
        }
        // The shading goes down before the cells, or it would cover their text.
        if (o.Color.isValid()) {
            ReportItem oShade;
            oShade.ItemKind = ReportItem::FillItem;
            oShade.Rect = o.Rect;
            oShade.Color = o.Color;
            DrawItem(oPainter, oShade, sPage, sPages);
        }
        for (int i = 0; i < int(m_Layout.Template().Columns.size()); ++i)
            DrawItem(oPainter, m_Layout.Cell(o, i), sPage, sPages);
    }
}

void ReportRenderer::DrawItem(QPainter& oPainter, const ReportItem& o, const QString& sPage,
                              const QString& sPages) const
{
    // Pixels per point: at 600 dpi k is 8.33, so 72 points become 600 pixels.
    const double k = oPainter.device()->logicalDpiX() / 72.0;
    const auto Device = [k](const QRectF& r) { return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k); };
    switch (o.ItemKind) {
    case ReportItem::TextItem: {
        if (o.Text.isEmpty())
            break;
        QString sText = o.Text;
        if (o.PageTokens)
            sText.replace(QLatin1String("{Pages}"), sPages).replace(QLatin1String("{Page}"), sPage);
        oPainter.setFont(m_Layout.Font(o.FontRole));
        oPainter.setPen(o.Color);
        oPainter.drawText(Device(o.Rect), o.Flags, sText);
        break;
    }
    case ReportItem::LineItem: {
        QPen oPen(o.Color);
        oPen.setWidthF(o.PenWidth * k);
        oPainter.setPen(oPen);
        const QRectF r = Device(o.Rect);
        oPainter.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.top()));
        break;
    }
    case ReportItem::FillItem:
        oPainter.fillRect(Device(o.Rect), o.Color);
        break;
    case ReportItem::RichItem: {
        const QRectF r = Device(o.Rect);
        const double dScale = oPainter.device()->logicalDpiX() / ReportLayout::DocumentDpi;
        // The clip is in document units: k / dScale is 10 at every resolution, so a slice 100
        // points wide spans 1000 units.
        const QRectF oClip(0, o.DocumentTop, o.Rect.width() * k / dScale, o.Rect.height() * k / dScale);
        oPainter.save();
        oPainter.translate(r.topLeft());
        oPainter.scale(dScale, dScale);
        // Moves the slice's first line up to the top of the rectangle. The clip is set after this,
        // so that it is read in document coordinates and hides the neighbouring slices.
        oPainter.translate(0, -o.DocumentTop);
        oPainter.setClipRect(oClip);
        QAbstractTextDocumentLayout::PaintContext oContext;
        oContext.clip = oClip;
        oContext.palette.setColor(QPalette::Text, QColor(0x22, 0x22, 0x22));
        o.Document->documentLayout()->draw(&oPainter, oContext);
        oPainter.restore();
        break;
    }
    case ReportItem::RowItem:
        break;
    }
}
