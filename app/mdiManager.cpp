/*
 * Builds the main window, with a button and list panel on either side of the area for child
 * windows, and turns what the user does there into signals. Buttons, double-clicks and Enter on a
 * list end in MenuClick, LoadProject, LoadTasks or LoadSource; the listeners do the work. Panel
 * widths follow the names in the lists until the user or SetPanelWidth fixes one, which
 * m_bPanelSet records. One event filter serves the lists, the area's viewport and the left panel,
 * and closeEvent decides whether the window may go.
 */
#include "app/mdiManager.h"

#include "app/common/Twips.h"
#include "app/common/basMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QIcon>
#include <QKeyEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The least width of a panel: 73 pixels at 96 dpi.
constexpr int kPanelTwips = 1100;

// A row's place in kButtons is the button's index, which cmdAction_Click casts to an Action, so
// the rows and that enum must keep the same order.
struct ActionButton
{
    const char* szCaption; // with its access key
    const char* szName;    // accessible name
    const char* szIcon;
};

// Captions and names are translated where the buttons are made.
constexpr ActionButton kButtons[mdiManager::ActionCount] = {
    {QT_TRANSLATE_NOOP("mdiManager", "&Today"), QT_TRANSLATE_NOOP("mdiManager", "Today"), ":/icons/today.svg"},
    {QT_TRANSLATE_NOOP("mdiManager", "&Projects"), QT_TRANSLATE_NOOP("mdiManager", "Projects"), ":/icons/projects.svg"},
    {QT_TRANSLATE_NOOP("mdiManager", "T&asks"), QT_TRANSLATE_NOOP("mdiManager", "Tasks"), ":/icons/tasks.svg"},
    {QT_TRANSLATE_NOOP("mdiManager", "A&rchive"), QT_TRANSLATE_NOOP("mdiManager", "Archive"), ":/icons/archive.svg"},
    {QT_TRANSLATE_NOOP("mdiManager", "A&gent"), QT_TRANSLATE_NOOP("mdiManager", "Agent"), ":/icons/agent.svg"},
    {QT_TRANSLATE_NOOP("mdiManager", "&Calendar"), QT_TRANSLATE_NOOP("mdiManager", "Calendar"), ":/icons/calendar.svg"},
    {QT_TRANSLATE_NOOP("mdiManager", "C&ontacts"), QT_TRANSLATE_NOOP("mdiManager", "Contacts"), ":/icons/contacts.svg"},
    {QT_TRANSLATE_NOOP("mdiManager", "&Sources"), QT_TRANSLATE_NOOP("mdiManager", "Sources"), ":/icons/sources.svg"},
};

// Windows that "Close Windows" closes: real windows, not menus or tooltips.
bool IsOpenWindow(const QWidget* pWidget)
{
    // topLevelWidgets also lists windows that exist but are hidden; those are left alone.
    if (!pWidget->isVisible())
        return false;
    const Qt::WindowType eType = pWidget->windowType();
    return eType == Qt::Window || eType == Qt::Dialog || eType == Qt::Tool;
}

}

