#include "reports/ReportPageView.h"

#include "reports/ReportLayout.h"
#include "reports/ReportRenderer.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

ReportPageView::ReportPageView(QWidget* pParent) : QScrollArea(pParent), m_Paper(new QLabel)
{
    setBackgroundRole(QPalette::Dark);
    setWidgetResizable(true);
    m_Paper->setObjectName(QStringLiteral("lblPaper"));
    m_Paper->setAccessibleName(tr("Report page"));
    m_Paper->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_Paper->setBackgroundRole(QPalette::Base);
    m_Paper->setAutoFillBackground(true);
    // The sheet lies on the desk with a margin around it, in the middle when there is room.
    auto* pDesk = new QWidget;
    auto* pLayout = new QVBoxLayout(pDesk);
    pLayout->setContentsMargins(12, 12, 12, 12);
    pLayout->addWidget(m_Paper, 0, Qt::AlignCenter);
    setWidget(pDesk);
}

ReportPageView::~ReportPageView() = default;

void ReportPageView::SetReport(const ReportLayout* pReport)
{
    m_Report = pReport;
    m_Page = 0;
    Clear();
}

void ReportPageView::ShowPage(int iPage)
{
    m_Page = iPage;
    Redraw();
}

void ReportPageView::SetZoom(double dFactor)
{
    m_Zoom = dFactor;
    Redraw();
}

void ReportPageView::Redraw()
{
    if (!m_Report || m_Page < 1 || m_Page > m_Report->PageCount()) {
        Clear();
        return;
    }
    m_Paper->setPixmap(QPixmap::fromImage(PagePicture()));
    m_Paper->adjustSize();
    m_DrawnPage = m_Page;
}

void ReportPageView::Clear()
{
    m_Paper->clear();
    m_Paper->adjustSize();
    m_DrawnPage = 0;
}

void ReportPageView::ShowTopLeft()
{
    // The desk takes the sheet's new size when its layout runs; scrolled before that, the
    // view would keep an offset into the page.
    if (QLayout* pLayout = widget()->layout())
        pLayout->activate();
    QCoreApplication::sendPostedEvents(widget(), QEvent::LayoutRequest);
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

// The whole sheet at the zoom: 1 is the paper's own size on this screen.
QImage ReportPageView::PagePicture() const
{
    const QPageLayout& oPage = m_Report->Template().PageLayout;
    const int iDpi = logicalDpiX();
    const double dPixelsPerPoint = iDpi / 72.0;
    const double dRatio = devicePixelRatioF();
    const QSizeF oSheet = oPage.fullRect(QPageLayout::Point).size() * dPixelsPerPoint * m_Zoom;
    QImage oPicture(int(std::ceil(oSheet.width() * dRatio)), int(std::ceil(oSheet.height() * dRatio)),
                    QImage::Format_RGB32);
    oPicture.setDevicePixelRatio(dRatio);
    // The renderer measures in the device's points, as on paper.
    oPicture.setDotsPerMeterX(int(std::lround(iDpi / 0.0254)));
    oPicture.setDotsPerMeterY(int(std::lround(iDpi / 0.0254)));
    oPicture.fill(Qt::white);
    QPainter oPainter(&oPicture);
    oPainter.scale(m_Zoom, m_Zoom);
    oPainter.translate(oPage.paintRect(QPageLayout::Point).topLeft() * dPixelsPerPoint);
    ReportRenderer(*m_Report).DrawPage(oPainter, m_Page - 1);
    return oPicture;
}
