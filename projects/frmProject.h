#pragma once

#include "app/common/MdiChild.h"
#include "app/common/PopupMenu.h"

#include <QVariant>

#include <memory>

class DataGrid;
class DateBox;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class clsDataService;
class clsPickList;
class clsProgConfig;
class clsTasks;
class StatusFilterRow;

// One project: its summary, and below it the project's tasks through a task list
// controller of its own. Its controller reads and writes the project row.
class frmProject : public MdiChild
{
    Q_OBJECT

public:
    frmProject();
    ~frmProject() override;

    void RefreshTasks();
    // Null for an empty box, else "mm/dd/yyyy"; writing Null leaves the box as it is.
    QVariant Complete() const;
    void SetComplete(const QVariant& vData);
    QString Description() const;
    void SetDescription(const QString& sData);
    long ID() const { return m_ID; }
    void SetID(long lData) { m_ID = lData; }
    void LoadTasks(std::shared_ptr<clsDataService> oData, std::shared_ptr<clsProgConfig> oProgConfig,
                   std::shared_ptr<clsPickList> oPickList);
    QString Manager() const { return m_Manager; }
    void SetManager(const QString& sData) { m_Manager = sData; }
    // 0 a new project, 1 an existing one; the caption follows.
    long Mode() const { return m_Mode; }
    void SetMode(long tData);
    QString ProjName() const;
    void SetProjName(const QString& sData);
    void SetTaskState(bool bState);
    // The controller's answer to Save when the project row was stored.
    void SaveSucceeded() { m_bSaved = true; }
    QVariant Start() const;
    void SetStart(const QVariant& vData);

    // The status criterion of the ticked boxes, in index order; empty when none is ticked.
    QString StatusCriterion() const;

    clsTasks* TaskList() const { return mo_Tasks.get(); }
    QGroupBox* fraProject() const { return m_fraProject; }
    QLineEdit* txtName() const { return m_txtName; }
    QLineEdit* txtDescription() const { return m_txtDescription; }
    QWidget* datStart() const;
    QWidget* datComplete() const;
    QPushButton* cmdAction() const { return m_cmdAction; }
    QGroupBox* fraTasks() const { return m_fraTasks; }
    QCheckBox* chkExclude(int iIndex) const;
    QPushButton* cmdRefresh() const { return m_cmdRefresh; }
    QPushButton* cmdReport() const { return m_cmdReport; }
    QPushButton* cmdTasks(int iIndex) const { return iIndex == 0 ? m_cmdTasks : nullptr; }
    DataGrid* grdTasks() const { return m_grdTasks; }
    PopupMenu* mnuPop() const { return m_mnuPop; }
    QAction* mnuTaskEdit(int iIndex) const { return m_mnuPop->Entry(iIndex); }

Q_SIGNALS:
    void Save();
    void ProjectTaskUpdate();
    void Unloaded();

protected:
    void Unload() override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private Q_SLOTS:
    void txtName_LostFocus();
    void cmdAction_Click();
    void cmdRefresh_Click();
    void cmdReport_Click();
    void cmdTasks_Click();
    void grdTasks_DblClick();
    void grdTasks_HeadClick(short iColIndex);
    void grdTasks_KeyDown(short iKeyCode, short iShift);
    void grdTasks_MouseDown(short iButton, short iShift, const QPoint& ptPosition);
    void mo_Tasks_TaskUpdated();

private:
    // False, after saying so, when the name box is empty.
    bool HasName() const;
    // Raises Save; true when the controller reported the project stored.
    bool RaiseSave();
    void BuildSummary();
    void BuildTasks();
    void ShowSortCaption();
    void ReleaseTaskList();
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

    QGroupBox* m_fraProject = nullptr;
    QLabel* m_lblStatic[6] = {};
    QLineEdit* m_txtName = nullptr;
    QLineEdit* m_txtDescription = nullptr;
    std::unique_ptr<DateBox> m_datStart;
    std::unique_ptr<DateBox> m_datComplete;
    QPushButton* m_cmdAction = nullptr;
    QGroupBox* m_fraTasks = nullptr;
    std::unique_ptr<StatusFilterRow> m_StatusFilter;
    QPushButton* m_cmdRefresh = nullptr;
    QPushButton* m_cmdReport = nullptr;
    QPushButton* m_cmdTasks = nullptr;
    DataGrid* m_grdTasks = nullptr;
    PopupMenu* m_mnuPop = nullptr;

    long m_ID = 0;
    QString m_Manager;
    long m_Mode = 0;
    bool m_bSaved = false;
    QString m_SortCaption = QStringLiteral("Status");
    std::shared_ptr<clsDataService> m_DataService;
    std::shared_ptr<clsProgConfig> m_ProgConfig;
    std::shared_ptr<clsPickList> m_PickList;
    std::unique_ptr<clsTasks> mo_Tasks;
};