mdiManager::mdiManager(QWidget* pParent) : QMainWindow(pParent)
{
    setObjectName(QStringLiteral("mdiManager"));
    setWindowTitle(tr("Planwright"));
    setAccessibleName(windowTitle());
    setWindowIcon(QIcon(QStringLiteral(":/icons/planwright.svg")));

    const int iDpiX = logicalDpiX();
    const int iDpiY = logicalDpiY();

    m_MdiArea = new QMdiArea(this);
    m_MdiArea->setObjectName(QStringLiteral("MdiArea"));
    m_MdiArea->setAccessibleName(tr("Windows"));
    // The area's background belongs to its viewport, so presses and resizes arrive there, not at
    // the area itself.
    m_MdiArea->viewport()->installEventFilter(this);

    m_picProjects = NewPanel(QStringLiteral("picProjects"), tr("Projects and tasks"));
    // The cast holds because NewPanel gives each panel a QVBoxLayout.
    auto* pLeft = static_cast<QVBoxLayout*>(m_picProjects->layout());
    pLeft->addWidget(NewButton(0, m_picProjects));
    pLeft->addWidget(NewButton(1, m_picProjects));
    m_lstProjects = NewList(QStringLiteral("lstProjects"), tr("Projects"), m_picProjects);
    // The lists share the height the buttons leave as 3 to 2: of 500 pixels the projects get 300
    // and the resources 200.
    pLeft->addWidget(m_lstProjects, 3);
    pLeft->addWidget(NewButton(2, m_picProjects));
    m_lstTask = NewList(QStringLiteral("lstTask"), tr("Resources"), m_picProjects);
    pLeft->addWidget(m_lstTask, 2);
    m_picProjects->installEventFilter(this);

    m_picSource = NewPanel(QStringLiteral("picSource"), tr("Sources and tools"));
    auto* pRight = static_cast<QVBoxLayout*>(m_picSource->layout());
    pRight->addWidget(NewButton(7, m_picSource));
    m_lstSources = NewList(QStringLiteral("lstSources"), tr("Sources"), m_picSource);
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

    // The panels sit on either side of the child windows' area, at the window's edges; the
    // user may drag them wider.
    m_splPanels = new QSplitter(Qt::Horizontal, this);
    m_splPanels->setObjectName(QStringLiteral("splPanels"));
    m_splPanels->setAccessibleName(tr("Planwright"));
    // Without this a panel could be dragged shut; now it stops at its minimum width.
    m_splPanels->setChildrenCollapsible(false);
    m_splPanels->addWidget(m_picProjects);
    m_splPanels->addWidget(m_MdiArea);
    m_splPanels->addWidget(m_picSource);
    // Only the middle part takes up the change when the window is resized.
    m_splPanels->setStretchFactor(1, 1);
    // Handle 0 of a QSplitter is always hidden; 1 and 2 are the edges the user can grip.
    for (int i : {1, 2})
        m_splPanels->handle(i)->setAccessibleName(i == 1 ? tr("Left panel edge")
                                                         : tr("Right panel edge"));
    connect(m_splPanels, &QSplitter::splitterMoved, this, &mdiManager::splPanels_Moved);
    setCentralWidget(m_splPanels);
    for (QListWidget* pList : {m_lstProjects, m_lstTask, m_lstSources}) {
        // The model is watched, so a fit follows whoever fills or empties the list.
        connect(pList->model(), &QAbstractItemModel::rowsInserted, this, &mdiManager::QueueFitPanels);
        connect(pList->model(), &QAbstractItemModel::rowsRemoved, this, &mdiManager::QueueFitPanels);
    }

    m_mnuPop = new PopupMenu(QStringLiteral("PopUp"), QStringLiteral("mnuPopUp"),
                             {tr("Cascade Windows"), tr("Close Windows")}, this);
    // Cascading is only announced, signal to signal; CascadeChildWindows does the arranging when
    // it is called.
    connect(m_mnuPop->Entry(0), &QAction::triggered, this, &mdiManager::CascadeWindows);
    connect(m_mnuPop->Entry(1), &QAction::triggered, this, &mdiManager::CloseWindows);

    // The size comes before the splitter's, which is worked out from width(): at 96 dpi the window
    // is 963 pixels wide and the parts 73, 817 and 73.
    resize(Twips::ToPixels(14445, iDpiX), Twips::ToPixels(11130, iDpiY));
    move(Twips::ToPixels(400, iDpiX), Twips::ToPixels(0, iDpiY));
    // The panels at their designed width; the area takes the rest.
    const int iPanel = m_picProjects->minimumWidth();
    m_splPanels->setSizes({iPanel, width() - 2 * iPanel, iPanel});
}

mdiManager::~mdiManager() = default;

QWidget* mdiManager::NewPanel(const QString& sName, const QString& sAccessibleName)
{
    auto* pPanel = new QWidget(this);
    pPanel->setObjectName(sName);
    pPanel->setAccessibleName(sAccessibleName);
    pPanel->setMinimumWidth(Twips::ToPixels(kPanelTwips, logicalDpiX()));
    pPanel->resize(pPanel->minimumWidth(), pPanel->height());
    QPalette oPalette = pPanel->palette();
    // Sets the colour for all states of the palette, so the panel looks the same while the window
    // is inactive.
    oPalette.setColor(QPalette::Window, palette().color(QPalette::Active, QPalette::Highlight));
    pPanel->setPalette(oPalette);
    // A plain child widget does not paint its own Window colour unless it is told to.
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
    pButton->setText(tr(oButton.szCaption));
    pButton->setAccessibleName(tr(oButton.szName));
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
    // A row's number changes as names are added, so the signals carry an entry's text and not its
    // row.
    pList->setSortingEnabled(true);
    // The panel grows to the longest name; a name longer still goes on over more lines.
    pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pList->setWordWrap(true);
    pList->setTextElideMode(Qt::ElideNone);
    pList->setResizeMode(QListView::Adjust);
    return pList;
}

