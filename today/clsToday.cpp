/*
 * Runs the agenda window: it opens one provider for the appointments and two for lists of open
 * tasks, binds each to a grid, and turns the signals of the window and its editors into filters,
 * edits, deletions, reports and calendar exchange. A provider's current row is shared by its grid,
 * the editors and the deletion prompts, so code that looks for a row beyond the filter has to see
 * that the filter is put back. Init must come before Show. Refresh and RefreshAppointments only
 * leave a mark, and the reading is done when the window is next activated.
 */
#include "today/clsToday.h"

#include "app/common/AppError.h"
#include "app/common/ListControl.h"
#include "app/common/MsgBox.h"
#include "app/common/ProgramClock.h"
#include "app/common/basMain.h"
#include "calendar/CalendarExchange.h"
#include "app/common/clsProgConfig.h"
#include "data/DataGrid.h"
#include "data/JetSyntax.h"
#include "data/NullValue.h"
#include "data/RecSource.h"
#include "data/RecordSet.h"
#include "data/clsDataProvider.h"
#include "data/clsDataService.h"
#include "data/clsPickList.h"
#include "reports/clsReports.h"
#include "tasks/frmTask.h"
#include "today/frmAppointment.h"
#include "today/frmDateRange.h"
#include "today/frmToday.h"

#include <QComboBox>
#include <QPushButton>

#include <utility>

namespace {

using AptMode = frmToday::AptMode;
using TaskGrid = frmToday::TaskGrid;

// Missing and null values both read as an empty string, fit for prompts and report names.
QString TextOf(const QVariant& vValue)
{
    return !vValue.isValid() || IsNull(vValue) ? QString() : vValue.toString();
}

// A day chosen relative to today or on the calendar: month/day/year whatever the locale, and
// with its century, since a two-digit year reads as 1930-2029 and would name another day.
QString DayLiteral(const QDate& dDate)
{
    // The fifth of March 2031 becomes #3/5/2031#. An invalid date gives ## and names no day.
    return dDate.isValid() ? QLatin1Char('#') + dDate.toString(QStringLiteral("M/d/yyyy")) + QLatin1Char('#')
                           : QStringLiteral("##");
}

}

clsToday::clsToday() = default;

clsToday::~clsToday()
{
    // Unbind before the providers go, then take the window down with the controller.
    if (mf_Today) {
        UnbindGrids();
        delete mf_Today.data();
    }
}

// Must run before Show: the providers and editors use the data service and the pick list without
// testing them. The configuration may be null, as its users test for it.
void clsToday::Init(std::shared_ptr<clsDataService> oDataService, std::shared_ptr<clsProgConfig> oProgConfig,
                    std::shared_ptr<clsPickList> oPickList)
{
    m_DataService = std::move(oDataService);
    m_ProgConfig = std::move(oProgConfig);
    m_PickList = std::move(oPickList);
    m_Task = std::make_unique<clsTask>();
}

// The window and its providers are built on the first call and again after the window was closed.
// An open window only comes forward, with its filters and current rows kept.
void clsToday::Show()
{
    if (!mf_Today)
        BuildAgenda();
    mf_Today->BringForward();
}

void clsToday::Refresh()
{
    // Several changes before the next activation cost one reading. Without a window the mark stays
    // until one is activated.
    m_bRefreshPending = true;
}

void clsToday::RefreshAppointments()
{
    m_bAptRefreshPending = true;
}

// Null before the first Show and again once the window has been unloaded.
frmToday* clsToday::Window() const
{
    return mf_Today.data();
}

// Set only while mf_Today_ModifyAppointment runs the editor; null otherwise.
frmAppointment* clsToday::AppointmentEditor() const
{
    return mf_Appt.data();
}

frmTask* clsToday::TaskEditor() const
{
    return mf_Task.data();
}

// A clock given here replaces the program's clock for the filters and new tasks. The window takes
// it when it is built, so set it before Show.
void clsToday::SetClock(Clock fnToday)
{
    m_fnToday = std::move(fnToday);
}

QDate clsToday::Today() const
{
    return m_fnToday ? m_fnToday() : ProgramClock::Today();
}

void clsToday::EditAppointment(long lID)
{
    Show();
    // FindRow leaves the provider on the wanted row, which is the one the edit opens. If it had to
    // clear the filter, mf_Today_ModifyAppointment sets the window's filter again when the editor
    // closes.
    if (mo_DPApts && FindRow(*mo_DPApts, lID))
        mf_Today_ModifyAppointment(EditRequest::Edit);
}

