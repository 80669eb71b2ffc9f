/*
 * Runs a session of the desktop program, from the login through the main window to the orderly
 * end. StartApplication takes the user profile and the data service from the login and hands them,
 * with the settings and pick lists, to the controllers, which are built when first shown. Windows
 * for one project, person or source are kept by name in three collections instead. When a
 * controller saves or another desk changes a table, the signal becomes an update type, and
 * UpdateProgram refreshes the views that type makes stale. EndApplication releases everything in a
 * fixed order and copes with a session that never got past the login.
 */
#include "app/clsApplication.h"

#include "app/common/AppError.h"
#include "app/common/ListControl.h"
#include "app/common/MsgBox.h"
#include "app/UserSettings.h"
#include "app/common/basMain.h"
#include "app/common/clsProgConfig.h"
#include "app/clsUser.h"
#include "app/frmLogin.h"
#include "app/mdiManager.h"
#include "assistant/frmAgent.h"
#include "data/ChangeNotices.h"
#include "data/clsDataProvider.h"
#include "contacts/clsContacts.h"
#include "data/clsDataService.h"
#include "data/clsPickList.h"
#include "projects/clsProjects.h"
#include "tasks/clsArchive.h"
#include "tasks/clsSource.h"
#include "tasks/clsTasks.h"
#include "today/AgendaReminders.h"
#include "today/ReminderTray.h"
#include "today/clsToday.h"
#include "today/frmCalendar.h"

#include <QGuiApplication>
#include <QListWidget>

#include <functional>

namespace {

// What an update type marks stale.
enum StaleRole : unsigned {
    // Each role is a bit of its own, so that a row of the matrix can join several with "|" and
    // UpdateProgram can test them one by one.
    RefreshToday = 1u << 0,
    RefreshTasks = 1u << 1,
    RefreshArchive = 1u << 2,
    RefreshProjectList = 1u << 3, // the projects controller's RefreshProjects
    ReloadProjectNames = 1u << 4, // the main window's projects list, refilled at once
};

struct MatrixRow
{
    UpdateType tUpdateType;
    unsigned eRoles;
};

// The keyed views are refreshed after the row, whatever the type, so they are not in it.
constexpr MatrixRow kRefreshMatrix[] = {
    {UpdateType::TodayTasksSaved, RefreshTasks | RefreshArchive},
    {UpdateType::MasterListSaved, RefreshToday | RefreshArchive},
    {UpdateType::ProjectTasksSaved, RefreshTasks | RefreshToday | RefreshArchive},
    {UpdateType::ProjectAddedOrDeleted, RefreshToday | RefreshTasks | RefreshArchive | ReloadProjectNames},
    {UpdateType::ResourceTasksSaved, RefreshTasks | RefreshToday | RefreshArchive},
    {UpdateType::ProjectsSaved, RefreshProjectList},
    {UpdateType::TaskUnarchived, RefreshTasks | RefreshToday},
    {UpdateType::SourceTasksSaved, RefreshTasks | RefreshToday},
};

// An update type without a row gives 0: no shared view is refreshed, just the keyed windows.
// ProjectTasksSaved, for example, gives 2 + 1 + 4 = 7, which is the task list, the agenda and the
// archive.
unsigned RolesFor(UpdateType tUpdateType)
{
    for (const MatrixRow& oRow : kRefreshMatrix)
        if (oRow.tUpdateType == tUpdateType)
            return oRow.eRoles;
    return 0;
}

template <typename View>
void RefreshIf(bool bMarked, const std::shared_ptr<View>& oView)
{
    // A view that was never opened is a null pointer here and is passed over.
    if (bMarked && oView)
        oView->Refresh();
}

// One step of a routine whose failures are traced and skipped.
void RunStep(const QString& sRoutine, const std::function<void()>& fnStep)
{
    // Catches AppError and nothing else; other exceptions go on to the caller. After a failure the
    // rest of this step is lost, but the steps after it still run.
    try {
        fnStep();
    } catch (const AppError& e) {
        basMain::Trace(QStringLiteral("Err in ") + sRoutine + QStringLiteral(": ") + e.Description());
    }
}

// Hiding the login closes the program's only window, which must not end the program.
class KeepRunningWithoutWindows
{
public:
    KeepRunningWithoutWindows() : m_bQuit(QGuiApplication::quitOnLastWindowClosed())
    {
        QGuiApplication::setQuitOnLastWindowClosed(false);
    }
    // Puts back the value found at the start and not simply true, so the guard does not change a
    // setting made elsewhere.
    ~KeepRunningWithoutWindows() { QGuiApplication::setQuitOnLastWindowClosed(m_bQuit); }
    KeepRunningWithoutWindows(const KeepRunningWithoutWindows&) = delete;
    KeepRunningWithoutWindows& operator=(const KeepRunningWithoutWindows&) = delete;

private:
    bool m_bQuit;
};

}

