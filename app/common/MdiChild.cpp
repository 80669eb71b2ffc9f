#include "app/common/MdiChild.h"

#include "app/common/Twips.h"
#include "app/common/basMain.h"
#include "app/common/MdiHost.h"

#include <QCloseEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>

MdiChild::MdiChild(const QString& sObjectName, const QString& sCaption)
{
    setObjectName(sObjectName);
    setWindowTitle(sCaption);
    setAccessibleName(sCaption);
}

MdiChild::~MdiChild()
{
    // Released by its controller: the main window's frame goes with it. A frame that is
    // itself being destroyed (and takes this window with it) has already let go.
    if (m_Frame)
        m_Frame->deleteLater();
}

void MdiChild::Place(int iWidthTwips, int iHeightTwips, Qt::WindowFlags eHints)
{
    const int iWidth = Twips::ToPixels(iWidthTwips, logicalDpiX());
    const int iHeight = Twips::ToPixels(iHeightTwips, logicalDpiY());
    if (MdiHost* pMain = MdiHost::OpenMainWindow()) {
        // Inside the main window nothing else keeps a laid-out window from being squeezed.
        if (layout())
            setMinimumSize(layout()->totalMinimumSize());
        m_Frame = pMain->MdiArea()->addSubWindow(this, Qt::SubWindow | eHints);
        // Sent before the frame destroys its children: past it the frame is no longer one.
        connect(m_Frame, &QObject::destroyed, this, [this] { m_Frame = nullptr; });
        m_Frame->setAccessibleName(windowTitle());
        m_Frame->setWindowIcon(pMain->HostWindow()->windowIcon());
        // Never beyond the area, unless the controls need more.
        const QSize oArea = pMain->MdiArea()->viewport()->size();
        m_Frame->resize(QSize(iWidth, iHeight).boundedTo(oArea).expandedTo(m_Frame->minimumSizeHint()));
        connect(pMain->MdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* pActive) {
            if (pActive && pActive == m_Frame)
                Q_EMIT Activate();
        });
    } else {
        setWindowFlags(Qt::Window | eHints);
        resize(iWidth, iHeight);
    }
    basMain::CenterForm(this);
}

QMdiSubWindow* MdiChild::Frame() const
{
    return m_Frame;
}

QSize MdiChild::OuterSize() const
{
    if (m_Frame)
        return m_Frame->size();
    return isWindow() ? frameGeometry().size() : size();
}

QString MdiChild::Caption() const
{
    return windowTitle();
}

void MdiChild::SetCaption(const QString& sCaption)
{
    // The main window's frame follows the title.
    setWindowTitle(sCaption);
    setAccessibleName(sCaption);
}

void MdiChild::BringForward()
{
    if (m_Frame) {
        m_Frame->showNormal();
        m_Frame->raise();
        if (QMdiArea* pArea = m_Frame->mdiArea())
            pArea->setActiveSubWindow(m_Frame);
        return;
    }
    showNormal();
    raise();
    activateWindow();
}

void MdiChild::closeEvent(QCloseEvent* pEvent)
{
    pEvent->accept();
    m_bClosed = true;
    Unload();
}

void MdiChild::changeEvent(QEvent* pEvent)
{
    // Inside the main window the area says which child is active.
    if (pEvent->type() == QEvent::ActivationChange && !m_Frame && isWindow() && isActiveWindow())
        Q_EMIT Activate();
    QWidget::changeEvent(pEvent);
}
