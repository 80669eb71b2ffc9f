/*
 * Carries out a character's requests one at a time. Show, Hide, Speak and Play only queue a job
 * and return its request; a zero timer then runs Next, which makes the front job current and
 * starts an animation or speech. The end of either leads to Finish, which reports the status and
 * kicks the queue again. Idle animations fill the gaps without being a job. StopAll raises
 * m_Generation, by which callbacks begun earlier know that they are stale.
 */
#include "assistant/AgentCharacter.h"

#include "assistant/AgentBalloon.h"
#include "assistant/AgentCharacterWindow.h"

#include "app/common/AppError.h"

#include <QMenu>
#include <QRandomGenerator>
#include <QtDebug>

namespace {

const QString kRest = QStringLiteral("rest");
// Shared by all characters: a pace of 2 halves the time of each step.
double g_AnimationPace = 1.0;

}

AgentCharacter::AgentCharacter(const QString& sCharacterID, AgentCharacterFile oFile, QObject* pParent)
    : QObject(pParent), m_CharacterID(sCharacterID), m_File(std::move(oFile))
{
    // oFile has been moved from by now, so everything here reads m_File.
    m_Window = std::make_unique<AgentCharacterWindow>(m_File);
    m_Balloon = std::make_unique<AgentBalloon>();
    m_Voice.Name = m_File.Voice();
    m_Voice.Rate = m_File.Rate();
    m_Voice.Pitch = m_File.Pitch();
    m_Window->SetFrame(RestFrame());

    m_Kick.setSingleShot(true);
    m_Kick.setInterval(0);
    connect(&m_Kick, &QTimer::timeout, this, &AgentCharacter::Next);
    m_StepTimer.setSingleShot(true);
    // Each shot moves on one frame and starts the timer for the next. After the last frame the
    // callback is taken out of the member before it runs, because it may start another animation
    // that stores its own.
    connect(&m_StepTimer, &QTimer::timeout, this, [this] {
        if (++m_Step < m_Steps.size()) {
            m_Window->SetFrame(m_Steps.at(m_Step).Frame);
            m_StepTimer.start(StepTime(m_Steps.at(m_Step)));
        } else if (auto fnDone = std::exchange(m_AnimationDone, nullptr)) {
            fnDone();
        }
    });
    m_IdleTimer.setSingleShot(true);
    connect(&m_IdleTimer, &QTimer::timeout, this, &AgentCharacter::IdleTick);
    m_BalloonTimer.setSingleShot(true);
    connect(&m_BalloonTimer, &QTimer::timeout, m_Balloon.get(), &QWidget::hide);

    connect(&m_Audio, &AudioPlayback::Progress, this, &AgentCharacter::SpeechProgress);
    connect(&m_Audio, &AudioPlayback::Finished, this, &AgentCharacter::SpeechFinished);
    connect(m_Window.get(), &AgentCharacterWindow::Moved, this, &AgentCharacter::PlaceBalloon);
    connect(m_Window.get(), &AgentCharacterWindow::MenuRequested, this, &AgentCharacter::OpenCommandMenu);
    connect(&m_Recogniser, &SpeechRecogniser::Heard, this, &AgentCharacter::Command);
    connect(&m_Recogniser, &SpeechRecogniser::Finished, this, &AgentCharacter::ListenComplete);
}

void AgentCharacter::SetAnimationPace(double dPace)
{
    g_AnimationPace = dPace > 0 ? dPace : 1.0;
}

int AgentCharacter::StepTime(const AgentCharacterFile::Step& oStep)
{
    // A step of 100 ms at pace 2 lasts 50 ms. The lower limit of 1 keeps a very high pace from
    // rounding a step down to 0.
    return qMax(1, int(oStep.Milliseconds / g_AnimationPace));
}

AgentCharacter::~AgentCharacter()
{
    delete m_Menu;
    ++m_Generation;
    m_Audio.Stop();
    // Cut off first, so that no recogniser signal reaches this object while it is being taken
    // apart.
    m_Recogniser.disconnect(this);
    // Whoever still waits on a request must learn that it will not be carried out.
    if (m_Current)
        m_Current->pRequest->SetStatus(AgentRequest::Interrupted);
    for (const Job& oJob : m_Queue)
        oJob.pRequest->SetStatus(AgentRequest::Interrupted);
    delete m_Menu;
}

QString AgentCharacter::RestFrame() const
{
    // Without a "rest" frame the first frame stands in; a file with no frames gives an empty name.
    return m_File.HasFrame(kRest) ? kRest : m_File.FrameNames().value(0);
}