QToolButton* mdiManager::cmdAction(int iIndex) const
{
    return iIndex >= 0 && iIndex < ActionCount ? m_cmdAction[iIndex] : nullptr;
}

QAction* mdiManager::mnuPopUp(int iIndex) const
{
    return m_mnuPop->Entry(iIndex);
}

void mdiManager::SetActionEnabled(int iIndex, bool bEnabled)
{
    if (QToolButton* pButton = cmdAction(iIndex))
        pButton->setEnabled(bEnabled);
}

int mdiManager::PanelWidth(int iPanel) const
{
    const QWidget* pPanel = Panel(iPanel);
    return pPanel ? Twips::FromPixels(pPanel->width(), logicalDpiX()) : 0;
}

void mdiManager::SetPanelWidth(int iPanel, int iWidthTwips)
{
    // Beyond this check iPanel is LeftPanel or RightPanel, which the index into m_bPanelSet and
    // ResizePanel rely on.
    if (!Panel(iPanel))
        return;
    // From now on FitPanels leaves this panel alone.
    m_bPanelSet[iPanel] = true;
    ResizePanel(iPanel, Twips::ToPixels(iWidthTwips, logicalDpiX()));
}

QWidget* mdiManager::Panel(int iPanel) const
{
    return iPanel == LeftPanel ? m_picProjects : iPanel == RightPanel ? m_picSource : nullptr;
}

// Takes the difference from the middle part, so the total stays the same: 73, 817, 73 with the
// left panel set to 120 becomes 120, 770, 73. A width below the panel's minimum is raised to it.
// The panel must exist.
void mdiManager::ResizePanel(int iPanel, int iWidth)
{
    QList<int> vSizes = m_splPanels->sizes();
    const int iIndex = iPanel == LeftPanel ? 0 : 2;
    const int iWider = std::max(iWidth, Panel(iPanel)->minimumWidth()) - vSizes.at(iIndex);
    vSizes[iIndex] += iWider;
    vSizes[1] -= iWider;
    m_splPanels->setSizes(vSizes);
}

void mdiManager::QueueFitPanels()
{
    // Once after a list is filled, not once for every name.
    if (m_bFitQueued)
        return;
    // Fifty names added in one go raise fifty signals but queue one fit, which runs when control
    // is back in the event loop.
    m_bFitQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        // Cleared before the fit, so a list that changes from here on queues a new one.
        m_bFitQueued = false;
        FitPanels();
    }, Qt::QueuedConnection);
}

void mdiManager::FitPanels()
{
    // As wide as the longest name needs, up to a fifth of the window each, unless the user
    // chose a width.
    const std::pair<int, QList<QListWidget*>> vPanels[] = {{LeftPanel, {m_lstProjects, m_lstTask}},
                                                           {RightPanel, {m_lstSources}}};
    for (const auto& [iPanel, vLists] : vPanels) {
        if (m_bPanelSet[iPanel])
            continue;
        // The left panel holds two lists and takes the wider need of the two.
        int iNeed = 0;
        for (QListWidget* pList : vLists)
            iNeed = std::max(iNeed, NameWidth(*pList));
        const QMargins oMargins = Panel(iPanel)->layout()->contentsMargins();
        // In a window 963 pixels wide the limit is 192: with margins of 4 a name of 140 gives 148,
        // one of 400 gives 192. ResizePanel raises a small result to the minimum.
        ResizePanel(iPanel, std::min(iNeed + oMargins.left() + oMargins.right(), width() / 5));
    }
}

int mdiManager::NameWidth(const QListWidget& oList)
{
    // The list's own measure of its entries, through the public base; its frame and the
    // scroll bar it may need.
    const int iNames = static_cast<const QAbstractItemView&>(oList).sizeHintForColumn(0);
    const int iBar = oList.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &oList);
    // Names 120 wide in a frame of 1 need 122, or 138 with a visible scroll bar of 16.
    return iNames + 2 * oList.frameWidth() + (oList.verticalScrollBar()->isVisible() ? iBar : 0);
}

