#pragma once

#include "assistant/AgentRequest.h"
#include "assistant/AgentUserInput.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

class AgentCharacter;
class AgentControl;

// The program's assistant: one animated character that says texts, reads longer ones
// sentence by sentence with progress events, asks questions and takes voice commands.
class clsSystemAgent : public QObject
{
    Q_OBJECT

public:
    // The character file, loaded from the agent's character folder.
    static constexpr const char* CharacterFile = "merlin.acs";

    // Throws AppError when the agent is not installed. A character file that cannot be loaded
    // leaves an instance without a character, whose speaking operations then fail.
    explicit clsSystemAgent(QObject* pParent = nullptr);
    ~clsSystemAgent() override;

    void Speak(const QString& sText, bool bHide);
    void ReadText(const QString& sText);
    void ReadTextandWait(const QString& sText);
    QString AskQuestion(const QString& Question, const QStringList& Answers, long MinConfidence = 0);
    void AddFolderCommands(const QString& sFolder, const QString& sFileMask, bool bRecurse);
    void RemoveAllCommands();

    bool AlwaysFast() const { return m_AlwaysFast; }
    void SetAlwaysFast(bool bNewValue) { m_AlwaysFast = bNewValue; }

    // A Reading handler stops the reading by calling this; unlike a flag passed by reference,
    // it reaches the agent over any connection. Each Reading event starts with none asked.
    void CancelReading() { m_ReadingCancelled = true; }
    bool ReadingCancelled() const { return m_ReadingCancelled; }

    // The loaded character, or nothing when its file could not be loaded.
    AgentCharacter* Character() const { return m_Character; }

Q_SIGNALS:
    void AddFolderComplete();
    void AddingFolder(const QString& Name, const QString& Path);
    void Reading(long line, long TotalLines);

private Q_SLOTS:
    void MSAgent_Command(const AgentUserInput& UserInput);
    void MSAgent_Bookmark(long BookmarkID);
    void MSAgent_ListenComplete(const QString& CharacterID, long Cause);

private:
    AgentCharacter& Char() const;
    // Tells Reading; true when a handler cancelled.
    bool ReadingCancelledAt(long line, long TotalLines);
    bool ShowCharacter();
    // False when the agent was released while events ran.
    bool AddFolder(const QString& sPath, const QString& sFileMask, bool bRecurse, QSet<QString>& vWalked);
    void AddCommand(const QString& sName);
    // The text's sentences; throws when it has none.
    static QStringList Sentences(const QString& sText);
    static void LetEventsRun();
    // Holds its own reference: the agent may be released while it waits.
    static void WaitFor(AgentRequestPtr pRequest);

    std::unique_ptr<AgentControl> MSAgent;
    AgentCharacter* m_Character = nullptr;
    AgentRequestPtr m_QuestionRequest;
    bool m_AlwaysFast = false;
    QString m_HeardAnswer;
    long m_MinConfidence = 0;
    long m_SentenceCount = 0;
    bool m_WasVisible = false;
    bool m_Listening = false;
    bool m_ReadingCancelled = false;
};
