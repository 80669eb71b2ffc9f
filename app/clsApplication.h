#pragma once

#include "app/KeyedViews.h"
#include "app/common/ProgramHub.h"
#include "app/common/ProjectListTarget.h"
#include "app/common/RefreshTarget.h"
#include "app/common/UpdateType.h"
#include "app/mdiManager.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class AgendaReminders;
class ChangeNotices;
class ReminderTray;
class clsArchive;
class clsContacts;
class clsProjects;
class frmAgent;
class frmCalendar;
class clsSource;
class clsTasks;
class clsToday;
class clsDataService;
class clsPickList;
class clsProgConfig;
class clsUser;

// The hub of the running program: it logs the user in, builds the main window and the shared
// services, opens the views the user asks for and routes change notices between them.
class clsApplication : public QObject, public ProgramHub
{
    Q_OBJECT

public:
    clsApplication();
    ~clsApplication() override;

    void RemoveProjectMember(const QString& sKey) override;
    void RemoveSourceMember(const QString& sKey) override;
    void RemoveTaskMember(const QString& sKey) override;
    void StartApplication();
    // Marks stale the views that a change of this kind concerns, then every keyed view.
    void UpdateProgram(UpdateType tUpdateType) override;

    // Whether the main window is up: false before the login and after a failed one.
    bool Running() const { return !mf_Parent.isNull(); }

private Q_SLOTS:
    void mf_Parent_MenuClick(mdiManager::Action eAction);
    void mf_Parent_Unloaded(mdiManager::UnloadMode eUnloadMode);
    void mf_Parent_LoadProject(const QString& sProjName);
    void mf_Parent_LoadTasks(const QString& sResource);
    void mf_Parent_CascadeWindows();
    void mf_Parent_LoadSource(const QString& sSource);
    void mf_Parent_PanelResized(short iPanel, int lWidthTwips);

    // Connected to the controllers' events when the controllers are created.
    void mo_Today_TaskUpdated();
    void mo_Tasks_TaskUpdated();
    void mo_Projects_ProjectUpdated(UpdateType tUpdType);
    void mo_Archive_Unarchived();
    // Another desk changed a table: the views that show it go stale as for a change here.
    void mo_ChangeNotices_TableChanged(const QString& sTable);
    // A reminder's action: its appointment or task in the agenda's editor.
    void mo_Reminders_OpenAppointment(long lID);
    void mo_Reminders_OpenTask(long lID);

protected:
    // Filled by the view openers; until a view is built its slot stays empty.
    QPointer<mdiManager> mf_Parent;
    std::shared_ptr<clsToday> mo_Today;
    std::shared_ptr<ProjectListTarget> mo_Projects;
    std::shared_ptr<clsTasks> mo_Tasks;
    std::shared_ptr<clsArchive> mo_Archive;
    std::shared_ptr<clsContacts> mo_Contacts;
    // The one calendar window and the one agent window, while they are open.
    QPointer<frmCalendar> mf_Calendar;
    QPointer<frmAgent> mf_Agent;
    // The Sources command's controller; it opens no window.
    std::shared_ptr<clsSource> mo_Sources;

    // Open per-resource task windows, per-project windows and per-source windows.
    KeyedViews<clsTasks> m_TaskWindows;
    KeyedViews<clsProjects> m_ProjectWindows;
    KeyedViews<clsSource> m_SourceWindows;

    std::shared_ptr<clsDataService> m_DataService;
    std::shared_ptr<clsUser> m_UserProfile;
    std::shared_ptr<clsProgConfig> m_ProgConfig;
    std::shared_ptr<clsPickList> m_PickList;
    // What other desks change in the database, from the end of the start-up on.
    std::unique_ptr<ChangeNotices> mo_ChangeNotices;
    // The user's reminders, from the end of the start-up on.
    std::unique_ptr<AgendaReminders> mo_Reminders;
    std::unique_ptr<ReminderTray> mo_Tray;

    void WatchOtherDesks();
    // After WatchOtherDesks: the reminders follow what other desks change.
    void StartReminders();

private:
    void ShowToday();
    void ShowProjects();
    void ShowTasks();
    void ShowArchive();
    void ShowSources();
    void ShowAgent();
    void HandAgendaToAgent();
    void ShowCalendar();
    void ShowContacts();
    void EndApplication();
    void RefillProjectNames();
    mdiManager& Parent() const;
    // The manager check of the projects views, with its message for everybody else.
    bool MayViewProjects() const;
};
