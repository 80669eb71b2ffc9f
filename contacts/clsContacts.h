#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class clsDataProvider;
class clsDataService;
class frmContacts;

// The contacts view: every contact in one grid, by last name, re-sorted by a clicked column.
class clsContacts : public QObject
{
    Q_OBJECT

public:
    clsContacts();
    ~clsContacts() override;

    void Init(std::shared_ptr<clsDataService> oData);
    // Opens the window, or brings the open one forward without reading it again.
    void Show();

    // The open window, or nothing once it has closed.
    frmContacts* Window() const;

private Q_SLOTS:
    void mf_Contacts_Unloaded();
    void mf_Contacts_Sort(const QString& sCriteria);

private:
    std::shared_ptr<clsDataService> m_DataService;
    QPointer<frmContacts> mf_Contacts;
    std::unique_ptr<clsDataProvider> mo_DataProvider;
};
