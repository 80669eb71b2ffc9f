#pragma once

#include "assistant/AgentCharacters.h"
#include "assistant/AgentUserInput.h"

#include <QObject>
#include <QString>

// The agent: its characters and the events they raise, with the id of the character for
// ListenComplete. It can only be made where the agent is installed: its character folder
// exists and the speech engine starts.
class AgentControl : public QObject
{
    Q_OBJECT

public:
    // Throws AppError when the agent is not installed.
    explicit AgentControl(QObject* pParent = nullptr);
    ~AgentControl() override;

    AgentCharacters& Characters() { return m_Characters; }

Q_SIGNALS:
    void Command(const AgentUserInput& oUserInput);
    void Bookmark(long lBookmarkID);
    void ListenComplete(const QString& sCharacterID, long lCause);

private Q_SLOTS:
    void Characters_Loaded(AgentCharacter* pCharacter);

private:
    AgentCharacters m_Characters;
};
