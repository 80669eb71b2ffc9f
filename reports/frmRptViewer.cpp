/*
 * Shows a report page by page in a window and goes on laying out a long one while the user reads.
 * The caller sets the source, then calls ViewReport, which shows the first page and starts a timer
 * if pages are still to come. Each timer run lays out pages for a short slice, updates the
 * progress box and the page controls, and starts the timer again until the layout is finished. The
 * viewer shares ownership of the layout, while the page view holds only a plain pointer to it.
 */
#include "reports/frmRptViewer.h"

#include "app/common/basMain.h"
#include "app/common/MdiHost.h"
#include "reports/ReportLayout.h"
#include "reports/ReportPageView.h"
#include "reports/frmRptProgress.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Work between two looks at the event loop: short enough for the window to answer.
constexpr int ciStepMs = 25;

}

frmRptViewer::frmRptViewer(QWidget* pParent) : QWidget(pParent)
{
    setObjectName(QStringLiteral("frmRptViewer"));
    setWindowTitle(tr("Report Viewer"));
    setAccessibleName(tr("Report Viewer"));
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
    cmdFirst = Button(QStringLiteral("cmdFirst"), QStringLiteral("|<"), tr("First page"));
    cmdPrevious = Button(QStringLiteral("cmdPrevious"), QStringLiteral("<"), tr("Previous page"));
    cmdNext = Button(QStringLiteral("cmdNext"), QStringLiteral(">"), tr("Next page"));
    cmdLast = Button(QStringLiteral("cmdLast"), QStringLiteral(">|"), tr("Last page"));
    lblPage = new QLabel(this);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    lblPage->setAccessibleName(tr("Page number"));

    cryViewer = new ReportPageView(this);
    cryViewer->setObjectName(QStringLiteral("cryViewer"));
    cryViewer->setAccessibleName(tr("Report pages"));
    timLayout = new QTimer(this);
    timLayout->setObjectName(QStringLiteral("timLayout"));
    // Single shot with no delay: the next slice is asked for only when the last one is done, and
    // waiting events get their turn in between.
    timLayout->setSingleShot(true);
    timLayout->setInterval(0);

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

    connect(timLayout, &QTimer::timeout, this, &frmRptViewer::timLayout_Timeout);
    connect(cmdFirst, &QToolButton::clicked, this, [this] { ShowPage(1); });
    connect(cmdPrevious, &QToolButton::clicked, this, [this] { ShowPage(CurrentPage() - 1); });
    connect(cmdNext, &QToolButton::clicked, this, [this] { ShowPage(CurrentPage() + 1); });
    connect(cmdLast, &QToolButton::clicked, this, [this] { ShowPage(PageCount()); });
    ShowPageState();
}

frmRptViewer::~frmRptViewer()
{
    // The order matters: the page view is a child widget and outlives this body, so it must let go
    // of the report before the layout is released. Trimming the heap comes last, once the blocks
    // are free.
    m_Progress.reset();
    cryViewer->SetReport(nullptr);
    m_Report.reset();
#ifdef __GLIBC__
    // A long report leaves its rows and pages in many small blocks that the heap would keep
    // for itself; give them back to the system now that they are free.
    malloc_trim(0);
#endif
}

void frmRptViewer::SetReportSource(std::shared_ptr<ReportLayout> pReport)
{
    m_Report = std::move(pReport);
    cryViewer->SetReport(m_Report.get());
}

// Needs the report set beforehand; without one there is nothing to lay out and the progress box is
// dropped at once. The box is kept only while layout goes on.
void frmRptViewer::ViewReport(std::unique_ptr<frmRptProgress> pProgress)
{
    m_Progress = std::move(pProgress);
    ShowPage(1);
    if (LayingOut())
        timLayout->start();
    else
        m_Progress.reset();
}

void frmRptViewer::SetZoom(int iPercent)
{
    cryViewer->SetZoom(iPercent / 100.0);
}

