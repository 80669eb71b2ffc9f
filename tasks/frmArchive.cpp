#include "tasks/frmArchive.h"

#include "app/Twips.h"
#include "app/basMain.h"
#include "app/mdiManager.h"
#include "data/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QVBoxLayout>

namespace {

constexpr int kWidthTwips = 11445;
constexpr int kHeightTwips = 9750;

// Resizable with a maximise box but no minimise box.
constexpr Qt::WindowFlags kFrameHints = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                        | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;

mdiManager* OpenMainWindow()
{
    for (QWidget* pWindow : QApplication::topLevelWidgets())
        if (auto* pMain = qobject_cast<mdiManager*>(pWindow); pMain && pMain->isVisible())
            return pMain;
    return nullptr;
}

}

frmArchive::frmArchive(QWidget* pParent) : QWidget(pParent)
{
    setObjectName(QStringLiteral("frmArchive"));
    setWindowTitle(QStringLiteral("Archived Tasks"));
    setAccessibleName(windowTitle());

    m_grdArchive = new DataGrid(this);
    m_grdArchive->setObjectName(QStringLiteral("grdArchive"));
    m_grdArchive->setAccessibleName(QStringLiteral("Archived tasks"));
    const QString sDate = QStringLiteral("M/dd/yy");
    QList<GridColumn> vColumns;
    for (const char* szField : {"Project", "ID", "Assigned", "Description", "Scope", "Start", "Complete", "Status",
                                "Priority", "Source"}) {
        const QString sField = QString::fromLatin1(szField);
        const bool bDate = sField == QLatin1String("Start") || sField == QLatin1String("Complete");
        vColumns << GridColumn{sField, sField, bDate ? sDate : QString(), true};
    }
    m_grdArchive->SetColumns(vColumns);
    // The grid fills the window at its top left corner, whatever the window's size.
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_grdArchive);
    connect(m_grdArchive, &DataGrid::MouseDown, this, &frmArchive::grdArchive_MouseDown);

    m_mnuPop = new QMenu(QStringLiteral("PopUp"), this);
    m_mnuPop->setObjectName(QStringLiteral("mnuPop"));
    m_mnuPop->setAccessibleName(QStringLiteral("PopUp"));
    const char* const vItems[TaskMenuCount] = {"Unarchive Selected", "Delete Selected", "-",
                                               "Delete All",         "-",               "Cancel Menu"};
    for (int i = 0; i < TaskMenuCount; ++i) {
        const QString sItem = QString::fromLatin1(vItems[i]);
        QAction* pItem = sItem == QLatin1String("-") ? m_mnuPop->addSeparator() : m_mnuPop->addAction(sItem);
        pItem->setObjectName(QStringLiteral("mnuTask(%1)").arg(i));
        connect(pItem, &QAction::triggered, this, [this, i] { mnuTask_Click(i); });
        m_mnuTask[i] = pItem;
    }

    const int iWidth = Twips::ToPixels(kWidthTwips, logicalDpiX());
    const int iHeight = Twips::ToPixels(kHeightTwips, logicalDpiY());
    if (!pParent) {
        if (mdiManager* pMain = OpenMainWindow()) {
            m_Frame = pMain->MdiArea()->addSubWindow(this, Qt::SubWindow | kFrameHints);
            m_Frame->setAccessibleName(windowTitle());
            m_Frame->setWindowIcon(pMain->windowIcon());
            m_Frame->resize(iWidth, iHeight);
            connect(pMain->MdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* pActive) {
                if (pActive && pActive == m_Frame)
                    Q_EMIT Activate();
            });
        } else {
            setWindowFlags(Qt::Window | kFrameHints);
            resize(iWidth, iHeight);
        }
    }
    basMain::CenterForm(this);
}

frmArchive::~frmArchive()
{
    // Released by its controller: the main window's frame goes with it.
    if (m_Frame)
        m_Frame->deleteLater();
}

QMdiSubWindow* frmArchive::Frame() const
{
    return m_Frame;
}

QString frmArchive::Caption() const
{
    return windowTitle();
}

void frmArchive::SetCaption(const QString& sCaption)
{
    // The main window's frame follows the title.
    setWindowTitle(sCaption);
}

void frmArchive::BringForward()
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

QAction* frmArchive::mnuTask(int iIndex) const
{
    return iIndex >= 0 && iIndex < TaskMenuCount ? m_mnuTask[iIndex] : nullptr;
}

void frmArchive::closeEvent(QCloseEvent* pEvent)
{
    pEvent->accept();
    Q_EMIT Unloaded();
}

void frmArchive::changeEvent(QEvent* pEvent)
{
    // Inside the main window the area says which child is active.
    if (pEvent->type() == QEvent::ActivationChange && !m_Frame && isWindow() && isActiveWindow())
        Q_EMIT Activate();
    QWidget::changeEvent(pEvent);
}

void frmArchive::grdArchive_MouseDown(short iButton, short iShift, const QPoint& ptPosition)
{
    Q_UNUSED(iShift);
    if (iButton == 2)
        m_mnuPop->popup(m_grdArchive->mapToGlobal(ptPosition));
}

void frmArchive::mnuTask_Click(int iIndex)
{
    switch (iIndex) {
    case 0: Q_EMIT MenuAction(0); break;
    case 1: Q_EMIT MenuAction(1); break;
    case 3: Q_EMIT MenuAction(2); break;
    default:
        // "Cancel Menu" only closes the menu.
        m_mnuPop->hide();
        break;
    }
}
