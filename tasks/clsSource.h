#pragma once

#include "app/common/RefreshTarget.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class clsDataService;
class clsPickList;
class clsProgConfig;
class frmSource;

// Opens the windows of one source's tasks and refreshes the newest of them; the main
// window's Sources command has one more that only answers with a placeholder.
class clsSource : public QObject, public RefreshTarget
{
    Q_OBJECT

public:
    // What Show opens: a new window of the source's tasks, or the source editor.
    enum class ShowMode : int { SourceTasks = 0, SourceEditor = 1 };

    void Init(std::shared_ptr<clsPickList> oPickList, std::shared_ptr<clsDataService> oDataService,
              std::shared_ptr<clsProgConfig> oProgConfig);
    void Refresh() override;
    void Show(ShowMode eMode, const QString& sSource);

    bool RefreshPending() const { return m_bRefreshPending; }
    // The window opened last, while it is open.
    frmSource* Window() const;

private Q_SLOTS:
    void mf_Source_Unloaded(const QString& sSource);
    void mf_Source_Activate();

private:
    void OpenSourceWindow(const QString& sSource);
    void ShowSourceEditor();

    std::shared_ptr<clsPickList> m_PickList;
    std::shared_ptr<clsDataService> m_DataService;
    std::shared_ptr<clsProgConfig> m_ProgConfig;
    QPointer<frmSource> mf_Source;
    bool m_bRefreshPending = false;
};