void clsToday::EditTask(long lID)
{
    Show();
    // The manager's list is searched first. A task in neither list, such as one no longer open,
    // opens nothing.
    for (const TaskGrid tType : {TaskGrid::Manager, TaskGrid::Assigned}) {
        const std::shared_ptr<clsDataProvider>& pProvider = TaskProvider(tType);
        if (!pProvider || !FindRow(*pProvider, lID))
            continue;
        mf_Today_ModifyTask(tType, EditRequest::Edit);
        // The window's filter again, when the row had to be looked for beyond it.
        const QString& sFilter = tType == TaskGrid::Manager ? m_sMngFilter : m_sAsgFilter;
        // pProvider refers to the member itself, so this looks at whatever provider the member
        // holds once the editor has closed.
        if (pProvider && pProvider->PrimaryRecordSet()->Filter() != sFilter)
            pProvider->Filter(sFilter);
        return;
    }
}

// Looks in three steps, the cheapest first: among the rows of the present filter, then without a
// filter, then after reading again, which finds a row another desk has just added. When a later
// step succeeds the filter stays cleared, as setting it could hide the row again, and the caller
// must put it back. When all fail it is restored here.
bool clsToday::FindRow(clsDataProvider& oProvider, long lID)
{
    const QString sFind = QStringLiteral("ID = ") + QString::number(lID);
    const auto fnFound = [&] {
        oProvider.FindRecord(sFind);
        // A search without a match leaves the set at its end, so Eof tells whether the row was
        // found.
        return !oProvider.PrimaryRecordSet()->Eof();
    };
    if (fnFound())
        return true;
    const QString sFilter = oProvider.PrimaryRecordSet()->Filter();
    oProvider.Filter(QString());
    if (fnFound())
        return true;
    oProvider.Reread();
    if (fnFound())
        return true;
    oProvider.Filter(sFilter);
    return false;
}

// ---- building ---------------------------------------------------------------------------

void clsToday::BuildAgenda()
{
    basMain::Hourglass oBusy;
    auto* pForm = new frmToday(m_fnToday);
    connect(pForm, &frmToday::Activate, this, &clsToday::mf_Today_Activate);
    connect(pForm, &frmToday::AptFiltered, this, &clsToday::mf_Today_AptFiltered);
    connect(pForm, &frmToday::FilterTasks, this, &clsToday::mf_Today_FilterTasks);
    connect(pForm, &frmToday::ModifyAppointment, this, &clsToday::mf_Today_ModifyAppointment);
    connect(pForm, &frmToday::ModifyTask, this, &clsToday::mf_Today_ModifyTask);
    connect(pForm, &frmToday::PopUpMenu, this, &clsToday::mf_Today_PopUpMenu);
    connect(pForm, &frmToday::Report, this, &clsToday::mf_Today_Report);
    connect(pForm, &frmToday::SortGrid, this, &clsToday::mf_Today_SortGrid);
    connect(pForm, &frmToday::Unloaded, this, &clsToday::mf_Today_Unloaded);
    connect(pForm, &frmToday::ExportAppointments, this, &clsToday::mf_Today_ExportAppointments);
    connect(pForm, &frmToday::ImportCalendar, this, &clsToday::mf_Today_ImportCalendar);
    mf_Today = pForm;
    // The closed window's providers may live on with the agent; their moves are not ours.
    for (const auto& pOld : {mo_DPApts, mo_DP_Mng_Tasks, mo_DP_Asg_Tasks})
        if (pOld)
            disconnect(pOld.get(), nullptr, this, nullptr);
    // The rows remembered belong to the former providers, and the deletion prompts must not name
    // them.
    m_Apt = {};
    m_MngTask = {};
    m_AsgTask = {};

    // The task lists read only the rows their first filter can match. The appointments are
    // read whole: the editor's save looks for its row among them, as read, wherever its date
    // has moved it, so that a change by another desk meanwhile is found.
    mo_DPApts = OpenProvider(rsAppointments, QString());
    // Connected before BindGrid, so that its move to the first row is heard and fills m_Apt.
    connect(mo_DPApts.get(), &clsDataProvider::MoveComplete, this, &clsToday::mo_DPApts_MoveComplete);
    BindGrid(mf_Today->grdAppointments(), *mo_DPApts);
    mf_Today_AptFiltered(AptMode::Today, 0);

    mo_DP_Mng_Tasks = OpenProvider(rsOpenTasks, TaskFilter(TaskGrid::Manager, 0));
    connect(mo_DP_Mng_Tasks.get(), &clsDataProvider::MoveComplete, this, &clsToday::mo_DP_Mng_Tasks_MoveComplete);
    connect(mo_DP_Mng_Tasks.get(), &clsDataProvider::DataUpdated, this, &clsToday::mo_DP_Tasks_DataUpdated);
    BindGrid(mf_Today->grdMngTasks(), *mo_DP_Mng_Tasks);
    // The provider was opened with this filter already; the call also records it in m_sMngFilter,
    // which EditTask compares with later.
    mf_Today_FilterTasks(TaskGrid::Manager, 0);

    mo_DP_Asg_Tasks = OpenProvider(rsOpenTasksByAssigned, TaskFilter(TaskGrid::Assigned, 0));
    connect(mo_DP_Asg_Tasks.get(), &clsDataProvider::MoveComplete, this, &clsToday::mo_DP_Asg_Tasks_MoveComplete);
    connect(mo_DP_Asg_Tasks.get(), &clsDataProvider::DataUpdated, this, &clsToday::mo_DP_Tasks_DataUpdated);
    BindGrid(mf_Today->grdAsgTasks(), *mo_DP_Asg_Tasks);
    mf_Today_FilterTasks(TaskGrid::Assigned, 0);
}