void mdiManager::splPanels_Moved(int iPosition, int iIndex)
{
    Q_UNUSED(iPosition);
    // Handle 1 is the left panel's edge, handle 2 the right one's.
    const int iPanel = iIndex == 1 ? LeftPanel : RightPanel;
    // setSizes does not raise splitterMoved, so only a drag gets here and the program's own
    // fitting never counts as the user's choice.
    m_bPanelSet[iPanel] = true;
    // The width goes out in twips, the unit SetPanelWidth takes: at 96 dpi 73 pixels are sent as
    // 1095 and come back as 73.
    Q_EMIT PanelResized(short(iPanel), PanelWidth(iPanel));
}

void mdiManager::CascadeChildWindows()
{
    m_MdiArea->cascadeSubWindows();
}

void mdiManager::cmdAction_Click(int iIndex)
{
    Q_EMIT MenuClick(Action(iIndex));
}

void mdiManager::lstProjects_Click(QListWidgetItem* pItem)
{
    // A long name cut off by the narrow panel can be read in full.
    if (pItem)
        m_lstProjects->setToolTip(pItem->text());
}

void mdiManager::lstProjects_DblClick(QListWidgetItem* pItem)
{
    // OpenListEntry passes the current item, which is null when the list has none.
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

// Returns whether the key was used up. That is so for Enter on one of the three lists even when no
// entry is current, and then nothing opens.
bool mdiManager::OpenListEntry(QObject* pWatched, const QKeyEvent& oKey)
{
    const bool bEnter = oKey.key() == Qt::Key_Return || oKey.key() == Qt::Key_Enter;
    // The Enter key of the number pad carries KeypadModifier, so that one is ignored; Shift+Enter
    // and the like stay with the list.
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

void mdiManager::CloseWindows()
{
    // Collect first, then close: each window's own close handling may open or close others.
    QList<QPointer<QWidget>> vOpen;
    for (QMdiSubWindow* pChild : m_MdiArea->subWindowList())
        if (pChild->isVisible())
            vOpen << pChild;
    // The main window is a top-level widget too and must not close itself here.
    for (QWidget* pWindow : QApplication::topLevelWidgets())
        if (pWindow != this && IsOpenWindow(pWindow))
            vOpen << pWindow;
    // A window that an earlier close deleted has left a null QPointer and is passed over; one that
    // refuses to close does not stop the rest.
    for (const QPointer<QWidget>& pWindow : vOpen)
        if (pWindow)
            pWindow->close();
}

void mdiManager::RememberClientSize()
{
    // CenterForm places child windows by this size, in the viewport's coordinates.
    basMain::SetMainClientSize(m_MdiArea->viewport()->size());
}

bool mdiManager::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // Returning true keeps the key from the list, so the entry is not handled a second time.
    if (pEvent->type() == QEvent::KeyPress && OpenListEntry(pWatched, *static_cast<QKeyEvent*>(pEvent)))
        return true;
    const bool bArea = pWatched == m_MdiArea->viewport();
    const bool bLeftPanel = pWatched == m_picProjects;
    // The size is only noted; the event goes on to its normal handling below.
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
    // The position is relative to the watched widget, and childAt finds nothing there only on bare
    // background; a child window counts as a child of the viewport.
    if (pSurface->childAt(pMouse->position().toPoint()))
        return QMainWindow::eventFilter(pWatched, pEvent);

    if (eType == QEvent::MouseButtonPress && pMouse->button() == Qt::RightButton) {
        m_mnuPop->popup(pMouse->globalPosition().toPoint());
        return true;
    }
    // The left panel alone answers a double-click; on the area it gets the default handling.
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
    // closeAllSubWindows does not report a refusal, so a child that is still visible is taken as
    // one.
    for (QMdiSubWindow* pChild : m_MdiArea->subWindowList()) {
        if (pChild->isVisible()) {
            pEvent->ignore();
            return;
        }
    }
    // A spontaneous event comes from the window system, as with the title bar's close box; a call
    // of close() in the program is not spontaneous.
    const UnloadMode eUnloadMode = pEvent->spontaneous() ? UnloadFromControlMenu : UnloadFromCode;
    // The callback is optional, and true from it keeps the window open. It is asked once no child
    // window is left visible.
    if (m_QueryUnload && m_QueryUnload(eUnloadMode)) {
        pEvent->ignore();
        return;
    }
    // Sent only when nothing has objected, while the window still exists.
    Q_EMIT Unloaded(eUnloadMode);
    pEvent->accept();
}
