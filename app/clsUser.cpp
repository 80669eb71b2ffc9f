#include "app/clsUser.h"

#include "app/common/AppError.h"
#include "app/common/basMain.h"
#include "data/PasswordHash.h"
#include "data/clsDataService.h"

#include <QCoreApplication>

void clsUser::Init(std::shared_ptr<clsDataService> oData)
{
    m_DataService = std::move(oData);
}

bool clsUser::ValidateUser(const QString& sUser, const QString& sPassword, QString& sMsg)
{
    if (!m_DataService)
        throw AppError(ErrorNumber::ObjectNotSet, QStringLiteral("clsUser"),
                       QCoreApplication::translate("clsUser", "Object variable or With block variable not set"));
    bool bManager = false;
    QString sStored;
    if (!m_DataService->GetUserProfile(sUser, bManager, sStored)) {
        sMsg = QCoreApplication::translate("clsUser", "User not found");
        return false;
    }
    // The stored text is a hash, or a plain password from an older database (Null reads
    // as empty); Verify knows both.
    const bool bHash = PasswordHash::IsHash(sStored);
    if (bHash && !PasswordHash::WithinLimits(sStored))
        basMain::Trace(QStringLiteral("The stored password hash of %1 asks for more work than Planwright allows and is "
                                      "refused; \"planwright-admin rehash\" gives the user a new password")
                           .arg(sUser));
    const bool bMatch = PasswordHash::Verify(sStored, sPassword);
    if (!bMatch) {
        sMsg = QCoreApplication::translate("clsUser", "Invalid password");
        return false;
    }
    // The empty password has nothing to hide.
    if (!bHash && !sStored.isEmpty())
        HashPlainPassword(sUser, sStored, sPassword);
    m_User = sUser;
    m_Manager = bManager;
    return true;
}

void clsUser::HashPlainPassword(const QString& sUser, const QString& sStored, const QString& sPassword)
{
    try {
        if (!m_DataService->ReplacePassword(sUser, sStored, PasswordHash::Hash(sPassword)))
            basMain::Trace(QStringLiteral("The password of %1 changed during the login and was left as it is").arg(sUser));
    } catch (const AppError& e) {
        // The login itself is good; the plain password waits for the next one, or for rehash.
        basMain::Trace(QStringLiteral("The plain-text password of %1 could not be replaced by a hash: %2")
                           .arg(sUser, e.Description()));
    }
}
