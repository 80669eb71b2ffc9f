#pragma once

#include "app/common/EditRequest.h"
#include "app/common/RefreshTarget.h"
#include "reports/ReportKinds.h"
#include "tasks/clsTask.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class DataGrid;
class LoadingCaption;
class RecordSet;
class clsDataProvider;
class clsDataService;
class clsPickList;
class clsProgConfig;
class frmTask;
class frmTasks;

// The controller of a list of tasks in a grid: the master list, one resource's list (both
// in a frmTasks of their own), or the task grid of a project or source window.
class clsTasks : public QObject, public RefreshTarget
{
    Q_OBJECT

public:
    clsTasks();
    ~clsTasks() override;

    void DeleteTask();
    void DisplayProjectTasks(const QString& sProjName);
    void DisplaySourceTasks(const QString& sSource);
    void FilterTaskStatus(const QString& sCriteria);
    void RefreshProvider();
    void LoadTaskGrid();
    void ModifyTask(EditRequest eRequest, long lProjID);
    void Refresh() override;
    void Show(const QString& sResource);
    // The configuration is not used; the grid is that of another window, or none.
    void Init(std::shared_ptr<clsDataService> oDataService, std::shared_ptr<clsProgConfig> oProgConfig,
              std::shared_ptr<clsPickList> oPickList, DataGrid* grdTasks);
    void SortTaskGrid(const QString& sCriteria);
    // The set the grid shows, with its filter and sort; null before the first load.
    RecordSet* TaskData() const;
    void TerminateTask();

    bool RefreshPending() const { return m_bRefreshPending; }
    // The list window while it is open, and the task editor while it is open.
    frmTasks* Window() const;
    frmTask* Editor() const { return mf_Task; }
    clsDataProvider* Provider() const { return mo_DataProvider.get(); }

Q_SIGNALS:
    void TaskUpdated();

private Q_SLOTS:
    void mf_Tasks_Modify(EditRequest eRequest);
    void mf_Tasks_Unloaded();
    void mf_Tasks_SortGrid(const QString& sCriteria);
    void mf_Tasks_Activate();
    void mf_Tasks_ResourceLoaded(const QString& sCriteria);
    void mf_Tasks_AssgnReport(long tRptSubType, tRptMode tRptMode, tExpType tExpType, const QString& sResource,
                              bool bTerminated);
    void mf_Tasks_MasterReport(tRptMode tRptMode, tRptType tRptType);
    void mf_Tasks_TerminateTask();
    void mf_Tasks_ExportTasks();
    void mf_Task_Save();
    void mf_Task_Report(long lRecID, tRptMode tRptMode, tExpType tExpType);
    void mo_DataProvider_DataUpdated();

private:
    // A new provider over a query of the catalogue, bound to the grid; the old one goes.
    // With sFilter it reads only the rows the filter can match.
    void BindProvider(long tRecSource, const QString& sCriteria, const QString& sFilter = QString());
    void BuildWindow(const QString& sResource);
    // Unbinds and deletes the list window, at once or once its own event has returned.
    void DropWindow(bool bLater);
    void ArchiveTerminated();
    bool HasCurrentRow() const;
    static QString ResourceFilter(const QString& sResource);
    void FilterByResource(const QString& sResource);
    // The other views hear of a change to this list's tasks: TaskUpdated, and the hub by key.
    void AnnounceTaskChange();
    // The list window tells in its caption how far the tasks still being read have come.
    void FollowLoading();

    std::shared_ptr<clsDataService> m_DataService;
    std::shared_ptr<clsPickList> m_PickList;
    clsTask m_Task;
    QPointer<DataGrid> m_Grid;
    std::unique_ptr<clsDataProvider> mo_DataProvider;
    QPointer<frmTasks> mf_Tasks;
    std::unique_ptr<LoadingCaption> m_Loading;
    frmTask* mf_Task = nullptr;
    QString m_ResourceKey;
    QString m_ProjectKey;
    QString m_SourceKey;
    bool m_bRefreshPending = false;
    bool m_bSettingUp = false;
};
