#include "contacts/clsContacts.h"

#include "app/common/basMain.h"
#include "contacts/frmContacts.h"
#include "data/DataGrid.h"
#include "data/RecSource.h"
#include "data/clsDataProvider.h"
#include "data/clsDataService.h"

clsContacts::clsContacts() = default;

clsContacts::~clsContacts()
{
    // Unbind before the provider goes, then take the window down with the controller.
    if (mf_Contacts) {
        mf_Contacts->grdContacts()->SetDataSource(nullptr, QString());
        delete mf_Contacts.data();
    }
}

void clsContacts::Init(std::shared_ptr<clsDataService> oData)
{
    m_DataService = std::move(oData);
}

frmContacts* clsContacts::Window() const
{
    return mf_Contacts.data();
}

void clsContacts::Show()
{
    if (mf_Contacts) {
        mf_Contacts->BringForward();
        return;
    }
    basMain::Hourglass oBusy;
    // The provider first: when the query fails no empty window is left behind.
    auto pProvider = std::make_unique<clsDataProvider>();
    pProvider->Init(*m_DataService, rsContacts, QString());
    // The query orders by character code; the list reads in the user's collation.
    pProvider->Sort(QStringLiteral("LastName"));
    auto* pForm = new frmContacts;
    connect(pForm, &frmContacts::Unloaded, this, &clsContacts::mf_Contacts_Unloaded);
    connect(pForm, &frmContacts::Sort, this, &clsContacts::mf_Contacts_Sort);
    mf_Contacts = pForm;
    mo_DataProvider = std::move(pProvider);
    DataGrid* pGrid = pForm->grdContacts();
    pGrid->SetDataSource(mo_DataProvider.get(), mo_DataProvider->DataMemberName());
    pGrid->Rebind();
    mo_DataProvider->MoveFirst();
    pForm->BringForward();
}

void clsContacts::mf_Contacts_Unloaded()
{
    // The next Show builds a new window and a new provider: the list is read afresh.
    if (frmContacts* pForm = mf_Contacts) {
        mf_Contacts.clear();
        pForm->grdContacts()->SetDataSource(nullptr, QString());
        pForm->deleteLater();
    }
    mo_DataProvider.reset();
}

void clsContacts::mf_Contacts_Sort(const QString& sCriteria)
{
    if (mo_DataProvider)
        mo_DataProvider->Sort(sCriteria);
}
