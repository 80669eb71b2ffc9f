#pragma once

#include "app/common/EditRequest.h"
#include "app/common/ProjectListTarget.h"
#include "app/common/UpdateType.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class clsDataProvider;
class clsDataService;
class clsPickList;
class clsProgConfig;
class frmProject;
class frmProjects;

// Projects in two roles: the list controller with the register of all projects, and one
// project controller per open project window.
class clsProjects : public QObject, public ProjectListTarget
{
    Q_OBJECT

public:
    clsProjects();
    ~clsProjects() override;

    // Marks the project window's tasks stale.
    void Refresh() override;
    // An empty project name opens every project, any other that project only.
    void Init(std::shared_ptr<clsDataService> oDataService, std::shared_ptr<clsProgConfig> oProgConfig,
              std::shared_ptr<clsPickList> oPickList, const QString& sManager, const QString& sProjName);
    void LoadProjectForm(const QString& sProjName);
    void LoadQuickView(ListControl lst) override;
    void RefreshProjects() override;
    void Show() override;

    bool TasksRefreshPending() const { return m_bTasksRefreshPending; }
    bool ListRefreshPending() const { return m_bListRefreshPending; }
    frmProjects* ListWindow() const;
    frmProject* ProjectWindow() const;
    clsDataProvider* Provider() const { return mo_DataProvider.get(); }

Q_SIGNALS:
    void ProjectUpdated(UpdateType tUpdType);

private Q_SLOTS:
    void mf_Projects_Modify(EditRequest eRequest);
    void mf_Projects_Unloaded();
    void mf_Projects_Activate();
    void mf_Projects_Report();
    void mf_Project_Save();
    void mf_Project_ProjectTaskUpdate();
    void mf_Project_Unloaded();
    void mf_Project_Activate();
    void mo_DataProvider_MoveComplete(long lKey);
    void mo_DataProvider_DataUpdated();

private:
    frmProject* NewProjectWindow();
    void AddProject();
    void DeleteProject();
    bool HasCurrentRow() const;
    void LoadSummary();
    // False when the row was not written; the provider or this routine has said why.
    bool WriteSummary();
    void ShowProjectTasks();
    static bool ProjectWindowOpen(const QString& sProjName);

    std::shared_ptr<clsDataService> m_DataService;
    std::shared_ptr<clsProgConfig> m_ProgConfig;
    std::shared_ptr<clsPickList> m_PickList;
    QString m_Manager;
    QString m_ProjectKey;
    std::unique_ptr<clsDataProvider> mo_DataProvider;
    long m_CurrentKey = 0;
    QString m_CurrentProjectName;
    bool m_bTasksRefreshPending = false;
    bool m_bListRefreshPending = false;
    QPointer<frmProjects> mf_Projects;
    QPointer<frmProject> mf_Project;
};
