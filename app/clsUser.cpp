#include "app/clsUser.h"

#include "app/AppError.h"
#include "data/PasswordHash.h"
#include "data/clsDataService.h"

void clsUser::Init(std::shared_ptr<clsDataService> oData)
{
    m_DataService = std::move(oData);
}

bool clsUser::ValidateUser(const QString& sUser, const QString& sPassword, QString& sMsg)
{
    if (!m_DataService)
        throw AppError(ErrorNumber::ObjectNotSet, QStringLiteral("clsUser"),
                       QStringLiteral("Object variable or With block variable not set"));
    bool bManager = false;
    QString sStored;
    if (!m_DataService->GetUserProfile(sUser, bManager, sStored)) {
        sMsg = QStringLiteral("User not found");
        return false;
    }
    // The stored text is a hash, or a plain password from an older database (Null reads
    // as empty); Verify knows both.
    const bool bMatch = PasswordHash::Verify(sStored, sPassword);
    if (!bMatch) {
        sMsg = QStringLiteral("Invalid password");
        return false;
    }
    m_User = sUser;
    m_Manager = bManager;
    return true;
}
