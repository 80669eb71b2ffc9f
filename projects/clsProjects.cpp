/*
 * Runs a project list window and a project form over one data provider that both share. Init must
 * come first, since it builds that provider. The windows report what the user does through
 * signals, and the slots here move the provider to the right row and copy fields between it and
 * the form. Refresh requests only set a flag; the reading waits until the window concerned is
 * activated. Windows are held in guarded pointers and tested again after calls that could close
 * them.
 */
#include "projects/clsProjects.h"

#include "app/common/AppError.h"
#include "app/common/MsgBox.h"
#include "app/common/basMain.h"
#include "app/common/ProgramHub.h"
#include "data/DataGrid.h"
#include "data/JetSyntax.h"
#include "data/NullValue.h"
#include "data/RecSource.h"
#include "data/RecordSet.h"
#include "data/clsDataProvider.h"
#include "data/clsDataService.h"
#include "projects/frmProject.h"
#include "projects/frmProjects.h"
#include "reports/clsReports.h"

#include <QApplication>

#include <QLineEdit>

#include <functional>

namespace {

// An invalid variant and a database null both become an empty string, so column values can go
// straight to a text setter.
QString TextOf(const QVariant& vValue)
{
    return !vValue.isValid() || IsNull(vValue) ? QString() : vValue.toString();
}

// Meant for the destructor, where an escaping exception would end the program. Only AppError is
// caught and traced; other exception types pass through.
void IgnoringErrors(const std::function<void()>& fnStep)
{
    try {
        fnStep();
    } catch (const AppError& e) {
        basMain::Trace(QStringLiteral("Err in clsProjects: ") + e.Description());
    }
}

}

clsProjects::clsProjects() = default;

clsProjects::~clsProjects()
{
    // A project window that is still open stays open.
    IgnoringErrors([this] {
        if (frmProjects* pForm = mf_Projects) {
            // Cleared before the delete, so that an Unloaded signal raised meanwhile finds no
            // window and is ignored. The grid is detached next, while the provider it reads from
            // still exists.
            mf_Projects.clear();
            pForm->grdProjects()->SetDataSource(nullptr, QString());
            delete pForm;
        }
    });
    // The window outlives this object, so its signals are cut before the members they would use
    // are released.
    if (mf_Project)
        disconnect(mf_Project, nullptr, this, nullptr);
    m_DataService.reset();
    mo_DataProvider.reset();
    m_PickList.reset();
    m_ProgConfig.reset();
}

void clsProjects::Init(std::shared_ptr<clsDataService> oDataService, std::shared_ptr<clsProgConfig> oProgConfig,
                       std::shared_ptr<clsPickList> oPickList, const QString& sManager, const QString& sProjName)
{
    m_DataService = std::move(oDataService);
    m_ProgConfig = std::move(oProgConfig);
    m_PickList = std::move(oPickList);
    m_Manager = sManager;
    // Both slots are connected before Init and Sort run. A MoveComplete raised by either arrives
    // while mo_DataProvider is not yet set to the new provider, which HasCurrentRow allows for by
    // testing the pointer.
    auto pProvider = std::make_unique<clsDataProvider>();
    connect(pProvider.get(), &clsDataProvider::MoveComplete, this, &clsProjects::mo_DataProvider_MoveComplete);
    connect(pProvider.get(), &clsDataProvider::DataUpdated, this, &clsProjects::mo_DataProvider_DataUpdated);
    pProvider->Init(*m_DataService, rsProjects, sProjName);
    // The query orders by character code; the register reads in the user's collation.
    pProvider->Sort(QStringLiteral("Name, Start"));
    // Handed over only after Init and Sort have returned. If either throws, the new provider is
    // destroyed and the member keeps what it had.
    mo_DataProvider = std::move(pProvider);
}

frmProjects* clsProjects::ListWindow() const
{
    return mf_Projects.data();
}

frmProject* clsProjects::ProjectWindow() const
{
    return mf_Project.data();
}

// Nothing is read here. mf_Project_Activate acts on the flag, so several calls before the next
// activation cost one refresh.
void clsProjects::Refresh()
{
    m_bTasksRefreshPending = true;
}

void clsProjects::RefreshProjects()
{
    m_bListRefreshPending = true;
}

