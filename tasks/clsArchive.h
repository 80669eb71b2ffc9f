#pragma once

#include "app/common/RefreshTarget.h"
#include "tasks/frmArchive.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class DataGrid;
class clsDataProvider;
class clsDataService;
class clsPickList;
class clsProgConfig;

// The archive view: shows the archived tasks, brings one back, deletes one or all.
class clsArchive : public QObject, public RefreshTarget
{
    Q_OBJECT

public:
    clsArchive();
    ~clsArchive() override;

    // Only the data service is kept; the other arguments match the other views' Init.
    void Init(std::shared_ptr<clsDataService> oDataService, std::shared_ptr<clsProgConfig> oProgConfig,
              std::shared_ptr<clsPickList> oPickList, DataGrid* grdTasks, const QString& sProjName);
    void Refresh() override;
    void Show();

    bool RefreshPending() const { return m_bRefreshPending; }
    // The open window, or nothing once it has closed; the rows it shows.
    frmArchive* Window() const;
    clsDataProvider* Provider() const { return mo_DataProvider.get(); }

Q_SIGNALS:
    void Unarchived();

private Q_SLOTS:
    void mf_Archive_Unloaded();
    void mf_Archive_Activate();
    void mf_Archive_MenuAction(frmArchive::ArchiveMode eArchiveMode);

private:
    void BuildWindow();

    std::shared_ptr<clsDataService> m_DataService;
    QPointer<frmArchive> mf_Archive;
    std::unique_ptr<clsDataProvider> mo_DataProvider;
    bool m_bRefreshPending = false;
};
