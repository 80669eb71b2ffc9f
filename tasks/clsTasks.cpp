/*
 * Runs a task list: it binds a provider's rows to a grid, either its own window's or one given to
 * Init, and handles editing, archiving, reports and export on them. Show builds the window once,
 * and the window's signals then lead to the handlers here. The provider is shared by the grid, the
 * editor and the reports, so the current row of its record set is the task that edits, deletions
 * and terminations act on. The resource, project and source keys remember what the list was opened
 * for and decide whom the hub tells of a change.
 */
#include "tasks/clsTasks.h"

#include "app/common/AppError.h"
#include "app/common/ListControl.h"
#include "app/common/MsgBox.h"
#include "app/common/ProgramClock.h"
#include "app/common/basMain.h"
#include "app/common/ProgramHub.h"
#include "calendar/CalendarExchange.h"
#include "data/DataGrid.h"
#include "data/JetSyntax.h"
#include "data/RecSource.h"
#include "data/RecordSet.h"
#include "data/clsDataProvider.h"
#include "data/clsDataService.h"
#include "data/clsPickList.h"
#include "reports/clsReports.h"
#include "tasks/LoadingCaption.h"
#include "tasks/frmTask.h"
#include "tasks/frmTasks.h"

#include <QComboBox>
#include <QDate>
#include <QScopedValueRollback>

clsTasks::clsTasks() = default;

clsTasks::~clsTasks()
{
    // The loading caption is ended while its window still exists, so that the caption is restored
    // and the hourglass released.
    m_Loading.reset();
    // Unbind before the provider goes, then take the window down with the controller.
    if (m_Grid)
        m_Grid->SetDataSource(nullptr, QString());
    delete mf_Tasks.data();
}

void clsTasks::Init(std::shared_ptr<clsDataService> oDataService, std::shared_ptr<clsProgConfig> oProgConfig,
                    std::shared_ptr<clsPickList> oPickList, DataGrid* grdTasks)
{
    Q_UNUSED(oProgConfig);
    m_DataService = std::move(oDataService);
    m_PickList = std::move(oPickList);
    m_Grid = grdTasks;
}

frmTasks* clsTasks::Window() const
{
    return mf_Tasks.data();
}

// The record set belongs to the provider, and BindProvider replaces that, so callers ask again
// instead of keeping the pointer.
RecordSet* clsTasks::TaskData() const
{
    return mo_DataProvider ? mo_DataProvider->PrimaryRecordSet() : nullptr;
}

void clsTasks::BindProvider(long tRecSource, const QString& sCriteria, const QString& sFilter)
{
    auto pProvider = std::make_unique<clsDataProvider>();
    // The new provider is set up before the old one is touched: if Init throws, the grid keeps its
    // present rows.
    pProvider->Init(*m_DataService, tRecSource, sCriteria, sFilter);
    connect(pProvider.get(), &clsDataProvider::DataUpdated, this, &clsTasks::mo_DataProvider_DataUpdated);
    // The grid moves to the new rows before the old provider goes.
    std::unique_ptr<clsDataProvider> pOld = std::exchange(mo_DataProvider, std::move(pProvider));
    if (m_Grid) {
        m_Grid->SetDataSource(mo_DataProvider.get(), mo_DataProvider->DataMemberName());
        m_Grid->Rebind();
    }
    mo_DataProvider->MoveFirst();
}

void clsTasks::LoadTaskGrid()
{
    BindProvider(rsProjectTasks, QString());
}

void clsTasks::DisplayProjectTasks(const QString& sProjName)
{
    // Remembered so that AnnounceTaskChange later reports changes in this list as project changes;
    // DisplaySourceTasks does the same with its source.
    m_ProjectKey = sProjName;
    BindProvider(rsProjectTasks, sProjName);
}

void clsTasks::DisplaySourceTasks(const QString& sSource)
{
    m_SourceKey = sSource;
    BindProvider(rsSourceTasks, sSource);
}