clsApplication::clsApplication() = default;

// After EndApplication the window pointer is already empty, and deleting null does nothing. The
// global pointer is cleared only if it still points to this object, so that another instance keeps
// its place.
clsApplication::~clsApplication()
{
    delete mf_Parent.data();
    if (gApp() == this)
        SetGApp(nullptr);
}

// Throws instead of handing out a null reference. EndApplication relies on this when there is no
// main window: its step catches the error and goes on.
mdiManager& clsApplication::Parent() const
{
    if (!mf_Parent)
        throw AppError(ErrorNumber::ObjectNotSet, QStringLiteral("clsApplication"),
                       tr("Object variable or With block variable not set"));
    return *mf_Parent;
}

// Forgets the window stored under this project name. The next request for the same project then
// builds a new one instead of finding the old.
void clsApplication::RemoveProjectMember(const QString& sKey)
{
    m_ProjectWindows.Remove(sKey);
}

void clsApplication::RemoveSourceMember(const QString& sKey)
{
    m_SourceWindows.Remove(sKey);
}

void clsApplication::RemoveTaskMember(const QString& sKey)
{
    m_TaskWindows.Remove(sKey);
}

// The order matters: the login supplies the profile and the service, the pick list needs the
// service, and the agenda needs all of these. The main window must exist before its panels and
// lists can be filled.
void clsApplication::StartApplication()
{
    auto pLogin = std::make_unique<frmLogin>();
    {
        // The guard lives in its own block, so the normal rule for the last window is back in
        // force before the main window appears.
        const KeepRunningWithoutWindows oKeepRunning;
        pLogin->Display();
    }
    if (!pLogin->OK()) {
        basMain::Trace(QStringLiteral("No login: the program ends"));
        pLogin.reset();
        // Nothing has been built at this point. EndApplication can still be called, because
        // resetting empty pointers does nothing and the missing window is caught in its step.
        EndApplication();
        return;
    }
    // Both are taken over before the login is destroyed, since everything below works with them.
    m_UserProfile = pLogin->UserProfile();
    m_DataService = pLogin->DataService();
    pLogin.reset();

    basMain::Hourglass oBusy;
    mf_Parent = new mdiManager;
    connect(mf_Parent, &mdiManager::MenuClick, this, &clsApplication::mf_Parent_MenuClick);
    connect(mf_Parent, &mdiManager::Unloaded, this, &clsApplication::mf_Parent_Unloaded);
    connect(mf_Parent, &mdiManager::LoadProject, this, &clsApplication::mf_Parent_LoadProject);
    connect(mf_Parent, &mdiManager::LoadTasks, this, &clsApplication::mf_Parent_LoadTasks);
    connect(mf_Parent, &mdiManager::CascadeWindows, this, &clsApplication::mf_Parent_CascadeWindows);
    connect(mf_Parent, &mdiManager::LoadSource, this, &clsApplication::mf_Parent_LoadSource);
    connect(mf_Parent, &mdiManager::PanelResized, this, &clsApplication::mf_Parent_PanelResized);
    m_ProgConfig = std::make_shared<clsProgConfig>();
    m_PickList = std::make_shared<clsPickList>();
    m_PickList->Init(*m_DataService);

    mf_Parent->showNormal();
    // The panels as this user left them, before the agenda takes its place between them.
    const UserSettings oSettings(m_UserProfile->User());
    // A width of 0 or less means that there is no usable stored width, and the panel keeps the one
    // it has.
    for (int iPanel : {mdiManager::LeftPanel, mdiManager::RightPanel})
        if (const int iWidth = oSettings.PanelWidth(iPanel); iWidth > 0)
            mf_Parent->SetPanelWidth(iPanel, iWidth);

    ShowToday();

    m_DataService->LoadProjects(ListControl(mf_Parent->lstProjects()));
    m_PickList->LoadPickList(ListControl(mf_Parent->lstTask()), plResources);
    m_PickList->LoadPickList(ListControl(mf_Parent->lstSources()), plSources);
    // Has to run before StartReminders, which connects the reminders to the change notices if
    // there are any.
    WatchOtherDesks();
    StartReminders();
}

