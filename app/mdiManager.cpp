#include "app/mdiManager.h"

#include "app/Twips.h"
#include "app/basMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct ActionButton
{
    const char* szCaption; // with its access key
    const char* szName;    // accessible name
    const char* szIcon;
};

constexpr ActionButton kButtons[mdiManager::ActionCount] = {
    {"&Today", "Today", ":/icons/today.svg"},          {"&Projects", "Projects", ":/icons/projects.svg"},
    {"T&asks", "Tasks", ":/icons/tasks.svg"},          {"A&rchive", "Archive", ":/icons/archive.svg"},
    {"A&gent", "Agent", ":/icons/agent.svg"},          {"&Calendar", "Calendar", ":/icons/calendar.svg"},
    {"C&ontacts", "Contacts", ":/icons/contacts.svg"}, {"&Sources", "Sources", ":/icons/sources.svg"},
};

// Windows that "Close Windows" closes: real windows, not menus or tooltips.
bool IsOpenWindow(const QWidget* pWidget)
{
    if (!pWidget->isVisible())
        return false;
    const Qt::WindowType eType = pWidget->windowType();
    return eType == Qt::Window || eType == Qt::Dialog || eType == Qt::Tool;
}

}

mdiManager::mdiManager(QWidget* pParent) : QMainWindow(pParent)
{
    setObjectName(QStringLiteral("mdiManager"));
    setWindowTitle(QStringLiteral("Planwright"));
    setAccessibleName(windowTitle());
    setWindowIcon(QIcon(QStringLiteral(":/icons/planwright.svg")));

    const int iDpiX = logicalDpiX();
    const int iDpiY = logicalDpiY();

    m_MdiArea = new QMdiArea(this);
    m_MdiArea->setObjectName(QStringLiteral("MdiArea"));
    m_MdiArea->setAccessibleName(QStringLiteral("Windows"));
    m_MdiArea->viewport()->installEventFilter(this);

    m_picProjects = NewPanel(QStringLiteral("picProjects"), QStringLiteral("Projects and tasks"));
    auto* pLeft = static_cast<QVBoxLayout*>(m_picProjects->layout());
    pLeft->addWidget(NewButton(0, m_picProjects));
    pLeft->addWidget(NewButton(1, m_picProjects));
    m_lstProjects = NewList(QStringLiteral("lstProjects"), QStringLiteral("Projects"), m_picProjects);
    pLeft->addWidget(m_lstProjects, 3);
    pLeft->addWidget(NewButton(2, m_picProjects));
    m_lstTask = NewList(QStringLiteral("lstTask"), QStringLiteral("Resources"), m_picProjects);
    pLeft->addWidget(m_lstTask, 2);
    m_picProjects->installEventFilter(this);

    m_picSource = NewPanel(QStringLiteral("picSource"), QStringLiteral("Sources and tools"));
    auto* pRight = static_cast<QVBoxLayout*>(m_picSource->layout());
    pRight->addWidget(NewButton(7, m_picSource));
    m_lstSources = NewList(QStringLiteral("lstSources"), QStringLiteral("Sources"), m_picSource);
    pRight->addWidget(m_lstSources, 1);
    for (int i : {3, 4, 5, 6})
        pRight->addWidget(NewButton(i, m_picSource));

    connect(m_lstProjects, &QListWidget::itemClicked, this, &mdiManager::lstProjects_Click);
    connect(m_lstProjects, &QListWidget::itemDoubleClicked, this, &mdiManager::lstProjects_DblClick);
    connect(m_lstTask, &QListWidget::itemDoubleClicked, this, &mdiManager::lstTask_DblClick);
    connect(m_lstSources, &QListWidget::itemDoubleClicked, this, &mdiManager::lstSources_DblClick);
    // Enter on a list opens its entry, as a double-click does.
    for (QListWidget* pList : {m_lstProjects, m_lstTask, m_lstSources})
        pList->installEventFilter(this);

    // The panels sit on either side of the child windows' area, fixed to the window's edges.
    auto* pCentral = new QWidget(this);
    pCentral->setAccessibleName(QStringLiteral("Planwright"));
    auto* pRow = new QHBoxLayout(pCentral);
    pRow->setContentsMargins(0, 0, 0, 0);
    pRow->setSpacing(0);
    pRow->addWidget(m_picProjects);
    pRow->addWidget(m_MdiArea, 1);
    pRow->addWidget(m_picSource);
    setCentralWidget(pCentral);

    m_mnuPop = new QMenu(QStringLiteral("PopUp"), this);
    m_mnuPop->setObjectName(QStringLiteral("mnuPop"));
    m_mnuPop->setAccessibleName(QStringLiteral("PopUp"));
    const QString vItems[2] = {QStringLiteral("Cascade Windows"), QStringLiteral("Close Windows")};
    for (int i = 0; i < 2; ++i) {
        m_mnuPopUp[i] = m_mnuPop->addAction(vItems[i]);
        m_mnuPopUp[i]->setObjectName(QStringLiteral("mnuPopUp(%1)").arg(i));
        connect(m_mnuPopUp[i], &QAction::triggered, this, [this, i] { mnuPopUp_Click(i); });
    }

    resize(Twips::ToPixels(14445, iDpiX), Twips::ToPixels(11130, iDpiY));
    move(Twips::ToPixels(400, iDpiX), Twips::ToPixels(0, iDpiY));
}

