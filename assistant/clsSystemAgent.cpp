/*
 * Drives one animated character: it speaks, reads texts sentence by sentence, asks questions by
 * voice and fills the character's command list from file names. Requests go to the character, and
 * MSAgent's signals come back to the slots here, which update m_HeardAnswer and m_Listening or
 * move the reading on. The waiting methods run the event loop inside themselves, and that can
 * destroy this object. They therefore hold a QPointer to it and test that before touching a member
 * again. m_WasVisible records whether the character was showing beforehand, so that it is hidden
 * afterwards only if it was not.
 */
#include "assistant/clsSystemAgent.h"

#include "app/common/AppError.h"
#include "app/common/MsgBox.h"
#include "app/common/basMain.h"
#include "assistant/AgentCharacter.h"
#include "assistant/AgentControl.h"
#include "assistant/LikePattern.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>

namespace {

const QString kSource = QStringLiteral("clsSystemAgent");

}

// A character that fails to load leaves m_Character null and the object usable; methods that need
// it then throw through Char().
clsSystemAgent::clsSystemAgent(QObject* pParent) : QObject(pParent)
{
    MSAgent = std::make_unique<AgentControl>();
    connect(MSAgent.get(), &AgentControl::Command, this, &clsSystemAgent::MSAgent_Command);
    connect(MSAgent.get(), &AgentControl::Bookmark, this, &clsSystemAgent::MSAgent_Bookmark);
    connect(MSAgent.get(), &AgentControl::ListenComplete, this, &clsSystemAgent::MSAgent_ListenComplete);
    const QString sFile = QString::fromLatin1(CharacterFile);
    try {
        MSAgent->Characters().Load(sFile, sFile);
    } catch (const AppError& e) {
        basMain::Trace(QStringLiteral("The character %1 was not loaded: %2").arg(sFile, e.Description()));
    }
    try {
        m_Character = &MSAgent->Characters()(sFile);
    } catch (const AppError&) {
        // Not loaded, as traced above: the agent goes on without a character.
    }
    m_MinConfidence = 0;
    if (m_Character) {
        m_Character->Commands().SetCaption(tr("System Agent"));
        m_Character->Commands().SetVoice(QStringLiteral("System Agent"));
        m_Character->Commands().SetVisible(true);
    }
}

clsSystemAgent::~clsSystemAgent()
{
    if (m_Character && m_Character->Visible()) {
        m_Character->StopAll();
        m_Character->Hide(m_AlwaysFast);
    }
    // From here on MSAgent_Bookmark returns at once, and no pointer is left to a character being
    // unloaded.
    m_Character = nullptr;
    MSAgent->Characters().Unload(QString::fromLatin1(CharacterFile));
    MSAgent.reset();
}

// Turns a missing character into an AppError instead of a null dereference.
AgentCharacter& clsSystemAgent::Char() const
{
    if (!m_Character)
        throw AppError(ErrorNumber::ObjectNotSet, kSource, QStringLiteral("Object variable or With block variable not set"));
    return *m_Character;
}