void clsApplication::WatchOtherDesks()
{
    if (!m_DataService)
        return;
    // Watch may return null. The program then runs on without notices from other desks, and this
    // is why the pointer is tested here and in StartReminders.
    mo_ChangeNotices = ChangeNotices::Watch(m_DataService);
    if (mo_ChangeNotices)
        connect(mo_ChangeNotices.get(), &ChangeNotices::TableChanged, this,
                &clsApplication::mo_ChangeNotices_TableChanged);
}

void clsApplication::StartReminders()
{
    if (!m_DataService || !m_UserProfile || !m_ProgConfig)
        return;
    mo_Reminders = std::make_unique<AgendaReminders>(m_DataService, m_UserProfile->User(),
                                                     m_ProgConfig->GetReminderMinutes(),
                                                     m_ProgConfig->GetMorningReminder());
    connect(mo_Reminders.get(), &AgendaReminders::OpenAppointment, this, &clsApplication::mo_Reminders_OpenAppointment);
    connect(mo_Reminders.get(), &AgendaReminders::OpenTask, this, &clsApplication::mo_Reminders_OpenTask);
    // A second receiver besides this class: the reminders hear of table changes directly and not
    // through UpdateProgram.
    if (mo_ChangeNotices)
        connect(mo_ChangeNotices.get(), &ChangeNotices::TableChanged, mo_Reminders.get(),
                &AgendaReminders::mo_ChangeNotices_TableChanged);
    // The tray is given a reference to the reminders, so it must be destroyed before them;
    // EndApplication keeps to that order.
    mo_Tray = std::make_unique<ReminderTray>(*mo_Reminders);
    connect(mo_Tray.get(), &ReminderTray::OpenToday, this, &clsApplication::ShowToday);
    // Started last, when the connections are in place, so that no signal sent at the start gets
    // lost.
    mo_Reminders->Start();
}

// Looks up the roles of the update type, refreshes the shared views they name and then all keyed
// windows. After TodayTasksSaved, for example, the task list and the archive are read again but
// not the agenda, which is where the change came from.
void clsApplication::UpdateProgram(UpdateType tUpdateType)
{
    const unsigned eRoles = RolesFor(tUpdateType);
    RefreshIf(eRoles & RefreshToday, mo_Today);
    RefreshIf(eRoles & RefreshTasks, mo_Tasks);
    RefreshIf(eRoles & RefreshArchive, mo_Archive);
    if ((eRoles & RefreshProjectList) && mo_Projects)
        mo_Projects->RefreshProjects();
    // LoadQuickView belongs to the projects controller, so the names are refilled this way only
    // while that controller exists. RefillProjectNames does the same job without it.
    if ((eRoles & ReloadProjectNames) && mo_Projects && mf_Parent) {
        mf_Parent->lstProjects()->clear();
        mo_Projects->LoadQuickView(ListControl(mf_Parent->lstProjects()));
    }
    m_TaskWindows.RefreshAll();
    m_ProjectWindows.RefreshAll();
    m_SourceWindows.RefreshAll();
}