// The filter goes in with Init, so that a task list never starts by reading every open task.
// Shared ownership lets a provider outlive the window.
std::shared_ptr<clsDataProvider> clsToday::OpenProvider(long tdpRecSource, const QString& sFilter)
{
    auto pProvider = std::make_shared<clsDataProvider>();
    pProvider->Init(*m_DataService, tdpRecSource, QString(), sFilter);
    return pProvider;
}

// The grid gets a plain pointer and does not keep the provider alive, so UnbindGrids must run
// before the provider is let go. The move comes last, when the grid is bound.
void clsToday::BindGrid(DataGrid* grd, clsDataProvider& oProvider)
{
    grd->SetDataSource(&oProvider, oProvider.DataMemberName());
    grd->Rebind();
    oProvider.MoveFirst();
}

// Needs a window: mf_Today is not tested here, and both callers have done so.
void clsToday::UnbindGrids()
{
    for (DataGrid* grd : {mf_Today->grdAppointments(), mf_Today->grdMngTasks(), mf_Today->grdAsgTasks()})
        grd->SetDataSource(nullptr, QString());
}

// ---- the window's events ----------------------------------------------------------------

void clsToday::mf_Today_Unloaded()
{
    // The providers stay for the agent window; the next Show builds new ones.
    if (mf_Today) {
        UnbindGrids();
        // Deleted later because the window is still inside its own signal. The pointer is cleared
        // now, so that the next Show builds a new window instead of bringing this one forward.
        mf_Today->deleteLater();
        mf_Today.clear();
    }
}

void clsToday::mf_Today_Activate()
{
    if ((!m_bRefreshPending && !m_bAptRefreshPending) || !mf_Today)
        return;
    // Cleared first: the busy pointer lets pending events run, among them another activation.
    const bool bTasks = std::exchange(m_bRefreshPending, false);
    const bool bAppointments = std::exchange(m_bAptRefreshPending, false);
    basMain::Hourglass oBusy;
    // Tested again, since events run for the busy pointer may have closed the window.
    if (!mf_Today)
        return;
    const QString sCaption = mf_Today->Caption();
    // When both marks were set, the caption names the task lists only, though the appointments are
    // read as well.
    mf_Today->SetCaption(sCaption + (bTasks ? tr(" (refreshing task lists...)")
                                            : tr(" (refreshing appointments...)")));
    // Empty lists re-read too: what another desk added since must show.
    if (bAppointments)
        mo_DPApts->Reread();
    if (bTasks) {
        mo_DP_Mng_Tasks->Reread();
        mo_DP_Asg_Tasks->Reread();
        // The editors' choices come from the pick list, so it is renewed with the tasks. The new
        // one is put in place only after it is filled, and anyone sharing the old one keeps it.
        auto pPickList = std::make_shared<clsPickList>();
        pPickList->Init(*m_DataService);
        m_PickList = std::move(pPickList);
    }
    if (mf_Today)
        mf_Today->SetCaption(sCaption);
}