AgentRequestPtr AgentCharacter::Show(bool bFast)
{
    return Queue({Job::Kind::Show, bFast, {}, {}});
}

AgentRequestPtr AgentCharacter::Hide(bool bFast)
{
    return Queue({Job::Kind::Hide, bFast, {}, {}});
}

AgentRequestPtr AgentCharacter::Speak(const QString& sText)
{
    return Queue({Job::Kind::Speak, false, sText, {}});
}

AgentRequestPtr AgentCharacter::Play(const QString& sAnimation)
{
    return Queue({Job::Kind::Play, false, sAnimation, {}});
}

AgentRequestPtr AgentCharacter::Queue(Job oJob)
{
    // The caller and the queued job share this request, which is how the caller sees the status
    // change later.
    oJob.pRequest = AgentRequestPtr::create();
    m_Queue.push_back(oJob);
    Kick();
    return oJob.pRequest;
}

void AgentCharacter::Kick()
{
    // Requests start from the event loop, never inside the caller or an event handler.
    if (!m_Current && !m_Queue.empty() && !m_Kick.isActive())
        m_Kick.start();
}

void AgentCharacter::StopAll()
{
    ++m_Generation;
    m_Kick.stop();
    std::deque<Job> vDropped;
    // The queue is emptied before any status goes out, so a request queued by a status handler is
    // not dropped with the old ones.
    vDropped.swap(m_Queue);
    if (m_Current) {
        const bool bWasHide = m_Current->eKind == Job::Kind::Hide;
        m_Audio.Stop();
        StopAnimation();
        // Held here because the reset destroys the job. The status is set only after the window is
        // settled, since a handler may call back into this object.
        const AgentRequestPtr pRequest = m_Current->pRequest;
        m_Current.reset();
        // A hide cut short still leaves the character hidden, a show still shown.
        if (bWasHide) {
            m_Window->hide();
            m_Visible = false;
        }
        m_Window->SetFrame(RestFrame());
        pRequest->SetStatus(AgentRequest::Interrupted);
    }
    for (const Job& oJob : vDropped)
        oJob.pRequest->SetStatus(AgentRequest::Interrupted);
    m_Balloon->hide();
    ScheduleIdle();
}

void AgentCharacter::Next()
{
    if (m_Current || m_Queue.empty())
        return;
    m_IdleTimer.stop();
    // An idle animation may be running with no current job; it gives way to the request.
    StopAnimation();
    m_Current = std::make_unique<Job>(m_Queue.front());
    m_Queue.pop_front();
    m_Current->pRequest->SetStatus(AgentRequest::InProgress);
    // Done compares this copy with the member, so a callback that outlives a StopAll cannot finish
    // a job that came after it.
    const quint64 iGeneration = m_Generation;
    const auto Done = [this, iGeneration](long lStatus) {
        if (iGeneration == m_Generation)
            Finish(lStatus);
    };
    switch (m_Current->eKind) {
    case Job::Kind::Show:
        m_BalloonTimer.stop();
        if (m_Visible) {
            // Done runs Finish at once, which clears m_Current; nothing after it here may use the
            // job.
            Done(AgentRequest::Complete);
            return;
        }
        m_Visible = true;
        if (m_Current->bFast || !m_File.HasAnimation(QStringLiteral("Show"))) {
            m_Window->SetFrame(RestFrame());
            m_Window->show();
            Done(AgentRequest::Complete);
        } else {
            // Animate sets the first frame before the window shows, so the previous picture does
            // not flash up.
            Animate(QStringLiteral("Show"), [Done] { Done(AgentRequest::Complete); });
            m_Window->show();
        }
        return;
    case Job::Kind::Hide:
        m_Balloon->hide();
        if (!m_Visible) {
            Done(AgentRequest::Complete);
            return;
        }
        if (m_Current->bFast || !m_File.HasAnimation(QStringLiteral("Hide"))) {
            m_Window->hide();
            m_Visible = false;
            Done(AgentRequest::Complete);
        } else {
            // The character counts as visible until the last frame has played, unlike Show, which
            // sets m_Visible at its start.
            Animate(QStringLiteral("Hide"), [this, Done] {
                m_Window->hide();
                m_Visible = false;
                Done(AgentRequest::Complete);
            });
        }
        return;
    case Job::Kind::Play:
        if (!m_File.HasAnimation(m_Current->sText)) {
            Done(AgentRequest::Failed);
            return;
        }
        Animate(m_Current->sText, [Done] { Done(AgentRequest::Complete); });
        return;
    case Job::Kind::Speak:
        BeginSpeech();
        return;
    }
}