// Each part is released in a step of its own, so an error in one is traced and does not keep the
// others from being released. It is reached from a failed login as well as from the closing main
// window.
void clsApplication::EndApplication()
{
    const auto Step = [](const std::function<void()>& fnStep) { RunStep(QStringLiteral("EndApplication"), fnStep); };
    Step([] { basMain::Trace(QStringLiteral("Check for open, unsaved forms")); });
    Step([this] { mo_Projects.reset(); });
    Step([this] { mo_Tasks.reset(); });
    // The tray goes first because it refers to the reminders, which are released in the next step.
    Step([this] { mo_Tray.reset(); });
    Step([this] { mo_Reminders.reset(); });
    Step([this] { mo_ChangeNotices.reset(); });
    // The connections close once no controller holds the service any more.
    Step([this] { m_DataService.reset(); });
    // From the main window's own close this is the close already under way.
    Step([this] { Parent().close(); });
    // Uses deleteLater because this may be running inside a signal of that very window, where
    // deleting it at once would pull it away from under its own code. The pointer is cleared right
    // away, so that later calls see no window.
    Step([this] {
        if (mf_Parent)
            mf_Parent->deleteLater();
        mf_Parent.clear();
    });
}

// The controller is set up in a local variable and stored in the member after Init and connect
// have succeeded. If Init throws, the member stays empty and the next call starts afresh.
// ShowProjects, ShowTasks and ShowArchive are built the same way.
void clsApplication::ShowToday()
{
    if (!mo_Today) {
        auto oToday = std::make_shared<clsToday>();
        oToday->Init(m_DataService, m_ProgConfig, m_PickList);
        connect(oToday.get(), &clsToday::TaskUpdated, this, &clsApplication::mo_Today_TaskUpdated);
        mo_Today = std::move(oToday);
    }
    mo_Today->Show();
    // A rebuilt agenda has new providers: the agent reads those.
    if (mf_Agent && !mf_Agent->IsClosed())
        HandAgendaToAgent();
}

void clsApplication::ShowProjects()
{
    if (!MayViewProjects())
        return;
    if (!mo_Projects) {
        auto oProjects = std::make_shared<clsProjects>();
        // The empty last argument stands where a window for a single project passes its project
        // name.
        oProjects->Init(m_DataService, m_ProgConfig, m_PickList, m_UserProfile->User(), QString());
        connect(oProjects.get(), &clsProjects::ProjectUpdated, this, &clsApplication::mo_Projects_ProjectUpdated);
        mo_Projects = std::move(oProjects);
    }
    mo_Projects->Show();
}

void clsApplication::ShowTasks()
{
    if (!mo_Tasks) {
        auto oTasks = std::make_shared<clsTasks>();
        oTasks->Init(m_DataService, m_ProgConfig, m_PickList, nullptr);
        connect(oTasks.get(), &clsTasks::TaskUpdated, this, &clsApplication::mo_Tasks_TaskUpdated);
        mo_Tasks = std::move(oTasks);
    }
    // An empty name shows the general list; the keyed windows pass a person's name here.
    mo_Tasks->Show(QString());
}

void clsApplication::ShowSources()
{
    if (!mo_Sources) {
        mo_Sources = std::make_shared<clsSource>();
        mo_Sources->Init(m_PickList, m_DataService, m_ProgConfig);
    }
    // The same class serves two purposes: here it opens the editor for the sources, while
    // mf_Parent_LoadSource uses it to show the tasks of one source.
    mo_Sources->Show(clsSource::ShowMode::SourceEditor, QString());
}

void clsApplication::ShowAgent()
{
    // Opening it again hands over the agenda's current providers: no second greeting.
    if (!mf_Agent || mf_Agent->IsClosed())
        mf_Agent = new frmAgent;
    HandAgendaToAgent();
    mf_Agent->BringForward();
}