// False before Init, for a closed set and beyond either end of the rows. It is the test to make
// before reading a field of the current row.
bool clsProjects::HasCurrentRow() const
{
    const RecordSet* pSet = mo_DataProvider ? mo_DataProvider->PrimaryRecordSet() : nullptr;
    return pSet && pSet->IsOpen() && !pSet->Eof() && !pSet->Bof();
}

// ---- the projects list ------------------------------------------------------------------

void clsProjects::Show()
{
    if (!mf_Projects) {
        basMain::Hourglass oBusy;
        auto* pForm = new frmProjects;
        // Set before MoveFirst below, because the MoveComplete slot records the project name only
        // while a list window is known.
        mf_Projects = pForm;
        connect(pForm, &frmProjects::Modify, this, &clsProjects::mf_Projects_Modify);
        connect(pForm, &frmProjects::Unloaded, this, &clsProjects::mf_Projects_Unloaded);
        connect(pForm, &frmProjects::Activate, this, &clsProjects::mf_Projects_Activate);
        connect(pForm, &frmProjects::Report, this, &clsProjects::mf_Projects_Report);
        pForm->grdProjects()->SetDataSource(mo_DataProvider.get(), mo_DataProvider->DataMemberName());
        pForm->grdProjects()->Rebind();
        mo_DataProvider->MoveFirst();
    }
    // A second call while the list is open skips the building above and only raises the existing
    // window.
    mf_Projects->BringForward();
}

void clsProjects::LoadQuickView(ListControl lst)
{
    // The record set's own steps: the provider's MoveNext stops on the last row.
    RecordSet& oRS = *mo_DataProvider->PrimaryRecordSet();
    // An empty set is not moved; the loop then ends at once on Eof. After a full run the set
    // stands past its last row, so HasCurrentRow is false until something moves it again.
    if (oRS.RecordCount() > 0)
        oRS.MoveFirst();
    while (!oRS.Eof()) {
        lst.AddItem(TextOf(oRS.Value(QStringLiteral("Name"))));
        oRS.MoveNext();
    }
}

void clsProjects::mo_DataProvider_MoveComplete(long lKey)
{
    m_CurrentKey = lKey;
    // With key 0 or no usable row the last name is kept. DeleteProject relies on this name for its
    // open-window test and its question.
    if (lKey != 0 && mf_Projects && HasCurrentRow())
        m_CurrentProjectName = TextOf(mo_DataProvider->PrimaryRecordSet()->Value(QStringLiteral("Name")));
}

void clsProjects::mo_DataProvider_DataUpdated()
{
    if (ProgramHub* pHub = gApp())
        pHub->UpdateProgram(UpdateType::ProjectsSaved);
}

void clsProjects::mf_Projects_Activate()
{
    if (!m_bListRefreshPending || !mf_Projects)
        return;
    // Cleared before the reread, so that another activation during it does not start a second one.
    m_bListRefreshPending = false;
    basMain::Hourglass oBusy;
    const QString sCaption = mf_Projects->Caption();
    mf_Projects->SetCaption(sCaption + tr(" (refreshing project data...)"));
    mo_DataProvider->Reread();
    // Tested again because the window may have gone during the reread; otherwise it gets back the
    // caption saved above.
    if (mf_Projects)
        mf_Projects->SetCaption(sCaption);
}

// The form is still inside its own signal here, so it is deleted later from the event loop, not at
// once. The grid is detached first and no longer depends on the provider.
void clsProjects::mf_Projects_Unloaded()
{
    if (frmProjects* pForm = mf_Projects) {
        mf_Projects.clear();
        pForm->grdProjects()->SetDataSource(nullptr, QString());
        pForm->deleteLater();
    }
}

void clsProjects::mf_Projects_Modify(EditRequest eRequest)
{
    switch (eRequest) {
    case EditRequest::Add: AddProject(); break;
    case EditRequest::Delete: DeleteProject(); break;
    default: break;
    }
}

void clsProjects::mf_Projects_Report()
{
    clsReports().DoReport(*mo_DataProvider->PrimaryRecordSet(), rtProjectList, rmView, QString(), -1, etNone,
                          QString());
}