void clsTasks::FilterTaskStatus(const QString& sCriteria)
{
    if (mo_DataProvider)
        mo_DataProvider->Filter(sCriteria);
}

void clsTasks::SortTaskGrid(const QString& sCriteria)
{
    if (mo_DataProvider)
        mo_DataProvider->Sort(sCriteria);
}

void clsTasks::RefreshProvider()
{
    // An empty list re-reads too: what another desk added since must show.
    if (mo_DataProvider)
        mo_DataProvider->Reread();
}

void clsTasks::Refresh()
{
    // Nothing is read here. The flag is taken up in mf_Tasks_Activate, so several calls before the
    // next activation cost one reread.
    m_bRefreshPending = true;
}

void clsTasks::Show(const QString& sResource)
{
    // An open window is only brought forward.
    if (!mf_Tasks) {
        try {
            BuildWindow(sResource);
        } catch (const AppError&) {
            // A window without its rows is not kept: the next Show builds it again.
            DropWindow(false);
            throw;
        }
        FollowLoading();
    }
    mf_Tasks->BringForward();
}

void clsTasks::FollowLoading()
{
    // The previous caption object must go first: its suffix is then off the window before a new
    // one starts. Otherwise the new object would take the old count for part of the plain caption.
    m_Loading.reset();
    RecordSet* pSet = TaskData();
    if (mf_Tasks && pSet && pSet->IsLoading())
        m_Loading = std::make_unique<LoadingCaption>(*pSet, *mf_Tasks);
}

void clsTasks::BuildWindow(const QString& sResource)
{
    basMain::Hourglass oBusy;
    auto* pForm = new frmTasks;
    // Stored before anything reads data, so that after an AppError Show can find the half-built
    // window and drop it.
    mf_Tasks = pForm;
    connect(pForm, &frmTasks::Modify, this, &clsTasks::mf_Tasks_Modify);
    connect(pForm, &frmTasks::Unloaded, this, &clsTasks::mf_Tasks_Unloaded);
    connect(pForm, &frmTasks::SortGrid, this, &clsTasks::mf_Tasks_SortGrid);
    connect(pForm, &frmTasks::Activate, this, &clsTasks::mf_Tasks_Activate);
    connect(pForm, &frmTasks::ResourceLoaded, this, &clsTasks::mf_Tasks_ResourceLoaded);
    connect(pForm, &frmTasks::AssgnReport, this, &clsTasks::mf_Tasks_AssgnReport);
    connect(pForm, &frmTasks::MasterReport, this, &clsTasks::mf_Tasks_MasterReport);
    connect(pForm, &frmTasks::TerminateTask, this, &clsTasks::mf_Tasks_TerminateTask);
    connect(pForm, &frmTasks::ExportTasks, this, &clsTasks::mf_Tasks_ExportTasks);
    m_Grid = pForm->grdTasks();
    // One resource's list reads only that resource's tasks.
    if (sResource.isEmpty())
        LoadTaskGrid();
    else
        BindProvider(rsProjectTasks, QString(), ResourceFilter(sResource));
    {
        // The selections the window makes while it is set up would only read the tasks
        // again and end where the steps below leave them.
        const QScopedValueRollback oSettingUp(m_bSettingUp, true);
        m_PickList->LoadPickList(ListControl(pForm->cboResource()), plResources);
        // Also tells this controller's later steps whose list it is: the resource preselected for
        // a new task, the hub entry to remove on closing, and the tasks to archive.
        m_ResourceKey = sResource;
        pForm->Configure(sResource);
    }
    if (!sResource.isEmpty()) {
        // The window's own selection was ignored during the setup, so the filter is set here. The
        // rows are then ordered by status, and by completion date within a status.
        FilterByResource(sResource);
        mo_DataProvider->Sort(QStringLiteral("Status, Complete"));
    }
}

// Builds the criterion for both the first read and the later filter, so that the two choose the
// same rows.
QString clsTasks::ResourceFilter(const QString& sResource)
{
    return QStringLiteral("Assigned = ") + JetSyntax::QuoteText(sResource);
}