// Gives a null string for a mode it does not know, which the caller takes as leaving the present
// filter alone.
QString clsToday::AptFilter(AptMode tAptMode, long tAptCat) const
{
    QString sFilter;
    switch (tAptMode) {
    case AptMode::Today: sFilter = QStringLiteral("AptDate = ") + JetSyntax::FormatDateLiteral(Today()); break;
    case AptMode::AllDays: sFilter = QStringLiteral("AptDate > #01/01/2001#"); break;
    case AptMode::Week: sFilter = QStringLiteral("AptDate <= ") + DayLiteral(Today().addDays(7)); break;
    case AptMode::Selected:
        // Without a window there is no selected day, and the literal becomes ##.
        sFilter = QStringLiteral("AptDate = ") + DayLiteral(mf_Today ? mf_Today->SelectedDate() : QDate());
        break;
    default: return QString();
    }
    // Category 0 stands for all categories. Category 3 adds " And Category = 3" to the date
    // condition.
    if (tAptCat != 0)
        sFilter += QStringLiteral(" And Category = ") + QString::number(tAptCat);
    return sFilter;
}

void clsToday::mf_Today_AptFiltered(AptMode tAptMode, long tAptCat)
{
    const QString sFilter = AptFilter(tAptMode, tAptCat);
    if (sFilter.isNull())
        return;
    // Remembered so that mf_Today_ModifyAppointment can set it again after an edit.
    m_sAptFilter = sFilter;

    // Each step reports its own error and lets the next one run, so a filter that is refused does
    // not keep the list from being sorted.
    const auto fnStep = [](const auto& fnWork) {
        try {
            fnWork();
        } catch (const AppError& e) {
            MsgBox::Show(tr("Error in filtering appointments: ") + e.Description(), MsgBox::Icon::Error);
        }
    };
    // Cleared only when the new filter cannot be set: cleared in between, a list that reads
    // only the rows its filter can match would read every appointment.
    fnStep([this] { mo_DPApts->Filter(m_sAptFilter); });
    fnStep([this] {
        if (mo_DPApts->PrimaryRecordSet()->Filter() != m_sAptFilter)
            mo_DPApts->Filter(QString());
    });
    fnStep([this] { mo_DPApts->Sort(QStringLiteral("AptDate")); });
}

// Values 7 to 13 repeat the choices 0 to 6. 0 is due by today, 1 to 5 are due within that many
// days, overdue tasks included, and 6 sets no date limit. Value 10 for the assigned list thus
// becomes 3: Complete up to three days from today, and Assigned other than the manager. Any other
// value gives a null string, which mf_Today_FilterTasks ignores.
QString clsToday::TaskFilter(TaskGrid tType, long tValue) const
{
    const QString sManager = JetSyntax::QuoteText(m_ProgConfig ? m_ProgConfig->GetManager() : QString());
    // One name divides the tasks: the first list takes those assigned to the manager, the second
    // those assigned to someone else.
    const QString sAnd =
        tType == TaskGrid::Manager ? QStringLiteral(" And Assigned = ") : QStringLiteral(" And Assigned <> ");
    const auto fnDueBy = [&](int cDays) {
        const QDate dDue = Today().addDays(cDays);
        return QStringLiteral("Complete <= ") + (cDays == 0 ? JetSyntax::FormatDateLiteral(dDue) : DayLiteral(dDue))
               + sAnd + sManager;
    };
    if (tValue == 0 || tValue == 7)
        return fnDueBy(0);
    if (tValue >= 1 && tValue <= 5)
        return fnDueBy(int(tValue));
    if (tValue >= 8 && tValue <= 12)
        return fnDueBy(int(tValue) - 7);
    if (tValue == 6 || tValue == 13)
        return (tType == TaskGrid::Manager ? QStringLiteral("Assigned = ") : QStringLiteral("Assigned <> ")) + sManager;
    return QString();
}

void clsToday::mf_Today_FilterTasks(TaskGrid tType, long tValue)
{
    const QString sFilter = TaskFilter(tType, tValue);
    if (sFilter.isNull())
        return;
    // The filter is remembered for each list, because EditTask may have to put it back after
    // looking beyond it.
    if (tType == TaskGrid::Manager) {
        m_sMngFilter = sFilter;
        mo_DP_Mng_Tasks->Filter(m_sMngFilter);
    } else {
        m_sAsgFilter = sFilter;
        mo_DP_Asg_Tasks->Filter(m_sAsgFilter);
    }
}