void AgentCharacter::Finish(long lStatus)
{
    if (!m_Current)
        return;
    const AgentRequestPtr pRequest = m_Current->pRequest;
    // Cleared before the status is set, so a handler that queues a new request finds no job in the
    // way. The closing Kick does nothing if that has already started the timer.
    m_Current.reset();
    if (m_Visible)
        m_Window->SetFrame(RestFrame());
    pRequest->SetStatus(lStatus);
    if (m_Queue.empty())
        ScheduleIdle();
    Kick();
}

void AgentCharacter::Animate(const QString& sAnimation, std::function<void()> fnDone)
{
    m_Steps = m_File.Animation(sAnimation);
    m_Step = 0;
    m_AnimationDone = std::move(fnDone);
    if (m_Steps.isEmpty()) {
        // An animation without steps still ends through the event loop, as a real one does, and
        // not inside the caller. The callback may have been dropped meanwhile, hence the second
        // test.
        QTimer::singleShot(0, this, [this, iGeneration = m_Generation] {
            if (iGeneration == m_Generation)
                if (auto fnDone = std::exchange(m_AnimationDone, nullptr))
                    fnDone();
        });
        return;
    }
    m_Window->SetFrame(m_Steps.first().Frame);
    m_StepTimer.start(StepTime(m_Steps.first()));
}

void AgentCharacter::StopAnimation()
{
    m_StepTimer.stop();
    m_Steps.clear();
    // Dropped without being called: whoever stops an animation must settle the request itself.
    m_AnimationDone = nullptr;
}

void AgentCharacter::BeginSpeech()
{
    try {
        // Synthesis comes before any change on screen, so when it fails a hidden character stays
        // hidden and the request ends as Failed.
        m_Speech = SpeechSynthesiser::Synthesise(m_Current->sText, m_Voice);
    } catch (const AppError& e) {
        qInfo("%s cannot speak: %s", qPrintable(m_File.Name()), qPrintable(e.Description()));
        Finish(AgentRequest::Failed);
        return;
    }
    m_NextMark = 0;
    // A character asked to speak while hidden comes out first.
    if (!m_Visible) {
        m_Visible = true;
        m_Window->SetFrame(RestFrame());
        m_Window->show();
    }
    const QString sShown = SpeechSynthesiser::WithoutTags(m_Current->sText);
    m_BalloonTimer.stop();
    // Text made up of tags alone shows no balloon, but its audio is still played.
    if (sShown.isEmpty()) {
        m_Balloon->hide();
    } else {
        m_Balloon->SetText(sShown);
        // SetText placed the balloon at the old tip; this moves it to where the character is now.
        PlaceBalloon();
        m_Balloon->show();
    }
    m_Audio.Play(m_Speech.Pcm, m_Speech.SampleRate);
    Q_EMIT SpeechStarted(m_Current->sText);
}

bool AgentCharacter::EmitMarksUpTo(qint64 lPositionMs)
{
    // A handler may stop this speech, or let events run that unload the character.
    const QPointer<AgentCharacter> pAlive(this);
    const quint64 iGeneration = m_Generation;
    while (m_NextMark < m_Speech.Marks.size() && m_Speech.Marks.at(m_NextMark).second <= lPositionMs) {
        // m_NextMark moves on before the signal and keeps its place between calls, so a mark goes
        // out once. With marks at 0, 400 and 900 ms, a position of 500 sends the first two and the
        // next call starts at the third.
        const long lMark = m_Speech.Marks.at(m_NextMark++).first;
        Q_EMIT Bookmark(lMark);
        if (!pAlive || iGeneration != m_Generation)
            return false;
    }
    return true;
}

void AgentCharacter::SpeechProgress(qint64 lPositionMs)
{
    if (!Speaking())
        return;
    const QStringList vLips = m_File.LipFrames();
    if (!vLips.isEmpty()) {
        const double dLevel = m_Audio.Level();
        // Frame 0 is for near silence; louder sound picks a later frame. With 4 frames, level 0.05
        // gives 0, level 0.5 gives int(2.5) = 2, and level 1 gives 4, held to 3. A single frame is
        // always 0.
        const int iFrame = dLevel < 0.08 ? 0 : int(qMin<double>(vLips.size() - 1, 1 + dLevel * (vLips.size() - 1)));
        m_Window->SetFrame(vLips.at(iFrame));
    }
    // Must stay last: a Bookmark handler may have destroyed this object, so no member may be used
    // afterwards.
    EmitMarksUpTo(lPositionMs);
}