void clsTasks::FilterByResource(const QString& sResource)
{
    mo_DataProvider->Filter(ResourceFilter(sResource));
}

// The tests run from left to right: no provider or a closed set ends the check before the position
// is asked for. An empty set fails on its position.
bool clsTasks::HasCurrentRow() const
{
    const RecordSet* pSet = TaskData();
    return pSet && pSet->IsOpen() && !pSet->Eof() && !pSet->Bof();
}

void clsTasks::TerminateTask()
{
    if (!HasCurrentRow())
        return;
    // The completion date stays as it was.
    mo_DataProvider->PrimaryRecordSet()->SetValue(QStringLiteral("Status"), QStringLiteral("Terminated"));
    if (mo_DataProvider->UpdateOrReread())
        mo_DataProvider->Requery();
}

void clsTasks::DeleteTask()
{
    if (MsgBox::Show(tr("Confirm deletion of this task"), MsgBox::Icon::Question,
                     QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // Tested after the answer, right before the row is used, and not before the question.
    if (!HasCurrentRow())
        return;
    // Copied and deleted together, or neither; the data service tells why not.
    if (m_DataService->ArchiveTask(*mo_DataProvider))
        AnnounceTaskChange();
}

void clsTasks::ArchiveTerminated()
{
    if (MsgBox::Show(tr("Please confirm archiving of all terminated tasks."), MsgBox::Icon::Question,
                     QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes)
        m_DataService->ArchiveTasks(m_ResourceKey);
    // Whatever the answer, the list is read again and the other views hear of it.
    mo_DataProvider->Requery();
    // This sends the signal alone; the hub calls in AnnounceTaskChange are not made from here.
    Q_EMIT TaskUpdated();
}

// Opens the editor modally on a new task or on the current row, and returns when it closes. Saves
// and reports happen meanwhile through the two slots connected here, which is why mf_Task is set
// just for that time. The lists are filled first, since the selections below look for their
// entries in them.
void clsTasks::ModifyTask(EditRequest eRequest, long lProjID)
{
    // Editing needs a current row: none on an empty list or past its end.
    if (!mo_DataProvider || (eRequest == EditRequest::Edit && !HasCurrentRow()))
        return;
    auto* pEditor = new frmTask(m_Grid ? m_Grid->window() : nullptr);
    mf_Task = pEditor;
    connect(pEditor, &frmTask::Save, this, &clsTasks::mf_Task_Save);
    connect(pEditor, &frmTask::Report, this, &clsTasks::mf_Task_Report);
    m_Task.InitTaskForm(*pEditor, *m_PickList, *m_DataService);
    if (eRequest == EditRequest::Edit) {
        m_Task.LoadTaskForm(*pEditor, *mo_DataProvider);
        basMain::SelectComboItem(pEditor->cboProject(), qlonglong(lProjID));
    } else {
        pEditor->SetCreated(ProgramClock::Today());
        // A given project wins; with 0 the first project is chosen, if there is one. InitTaskForm
        // left the list without a selection, so one of these steps has to make it.
        if (lProjID != 0)
            basMain::SelectComboItem(pEditor->cboProject(), qlonglong(lProjID));
        else if (pEditor->cboProject()->count() > 0)
            pEditor->cboProject()->setCurrentIndex(0);
        if (!m_ResourceKey.isEmpty())
            basMain::SelectComboItem(pEditor->cboResource(), m_ResourceKey);
    }
    // SaveTask reads this mode back to choose between adding a row and changing one, and sets it
    // to 1 after a first save.
    pEditor->SetMode(long(eRequest));
    pEditor->exec();
    mf_Task = nullptr;
    delete pEditor;
}

void clsTasks::mf_Task_Save()
{
    if (mf_Task && mo_DataProvider)
        m_Task.SaveTask(*mo_DataProvider, *mf_Task, m_Grid);
}

void clsTasks::mf_Task_Report(long lRecID, tRptMode tRptMode, tExpType tExpType)
{
    if (!mo_DataProvider)
        return;
    // The ID filter is put on a clone, so the record set behind the grid keeps its own filter and
    // current row. If the task is not among the rows, no report is made.
    std::unique_ptr<RecordSet> pCopy = mo_DataProvider->PrimaryRecordSet()->Clone();
    pCopy->SetFilter(QStringLiteral("ID =") + QString::number(lRecID));
    if (pCopy->Eof())
        return;
    const QString sAssigned = pCopy->Value(QStringLiteral("Assigned")).toString();
    // For task 42 of project Bridge assigned to Ann this gives "Bridge Task Detail (42) for Ann".
    const QString sOutput = pCopy->Value(QStringLiteral("Project")).toString() + QStringLiteral(" Task Detail (")
                            + QString::number(lRecID) + QStringLiteral(") for ") + sAssigned;
    clsReports().DoReport(*pCopy, rtTask, tRptMode, sOutput, -1, tExpType, sAssigned);
}

void clsTasks::mo_DataProvider_DataUpdated()
{
    AnnounceTaskChange();
}

// Tells direct listeners first, then the hub. The three keys are tested independently, so a list
// with two of them set sends two updates, and one with none sends just the signal.
void clsTasks::AnnounceTaskChange()
{
    Q_EMIT TaskUpdated();
    ProgramHub* pHub = gApp();
    if (!pHub)
        return;
    if (!m_ResourceKey.isEmpty())
        pHub->UpdateProgram(UpdateType::ResourceTasksSaved);
    if (!m_ProjectKey.isEmpty())
        pHub->UpdateProgram(UpdateType::ProjectTasksSaved);
    if (!m_SourceKey.isEmpty())
        pHub->UpdateProgram(UpdateType::SourceTasksSaved);
}

void clsTasks::mf_Tasks_Modify(EditRequest eRequest)
{
    switch (eRequest) {
    // The 0 stands for no given project, so a new task starts on the first one in the list.
    case EditRequest::Add: ModifyTask(EditRequest::Add, 0); break;
    case EditRequest::Edit: ModifyTask(EditRequest::Edit, 0); break;
    case EditRequest::Delete: DeleteTask(); break;
    case EditRequest::Archive: ArchiveTerminated(); break;
    }
}

// Takes the window down but leaves the provider alone. bLater is for calls from the window's own
// signal, where deleting it at once would destroy an object still running its code; Show passes
// false because the failed window has to be gone before the error travels on.
void clsTasks::DropWindow(bool bLater)
{
    // The grid lets go of the rows before the window goes.
    m_Loading.reset();
    if (frmTasks* pForm = mf_Tasks) {
        // Cleared before the grid is unbound, so a call that comes back here meanwhile finds no
        // window to drop twice.
        mf_Tasks.clear();
        pForm->grdTasks()->SetDataSource(nullptr, QString());
        if (bLater)
            pForm->deleteLater();
        else
            delete pForm;
    }
    m_Grid.clear();
}

// A provider whose rows are all read outlives the window, so TaskData still answers; the next
// BuildWindow replaces it.
void clsTasks::mf_Tasks_Unloaded()
{
    DropWindow(true);
    // Rows still being read were only for the window: the next Show reads them anew.
    if (TaskData() && TaskData()->IsLoading())
        mo_DataProvider.reset();
    // The hub may release this controller here: nothing of it is touched afterwards.
    if (!m_ResourceKey.isEmpty())
        if (ProgramHub* pHub = gApp())
            pHub->RemoveTaskMember(m_ResourceKey);
}

void clsTasks::mf_Tasks_SortGrid(const QString& sCriteria)
{
    SortTaskGrid(sCriteria);
}

void clsTasks::mf_Tasks_Activate()
{
    if (!m_bRefreshPending || !mf_Tasks || !mo_DataProvider)
        return;
    m_bRefreshPending = false;
    // Ends the count in the caption before the caption is copied. Otherwise the copy would hold
    // the old suffix, and putting it back below would leave that in the window for good.
    m_Loading.reset();
    basMain::Hourglass oBusy;
    const QString sCaption = mf_Tasks->Caption();
    mf_Tasks->SetCaption(sCaption + tr(" (refreshing tasks...)"));
    mo_DataProvider->Reread();
    // The next editor offers the current resources, priorities and sources.
    auto pPickList = std::make_shared<clsPickList>();
    pPickList->Init(*m_DataService);
    // A new list object replaces the shared one, so other holders of the old list keep theirs
    // unchanged.
    m_PickList = std::move(pPickList);
    if (mf_Tasks)
        mf_Tasks->SetCaption(sCaption);
}

// Despite its name, sCriteria holds a bare resource name, which FilterByResource turns into a
// criterion. An empty one binds a new provider over the project tasks, which may load in steps, so
// the caption follows it again. An AppError is traced and goes no further.
void clsTasks::mf_Tasks_ResourceLoaded(const QString& sCriteria)
{
    if (m_bSettingUp)
        return;
    // A filter that cannot be applied leaves the grid as it was.
    try {
        if (sCriteria.isEmpty()) {
            LoadTaskGrid();
            FollowLoading();
        } else if (mo_DataProvider)
            FilterByResource(sCriteria);
    } catch (const AppError& e) {
        basMain::Trace(QStringLiteral("Resource filter not applied: ") + e.Description());
    }
}

void clsTasks::mf_Tasks_AssgnReport(long tRptSubType, tRptMode tRptMode, tExpType tExpType, const QString& sResource,
                                    bool bTerminated)
{
    // Subtype 0 lists by project, and other values list by date; bTerminated then picks the source
    // with or without closed tasks. Subtype 1 without terminated tasks for Ann reads
    // rsOpenDatedTasksOf and is named "Deliverables for Ann".
    const bool bProjects = tRptSubType == 0;
    const long tRecSource = bProjects ? (bTerminated ? rsTasksOf : rsOpenTasksOf)
                                      : (bTerminated ? rsDatedTasksOf : rsOpenDatedTasksOf);
    const QString sOutput = (bProjects ? QStringLiteral("Proj Asgn for ") : QStringLiteral("Deliverables for "))
                            + sResource;
    // The report reads through its own provider, so the grid's rows and filter are not involved.
    // The provider lives until DoReport returns.
    clsDataProvider oReportData;
    oReportData.Init(*m_DataService, tRecSource, sResource);
    clsReports().DoReport(*oReportData.PrimaryRecordSet(), rtAssignments, tRptMode, sOutput, tRptSubType, tExpType,
                          sResource);
}

void clsTasks::mf_Tasks_MasterReport(tRptMode tRptMode, tRptType tRptType)
{
    // Uses the list's own record set, not a clone or a fresh read as the other two reports do.
    if (mo_DataProvider)
        clsReports().DoReport(*mo_DataProvider->PrimaryRecordSet(), tRptType, tRptMode, QString(), -1, etNone,
                              QString());
}

void clsTasks::mf_Tasks_TerminateTask()
{
    TerminateTask();
}

void clsTasks::mf_Tasks_ExportTasks()
{
    const RecordSet* pSet = TaskData();
    if (!pSet || !pSet->IsOpen())
        return;
    // The rows as the grid shows them: through its filter, in its order.
    QList<long> vIDs;
    const int iID = pSet->FieldIndex(QStringLiteral("ID"));
    const int cRows = pSet->RecordCount();
    // Rows are fetched by number, which leaves the current row where it is. An open but empty list
    // still reaches ExportTasks, with no IDs.
    for (int i = 0; i < cRows; ++i)
        vIDs << long(pSet->ValueAt(i, iID).toLongLong());
    CalendarExchange(*m_DataService).ExportTasks(vIDs);
}
