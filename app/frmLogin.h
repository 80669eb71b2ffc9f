#pragma once

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class clsDataService;
class clsUser;

// "Please Login...": picks a data source of the program folder, connects to it and checks
// the user with three tries.
class frmLogin : public QDialog
{
    Q_OBJECT

public:
    explicit frmLogin(QWidget* pParent = nullptr);
    ~frmLogin() override;

    // Fills the list of data sources and shows the window modally; returns once it is hidden.
    void Display();

    bool OK() const { return m_OK; }
    // The profile and data service of the last connection attempt.
    std::shared_ptr<clsUser> UserProfile() const { return m_UserProfile; }
    std::shared_ptr<clsDataService> DataService() const { return m_DataService; }

    QLabel* lblStatic(int iIndex) const;
    QLineEdit* txtUser() const { return m_txtUser; }
    QLineEdit* txtPassword() const { return m_txtPassword; }
    QComboBox* cboDSN() const { return m_cboDSN; }
    QPushButton* cmdAction(int iIndex) const;

public Q_SLOTS:
    void reject() override;

private Q_SLOTS:
    void cmdOK_Click();

private:
    void FillDsnList();
    bool Connect();
    void Finish(bool bOK);

    QLabel* m_lblStatic[3] = {};
    QLineEdit* m_txtUser = nullptr;
    QLineEdit* m_txtPassword = nullptr;
    QComboBox* m_cboDSN = nullptr;
    QPushButton* m_cmdAction[2] = {};

    bool m_OK = false;
    short m_cFailures = 0;
    std::shared_ptr<clsUser> m_UserProfile;
    std::shared_ptr<clsDataService> m_DataService;
};
