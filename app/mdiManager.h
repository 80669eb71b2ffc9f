#pragma once

#include "app/common/MdiHost.h"
#include "app/common/PopupMenu.h"

#include <QMainWindow>

#include <functional>

class QAction;
class QKeyEvent;
class QListWidget;
class QListWidgetItem;
class QMdiArea;
class QMenu;
class QSplitter;
class QToolButton;

// The main window: the child windows' area between two panels of buttons and lists. It only
// turns clicks into events for the hub; the hub fills the lists.
class mdiManager : public QMainWindow, public MdiHost
{
    Q_OBJECT

public:
    static constexpr int ActionCount = 8;

    // The side panels, as PanelResized and the panel widths name them.
    enum Panel : short { LeftPanel = 0, RightPanel = 1 };

    // The views the buttons open; each value is its button's index in the row.
    enum class Action : short { Today = 0, Projects = 1, Tasks = 2, Archive = 3, Agent = 4, Calendar = 5,
                                Contacts = 6, Sources = 7 };
    Q_ENUM(Action)

    // The reason codes of Unloaded.
    enum UnloadMode : short { UnloadFromControlMenu = 0, UnloadFromCode = 1 };

    // Asked before the window goes; true keeps it open. A veto needs its answer before the close
    // goes on, which only a call gives: a signal's handler may run later, or elsewhere.
    using QueryUnload = std::function<bool(UnloadMode eUnloadMode)>;

    explicit mdiManager(QWidget* pParent = nullptr);
    ~mdiManager() override;

    QMdiArea* MdiArea() const override { return m_MdiArea; }
    QWidget* HostWindow() override { return this; }
    QWidget* picProjects() const { return m_picProjects; }
    QWidget* picSource() const { return m_picSource; }
    QListWidget* lstProjects() const { return m_lstProjects; }
    QListWidget* lstTask() const { return m_lstTask; }
    QListWidget* lstSources() const { return m_lstSources; }
    QToolButton* cmdAction(int iIndex) const;
    QMenu* mnuPop() const { return m_mnuPop; }
    QAction* mnuPopUp(int iIndex) const;

    // Buttons of views that are not there stay visibly off.
    void SetActionEnabled(int iIndex, bool bEnabled);
    void CascadeChildWindows();
    // A side panel's width in twips. Once set, by the user or from here, it no longer
    // follows the length of the names.
    int PanelWidth(int iPanel) const;
    void SetPanelWidth(int iPanel, int iWidthTwips);
    QSplitter* splPanels() const { return m_splPanels; }
    void SetQueryUnload(QueryUnload fnQueryUnload) { m_QueryUnload = std::move(fnQueryUnload); }

Q_SIGNALS:
    void MenuClick(mdiManager::Action eAction);
    void Unloaded(mdiManager::UnloadMode eUnloadMode);
    void LoadProject(const QString& sProjName);
    void LoadTasks(const QString& sResource);
    void CascadeWindows();
    void LoadSource(const QString& sSource);
    // The user dragged a side panel's edge; the width in twips.
    void PanelResized(short iPanel, int lWidthTwips);

protected:
    void closeEvent(QCloseEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private Q_SLOTS:
    void cmdAction_Click(int iIndex);
    void lstProjects_Click(QListWidgetItem* pItem);
    void lstProjects_DblClick(QListWidgetItem* pItem);
    void lstTask_DblClick(QListWidgetItem* pItem);
    void lstSources_DblClick(QListWidgetItem* pItem);
    void splPanels_Moved(int iPosition, int iIndex);
    void QueueFitPanels();
    void FitPanels();

private:
    QWidget* NewPanel(const QString& sName, const QString& sAccessibleName);
    QToolButton* NewButton(int iIndex, QWidget* pPanel);
    QListWidget* NewList(const QString& sName, const QString& sAccessibleName, QWidget* pPanel);
    void CloseWindows();
    // Enter on one of the lists: its current entry, as a double-click gives it.
    bool OpenListEntry(QObject* pWatched, const QKeyEvent& oKey);
    void RememberClientSize();
    QWidget* Panel(int iPanel) const;
    void ResizePanel(int iPanel, int iWidth);
    static int NameWidth(const QListWidget& oList);

    QMdiArea* m_MdiArea = nullptr;
    QSplitter* m_splPanels = nullptr;
    bool m_bPanelSet[2] = {};
    bool m_bFitQueued = false;
    QWidget* m_picProjects = nullptr;
    QWidget* m_picSource = nullptr;
    QListWidget* m_lstProjects = nullptr;
    QListWidget* m_lstTask = nullptr;
    QListWidget* m_lstSources = nullptr;
    QToolButton* m_cmdAction[ActionCount] = {};
    PopupMenu* m_mnuPop = nullptr;
    QueryUnload m_QueryUnload;
};
