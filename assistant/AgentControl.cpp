/*
 * Checks that the agent can run, then passes on the events of its characters. The constructor
 * throws before connecting anything if the character folder or the speech engine is missing.
 * Characters loaded afterwards reach Characters_Loaded, which links their signals to the control's
 * own.
 */
#include "assistant/AgentControl.h"

#include "app/common/AppError.h"
#include "assistant/AgentCharacter.h"
#include "assistant/SpeechSynthesiser.h"

#include <QDir>

namespace {

const QString kSource = QStringLiteral("AgentControl");

}

AgentControl::AgentControl(QObject* pParent) : QObject(pParent)
{
    if (!QDir(AgentCharacters::CharacterFolder()).exists())
        throw AppError(ErrorNumber::CannotCreateObject, kSource, QStringLiteral("The agent is not installed: no folder ") + AgentCharacters::CharacterFolder());
    if (!SpeechSynthesiser::Available())
        throw AppError(ErrorNumber::CannotCreateObject, kSource, QStringLiteral("The agent's speech engine could not be started"));
    connect(&m_Characters, &AgentCharacters::Loaded, this, &AgentControl::Characters_Loaded);
}

AgentControl::~AgentControl() = default;

void AgentControl::Characters_Loaded(AgentCharacter* pCharacter)
{
    connect(pCharacter, &AgentCharacter::Command, this, &AgentControl::Command);
    connect(pCharacter, &AgentCharacter::Bookmark, this, &AgentControl::Bookmark);
    // The id is copied into the handler because the character's signal carries only the cause.
    connect(pCharacter, &AgentCharacter::ListenComplete, this,
            [this, sID = pCharacter->CharacterID()](long lCause) { Q_EMIT ListenComplete(sID, lCause); });
}
