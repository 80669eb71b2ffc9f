/*
 * Keeps the loaded characters under lower-case ids and owns them. Load creates a character, stores
 * it and announces it. Lookups hand out references that stay valid until Unload or the destructor
 * deletes the character. An unknown id makes a lookup throw, but Unload ignores it.
 */
#include "assistant/AgentCharacters.h"

#include "app/common/AppError.h"
#include "app/common/ProgramFolder.h"
#include "assistant/AgentCharacter.h"
#include "assistant/AgentCharacterFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kSource = QStringLiteral("AgentCharacters");

}

QString AgentCharacters::CharacterFolder()
{
    return PartFolder(QStringLiteral("Chars"));
}

AgentCharacters::~AgentCharacters()
{
    qDeleteAll(m_Characters);
}

void AgentCharacters::Load(const QString& sCharacterID, const QString& sLoadKey)
{
    const QString sKey = sCharacterID.toLower();
    if (m_Characters.contains(sKey))
        throw AppError(ErrorNumber::General, kSource, QStringLiteral("A character is already loaded as ") + sCharacterID);
    const QString sPath = QFileInfo(sLoadKey).isAbsolute() ? sLoadKey : QDir(CharacterFolder()).filePath(sLoadKey);
    // The file is read before the character is built, so a failing load leaves the map unchanged.
    auto* pCharacter = new AgentCharacter(sCharacterID, AgentCharacterFile::Load(sPath));
    m_Characters.insert(sKey, pCharacter);
    // Comes after the insertion, so a handler can already find the character by its id.
    Q_EMIT Loaded(pCharacter);
}

AgentCharacter& AgentCharacters::operator()(const QString& sCharacterID) const
{
    AgentCharacter* pCharacter = m_Characters.value(sCharacterID.toLower());
    if (!pCharacter)
        throw AppError(ErrorNumber::ItemNotFound, kSource, QStringLiteral("No character loaded as ") + sCharacterID);
    return *pCharacter;
}

bool AgentCharacters::Contains(const QString& sCharacterID) const
{
    return m_Characters.contains(sCharacterID.toLower());
}

void AgentCharacters::Unload(const QString& sCharacterID)
{
    // Taken out of the map before deletion, so code run by the destructor no longer finds it here.
    delete m_Characters.take(sCharacterID.toLower());
}