// The caller makes sure that the agent exists. It receives plain pointers that do not keep the
// agenda's providers alive, so they have to be handed over again whenever the agenda may have been
// rebuilt. Without an agenda nothing is handed over.
void clsApplication::HandAgendaToAgent()
{
    if (!mo_Today)
        return;
    mf_Agent->Appts(mo_Today->ApptDP().get());
    mf_Agent->MngTasks(mo_Today->MngTasks().get());
}

void clsApplication::ShowCalendar()
{
    if (!mf_Calendar)
        mf_Calendar = new frmCalendar;
    mf_Calendar->BringForward();
}

void clsApplication::ShowContacts()
{
    if (!mo_Contacts) {
        mo_Contacts = std::make_shared<clsContacts>();
        mo_Contacts->Init(m_DataService);
    }
    mo_Contacts->Show();
}

void clsApplication::ShowArchive()
{
    if (!mo_Archive) {
        auto oArchive = std::make_shared<clsArchive>();
        oArchive->Init(m_DataService, m_ProgConfig, m_PickList, nullptr, QString());
        connect(oArchive.get(), &clsArchive::Unarchived, this, &clsApplication::mo_Archive_Unarchived);
        mo_Archive = std::move(oArchive);
    }
    mo_Archive->Show();
}

// Shows the message itself, so callers simply return on false. A missing profile counts as no
// permission.
bool clsApplication::MayViewProjects() const
{
    if (m_UserProfile && m_UserProfile->Manager())
        return true;
    MsgBox::Show(tr("You don't have permission to view projects."), MsgBox::Icon::Information);
    return false;
}

void clsApplication::mf_Parent_MenuClick(mdiManager::Action eAction)
{
    using Action = mdiManager::Action;
    switch (eAction) {
    case Action::Today:
        ShowToday();
        break;
    case Action::Projects:
        ShowProjects();
        break;
    case Action::Tasks:
        ShowTasks();
        break;
    case Action::Archive:
        ShowArchive();
        break;
    case Action::Calendar:
        ShowCalendar();
        break;
    case Action::Contacts:
        ShowContacts();
        break;
    case Action::Sources:
        ShowSources();
        break;
    case Action::Agent:
        ShowAgent();
        break;
    default:
        basMain::Trace(QStringLiteral("Menu item not defined."));
        break;
    }
}

void clsApplication::mf_Parent_Unloaded(mdiManager::UnloadMode eUnloadMode)
{
    Q_UNUSED(eUnloadMode);
    EndApplication();
}

// Works in two steps. The first builds and stores a window if the project has none yet; the second
// shows whatever is stored. If building fails, the second step finds nothing and does nothing.
void clsApplication::mf_Parent_LoadProject(const QString& sProjName)
{
    if (!MayViewProjects())
        return;
    const QString sRoutine = QStringLiteral("LoadProject");
    RunStep(sRoutine, [&] {
        // The return leaves just this step, so a window that already exists is still shown by the
        // step below.
        if (m_ProjectWindows.Find(sProjName))
            return;
        auto oProject = MakeKeyedView<clsProjects>();
        oProject->Init(m_DataService, m_ProgConfig, m_PickList, m_UserProfile->User(), sProjName);
        m_ProjectWindows.Add(sProjName, oProject);
    });
    RunStep(sRoutine, [&] {
        if (const auto oStored = m_ProjectWindows.Find(sProjName))
            oStored->LoadProjectForm(sProjName);
    });
}

void clsApplication::mf_Parent_LoadTasks(const QString& sResource)
{
    const QString sRoutine = QStringLiteral("LoadTasks");
    RunStep(sRoutine, [&] {
        if (m_TaskWindows.Find(sResource))
            return;
        auto oTasks = MakeKeyedView<clsTasks>();
        oTasks->Init(m_DataService, m_ProgConfig, m_PickList, nullptr);
        m_TaskWindows.Add(sResource, oTasks);
    });
    RunStep(sRoutine, [&] {
        // Looked up again rather than carried over from the first step, so a new window and an
        // existing one take the same path.
        if (const auto oStored = m_TaskWindows.Find(sResource))
            oStored->Show(sResource);
    });
}