// Rounded, not cut: 0.29 * 100 comes out just below 29 in floating point and would otherwise read
// as 28.
int frmRptViewer::Zoom() const
{
    return qRound(cryViewer->Zoom() * 100.0);
}

// Counts completed pages only, so the number grows while layout goes on and "last page" means the
// last one ready so far.
int frmRptViewer::PageCount() const
{
    return m_Report ? m_Report->CompletePages() : 0;
}

int frmRptViewer::CurrentPage() const
{
    return cryViewer->Page();
}

void frmRptViewer::ShowPage(int iPage)
{
    // The button handlers rely on this clamping: page 0 becomes 1, and page 4 of 3 becomes 3. The
    // test for pages comes first because qBound needs a lower limit no greater than the upper one.
    if (PageCount() > 0)
        cryViewer->ShowPage(qBound(1, iPage, PageCount()));
    ShowPageState();
}

bool frmRptViewer::LayingOut() const
{
    return m_Report && !m_Report->Finished();
}

void frmRptViewer::ShowWindow()
{
    MdiHost* pMain = MdiHost::OpenMainWindow();
    if (pMain && pMain->MdiArea()) {
        QMdiSubWindow* pChild = pMain->MdiArea()->addSubWindow(this);
        // The frame is the window the user closes, so it needs the flag as well; deleting it
        // deletes this viewer, its child.
        pChild->setAttribute(Qt::WA_DeleteOnClose);
        basMain::CenterForm(pChild);
        pChild->show();
        // In front, with the focus inside: a focus left in the window the report came from
        // would bring that window back in front of the viewer.
        pChild->raise();
        pMain->MdiArea()->setActiveSubWindow(pChild);
    } else {
        basMain::CenterForm(this);
        show();
        raise();
        activateWindow();
    }
    cryViewer->setFocus(Qt::OtherFocusReason);
    cryViewer->ShowTopLeft();
}

void frmRptViewer::timLayout_Timeout()
{
    const QDeadlineTimer oStep(ciStepMs);
    // Lays out at least one page per run, so the report advances even when a single page takes
    // longer than the slice.
    do
        m_Report->LayOutPages(1);
    while (LayingOut() && !oStep.hasExpired());
    // Progress is measured in rows because the final page count is not known yet. Step may process
    // events, but the timer is not running at this point, so this method is not entered again from
    // there. After a cancel the early return keeps the timer from being started again.
    if (m_Progress && !m_Progress->Step(m_Report->RowsLaidOut(), m_Report->RowCount())) {
        m_Progress.reset();
        CloseWindow();
        return;
    }
    if (LayingOut()) {
        timLayout->start();
    } else {
        m_Progress.reset();
        // The page shown now knows the page count.
        cryViewer->Redraw();
    }
    // No page was complete when ViewReport ran, so the first one is shown as soon as it exists.
    if (CurrentPage() == 0)
        ShowPage(1);
    ShowPageState();
}

// Called after each layout slice as well as after each page change: on page 3 of 3 so far, Next is
// disabled, and it comes back once page 4 is complete.
void frmRptViewer::ShowPageState()
{
    const int cPages = PageCount();
    const int iPage = CurrentPage();
    QString sText;
    if (cPages > 0)
        sText = LayingOut() ? tr("Page %1 of %2 so far").arg(iPage).arg(cPages)
                            : tr("Page %1 of %2").arg(iPage).arg(cPages);
    lblPage->setText(sText);
    cmdFirst->setEnabled(iPage > 1);
    cmdPrevious->setEnabled(iPage > 1);
    cmdNext->setEnabled(iPage < cPages);
    cmdLast->setEnabled(iPage < cPages);
}

void frmRptViewer::CloseWindow()
{
    // Deletion on close is deferred to the event loop, so the timer is stopped first to keep
    // another slice from running in a closed window.
    timLayout->stop();
    if (auto* pFrame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        pFrame->close();
    else
        close();
}
