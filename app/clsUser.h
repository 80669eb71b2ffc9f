#pragma once

#include <QString>

#include <memory>

class clsDataService;

// The logged-in user: the name as typed at the login and whether the user is a manager.
class clsUser
{
public:
    void Init(std::shared_ptr<clsDataService> oData);

    // True when sUser is in Resources and sPassword is that user's password; otherwise sMsg
    // tells why. Errors of the lookup itself are raised, not reported.
    bool ValidateUser(const QString& sUser, const QString& sPassword, QString& sMsg);

    const QString& User() const { return m_User; }
    bool Manager() const { return m_Manager; }

private:
    // A plain password from an older database that just matched is stored as a hash.
    void HashPlainPassword(const QString& sUser, const QString& sStored, const QString& sPassword);

    std::shared_ptr<clsDataService> m_DataService;
    QString m_User;
    bool m_Manager = false;
};