mdiManager::~mdiManager() = default;

QWidget* mdiManager::NewPanel(const QString& sName, const QString& sAccessibleName)
{
    auto* pPanel = new QWidget(this);
    pPanel->setObjectName(sName);
    pPanel->setAccessibleName(sAccessibleName);
    pPanel->setFixedWidth(Twips::ToPixels(1100, logicalDpiX()));
    QPalette oPalette = pPanel->palette();
    oPalette.setColor(QPalette::Window, palette().color(QPalette::Active, QPalette::Highlight));
    pPanel->setPalette(oPalette);
    pPanel->setAutoFillBackground(true);
    auto* pLayout = new QVBoxLayout(pPanel);
    const int iMargin = Twips::ToPixels(60, logicalDpiX());
    pLayout->setContentsMargins(iMargin, iMargin, iMargin, iMargin);
    pLayout->setSpacing(iMargin);
    return pPanel;
}

QToolButton* mdiManager::NewButton(int iIndex, QWidget* pPanel)
{
    const ActionButton& oButton = kButtons[iIndex];
    auto* pButton = new QToolButton(pPanel);
    pButton->setObjectName(QStringLiteral("cmdAction(%1)").arg(iIndex));
    pButton->setText(QString::fromLatin1(oButton.szCaption));
    pButton->setAccessibleName(QString::fromLatin1(oButton.szName));
    pButton->setToolTip(pButton->accessibleName());
    pButton->setIcon(QIcon(QString::fromLatin1(oButton.szIcon)));
    const int iIcon = Twips::ToPixels(360, logicalDpiX());
    pButton->setIconSize(QSize(iIcon, iIcon));
    pButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    pButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    pButton->setFocusPolicy(Qt::StrongFocus);
    connect(pButton, &QToolButton::clicked, this, [this, iIndex] { cmdAction_Click(iIndex); });
    m_cmdAction[iIndex] = pButton;
    return pButton;
}

QListWidget* mdiManager::NewList(const QString& sName, const QString& sAccessibleName, QWidget* pPanel)
{
    auto* pList = new QListWidget(pPanel);
    pList->setObjectName(sName);
    pList->setAccessibleName(sAccessibleName);
    pList->setSortingEnabled(true);
    // Names too long for the narrow panel are cut off; the projects list shows them in full
    // in its tooltip.
    pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return pList;
}

QToolButton* mdiManager::cmdAction(int iIndex) const
{
    return iIndex >= 0 && iIndex < ActionCount ? m_cmdAction[iIndex] : nullptr;
}

QAction* mdiManager::mnuPopUp(int iIndex) const
{
    return iIndex >= 0 && iIndex < 2 ? m_mnuPopUp[iIndex] : nullptr;
}

void mdiManager::SetActionEnabled(int iIndex, bool bEnabled)
{
    if (QToolButton* pButton = cmdAction(iIndex))
        pButton->setEnabled(bEnabled);
}

void mdiManager::CascadeChildWindows()
{
    m_MdiArea->cascadeSubWindows();
}

void mdiManager::cmdAction_Click(int iIndex)
{
    Q_EMIT MenuClick(short(iIndex));
}