// Works on the provider's current row, so a caller that wants a certain appointment must move
// there first, as EditAppointment does. The editor is modal, and its saves come in through
// mf_Appt_Save while exec runs.
void clsToday::mf_Today_ModifyAppointment(EditRequest tMode)
{
    if (!mf_Today || !mo_DPApts)
        return;
    RecordSet& oRS = *mo_DPApts->PrimaryRecordSet();
    if (tMode == EditRequest::Delete) {
        if (oRS.Eof())
            return;
        if (MsgBox::Show(tr("Confirm Appointment Deletion for ") + m_Apt.sText, MsgBox::Icon::Question,
                         QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes)
            mo_DPApts->DeleteOrReread(
                {tr("This appointment has been changed or deleted by another user. Nothing was deleted."),
                 tr("Error deleting this appointment: %1")});
        return;
    }
    if (tMode != EditRequest::Add && tMode != EditRequest::Edit)
        return;
    // Without a current row there is nothing to edit, so the request becomes a new appointment.
    if (oRS.RecordCount() == 0 || oRS.Eof())
        tMode = EditRequest::Add;

    auto pEditor = std::make_unique<frmAppointment>(mf_Today);
    // mf_Appt_Save and mf_Appt_Report reach the editor through this pointer, so it must be set
    // before exec.
    mf_Appt = pEditor.get();
    connect(pEditor.get(), &frmAppointment::Save, this, &clsToday::mf_Appt_Save);
    connect(pEditor.get(), &frmAppointment::Report, this, &clsToday::mf_Appt_Report);
    pEditor->SetMode(long(tMode));
    // The categories are loaded before SetCategory, which can only choose one that is in the box.
    m_PickList->LoadPickList(ListControl(pEditor->cboCategory()), plCategories);
    if (tMode == EditRequest::Edit) {
        pEditor->SetID(long(oRS.Value(QStringLiteral("ID")).toLongLong()));
        pEditor->SetAptDate(oRS.Value(QStringLiteral("AptDate")));
        pEditor->SetApt(oRS.Value(QStringLiteral("Appointment")));
        pEditor->SetAptTime(oRS.Value(QStringLiteral("AptTime")));
        pEditor->SetNotes(oRS.Value(QStringLiteral("Notes")));
        const QVariant vCategory = oRS.Value(QStringLiteral("Category"));
        // A row without a category sets none, rather than passing a null on as 0.
        if (vCategory.isValid() && !IsNull(vCategory))
            pEditor->SetCategory(short(vCategory.toInt()));
    } else {
        pEditor->SetAptDate(mf_Today->AddAptDate());
        pEditor->cmdAction(2)->setEnabled(false);
    }
    pEditor->exec();
    pEditor.reset();
    mf_Appt.clear();

    // The members are tested again because exec runs events, the window's closing among them.
    // Setting the filter takes out an appointment whose new date no longer fits and hides the rows
    // EditAppointment may have uncovered.
    if (mo_DPApts)
        mo_DPApts->Filter(m_sAptFilter);
    if (mf_Today)
        mf_Today->grdAppointments()->Rebind();
}

void clsToday::mf_Today_ModifyTask(TaskGrid tType, EditRequest tMode)
{
    if (!mf_Today)
        return;
    // The task editor's signals do not say which list the task came from; mf_Task_Save and
    // mf_Task_Report read it here.
    m_TaskOrigin = tType;
    const bool bManager = tType == TaskGrid::Manager;
    clsDataProvider& oProvider = *TaskProvider(tType);
    switch (tMode) {
    case EditRequest::Add:
        ShowTaskForm(tMode, oProvider, bManager);
        break;
    case EditRequest::Edit:
        // Unlike an appointment, a task edit without a current row opens nothing and is not turned
        // into a new task.
        if (!oProvider.PrimaryRecordSet()->Eof())
            ShowTaskForm(tMode, oProvider, bManager);
        break;
    case EditRequest::Delete: {
        if (oProvider.PrimaryRecordSet()->Eof())
            return;
        // The text remembered at the last move to a row, so the prompt names the task that would
        // be deleted.
        const QString& sDescription = bManager ? m_MngTask.sText : m_AsgTask.sText;
        if (MsgBox::Show(tr("Confirm deletion of task: ") + sDescription, MsgBox::Icon::Question,
                         QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes)
            return;
        // Copied and deleted together, or neither; the data service tells why not.
        if (m_DataService->ArchiveTask(oProvider))
            Q_EMIT TaskUpdated();
        break;
    }
    default:
        break;
    }
}

// Opens the modal editor for the provider's current row or for a new task. It returns when the
// editor closes, and saves made meanwhile go through mf_Task_Save.
void clsToday::ShowTaskForm(EditRequest tMode, clsDataProvider& oProvider, bool bManager)
{
    auto pEditor = std::make_unique<frmTask>(mf_Today);
    mf_Task = pEditor.get();
    connect(pEditor.get(), &frmTask::Save, this, &clsToday::mf_Task_Save);
    connect(pEditor.get(), &frmTask::Report, this, &clsToday::mf_Task_Report);
    // Comes first: loading a task and choosing the defaults below can only select what the boxes
    // already hold.
    m_Task->InitTaskForm(*pEditor, *m_PickList, *m_DataService);
    if (tMode == EditRequest::Edit) {
        m_Task->LoadTaskForm(*pEditor, oProvider);
    } else {
        pEditor->SetCreated(Today());
        ListControl oProjects(pEditor->cboProject());
        // With no projects there is no first entry to choose, and the box stays as it is.
        if (oProjects.Count() > 0)
            oProjects.SetCurrentIndex(0);
        // The manager's own task, or the first resource of authority 1.
        if (bManager)
            basMain::SelectComboItem(pEditor->cboResource(), m_ProgConfig ? m_ProgConfig->GetManager() : QString());
        else
            basMain::SelectComboItem(pEditor->cboResource(), 1);
    }
    pEditor->SetMode(long(tMode));
    pEditor->exec();
    pEditor.reset();
    // Cleared after the editor is gone, so that TaskEditor() tells null and a late signal finds
    // nothing to save.
    mf_Task.clear();
}

void clsToday::mf_Today_PopUpMenu(frmToday::PopMode ePopMode, TaskGrid eGridType)
{
    // Terminate is the one choice handled here. The manager's provider stands for both, as
    // BuildAgenda opens the two together.
    if (ePopMode != frmToday::PopMode::Terminate || !mo_DP_Mng_Tasks)
        return;
    clsDataProvider& oProvider = *TaskProvider(eGridType);
    RecordSet& oRS = *oProvider.PrimaryRecordSet();
    if (oRS.Eof())
        return;
    oRS.SetValue(QStringLiteral("Status"), QStringLiteral("Terminated"));
    // Read again only when the update went through: a terminated task is no longer open and leaves
    // the list.
    if (oProvider.UpdateOrReread())
        oProvider.Requery();
}

void clsToday::mf_Today_Report(tRptType tRptType)
{
    clsDataProvider* pProvider = nullptr;
    switch (tRptType) {
    case rtToday: pProvider = mo_DP_Mng_Tasks.get(); break;
    case rtTodayAssigned: pProvider = mo_DP_Asg_Tasks.get(); break;
    case rtAppointmentSummary: pProvider = mo_DPApts.get(); break;
    default: return;
    }
    if (!pProvider)
        return;
    // The report gets the provider's own record set, with the filter and order the list has now.
    // The editors' reports use a filtered clone instead, as they print one row.
    const RecordSet& oRS = *pProvider->PrimaryRecordSet();
    clsReports().DoReport(oRS, tRptType, rmPrint, QString(), -1, etNone, QString());
}

// Returns the member by reference, not a copy. A caller that keeps it across a dialog sees a
// provider replaced meanwhile, and it does not keep the old one alive.
const std::shared_ptr<clsDataProvider>& clsToday::TaskProvider(TaskGrid eGrid) const
{
    return eGrid == TaskGrid::Manager ? mo_DP_Mng_Tasks : mo_DP_Asg_Tasks;
}

void clsToday::mf_Today_SortGrid(TaskGrid eType, const QString& sCriteria)
{
    const std::shared_ptr<clsDataProvider>& pProvider = TaskProvider(eType);
    if (pProvider)
        pProvider->Sort(sCriteria);
}

// dFrom and dTo carry the proposed range in and the chosen one out. On Cancel they stay as they
// were and the answer is false.
bool clsToday::AskRange(const QString& sTitle, const QString& sPrompt, QDate& dFrom, QDate& dTo)
{
    frmDateRange oDialog(sTitle, sPrompt, mf_Today);
    oDialog.SetRange(dFrom, dTo);
    if (oDialog.exec() != QDialog::Accepted)
        return false;
    dFrom = oDialog.From();
    dTo = oDialog.To();
    return true;
}

void clsToday::mf_Today_ExportAppointments(frmToday::AptRange eRange)
{
    if (!mf_Today)
        return;
    const QDate dDay = mf_Today->CalendarDate();
    // A single day is both ends of its own range. Otherwise the range is the week of the
    // calendar's day, which for Chosen is only the proposal put to the user.
    auto [dFrom, dTo] = eRange == frmToday::AptRange::Day ? std::pair(dDay, dDay) : CalendarExchange::WeekOf(dDay);
    if (eRange == frmToday::AptRange::Chosen
        && !AskRange(tr("Export Range"), tr("Export the appointments of these days:"), dFrom,
                     dTo))
        return;
    CalendarExchange(*m_DataService).ExportAppointments(dFrom, dTo);
}

void clsToday::mf_Today_ImportCalendar()
{
    if (!mf_Today)
        return;
    // Handed to Import, which knows how many repeating appointments the file holds. The answer
    // comes back through the two dates, and false leaves the repeating ones out.
    const auto fnAskRange = [this](int cRepeating, QDate& dFrom, QDate& dTo) {
        return AskRange(tr("Repeating Appointments"),
                        tr("The file holds %1 repeating appointment(s). Bring in their occurrences on "
                                       "these days, or Cancel to leave them out:")
                            .arg(cRepeating),
                        dFrom, dTo);
    };
    if (!CalendarExchange(*m_DataService).Import(mf_Today->CalendarDate(), fnAskRange))
        return;
    // What came in shows at once, in the lists as they are filtered now.
    basMain::Hourglass oBusy;
    // The braced list copies the shared pointers, so each provider lasts through its reading even
    // if a member is replaced meanwhile.
    for (const auto& pProvider : {mo_DPApts, mo_DP_Mng_Tasks, mo_DP_Asg_Tasks})
        if (pProvider)
            pProvider->Reread();
    Q_EMIT TaskUpdated();
}

// ---- the editors' events ----------------------------------------------------------------

bool clsToday::WriteAppointment(RecordSet& oRS)
{
    // Copies the editor's values into the current row, or into the new one after AddNew. Nothing
    // is stored until the caller's Update, so on false the caller has only to cancel the edit.
    const QVariant vTime = mf_Appt->AptTime();
    const QVariant vCategory = mf_Appt->cboCategory()->currentData();
    try {
        oRS.SetValue(QStringLiteral("Appointment"), mf_Appt->Apt());
        oRS.SetValue(QStringLiteral("AptDate"), mf_Appt->AptDate());
        // An empty time is stored as null and not as empty text, so that the row reads back as
        // having no time; the reminders pass such a row over.
        oRS.SetValue(QStringLiteral("AptTime"), vTime.toString().isEmpty() ? NullValue() : vTime);
        oRS.SetValue(QStringLiteral("Notes"), mf_Appt->Notes());
        oRS.SetValue(QStringLiteral("Category"), vCategory.isValid() ? vCategory : NullValue());
    } catch (const AppError& e) {
        // A time that is no time, or an appointment that is gone: say so and save nothing.
        MsgBox::Show(e.Description());
        return false;
    }
    return true;
}

void clsToday::mf_Appt_Save()
{
    if (!mf_Appt || !mo_DPApts)
        return;
    basMain::Hourglass oBusy;
    clsDataProvider& oProvider = *mo_DPApts;
    RecordSet& oRS = *oProvider.PrimaryRecordSet();
    bool bSaved = false;
    // Mode 0 is a new appointment. The other branch finds the row by the editor's ID and does not
    // rely on the current row, which may have moved while the editor was open.
    if (mf_Appt->Mode() == 0) {
        oProvider.AddNew();
        if (WriteAppointment(oRS))
            oProvider.Update();
        // A record still being edited was not stored, whether a value or the update was refused.
        // Both branches read success from this.
        bSaved = !oProvider.EditingRecord();
        if (bSaved) {
            oProvider.MoveLast();
            // The editor keeps the ID, so that the next save, in mode 1 by then, finds this row
            // instead of adding another.
            mf_Appt->SetID(long(oRS.Value(QStringLiteral("ID")).toLongLong()));
        } else {
            oProvider.Cancel();
        }
    } else {
        // The editor's appointment may lie outside the filter now (its date changed): look
        // for it among all rows when it is not among those shown, so that no other row is
        // ever written. Only then are all rows read, which would take the row as stored now
        // and no longer as the editor read it.
        const QString sFilter = oRS.Filter();
        const QString sFind = QStringLiteral("ID = ") + QString::number(mf_Appt->ID());
        oProvider.FindRecord(sFind);
        const bool bOutside = oRS.Eof();
        if (bOutside) {
            oProvider.Filter(QString());
            oProvider.FindRecord(sFind);
        }
        // If the row is not among all rows either, there is none to write to; WriteAppointment
        // shows the error and returns false.
        const bool bWritten = WriteAppointment(oRS);
        if (bWritten)
            oProvider.Update();
        bSaved = bWritten && !oProvider.EditingRecord();
        // Ends the edit after a refused value as well as a refused update, before the filter and
        // the Requery below move the rows.
        if (oProvider.EditingRecord())
            oProvider.Cancel();
        if (bOutside)
            oProvider.Filter(sFilter);
    }
    // Tested again, as a message shown during the save lets the editor close. Mode 1 turns a new
    // appointment into an existing one for later saves.
    if (bSaved && mf_Appt) {
        mf_Appt->SetMode(1);
        mf_Appt->SaveSucceeded();
    }
    // Read again after a refused save too: the next one then starts from the row as stored.
    oProvider.Requery();
    if (mf_Today)
        mf_Today->grdAppointments()->Rebind();
}

void clsToday::mf_Appt_Report()
{
    if (!mf_Appt || !mo_DPApts)
        return;
    // A clone takes the one-row filter, so that the provider's own filter and current row, and the
    // grid on them, stay as they are.
    std::unique_ptr<RecordSet> pCopy = mo_DPApts->PrimaryRecordSet()->Clone();
    pCopy->SetFilter(QStringLiteral("ID = ") + QString::number(mf_Appt->ID()));
    clsReports().DoReport(*pCopy, rtAppointment, rmPrint, QString(), -1, etNone, QString());
    pCopy->Close();
}

void clsToday::mf_Task_Save()
{
    if (!mf_Task || !mf_Today)
        return;
    // The task is saved through the list it was opened from. The other list is then queried again,
    // since a change of Assigned can move a task from one to the other.
    if (m_TaskOrigin == TaskGrid::Assigned) {
        m_Task->SaveTask(*mo_DP_Asg_Tasks, *mf_Task, mf_Today->grdAsgTasks());
        mo_DP_Mng_Tasks->Requery();
    } else {
        m_Task->SaveTask(*mo_DP_Mng_Tasks, *mf_Task, mf_Today->grdMngTasks());
        mo_DP_Asg_Tasks->Requery();
    }
}

void clsToday::mf_Task_Report(long lRecID, tRptMode tRptMode, tExpType tExpType)
{
    const std::shared_ptr<clsDataProvider>& pProvider = TaskProvider(m_TaskOrigin);
    if (!pProvider)
        return;
    std::unique_ptr<RecordSet> pCopy = pProvider->PrimaryRecordSet()->Clone();
    pCopy->SetFilter(QStringLiteral("ID =") + QString::number(lRecID));
    // A task saved as terminated has left the open tasks: there is no row to report.
    if (pCopy->RecordCount() == 0)
        return;
    const QString sAssigned = TextOf(pCopy->Value(QStringLiteral("Assigned")));
    // The name tells one task's report from another: project Bridge, task 42, assigned to Survey
    // gives "Bridge Task Detail (42) for Survey".
    const QString sName = TextOf(pCopy->Value(QStringLiteral("Project"))) + QStringLiteral(" Task Detail (")
                          + QString::number(lRecID) + QStringLiteral(") for ") + sAssigned;
    clsReports().DoReport(*pCopy, rtTask, tRptMode, sName, -1, tExpType, sAssigned);
    pCopy->Close();
}

// ---- the providers' events --------------------------------------------------------------

void clsToday::mo_DPApts_MoveComplete(long lKey)
{
    // The key is taken even when it is 0, but the text changes only when there is a row to read.
    // The deletion prompt uses this text.
    m_Apt.lKey = lKey;
    const RecordSet& oRS = *mo_DPApts->PrimaryRecordSet();
    if (lKey != 0 && !oRS.Eof())
        m_Apt.sText = TextOf(oRS.Value(QStringLiteral("Appointment")));
}

void clsToday::mo_DP_Mng_Tasks_MoveComplete(long lKey)
{
    // Key 0 means there is no row to read, so the last task remembered stands.
    if (lKey == 0)
        return;
    m_MngTask = {lKey, TextOf(mo_DP_Mng_Tasks->PrimaryRecordSet()->Value(QStringLiteral("Description")))};
}

void clsToday::mo_DP_Asg_Tasks_MoveComplete(long lKey)
{
    if (lKey == 0)
        return;
    m_AsgTask = {lKey, TextOf(mo_DP_Asg_Tasks->PrimaryRecordSet()->Value(QStringLiteral("Description")))};
}

// Both task lists report here, so listeners to TaskUpdated hear of a change in either.
void clsToday::mo_DP_Tasks_DataUpdated()
{
    Q_EMIT TaskUpdated();
}
