#include "reports/frmRptViewer.h"

#include "app/MdiChild.h"
#include "app/basMain.h"
#include "app/mdiManager.h"
#include "reports/ReportLayout.h"
#include "reports/ReportRenderer.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolButton>
#include <QVBoxLayout>

frmRptViewer::frmRptViewer(QWidget* pParent)
    : QWidget(pParent), m_Printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("frmRptViewer"));
    setWindowTitle(QStringLiteral("Report Viewer"));
    setAccessibleName(QStringLiteral("Report Viewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 700);

    const auto Button = [this](const QString& sName, const QString& sText, const QString& sTip) {
        auto* p = new QToolButton(this);
        p->setObjectName(sName);
        p->setText(sText);
        p->setToolTip(sTip);
        p->setAccessibleName(sTip);
        p->setAutoRaise(true);
        return p;
    };
    cmdFirst = Button(QStringLiteral("cmdFirst"), QStringLiteral("|<"), QStringLiteral("First page"));
    cmdPrevious = Button(QStringLiteral("cmdPrevious"), QStringLiteral("<"), QStringLiteral("Previous page"));
    cmdNext = Button(QStringLiteral("cmdNext"), QStringLiteral(">"), QStringLiteral("Next page"));
    cmdLast = Button(QStringLiteral("cmdLast"), QStringLiteral(">|"), QStringLiteral("Last page"));
    lblPage = new QLabel(this);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    lblPage->setAccessibleName(QStringLiteral("Page number"));

    cryViewer = new QPrintPreviewWidget(m_Printer.get(), this);
    cryViewer->setObjectName(QStringLiteral("cryViewer"));
    cryViewer->setAccessibleName(QStringLiteral("Report pages"));
    cryViewer->setViewMode(QPrintPreviewWidget::SinglePageView);

    auto* pBar = new QHBoxLayout;
    pBar->setContentsMargins(4, 2, 4, 2);
    for (QWidget* p : {static_cast<QWidget*>(cmdFirst), static_cast<QWidget*>(cmdPrevious),
                       static_cast<QWidget*>(lblPage), static_cast<QWidget*>(cmdNext),
                       static_cast<QWidget*>(cmdLast)})
        pBar->addWidget(p);
    pBar->addStretch();
    // The viewer fills the window below its button row, whatever the window's size.
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->addLayout(pBar);
    pLayout->addWidget(cryViewer, 1);

    connect(cryViewer, &QPrintPreviewWidget::paintRequested, this, &frmRptViewer::cryViewer_PaintRequested);
    connect(cryViewer, &QPrintPreviewWidget::previewChanged, this, &frmRptViewer::cryViewer_PreviewChanged);
    connect(cmdFirst, &QToolButton::clicked, this, [this] { ShowPage(1); });
    connect(cmdPrevious, &QToolButton::clicked, this, [this] { ShowPage(CurrentPage() - 1); });
    connect(cmdNext, &QToolButton::clicked, this, [this] { ShowPage(CurrentPage() + 1); });
    connect(cmdLast, &QToolButton::clicked, this, [this] { ShowPage(PageCount()); });
    cryViewer_PreviewChanged();
}

frmRptViewer::~frmRptViewer() = default;

void frmRptViewer::SetReportSource(std::shared_ptr<const ReportLayout> pReport)
{
    m_Report = std::move(pReport);
    if (m_Report)
        m_Printer->setPageLayout(m_Report->Template().PageLayout);
}

void frmRptViewer::ViewReport()
{
    cryViewer->updatePreview();
}

void frmRptViewer::SetZoom(int iPercent)
{
    cryViewer->setZoomMode(QPrintPreviewWidget::CustomZoom);
    cryViewer->setZoomFactor(iPercent / 100.0);
}

int frmRptViewer::Zoom() const
{
    return qRound(cryViewer->zoomFactor() * 100.0);
}

int frmRptViewer::PageCount() const
{
    return cryViewer->pageCount();
}

int frmRptViewer::CurrentPage() const
{
    return cryViewer->currentPage();
}

void frmRptViewer::ShowPage(int iPage)
{
    if (PageCount() > 0)
        cryViewer->setCurrentPage(qBound(1, iPage, PageCount()));
    cryViewer_PreviewChanged();
}

void frmRptViewer::ShowWindow()
{
    mdiManager* pMain = MdiChild::OpenMainWindow();
    if (pMain && pMain->MdiArea()) {
        QMdiSubWindow* pChild = pMain->MdiArea()->addSubWindow(this);
        pChild->setAttribute(Qt::WA_DeleteOnClose);
        basMain::CenterForm(pChild);
        pChild->show();
    } else {
        basMain::CenterForm(this);
        show();
    }
}

void frmRptViewer::cryViewer_PaintRequested(QPrinter* pPrinter)
{
    if (!m_Report || m_Report->PageCount() == 0)
        return;
    QPainter oPainter(pPrinter);
    const ReportRenderer oRenderer(*m_Report);
    for (int i = 0; i < m_Report->PageCount(); ++i) {
        if (i > 0)
            pPrinter->newPage();
        oRenderer.DrawPage(oPainter, i);
    }
}

void frmRptViewer::cryViewer_PreviewChanged()
{
    const int cPages = PageCount();
    const int iPage = CurrentPage();
    lblPage->setText(cPages > 0 ? QStringLiteral("Page %1 of %2").arg(iPage).arg(cPages) : QString());
    cmdFirst->setEnabled(iPage > 1);
    cmdPrevious->setEnabled(iPage > 1);
    cmdNext->setEnabled(iPage < cPages);
    cmdLast->setEnabled(iPage < cPages);
}