void mdiManager::lstProjects_Click(QListWidgetItem* pItem)
{
    // A long name cut off by the narrow panel can be read in full.
    if (pItem)
        m_lstProjects->setToolTip(pItem->text());
}

void mdiManager::lstProjects_DblClick(QListWidgetItem* pItem)
{
    if (pItem)
        Q_EMIT LoadProject(pItem->text());
}

void mdiManager::lstTask_DblClick(QListWidgetItem* pItem)
{
    if (pItem)
        Q_EMIT LoadTasks(pItem->text());
}

void mdiManager::lstSources_DblClick(QListWidgetItem* pItem)
{
    if (pItem)
        Q_EMIT LoadSource(pItem->text());
}

bool mdiManager::OpenListEntry(QObject* pWatched, const QKeyEvent& oKey)
{
    const bool bEnter = oKey.key() == Qt::Key_Return || oKey.key() == Qt::Key_Enter;
    if (!bEnter || (oKey.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (pWatched == m_lstProjects)
        lstProjects_DblClick(m_lstProjects->currentItem());
    else if (pWatched == m_lstTask)
        lstTask_DblClick(m_lstTask->currentItem());
    else if (pWatched == m_lstSources)
        lstSources_DblClick(m_lstSources->currentItem());
    else
        return false;
    return true;
}

void mdiManager::mnuPopUp_Click(int iIndex)
{
    if (iIndex == 0)
        Q_EMIT CascadeWindows();
    else if (iIndex == 1)
        CloseWindows();
}

void mdiManager::CloseWindows()
{
    // Collect first, then close: each window's own close handling may open or close others.
    QList<QPointer<QWidget>> vOpen;
    for (QMdiSubWindow* pChild : m_MdiArea->subWindowList())
        if (pChild->isVisible())
            vOpen << pChild;
    for (QWidget* pWindow : QApplication::topLevelWidgets())
        if (pWindow != this && IsOpenWindow(pWindow))
            vOpen << pWindow;
    for (const QPointer<QWidget>& pWindow : vOpen)
        if (pWindow)
            pWindow->close();
}

void mdiManager::RememberClientSize()
{
    basMain::SetMainClientSize(m_MdiArea->viewport()->size());
}

bool mdiManager::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::KeyPress && OpenListEntry(pWatched, *static_cast<QKeyEvent*>(pEvent)))
        return true;
    const bool bArea = pWatched == m_MdiArea->viewport();
    const bool bLeftPanel = pWatched == m_picProjects;
    if (bArea && pEvent->type() == QEvent::Resize)
        RememberClientSize();
    if (!bArea && !bLeftPanel)
        return QMainWindow::eventFilter(pWatched, pEvent);

    const auto eType = pEvent->type();
    if (eType != QEvent::MouseButtonPress && eType != QEvent::MouseButtonDblClick)
        return QMainWindow::eventFilter(pWatched, pEvent);
    auto* pMouse = static_cast<QMouseEvent*>(pEvent);
    // Presses that a child let through (a button ignores the right button) are not on the
    // background.
    auto* pSurface = static_cast<QWidget*>(pWatched);
    if (pSurface->childAt(pMouse->position().toPoint()))
        return QMainWindow::eventFilter(pWatched, pEvent);

    if (eType == QEvent::MouseButtonPress && pMouse->button() == Qt::RightButton) {
        m_mnuPop->popup(pMouse->globalPosition().toPoint());
        return true;
    }
    if (bLeftPanel && eType == QEvent::MouseButtonDblClick && pMouse->button() == Qt::LeftButton) {
        Q_EMIT CascadeWindows();
        return true;
    }
    return QMainWindow::eventFilter(pWatched, pEvent);
}

void mdiManager::closeEvent(QCloseEvent* pEvent)
{
    // The child windows close first, each through its own close handling; one that stays
    // open keeps the main window open too.
    m_MdiArea->closeAllSubWindows();
    for (QMdiSubWindow* pChild : m_MdiArea->subWindowList()) {
        if (pChild->isVisible()) {
            pEvent->ignore();
            return;
        }
    }
    short iCancel = 0;
    Q_EMIT Unloaded(iCancel, pEvent->spontaneous() ? UnloadFromControlMenu : UnloadFromCode);
    if (iCancel)
        pEvent->ignore();
    else
        pEvent->accept();
}