// Searches all widgets of the application, since mf_Project knows only this controller's latest
// window. Closed forms are skipped because they linger until their deferred deletion. The name
// must match exactly, including case.
bool clsProjects::ProjectWindowOpen(const QString& sProjName)
{
    for (QWidget* pWidget : QApplication::allWidgets())
        if (auto* pProject = qobject_cast<frmProject*>(pWidget); pProject && !pProject->IsClosed() && pProject->ProjName() == sProjName)
            return true;
    return false;
}

void clsProjects::DeleteProject()
{
    if (!HasCurrentRow())
        return;
    // Checked before the question, so the user is not asked to confirm a deletion that would be
    // refused.
    if (ProjectWindowOpen(m_CurrentProjectName)) {
        MsgBox::Show(tr("You have this project open for work. You must close it before you can delete it."),
                     MsgBox::Icon::Error);
        return;
    }
    if (MsgBox::Show(tr("Confirm delete for project: ") + m_CurrentProjectName
                         + tr(" and all associated tasks."),
                     MsgBox::Icon::Question, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // The data service tells why nothing was deleted, if so, and reads the list again.
    if (!m_DataService->DeleteProject(*mo_DataProvider))
        return;
    // Read again, on the row that followed the deleted one, or the last.
    mo_DataProvider->Reread();
    Q_EMIT ProjectUpdated(UpdateType::ProjectAddedOrDeleted);
}

// ---- the project window -----------------------------------------------------------------

frmProject* clsProjects::NewProjectWindow()
{
    // Only the latest window is followed; an older one goes on by itself.
    if (mf_Project)
        disconnect(mf_Project, nullptr, this, nullptr);
    auto* pForm = new frmProject;
    mf_Project = pForm;
    connect(pForm, &frmProject::Save, this, &clsProjects::mf_Project_Save);
    connect(pForm, &frmProject::ProjectTaskUpdate, this, &clsProjects::mf_Project_ProjectTaskUpdate);
    connect(pForm, &frmProject::Unloaded, this, &clsProjects::mf_Project_Unloaded);
    connect(pForm, &frmProject::Activate, this, &clsProjects::mf_Project_Activate);
    pForm->SetManager(m_Manager);
    return pForm;
}

// Mode 0 marks a project without a row yet. No tasks are loaded: the first save does that, once
// there is an ID.
void clsProjects::AddProject()
{
    frmProject* pForm = NewProjectWindow();
    pForm->SetMode(0);
    pForm->BringForward();
}

void clsProjects::LoadProjectForm(const QString& sProjName)
{
    // Kept because the hub is told to drop this controller by this name when the window unloads.
    m_ProjectKey = sProjName;
    mo_DataProvider->FindRecord(QStringLiteral("Name = ") + JetSyntax::QuoteText(sProjName));
    if (!mf_Project) {
        if (!HasCurrentRow()) {
            // Nothing of another project is shown in its place.
            MsgBox::Show(tr("The project \"") + sProjName
                             + tr("\" could not be found. It may have been deleted by another user."),
                         MsgBox::Icon::Exclamation);
            if (ProgramHub* pHub = gApp())
                pHub->RemoveProjectMember(m_ProjectKey);
            return;
        }
        // The order matters: LoadSummary puts the name into the form, and ShowProjectTasks then
        // lists tasks by the name it finds there. The name box is locked because the tasks hang on
        // that name.
        frmProject* pForm = NewProjectWindow();
        pForm->SetMode(1);
        LoadSummary();
        pForm->txtName()->setEnabled(false);
        ShowProjectTasks();
    }
    mf_Project->BringForward();
}

// Needs a current row and an open form; LoadProjectForm has made sure of both. Empty dates leave
// the form's date boxes as they are.
void clsProjects::LoadSummary()
{
    const RecordSet& oRS = *mo_DataProvider->PrimaryRecordSet();
    mf_Project->SetID(long(oRS.Value(QStringLiteral("ID")).toLongLong()));
    mf_Project->SetProjName(TextOf(oRS.Value(QStringLiteral("Name"))));
    mf_Project->SetDescription(TextOf(oRS.Value(QStringLiteral("Description"))));
    mf_Project->SetManager(TextOf(oRS.Value(QStringLiteral("Manager"))));
    mf_Project->SetStart(oRS.Value(QStringLiteral("Start")));
    mf_Project->SetComplete(oRS.Value(QStringLiteral("Complete")));
}

void clsProjects::ShowProjectTasks()
{
    mf_Project->LoadTasks(m_DataService, m_ProgConfig, m_PickList);
    mf_Project->SetTaskState(true);
}

// Writes to whatever row the provider stands on, so the caller must first have found the row or
// called AddNew. A field that is refused cancels the whole edit, so no half-filled row remains
// pending.
bool clsProjects::WriteSummary()
{
    RecordSet& oRS = *mo_DataProvider->PrimaryRecordSet();
    try {
        oRS.SetValue(QStringLiteral("Name"), mf_Project->ProjName());
        oRS.SetValue(QStringLiteral("Description"), mf_Project->Description());
        oRS.SetValue(QStringLiteral("Manager"), mf_Project->Manager());
        oRS.SetValue(QStringLiteral("Start"), mf_Project->Start());
        oRS.SetValue(QStringLiteral("Complete"), mf_Project->Complete());
    } catch (const AppError& e) {
        MsgBox::Show(e.Description(), MsgBox::Icon::Error);
        mo_DataProvider->Cancel();
        return false;
    }
    mo_DataProvider->Update();
    // A record still being edited after Update means the write failed.
    if (mo_DataProvider->EditingRecord()) {
        // The provider has said why; drop the change so no later move retries it.
        mo_DataProvider->Cancel();
        return false;
    }
    return true;
}

// The form reads its saved flag as soon as this slot returns, so SaveSucceeded must be called
// before then. Each early return leaves the save reported as failed.
void clsProjects::mf_Project_Save()
{
    if (!mf_Project)
        return;
    if (mf_Project->Mode() != 0) {
        // Looked up by ID because the list may have moved the shared provider to another project
        // since the form was filled.
        mo_DataProvider->FindRecord(QStringLiteral("ID =") + QString::number(mf_Project->ID()));
        if (!HasCurrentRow()) {
            MsgBox::Show(tr("The project could not be saved: it may have been deleted by another user."),
                         MsgBox::Icon::Exclamation);
            return;
        }
        if (WriteSummary() && mf_Project)
            mf_Project->SaveSucceeded();
    } else {
        mo_DataProvider->AddNew();
        if (!WriteSummary())
            return;
        mo_DataProvider->MoveLast();
        mf_Project->SetID(long(mo_DataProvider->PrimaryRecordSet()->Value(QStringLiteral("ID")).toLongLong()));
        // With an ID and mode 1 set, the next save updates this row instead of adding another.
        mf_Project->SetMode(1);
        mf_Project->SaveSucceeded();
        ShowProjectTasks();
        Q_EMIT ProjectUpdated(UpdateType::ProjectAddedOrDeleted);
    }
    // Listeners to the signal above, or the writes themselves, may have closed the form.
    if (!mf_Project)
        return;
    mf_Project->SetTaskState(true);
    mo_DataProvider->Requery();
}

void clsProjects::mf_Project_ProjectTaskUpdate()
{
    Q_EMIT ProjectUpdated(UpdateType::ProjectTasksSaved);
}

void clsProjects::mf_Project_Activate()
{
    if (!m_bTasksRefreshPending || !mf_Project)
        return;
    // Same pattern as for the list: clear the flag, show the busy caption, refresh, and restore
    // the caption only if the window is still there.
    m_bTasksRefreshPending = false;
    basMain::Hourglass oBusy;
    const QString sCaption = mf_Project->Caption();
    mf_Project->SetCaption(sCaption + tr(" (refreshing project tasks...)"));
    mf_Project->RefreshTasks();
    if (mf_Project)
        mf_Project->SetCaption(sCaption);
}

void clsProjects::mf_Project_Unloaded()
{
    // Only the pointer is dropped: unlike the list window, the form has already scheduled its own
    // deletion in Unload.
    mf_Project.clear();
    // The hub may release this controller here: nothing of it is touched afterwards.
    if (ProgramHub* pHub = gApp())
        pHub->RemoveProjectMember(m_ProjectKey);
}