void AgentCharacter::SpeechFinished()
{
    if (!Speaking())
        return;
    // Sends the marks no progress report reached, including one at the very end. On false the
    // speech was stopped or the object is gone, so nothing more is touched.
    if (!EmitMarksUpTo(m_Speech.DurationMs() + 1))
        return;
    // The balloon lingers a moment unless more speech follows.
    m_BalloonTimer.start(m_Queue.empty() || m_Queue.front().eKind != Job::Kind::Speak ? 900 : 0);
    Finish(AgentRequest::Complete);
}

void AgentCharacter::ScheduleIdle()
{
    // Waits between 2500 and 5499 ms. A hidden or busy character gets no timer; Finish and StopAll
    // call this again.
    if (m_Visible && !m_Current)
        m_IdleTimer.start(2500 + int(QRandomGenerator::global()->bounded(3000)));
}

void AgentCharacter::IdleTick()
{
    if (!m_Visible || m_Current || !m_Queue.empty())
        return;
    // Mostly a blink; now and then a wave of the wand.
    const bool bGesture = m_File.HasAnimation(QStringLiteral("Gesture")) && QRandomGenerator::global()->bounded(5) == 0;
    const QString sAnimation = bGesture ? QStringLiteral("Gesture") : QStringLiteral("Idle");
    if (!m_File.HasAnimation(sAnimation))
        return;
    // This runs without a current job, so Next can cut it short at any frame; StopAnimation then
    // discards the callback and no new idle wait starts from here.
    Animate(sAnimation, [this] {
        m_Window->SetFrame(RestFrame());
        ScheduleIdle();
    });
}

void AgentCharacter::PlaceBalloon()
{
    m_Balloon->PointAt(m_Window->BalloonTipOnScreen());
}

bool AgentCharacter::Listen(bool bListen)
{
    if (!bListen) {
        m_Recogniser.Stop();
        return true;
    }
    QList<SpeechRecogniser::Phrase> vPhrases;
    // Only enabled commands with a voice phrase can be heard. The list is fixed at the start, so
    // later changes to the commands need a new Listen(true).
    for (const AgentCommand& oCommand : m_Commands.All())
        if (oCommand.Enabled && !oCommand.Voice.isEmpty())
            vPhrases.append({oCommand.Name, oCommand.Voice});
    return m_Recogniser.Start(vPhrases, ListenPeriodMs);
}

void AgentCharacter::OpenCommandMenu(const QPoint& ptGlobal)
{
    // The menu is built anew at each opening, so it shows the commands as they are now.
    delete m_Menu;
    // Without a parent widget the open menu is a child of the application to screen readers.
    m_Menu = new QMenu;
    m_Menu->setObjectName(QStringLiteral("mnuAgentCommands"));
    m_Menu->setAccessibleName(m_Commands.Caption().isEmpty() ? m_File.Name() : m_Commands.Caption());
    m_Menu->setAttribute(Qt::WA_DeleteOnClose);
    if (m_Commands.Visible()) {
        if (!m_Commands.Caption().isEmpty())
            m_Menu->addSection(m_Commands.Caption());
        for (const AgentCommand& oCommand : m_Commands.All()) {
            if (!oCommand.Visible)
                continue;
            // Captions come from file names too: an "&" there is text, not a shortcut mark.
            QString sCaption = oCommand.Caption.isEmpty() ? oCommand.Name : oCommand.Caption;
            QAction* pAction = m_Menu->addAction(sCaption.replace(QLatin1Char('&'), QLatin1String("&&")));
            pAction->setEnabled(oCommand.Enabled);
            // The name is copied, as the command list may change while the menu is open. The
            // choice leaves through the same Command signal as a heard phrase.
            connect(pAction, &QAction::triggered, this, [this, sName = oCommand.Name] {
                Q_EMIT Command(AgentUserInput{sName, 100, QString()});
            });
        }
        m_Menu->addSeparator();
    }
    // Offered even when the commands are not visible. It queues like any other request, so it
    // waits for the current job to end.
    connect(m_Menu->addAction(tr("Hide")), &QAction::triggered, this, [this] { Hide(); });
    m_Menu->popup(ptGlobal);
}
