/*
 * Opens a new task window at each request for a source and follows the newest one through its
 * signals. Refresh marks the lists as out of date, and the followed window reads its tasks again
 * when it is next activated. When that window closes, the hub is told to remove the source's
 * entry.
 */
#include "tasks/clsSource.h"

#include "app/common/MsgBox.h"
#include "app/common/basMain.h"
#include "app/common/ProgramHub.h"
#include "tasks/frmSource.h"

void clsSource::Init(std::shared_ptr<clsPickList> oPickList, std::shared_ptr<clsDataService> oDataService,
                     std::shared_ptr<clsProgConfig> oProgConfig)
{
    m_PickList = std::move(oPickList);
    m_DataService = std::move(oDataService);
    m_ProgConfig = std::move(oProgConfig);
}

frmSource* clsSource::Window() const
{
    return mf_Source.data();
}

void clsSource::Refresh()
{
    m_bRefreshPending = true;
}

void clsSource::Show(ShowMode eMode, const QString& sSource)
{
    switch (eMode) {
    case ShowMode::SourceTasks: OpenSourceWindow(sSource); break;
    case ShowMode::SourceEditor: ShowSourceEditor(); break;
    }
}

void clsSource::ShowSourceEditor()
{
    MsgBox::Show(tr("To do: Create Source Editor"));
}

void clsSource::OpenSourceWindow(const QString& sSource)
{
    // Only the newest window is followed; an older one goes on by itself.
    if (mf_Source)
        disconnect(mf_Source, nullptr, this, nullptr);
    auto* pForm = new frmSource;
    mf_Source = pForm;
    connect(pForm, &frmSource::Unloaded, this, &clsSource::mf_Source_Unloaded);
    connect(pForm, &frmSource::Activate, this, &clsSource::mf_Source_Activate);
    // The signals are connected before Display, so an activation raised while the window opens is
    // already heard.
    pForm->Display(m_DataService, m_ProgConfig, m_PickList, sSource);
}

void clsSource::mf_Source_Activate()
{
    if (!m_bRefreshPending || !mf_Source)
        return;
    // Cleared first, so that a Refresh arriving during the reread is kept for the next activation.
    // The caption is put back afterwards if the window is still open.
    m_bRefreshPending = false;
    basMain::Hourglass oBusy;
    const QString sCaption = mf_Source->Caption();
    mf_Source->SetCaption(sCaption + tr(" (refreshing tasks lists...)"));
    mf_Source->RefreshTasks();
    if (mf_Source)
        mf_Source->SetCaption(sCaption);
}

void clsSource::mf_Source_Unloaded(const QString& sSource)
{
    mf_Source.clear();
    // The hub may release this controller here: nothing of it is touched afterwards.
    if (ProgramHub* pHub = gApp())
        pHub->RemoveSourceMember(sSource);
}