void clsApplication::mf_Parent_CascadeWindows()
{
    Parent().CascadeChildWindows();
}

void clsApplication::mf_Parent_LoadSource(const QString& sSource)
{
    const QString sRoutine = QStringLiteral("LoadSource");
    RunStep(sRoutine, [&] {
        if (m_SourceWindows.Find(sSource))
            return;
        auto oSource = MakeKeyedView<clsSource>();
        oSource->Init(m_PickList, m_DataService, m_ProgConfig);
        m_SourceWindows.Add(sSource, oSource);
    });
    RunStep(sRoutine, [&] {
        if (const auto oStored = m_SourceWindows.Find(sSource))
            oStored->Show(clsSource::ShowMode::SourceTasks, sSource);
    });
}

void clsApplication::mf_Parent_PanelResized(short iPanel, int lWidthTwips)
{
    // Stored under the user's name; StartApplication reads the width back at that user's next
    // login.
    if (m_UserProfile)
        UserSettings(m_UserProfile->User()).SetPanelWidth(iPanel, lWidthTwips);
}

void clsApplication::mo_Today_TaskUpdated()
{
    UpdateProgram(UpdateType::TodayTasksSaved);
}

void clsApplication::mo_Tasks_TaskUpdated()
{
    UpdateProgram(UpdateType::MasterListSaved);
}

void clsApplication::mo_Projects_ProjectUpdated(UpdateType tUpdType)
{
    UpdateProgram(tUpdType);
}

void clsApplication::mo_Archive_Unarchived()
{
    UpdateProgram(UpdateType::TaskUnarchived);
}

// Translates a table changed from another desk into the update type of the matching local save, so
// both take the same path through UpdateProgram. A change to "Tasks" refreshes the task list, the
// agenda, the archive and the keyed windows. Tables not named here are ignored.
void clsApplication::mo_ChangeNotices_TableChanged(const QString& sTable)
{
    if (sTable == QLatin1String("Tasks")) {
        UpdateProgram(UpdateType::ResourceTasksSaved); // as a resource's task list saving
    } else if (sTable == QLatin1String("Tasks_Archive")) {
        UpdateProgram(UpdateType::MasterListSaved); // as the master list archiving its terminated tasks
    } else if (sTable == QLatin1String("Projects")) {
        UpdateProgram(UpdateType::ProjectsSaved); // as the projects list saving
        // Needed besides UpdateProgram, because the row for ProjectsSaved refreshes the projects
        // controller but not the list of names in the main window.
        RefillProjectNames();
    } else if (sTable == QLatin1String("Appointments") && mo_Today) {
        // Only the agenda shows them; a change of its own it reads again at once.
        mo_Today->RefreshAppointments();
    }
}

void clsApplication::mo_Reminders_OpenAppointment(long lID)
{
    // Comes first because it builds the agenda if there is none yet, so mo_Today can be used in
    // the next line.
    ShowToday();
    mo_Today->EditAppointment(lID);
}

void clsApplication::mo_Reminders_OpenTask(long lID)
{
    ShowToday();
    mo_Today->EditTask(lID);
}

void clsApplication::RefillProjectNames()
{
    if (!mf_Parent || !m_DataService)
        return;
    // Read aside first: a list that cannot be read now stays as it was.
    QListWidget oFresh;
    RunStep(QStringLiteral("RefillProjectNames"), [&] {
        // If this throws, the step ends before the visible list is cleared.
        m_DataService->LoadProjects(ListControl(&oFresh));
        mf_Parent->lstProjects()->clear();
        // takeItem removes the entry from oFresh and gives up its ownership, and addItem passes it
        // to the visible list. The count falls by one each time, so taking index 0 moves all
        // entries in their order and ends the loop.
        while (oFresh.count() > 0)
            mf_Parent->lstProjects()->addItem(oFresh.takeItem(0));
    });
}
