#pragma once

#include "assistant/AgentCharacterFile.h"
#include "assistant/AgentCommands.h"
#include "assistant/AgentRequest.h"
#include "assistant/AgentUserInput.h"
#include "assistant/AudioPlayback.h"
#include "assistant/SpeechAudio.h"
#include "assistant/SpeechRecogniser.h"
#include "assistant/SpeechSynthesiser.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

class AgentBalloon;
class AgentCharacterWindow;
#include <QMenu>

// One loaded character: its window and balloon, a queue of show, hide, speak and play
// requests worked off one after another, its commands and its ears.
class AgentCharacter : public QObject
{
    Q_OBJECT

public:
    // How long one Listen(True) listens.
    static constexpr int ListenPeriodMs = 8000;

    AgentCharacter(const QString& sCharacterID, AgentCharacterFile oFile, QObject* pParent = nullptr);

    // How many times faster than drawn the animations run (tests speed them up).
    static void SetAnimationPace(double dPace);
    ~AgentCharacter() override;

    QString CharacterID() const { return m_CharacterID; }
    QString Name() const { return m_File.Name(); }
    bool Visible() const { return m_Visible; }

    AgentRequestPtr Show(bool bFast = false);
    AgentRequestPtr Hide(bool bFast = false);
    // Text may hold "\Mrk=n\" bookmark tags.
    AgentRequestPtr Speak(const QString& sText);
    AgentRequestPtr Play(const QString& sAnimation);
    // Cancels the request in progress and everything queued.
    void StopAll();
    // Opens (True) or closes (False) a listening period for the enabled commands.
    bool Listen(bool bListen);

    AgentCommands& Commands() { return m_Commands; }
    SpeechRecogniser& Recogniser() { return m_Recogniser; }
    AgentCharacterWindow* Window() const { return m_Window.get(); }
    AgentBalloon* Balloon() const { return m_Balloon.get(); }
    // The command menu while it is open.
    QMenu* CommandMenu() const { return m_Menu; }
    void OpenCommandMenu(const QPoint& ptGlobal);
    bool Speaking() const { return m_Current && m_Current->eKind == Job::Kind::Speak; }
    const AudioPlayback& Audio() const { return m_Audio; }

Q_SIGNALS:
    void Command(const AgentUserInput& oUserInput);
    void Bookmark(long lBookmarkID);
    void ListenComplete(long lCause);
    // A speak request begins to sound, with its text as given (tags included).
    void SpeechStarted(const QString& sText);

private:
    struct Job
    {
        enum class Kind { Show, Hide, Speak, Play } eKind;
        bool bFast = false;
        QString sText;
        AgentRequestPtr pRequest;
    };

    AgentRequestPtr Queue(Job oJob);
    void Kick();
    void Next();
    void Finish(long lStatus);
    void Animate(const QString& sAnimation, std::function<void()> fnDone);
    static int StepTime(const AgentCharacterFile::Step& oStep);
    void StopAnimation();
    void BeginSpeech();
    void SpeechProgress(qint64 lPositionMs);
    void SpeechFinished();
    // False when a bookmark handler stopped the speech or unloaded the character.
    bool EmitMarksUpTo(qint64 lPositionMs);
    void ScheduleIdle();
    void IdleTick();
    void PlaceBalloon();
    QString RestFrame() const;

    QString m_CharacterID;
    AgentCharacterFile m_File;
    std::unique_ptr<AgentCharacterWindow> m_Window;
    std::unique_ptr<AgentBalloon> m_Balloon;
    AgentCommands m_Commands;
    SpeechRecogniser m_Recogniser;
    AudioPlayback m_Audio;
    SpeechSynthesiser::Voice m_Voice;
    QPointer<QMenu> m_Menu;

    std::deque<Job> m_Queue;
    std::unique_ptr<Job> m_Current;
    bool m_Visible = false;
    quint64 m_Generation = 0;
    QTimer m_Kick;

    SpeechAudio m_Speech;
    int m_NextMark = 0;

    QList<AgentCharacterFile::Step> m_Steps;
    int m_Step = 0;
    std::function<void()> m_AnimationDone;
    QTimer m_StepTimer;
    QTimer m_IdleTimer;
    QTimer m_BalloonTimer;
};