void clsSystemAgent::LetEventsRun()
{
    // WaitForMoreEvents sleeps until something happens, so the loops that call this do not spin.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Returns once the request is neither pending nor in progress, whatever its outcome. Callers must
// check that the agent still exists afterwards.
void clsSystemAgent::WaitFor(AgentRequestPtr pRequest)
{
    while (pRequest->Status() == AgentRequest::Pending || pRequest->Status() == AgentRequest::InProgress)
        LetEventsRun();
}

// Returns the visibility from before the call, which callers keep in m_WasVisible.
bool clsSystemAgent::ShowCharacter()
{
    if (Char().Visible())
        return true;
    Char().Show(m_AlwaysFast);
    return false;
}

// "One. Two." splits into "One", " Two" and an empty piece, which is dropped. Blank pieces in the
// middle stay and count as sentences. An empty text throws.
QStringList clsSystemAgent::Sentences(const QString& sText)
{
    QStringList vPieces = sText.isEmpty() ? QStringList() : sText.split(QLatin1Char('.'));
    if (vPieces.isEmpty())
        throw AppError(ErrorNumber::SubscriptOutOfRange, kSource, QStringLiteral("Subscript out of range"));
    if (vPieces.last().trimmed().isEmpty())
        vPieces.removeLast();
    // A text of blanks alone is no sentence either.
    if (vPieces.isEmpty())
        throw AppError(ErrorNumber::SubscriptOutOfRange, kSource, QStringLiteral("Subscript out of range"));
    return vPieces;
}

void clsSystemAgent::Speak(const QString& sText, bool bHide)
{
    Char().StopAll();
    m_WasVisible = ShowCharacter();
    Char().Speak(sText);
    if (bHide)
        Char().Hide();
}

// Queues the sentences and returns; MSAgent_Bookmark follows the reading from there. An AppError
// is shown in a message box rather than passed on.
void clsSystemAgent::ReadText(const QString& sText)
{
    // Letting events run may close the window that owns this agent.
    const QPointer<clsSystemAgent> pAlive(this);
    try {
        const QStringList vSentences = Sentences(sText);
        Char().StopAll();
        m_WasVisible = ShowCharacter();
        m_SentenceCount = long(vSentences.size());
        // No bookmark comes before the first sentence, so it is announced directly.
        const bool bCancelled = ReadingCancelledAt(1, m_SentenceCount);
        QCoreApplication::processEvents();
        if (!pAlive)
            return;
        if (bCancelled) {
            Char().StopAll();
            if (!m_WasVisible)
                Char().Hide(m_AlwaysFast);
            return;
        }
        // The bookmark after a sentence announces the next one. With three sentences the numbers
        // are 2, 3 and 4, and 4, one more than the count, marks the end.
        for (qsizetype i = 0; i < vSentences.size(); ++i)
            Char().Speak(vSentences.at(i) + QStringLiteral(" \\Mrk=%1\\").arg(i + 2));
    } catch (const AppError& e) {
        MsgBox::Show(tr("An error occured in the Read text routine: ") + e.Description());
    }
}

// Speaks one sentence at a time and returns when the reading is over or cancelled. Unlike ReadText
// it needs no bookmarks and lets an AppError through to the caller.
void clsSystemAgent::ReadTextandWait(const QString& sText)
{
    const QPointer<clsSystemAgent> pAlive(this);
    const QStringList vSentences = Sentences(sText);
    Char().StopAll();
    m_WasVisible = ShowCharacter();
    const long cSentences = long(vSentences.size());
    for (long i = 0; i < cSentences; ++i) {
        const bool bCancelled = ReadingCancelledAt(i + 1, cSentences);
        if (!pAlive)
            return;
        // Leaves the loop rather than the method, so the character is still stopped and hidden
        // below.
        if (bCancelled)
            break;
        // A blank piece has already been announced, so the line count stays in step, but there is
        // nothing to say.
        if (vSentences.at(i).trimmed().isEmpty())
            continue;
        WaitFor(Char().Speak(vSentences.at(i)));
        if (!pAlive)
            return;
    }
    Char().StopAll();
    if (!m_WasVisible)
        Char().Hide(m_AlwaysFast);
}

// Puts the answers in place of the existing commands, speaks the question and listens until one is
// heard. Returns the answer, or an empty string when it was below MinConfidence or the agent was
// destroyed meanwhile.
QString clsSystemAgent::AskQuestion(const QString& Question, const QStringList& Answers, long MinConfidence)
{
    const QPointer<clsSystemAgent> pAlive(this);
    AgentCommands& oCommands = Char().Commands();
    for (int i = 0; i < oCommands.Count(); ++i) {
        AgentCommand& oCommand = oCommands.Command(oCommands.Item(i).Name);
        // Disabling the old commands also marks them: when the answers are removed below, whatever
        // is enabled is taken for an answer.
        oCommand.Enabled = false;
        oCommand.Visible = false;
    }
    for (const QString& sAnswer : Answers)
        oCommands.Add(sAnswer, sAnswer, sAnswer, true, true);
    m_MinConfidence = MinConfidence;
    m_WasVisible = ShowCharacter();
    m_QuestionRequest = Char().Speak(Question);
    WaitFor(m_QuestionRequest);
    if (!pAlive)
        return QString();

    // A single space means no answer yet, since an empty string is already the result for low
    // confidence. Setting it after the question has been spoken discards any command heard before.
    m_HeardAnswer = QStringLiteral(" ");
    m_Listening = false;
    while (pAlive && m_HeardAnswer == QLatin1String(" ")) {
        // Listening starts again whenever a listening period ends without an answer.
        if (!m_Listening) {
            Char().Listen(true);
            m_Listening = true;
        }
        LetEventsRun();
    }
    if (!pAlive)
        return QString();

    if (!m_WasVisible)
        Char().Hide(m_AlwaysFast);
    // The captions are gathered first because removing while counting through the list would shift
    // the items. They serve as names too, both having been set to the answer.
    QStringList vAnswers;
    for (int i = 0; i < oCommands.Count(); ++i)
        if (oCommands.Item(i).Enabled)
            vAnswers << oCommands.Item(i).Caption;
    for (const QString& sCaption : vAnswers)
        oCommands.Remove(sCaption);
    for (int i = 0; i < oCommands.Count(); ++i) {
        AgentCommand& oCommand = oCommands.Command(oCommands.Item(i).Name);
        oCommand.Enabled = true;
        oCommand.Visible = true;
    }
    return m_HeardAnswer;
}

// With a minimum of 50, a confidence of 50 gives the name and 49 an empty string; either one ends
// the loop in AskQuestion.
void clsSystemAgent::MSAgent_Command(const AgentUserInput& UserInput)
{
    m_HeardAnswer = UserInput.Confidence >= m_MinConfidence ? UserInput.Name : QString();
}

void clsSystemAgent::MSAgent_Bookmark(long BookmarkID)
{
    if (!m_Character)
        return;
    // The bookmark after the last sentence ends the reading instead of announcing another line.
    if (BookmarkID == m_SentenceCount + 1) {
        m_Character->StopAll();
        if (!m_WasVisible)
            m_Character->Hide(m_AlwaysFast);
        return;
    }
    ReadingCancelledAt(BookmarkID, m_SentenceCount);
    QCoreApplication::processEvents();
}

// The flag is cleared before the signal, so only a cancellation made while Reading is being
// delivered counts.
bool clsSystemAgent::ReadingCancelledAt(long line, long TotalLines)
{
    m_ReadingCancelled = false;
    Q_EMIT Reading(line, TotalLines);
    return m_ReadingCancelled;
}

void clsSystemAgent::MSAgent_ListenComplete(const QString& CharacterID, long Cause)
{
    Q_UNUSED(CharacterID);
    Q_UNUSED(Cause);
    // Makes the loop in AskQuestion open another listening period if it still has no answer.
    m_Listening = false;
}

// AddFolderComplete is sent even when sFolder is not a folder, but not when the agent was
// destroyed during the walk.
void clsSystemAgent::AddFolderCommands(const QString& sFolder, const QString& sFileMask, bool bRecurse)
{
    QSet<QString> vWalked;
    if (QFileInfo(sFolder).isDir() && !AddFolder(sFolder, sFileMask, bRecurse, vWalked))
        return;
    Q_EMIT AddFolderComplete();
}

// Returns false only when the agent no longer exists; each level then returns without touching a
// member. A folder skipped as missing or already walked gives true, so its neighbours are still
// visited.
bool clsSystemAgent::AddFolder(const QString& sPath, const QString& sFileMask, bool bRecurse,
                               QSet<QString>& vWalked)
{
    // A trailing separator would leave the folder without a name.
    const QFileInfo oFolder(QDir::cleanPath(sPath));
    if (!oFolder.isDir())
        return true;
    // A linked folder that leads back up the tree is walked once, not for ever.
    const QString sCanonical = oFolder.canonicalFilePath();
    if (vWalked.contains(sCanonical))
        return true;
    vWalked.insert(sCanonical);
    const QDir oDir(oFolder.absoluteFilePath());
    const QPointer<clsSystemAgent> pAlive(this);
    Q_EMIT AddingFolder(oFolder.fileName(), oDir.absolutePath());
    QCoreApplication::processEvents();
    if (!pAlive)
        return false;
    for (const QFileInfo& oFile : oDir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        const QString sName = oFile.fileName();
        if (!LikePattern::Matches(sName, sFileMask))
            continue;
        // Only the last extension goes: "report.final.txt" becomes "report.final".
        const qsizetype iDot = sName.lastIndexOf(QLatin1Char('.'));
        AddCommand((iDot < 0 ? sName : sName.left(iDot)).trimmed());
    }
    if (bRecurse)
        for (const QFileInfo& oSub : oDir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
            if (!AddFolder(oSub.absoluteFilePath(), sFileMask, bRecurse, vWalked))
                return false;
    return true;
}

// The catch also covers the error from Char(), so without a character a folder walk still runs and
// sends its signals.
void clsSystemAgent::AddCommand(const QString& sName)
{
    try {
        Char().Commands().Add(sName, sName, sName, true, true);
    } catch (const AppError&) {
        // Files that differ only in their extension make one command, which is there already.
    }
}

// Throws when no character is loaded, unlike AddCommand.
void clsSystemAgent::RemoveAllCommands()
{
    Char().Commands().RemoveAll();
}
