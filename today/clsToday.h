#pragma once

#include "app/common/RefreshTarget.h"
#include "reports/ReportKinds.h"
#include "tasks/clsTask.h"
#include "today/frmToday.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class DataGrid;
class RecordSet;
class clsDataProvider;
class clsDataService;
class clsPickList;
class clsProgConfig;
class frmAppointment;
class frmTask;

// The daily agenda: the Today window, its appointment and task providers, the filters, the
// add, edit, delete and terminate requests, the two editors and the agenda's reports.
class clsToday : public QObject, public RefreshTarget
{
    Q_OBJECT

public:
    using Clock = std::function<QDate()>;

    clsToday();
    ~clsToday() override;

    void Init(std::shared_ptr<clsDataService> oDataService, std::shared_ptr<clsProgConfig> oProgConfig,
              std::shared_ptr<clsPickList> oPickList);
    void Show();
    void Refresh() override;
    // Marks the appointments stale as well (another desk changed them): they are re-read on
    // the next activation, with the task lists if those are stale too.
    void RefreshAppointments();

    // The appointments and the manager's open tasks, as the agent window reads them.
    std::shared_ptr<clsDataProvider> ApptDP() const { return mo_DPApts; }
    std::shared_ptr<clsDataProvider> MngTasks() const { return mo_DP_Mng_Tasks; }

    // The open window, or nothing once it has closed.
    frmToday* Window() const;
    // The editors while they are open.
    frmAppointment* AppointmentEditor() const;
    frmTask* TaskEditor() const;
    bool RefreshPending() const { return m_bRefreshPending; }
    bool AppointmentsRefreshPending() const { return m_bAptRefreshPending; }
    std::shared_ptr<clsDataProvider> AsgTasks() const { return mo_DP_Asg_Tasks; }

    // Opens the agenda and the editor on the appointment or the task with this ID (a
    // reminder's action); nothing when it is no longer there.
    void EditAppointment(long lID);
    void EditTask(long lID);

    // Today's date comes from here (the system clock unless replaced); set before Show.
    void SetClock(Clock fnToday);

Q_SIGNALS:
    void TaskUpdated();

private Q_SLOTS:
    void mf_Today_Activate();
    void mf_Today_AptFiltered(frmToday::AptMode tAptMode, long tAptCat);
    void mf_Today_FilterTasks(frmToday::TaskGrid tType, long tValue);
    void mf_Today_ModifyAppointment(EditRequest tMode);
    void mf_Today_ModifyTask(frmToday::TaskGrid tType, EditRequest tMode);
    void mf_Today_PopUpMenu(frmToday::PopMode ePopMode, frmToday::TaskGrid eGridType);
    void mf_Today_Report(tRptType tRptType);
    void mf_Today_SortGrid(frmToday::TaskGrid eType, const QString& sCriteria);
    void mf_Today_Unloaded();
    void mf_Today_ExportAppointments(frmToday::AptRange eRange);
    void mf_Today_ImportCalendar();
    void mf_Appt_Save();
    void mf_Appt_Report();
    void mf_Task_Save();
    void mf_Task_Report(long lRecID, tRptMode tRptMode, tExpType tExpType);
    void mo_DPApts_MoveComplete(long lKey);
    void mo_DP_Mng_Tasks_MoveComplete(long lKey);
    void mo_DP_Asg_Tasks_MoveComplete(long lKey);
    void mo_DP_Tasks_DataUpdated();

private:
    struct CurrentRow
    {
        long lKey = 0;
        QString sText;
    };

    void BuildAgenda();
    // Makes the row with this ID current, looking beyond the filter and then among the rows
    // as stored now (another desk may have added it); the filter stays as it was when the
    // row is not found.
    static bool FindRow(clsDataProvider& oProvider, long lID);
    std::shared_ptr<clsDataProvider> OpenProvider(long tdpRecSource, const QString& sFilter);
    // The filter texts of the window's choices; a null text for a choice there is not.
    QString AptFilter(frmToday::AptMode tAptMode, long tAptCat) const;
    QString TaskFilter(frmToday::TaskGrid tType, long tValue) const;
    const std::shared_ptr<clsDataProvider>& TaskProvider(frmToday::TaskGrid eGrid) const;
    static void BindGrid(DataGrid* grd, clsDataProvider& oProvider);
    void ShowTaskForm(EditRequest tMode, clsDataProvider& oProvider, bool bManager);
    bool WriteAppointment(RecordSet& oRS);
    void UnbindGrids();
    // The range dialog over the agenda, starting at dFrom-dTo; false when cancelled.
    bool AskRange(const QString& sTitle, const QString& sPrompt, QDate& dFrom, QDate& dTo);
    QDate Today() const;

    std::shared_ptr<clsDataService> m_DataService;
    std::shared_ptr<clsProgConfig> m_ProgConfig;
    std::shared_ptr<clsPickList> m_PickList;
    std::unique_ptr<clsTask> m_Task;

    QPointer<frmToday> mf_Today;
    QPointer<frmAppointment> mf_Appt;
    QPointer<frmTask> mf_Task;
    std::shared_ptr<clsDataProvider> mo_DPApts;
    std::shared_ptr<clsDataProvider> mo_DP_Mng_Tasks;
    std::shared_ptr<clsDataProvider> mo_DP_Asg_Tasks;

    CurrentRow m_Apt;
    CurrentRow m_MngTask;
    CurrentRow m_AsgTask;
    QString m_sMngFilter;
    QString m_sAsgFilter;
    QString m_sAptFilter;
    frmToday::TaskGrid m_TaskOrigin = frmToday::TaskGrid::Manager;
    bool m_bRefreshPending = false;
    bool m_bAptRefreshPending = false;

    Clock m_fnToday;
};
