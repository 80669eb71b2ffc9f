/*
 * Runs the archive window: Show builds the window and its provider together on first use, and
 * closing the window discards both. The grid reads its rows straight from the provider, so it is
 * unbound before the provider is destroyed. Refresh just sets a flag, and the rows are read again
 * when the window is next activated. Init must come before Show, since the provider is built on
 * the data service.
 */
#include "tasks/clsArchive.h"

#include "app/common/MsgBox.h"
#include "app/common/basMain.h"
#include "data/DataGrid.h"
#include "data/RecSource.h"
#include "data/clsDataProvider.h"
#include "data/clsDataService.h"
#include "tasks/frmArchive.h"

clsArchive::clsArchive() = default;

clsArchive::~clsArchive()
{
    // Unbind before the provider goes, then take the window down with the controller.
    if (mf_Archive) {
        mf_Archive->grdArchive()->SetDataSource(nullptr, QString());
        delete mf_Archive.data();
    }
}

void clsArchive::Init(std::shared_ptr<clsDataService> oDataService, std::shared_ptr<clsProgConfig> oProgConfig,
                      std::shared_ptr<clsPickList> oPickList, DataGrid* grdTasks, const QString& sProjName)
{
    Q_UNUSED(oProgConfig);
    Q_UNUSED(oPickList);
    Q_UNUSED(grdTasks);
    Q_UNUSED(sProjName);
    m_DataService = std::move(oDataService);
}

frmArchive* clsArchive::Window() const
{
    return mf_Archive.data();
}

void clsArchive::Refresh()
{
    m_bRefreshPending = true;
}

void clsArchive::Show()
{
    if (!mf_Archive)
        BuildWindow();
    mf_Archive->BringForward();
}

void clsArchive::BuildWindow()
{
    auto pProvider = std::make_unique<clsDataProvider>();
    pProvider->Init(*m_DataService, rsArchive, QString());
    auto* pForm = new frmArchive;
    connect(pForm, &frmArchive::Unloaded, this, &clsArchive::mf_Archive_Unloaded);
    connect(pForm, &frmArchive::Activate, this, &clsArchive::mf_Archive_Activate);
    connect(pForm, &frmArchive::MenuAction, this, &clsArchive::mf_Archive_MenuAction);
    mf_Archive = pForm;
    // From here the controller owns the provider; the grid is given a bare pointer to it.
    mo_DataProvider = std::move(pProvider);
    DataGrid* pGrid = mf_Archive->grdArchive();
    pGrid->SetDataSource(mo_DataProvider.get(), mo_DataProvider->DataMemberName());
    pGrid->Rebind();
    mo_DataProvider->MoveFirst();
}

void clsArchive::mf_Archive_Unloaded()
{
    // The next Show builds a new window and a new provider.
    if (frmArchive* pForm = mf_Archive) {
        // The pointer is cleared first, so that Window() gives nothing from here on. The form is
        // still emitting its signal, which is why it is deleted later and not at once.
        mf_Archive.clear();
        pForm->grdArchive()->SetDataSource(nullptr, QString());
        pForm->deleteLater();
    }
    mo_DataProvider.reset();
}

void clsArchive::mf_Archive_Activate()
{
    if (!m_bRefreshPending || !mf_Archive || !mo_DataProvider)
        return;
    // Cleared before the work starts, so a Refresh that arrives during the reread stays pending
    // for the next activation.
    m_bRefreshPending = false;
    basMain::Hourglass oBusy;
    // The busy pointer lets pending events run: the window may have closed meanwhile.
    if (!mf_Archive)
        return;
    const QString sCaption = mf_Archive->Caption();
    mf_Archive->SetCaption(sCaption + tr(" (refreshing archive...)"));
    // The window may also close during the reread, so its pointer is tested again before the
    // caption is put back.
    mo_DataProvider->Reread();
    if (mf_Archive)
        mf_Archive->SetCaption(sCaption);
}

void clsArchive::mf_Archive_MenuAction(frmArchive::ArchiveMode eArchiveMode)
{
    if (!mo_DataProvider)
        return;
    switch (eArchiveMode) {
    case frmArchive::ArchiveMode::Unarchive: {
        const bool bDone = m_DataService->UnarchiveTask(*mo_DataProvider);
        if (!bDone)
            MsgBox::Show(tr("Error unarchiving this task."), MsgBox::Icon::Error);
        // Read again whether or not the task came back, so the list shows what is stored now;
        // Unarchived goes out only on success.
        mo_DataProvider->Reread();
        if (bDone)
            Q_EMIT Unarchived();
        break;
    }
    case frmArchive::ArchiveMode::DeleteSelected:
        m_DataService->DeleteArchivedTask(*mo_DataProvider);
        break;
    case frmArchive::ArchiveMode::DeleteAll: {
        // Each row is deleted as read: a large archive takes a while. The busy pointer lets
        // pending events run, and the window may close meanwhile.
        basMain::Hourglass oBusy;
        if (!mo_DataProvider)
            break;
        m_DataService->ClearArchive(*mo_DataProvider);
        mo_DataProvider->Reread();
        break;
    }
    }
}
