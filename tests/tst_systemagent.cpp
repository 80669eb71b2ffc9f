// The system agent: reading sentence by sentence with its bookmarks and Reading events,
// reading and waiting, speaking, questions answered from the menu and by voice, commands
// from a folder, and what happens without a character or without the agent.
#include "app/common/AppError.h"
#include "assistant/AgentCharacter.h"
#include "assistant/AgentCharacterWindow.h"
#include "assistant/AgentCharacters.h"
#include "assistant/AudioPlayback.h"
#include "assistant/SpeechSynthesiser.h"
#include "assistant/clsSystemAgent.h"
#include "tests/support/MsgBoxRecorder.h"
#include "tests/support/SpokenWav.h"
#include "tests/support/TestSound.h"
#include "tests/support/ViewFixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

using Readings = QList<QPair<long, long>>;

// Each test makes its own agent, since some change the home folder before doing so. The usual
// course is to create the agent, call Watch, start an operation and then compare the recorded
// Reading events and spoken texts.
class tst_SystemAgent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void creation();
    void readText_data();
    void readText();
    void readTextCancelledAtFirst();
    void readTextWithoutSentence_data();
    void readTextWithoutSentence();
    void laterReadingCutsOff();
    void readTextandWait_data();
    void readTextandWait();
    void readTextandWaitEmpty();
    void speak_data();
    void speak();
    void askQuestionFromMenu();
    void askQuestionByVoice_data();
    void askQuestionByVoice();
    void addFolderCommands_data();
    void addFolderCommands();
    void addFolderCommandsEvents_data();
    void addFolderCommandsEvents();
    void addFolderCommandsLinkedBack();
    void addFolderCommandsMissingFolder();
    void removeAllCommands();
    void withoutCharacterFile();
    void withoutAgent();
    void tearDownHidesAndUnloads();
    void releasedWhileBusy_data();
    void releasedWhileBusy();

private:
    // Records the Reading events and the texts the character begins to say.
    void Watch(clsSystemAgent& oAgent);
    void MakeTree();
    QString WriteWav(const QString& sText);
    QStringList CommandNames(clsSystemAgent& oAgent) const;

    std::unique_ptr<MsgBoxRecorder> m_Boxes;
    std::unique_ptr<clsSystemAgent> m_Agent;
    // Pairs of the line about to be read and the total number of lines, in the order the events
    // came.
    Readings m_Readings;
    QStringList m_Spoken;
    // The line at whose Reading event Watch cancels. Lines are counted from 1, so 0 cancels
    // nothing.
    long m_CancelAt = 0;
    // Lives as long as the test object and is not emptied between tests. The tree of MakeTree, and
    // the links that addFolderCommandsLinkedBack puts into it, are still there for the tests that
    // follow.
    QTemporaryDir m_Dir;
};

void tst_SystemAgent::initTestCase()
{
    ViewFixture::QuickAgent();
}

void tst_SystemAgent::init()
{
    m_Boxes = std::make_unique<MsgBoxRecorder>();
    m_Readings.clear();
    m_Spoken.clear();
    m_CancelAt = 0;
}

void tst_SystemAgent::cleanup()
{
    // The agent goes first, so that a message box raised while it is taken down would still meet
    // the recorder.
    m_Agent.reset();
    m_Boxes.reset();
}

// Has to be called before the operation, because the first Reading event comes while ReadText is
// still running.
void tst_SystemAgent::Watch(clsSystemAgent& oAgent)
{
    connect(&oAgent, &clsSystemAgent::Reading, this, [this, &oAgent](long line, long TotalLines) {
        // The flag must be clear at the start of each event, so a cancel cannot carry over from an
        // earlier line or reading.
        const bool Cancel = oAgent.ReadingCancelled();
        QCOMPARE(Cancel, false);
        m_Readings.append({line, TotalLines});
        // The slot runs directly inside the agent's signal, so the agent finds the request as soon
        // as the signal returns.
        if (line == m_CancelAt)
            oAgent.CancelReading();
    });
    // An agent can exist without a character, and then there is no speech to record.
    if (oAgent.Character())
        connect(oAgent.Character(), &AgentCharacter::SpeechStarted, this, [this](const QString& sText) { m_Spoken << sText; });
}

// Lists the names in the order the commands are held. The agent must have a character.
QStringList tst_SystemAgent::CommandNames(clsSystemAgent& oAgent) const
{
    QStringList vNames;
    const AgentCommands& oCommands = oAgent.Character()->Commands();
    for (int i = 0; i < oCommands.Count(); ++i)
        vNames << oCommands.Item(i).Name;
    return vNames;
}

void tst_SystemAgent::creation()
{
    m_Agent = std::make_unique<clsSystemAgent>();
    AgentCharacter* pCharacter = m_Agent->Character();
    QVERIFY(pCharacter);
    QCOMPARE(pCharacter->CharacterID(), QStringLiteral("merlin.acs"));
    QCOMPARE(pCharacter->Name(), QStringLiteral("Merlin"));
    QCOMPARE(pCharacter->Commands().Caption(), QStringLiteral("System Agent"));
    QCOMPARE(pCharacter->Commands().Voice(), QStringLiteral("System Agent"));
    QVERIFY(pCharacter->Commands().Visible());
    // The command menu is enabled from the start while the character itself stays off screen until
    // it has something to say.
    QVERIFY(!pCharacter->Visible());
    QCOMPARE(m_Agent->AlwaysFast(), false);
    m_Agent->SetAlwaysFast(true);
    QCOMPARE(m_Agent->AlwaysFast(), true);
}

void tst_SystemAgent::readText_data()
{
    QTest::addColumn<QString>("sText");
    QTest::addColumn<QStringList>("vSpoken");
    QTest::addColumn<Readings>("vReadings");
    QTest::newRow("two sentences") << "Hello, I am Merlin.  I am here to assist you."
                                   << QStringList{"Hello, I am Merlin \\Mrk=2\\", "  I am here to assist you \\Mrk=3\\"}
                                   << Readings{{1, 2}, {2, 2}};
    QTest::newRow("no period") << "Just one sentence" << QStringList{"Just one sentence \\Mrk=2\\"} << Readings{{1, 1}};
    // The blanks after the last period do not count as a sentence, so the total is 1.
    QTest::newRow("blank last piece") << "One.   " << QStringList{"One \\Mrk=2\\"} << Readings{{1, 1}};
    // The empty piece before the first period does count: it is spoken as a blank with mark 2, and
    // the total is 3.
    QTest::newRow("leading period") << ".Dentist.Staff meeting"
                                    << QStringList{" \\Mrk=2\\", "Dentist \\Mrk=3\\", "Staff meeting \\Mrk=4\\"}
                                    << Readings{{1, 3}, {2, 3}, {3, 3}};
}

void tst_SystemAgent::readText()
{
    QFETCH(QString, sText);
    QFETCH(QStringList, vSpoken);
    QFETCH(Readings, vReadings);
    m_Agent = std::make_unique<clsSystemAgent>();
    m_Agent->SetAlwaysFast(true);
    Watch(*m_Agent);
    AgentCharacter* pCharacter = m_Agent->Character();
    QList<long> vMarks;
    connect(pCharacter, &AgentCharacter::Bookmark, this, [&vMarks](long lMark) { vMarks << lMark; });

    m_Agent->ReadText(sText);
    // The first Reading comes before the call returns; the rest follow the speech.
    QCOMPARE(m_Readings, Readings{vReadings.first()});
    // Speech starts once events run again, so nothing has been said when the call returns.
    QVERIFY(m_Spoken.isEmpty());
    // Waiting for the character to appear comes first. A hidden character also describes the state
    // before the reading, so the later wait would otherwise pass at once.
    QTRY_VERIFY(pCharacter->Visible());
    // Given more time than the usual five seconds, since every sentence has to be spoken to its
    // end.
    QTRY_COMPARE_WITH_TIMEOUT(vMarks.size(), vSpoken.size(), 8000);
    QTRY_VERIFY(!pCharacter->Visible()); // hidden again, as it was before
    QCOMPARE(m_Spoken, vSpoken);
    QCOMPARE(m_Readings, vReadings);
    QList<long> vExpectedMarks;
    // Marks run from 2: three sentences give 2, 3 and 4.
    for (long i = 0; i < vSpoken.size(); ++i)
        vExpectedMarks << i + 2;
    QCOMPARE(vMarks, vExpectedMarks);
    QVERIFY(m_Boxes->Requests().isEmpty());
}

void tst_SystemAgent::readTextCancelledAtFirst()
{
    m_Agent = std::make_unique<clsSystemAgent>();
    Watch(*m_Agent);
    m_CancelAt = 1;
    m_Agent->ReadText(QStringLiteral("Never. Read."));
    QCOMPARE(m_Readings, (Readings{{1, 2}}));
    QTRY_VERIFY(!m_Agent->Character()->Visible());
    QVERIFY(m_Spoken.isEmpty());
    QVERIFY(m_Boxes->Requests().isEmpty());
}

void tst_SystemAgent::readTextWithoutSentence_data()
{
    QTest::addColumn<QString>("sText");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << QStringLiteral("   ");
}

void tst_SystemAgent::readTextWithoutSentence()
{
    QFETCH(QString, sText);
    m_Agent = std::make_unique<clsSystemAgent>();
    Watch(*m_Agent);
    m_Agent->ReadText(sText);
    // ReadText tells the error in a message box and returns normally. ReadTextandWait throws the
    // same error to its caller, as readTextandWaitEmpty shows.
    QCOMPARE(m_Boxes->Texts(), QStringList{"An error occured in the Read text routine: Subscript out of range"});
    QCOMPARE(m_Boxes->Requests().first().Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(m_Readings.isEmpty());
}

void tst_SystemAgent::laterReadingCutsOff()
{
    m_Agent = std::make_unique<clsSystemAgent>();
    m_Agent->SetAlwaysFast(true);
    Watch(*m_Agent);
    m_Agent->ReadText(QStringLiteral("The first text is rather long and will be cut off. Its second sentence."));
    // The first sentence must have begun before the second reading starts, or there would be
    // nothing to cut off.
    QTRY_COMPARE(m_Spoken.size(), 1);
    m_Agent->ReadText(QStringLiteral("Second text."));
    QTRY_COMPARE(m_Spoken.size(), 2);
    QCOMPARE(m_Spoken.last(), QStringLiteral("Second text \\Mrk=2\\"));
    QTRY_VERIFY(!m_Agent->Character()->Speaking());
    QCOMPARE(m_Readings, (Readings{{1, 2}, {1, 1}}));
    // The character was on screen when the second reading began, so it stays.
    QVERIFY(m_Agent->Character()->Visible());
}

void tst_SystemAgent::readTextandWait_data()
{
    QTest::addColumn<QString>("sText");
    QTest::addColumn<long>("lCancelAt");
    QTest::addColumn<QStringList>("vSpoken");
    QTest::addColumn<Readings>("vReadings");
    // The empty first piece is announced and counted, but unlike in ReadText it is not spoken. The
    // texts also carry no marks, as the call itself waits for each sentence.
    QTest::newRow("leading period skipped") << ".Dentist.Staff meeting" << 0L << QStringList{"Dentist", "Staff meeting"}
                                            << Readings{{1, 3}, {2, 3}, {3, 3}};
    QTest::newRow("cancel at second") << "One. Two. Three." << 2L << QStringList{"One"} << Readings{{1, 3}, {2, 3}};
    QTest::newRow("no period") << "Only this" << 0L << QStringList{"Only this"} << Readings{{1, 1}};
}

void tst_SystemAgent::readTextandWait()
{
    QFETCH(QString, sText);
    QFETCH(long, lCancelAt);
    QFETCH(QStringList, vSpoken);
    QFETCH(Readings, vReadings);
    m_Agent = std::make_unique<clsSystemAgent>();
    m_Agent->SetAlwaysFast(true);
    Watch(*m_Agent);
    m_CancelAt = lCancelAt;
    // Returns after the last sentence, so the spoken texts can be compared without waiting. The
    // hiding may finish later and is waited for.
    m_Agent->ReadTextandWait(sText);
    QCOMPARE(m_Spoken, vSpoken);
    QCOMPARE(m_Readings, vReadings);
    QTRY_VERIFY(!m_Agent->Character()->Visible());
}

void tst_SystemAgent::readTextandWaitEmpty()
{
    m_Agent = std::make_unique<clsSystemAgent>();
    try {
        m_Agent->ReadTextandWait(QString());
        QFAIL("no error");
    } catch (const AppError& e) {
        // The caller gets the error itself, with its number, and no box is shown.
        QCOMPARE(e.Number(), 9L);
        QCOMPARE(e.Description(), QStringLiteral("Subscript out of range"));
    }
    QVERIFY(m_Boxes->Requests().isEmpty());
}

void tst_SystemAgent::speak_data()
{
    QTest::addColumn<bool>("bHide");
    QTest::newRow("hide after") << true;
    QTest::newRow("stay") << false;
}

void tst_SystemAgent::speak()
{
    QFETCH(bool, bHide);
    m_Agent = std::make_unique<clsSystemAgent>();
    m_Agent->SetAlwaysFast(true);
    Watch(*m_Agent);
    AgentCharacter* pCharacter = m_Agent->Character();
    bool bSeen = false;
    // Notes whether the character is visible at the moment speech starts. Looking later would not
    // tell, as it may already be hidden again.
    connect(pCharacter, &AgentCharacter::SpeechStarted, this, [&bSeen, pCharacter] { bSeen = pCharacter->Visible(); });
    m_Agent->Speak(QStringLiteral("No appointments today"), bHide);
    QTRY_COMPARE_WITH_TIMEOUT(m_Spoken, QStringList{"No appointments today"}, 5000);
    QVERIFY(bSeen);
    if (bHide) {
        QTRY_VERIFY(!pCharacter->Visible());
    } else {
        QTRY_VERIFY(!pCharacter->Speaking());
        // A pause for a hide that comes late; without it the check could pass just before the
        // character disappears.
        QTest::qWait(100);
        QVERIFY(pCharacter->Visible());
    }
    // An empty text means that the sound matched what was expected; otherwise it says how it
    // differed and becomes the failure message.
    const QString sMismatch = TestSound::Mismatch(pCharacter->Audio());
    QVERIFY2(sMismatch.isEmpty(), qPrintable(sMismatch));
}

void tst_SystemAgent::askQuestionFromMenu()
{
    m_Agent = std::make_unique<clsSystemAgent>();
    m_Agent->SetAlwaysFast(true);
    AgentCharacter* pCharacter = m_Agent->Character();
    // A command that is there beforehand, to show that the question puts it aside and brings it
    // back.
    pCharacter->Commands().Add(QStringLiteral("Minutes"), QStringLiteral("Minutes"), QStringLiteral("Minutes"));
    QStringList vMenuDuringQuestion;
    // AskQuestion does not return until it has an answer but lets events run meanwhile, so a timer
    // plays the user. It looks every 10 ms whether the character is listening.
    QTimer oUser;
    // The user opens the character's menu once it listens, and picks an answer.
    connect(&oUser, &QTimer::timeout, this, [&] {
        if (!pCharacter->Recogniser().Listening())
            return;
        // Stopped before the menu is used, so that no later tick answers a second time.
        oUser.stop();
        pCharacter->OpenCommandMenu(pCharacter->Window()->mapToGlobal(QPoint(100, 100)));
        // The texts are collected before an answer is picked, because picking ends the question
        // and removes its commands from the menu.
        for (QAction* pAction : pCharacter->CommandMenu()->actions()) {
            if (!pAction->isSeparator())
                vMenuDuringQuestion << pAction->text();
        }
        for (QAction* pAction : pCharacter->CommandMenu()->actions())
            if (pAction->text() == QLatin1String("Manager Tasks"))
                pAction->trigger();
    });
    oUser.start(10);
    // The pick from the menu is accepted although a minimum confidence of 50 is asked for.
    const QString sAnswer = m_Agent->AskQuestion(QStringLiteral("What shall I read?"),
                                                 {QStringLiteral("Appointments"), QStringLiteral("Manager Tasks")}, 50);
    QCOMPARE(sAnswer, QStringLiteral("Manager Tasks"));
    // The commands put aside are back, enabled and visible; the answers are gone.
    QCOMPARE(vMenuDuringQuestion, (QStringList{"Appointments", "Manager Tasks", "Hide"}));
    QCOMPARE(CommandNames(*m_Agent), QStringList{"Minutes"});
    QVERIFY(pCharacter->Commands().Item(0).Enabled);
    QVERIFY(pCharacter->Commands().Item(0).Visible);
    QTRY_VERIFY(!pCharacter->Visible());
}

// Uses one file name for all rows, so each call replaces the sound of the one before.
QString tst_SystemAgent::WriteWav(const QString& sText)
{
    const QString sPath = m_Dir.filePath(QStringLiteral("answer.wav"));
    QFile oFile(sPath);
    if (oFile.open(QIODevice::WriteOnly))
        oFile.write(SpokenWav(sText));
    return sPath;
}

void tst_SystemAgent::askQuestionByVoice_data()
{
    QTest::addColumn<long>("lMinConfidence");
    QTest::addColumn<QString>("sAnswer");
    QTest::newRow("confident enough") << 0L << "Manager Tasks";
    // Confidence goes up to 100, so a minimum of 101 can never be met and the question ends with
    // an empty answer.
    QTest::newRow("below the minimum") << 101L << "";
}

void tst_SystemAgent::askQuestionByVoice()
{
    QFETCH(long, lMinConfidence);
    QFETCH(QString, sAnswer);
    m_Agent = std::make_unique<clsSystemAgent>();
    m_Agent->SetAlwaysFast(true);
    AgentCharacter* pCharacter = m_Agent->Character();
    // The recogniser hears the file instead of a microphone. It is set before the question, which
    // starts to listen by itself.
    pCharacter->Recogniser().SetInputFile(WriteWav(QStringLiteral("manager tasks")));
    QSignalSpy oCommand(pCharacter, &AgentCharacter::Command);
    const QString sHeard = m_Agent->AskQuestion(
        QStringLiteral("Which list?"),
        {QStringLiteral("Appointments"), QStringLiteral("Manager Tasks"), QStringLiteral("About This Software"),
         QStringLiteral("Yes")},
        lMinConfidence);
    QCOMPARE(sHeard, sAnswer);
    // The command event comes once in both rows, even when the answer is rejected. The minimum is
    // thus applied by AskQuestion to what was recognised, and does not suppress the recognition.
    QCOMPARE(oCommand.size(), 1);
    const auto oInput = oCommand.at(0).at(0).value<AgentUserInput>();
    QCOMPARE(oInput.Name, QStringLiteral("Manager Tasks"));
    QVERIFY(oInput.Confidence <= 100);
    QVERIFY(CommandNames(*m_Agent).isEmpty());
}

void tst_SystemAgent::MakeTree()
{
    const QDir oRoot(m_Dir.path());
    oRoot.mkpath(QStringLiteral("tree/Sub/Deeper"));
    // The names cover the cases of the masks: a second period, an extension in capitals, no
    // extension, blanks at the edges, one and two digits, and the same name in two folders.
    for (const char* szFile : {"tree/Minutes.2001.txt", "tree/Agenda.TXT", "tree/notes", "tree/ Spaced .txt",
                               "tree/Sub/Plan 7.txt", "tree/Sub/Minutes.2001.txt", "tree/Sub/Deeper/x1.txt",
                               "tree/Sub/Deeper/x12.txt"}) {
        QFile oFile(oRoot.filePath(QString::fromLatin1(szFile)));
        oFile.open(QIODevice::WriteOnly);
    }
}

void tst_SystemAgent::addFolderCommands_data()
{
    QTest::addColumn<QString>("sMask");
    QTest::addColumn<bool>("bRecurse");
    QTest::addColumn<QStringList>("vCommands");
    QTest::newRow("txt here") << "*.txt" << false << QStringList{"Spaced", "Minutes.2001"};
    // A folder's own files come before those of its subfolders. Names lose their last extension
    // and outer blanks, so " Spaced .txt" sorts first and becomes Spaced. Minutes.2001 exists in
    // both tree and Sub but gives one command.
    QTest::newRow("txt everywhere") << "*.txt" << true << QStringList{"Spaced", "Minutes.2001", "Plan 7", "x1", "x12"};
    QTest::newRow("letter case counts") << "*.TXT" << true << QStringList{"Agenda"};
    QTest::newRow("one digit") << "x#.txt" << true << QStringList{"x1"};
    QTest::newRow("one character") << "x??.txt" << true << QStringList{"x12"};
    QTest::newRow("list") << "[MP]*" << true << QStringList{"Minutes.2001", "Plan 7"};
    // The first character must not be M, P or a blank, and a period must follow somewhere. That
    // leaves out notes, which has none.
    QTest::newRow("not in list") << "[!MP ]*.*" << true << QStringList{"Agenda", "x1", "x12"};
    // Ranges respect letter case: n lies within a to n, the capital A of Agenda does not, and x is
    // past the end.
    QTest::newRow("range") << "[a-n]*" << true << QStringList{"notes"};
    QTest::newRow("no extension") << "notes" << false << QStringList{"notes"};
}

void tst_SystemAgent::addFolderCommands()
{
    QFETCH(QString, sMask);
    QFETCH(bool, bRecurse);
    QFETCH(QStringList, vCommands);
    MakeTree();
    m_Agent = std::make_unique<clsSystemAgent>();
    m_Agent->AddFolderCommands(m_Dir.filePath(QStringLiteral("tree")), sMask, bRecurse);
    QCOMPARE(CommandNames(*m_Agent), vCommands);
    for (const QString& sName : vCommands) {
        const AgentCommand& oCommand = m_Agent->Character()->Commands().Command(sName);
        QCOMPARE(oCommand.Caption, sName);
        QCOMPARE(oCommand.Voice, sName);
        QVERIFY(oCommand.Enabled && oCommand.Visible);
    }
}

void tst_SystemAgent::addFolderCommandsEvents_data()
{
    QTest::addColumn<QString>("sSuffix");
    QTest::newRow("plain") << QString();
    QTest::newRow("trailing separator") << QStringLiteral("/");
}

void tst_SystemAgent::addFolderCommandsEvents()
{
    QFETCH(QString, sSuffix);
    MakeTree();
    m_Agent = std::make_unique<clsSystemAgent>();
    QStringList vEvents;
    connect(m_Agent.get(), &clsSystemAgent::AddingFolder, this,
            [&](const QString& Name, const QString& Path) { vEvents << Name + "|" + Path; });
    connect(m_Agent.get(), &clsSystemAgent::AddFolderComplete, this, [&] { vEvents << "complete"; });
    const QString sTree = QDir(m_Dir.path()).filePath(QStringLiteral("tree"));
    m_Agent->AddFolderCommands(sTree + sSuffix, QStringLiteral("*.txt"), true);
    // A folder is announced before its subfolders, and the completion comes once, after the last.
    // With the trailing separator the paths must be the same, without a doubled slash.
    QCOMPARE(vEvents, (QStringList{"tree|" + sTree, "Sub|" + sTree + "/Sub", "Deeper|" + sTree + "/Sub/Deeper", "complete"}));
}

void tst_SystemAgent::addFolderCommandsLinkedBack()
{
    // Links that lead back up the tree: each folder is still walked once.
    MakeTree();
    const QString sTree = QDir(m_Dir.path()).filePath(QStringLiteral("tree"));
    // Back leads from Sub to the top, and Up from Deeper to Sub, so a walk that followed them
    // blindly would go round without end. Creating a link fails if its name is taken, so this can
    // be done once in the shared folder.
    QVERIFY(QFile::link(sTree, sTree + QStringLiteral("/Sub/Back")));
    QVERIFY(QFile::link(sTree + QStringLiteral("/Sub"), sTree + QStringLiteral("/Sub/Deeper/Up")));
    m_Agent = std::make_unique<clsSystemAgent>();
    QStringList vFolders;
    connect(m_Agent.get(), &clsSystemAgent::AddingFolder, this, [&](const QString& Name, const QString&) { vFolders << Name; });
    QSignalSpy oComplete(m_Agent.get(), &clsSystemAgent::AddFolderComplete);
    m_Agent->AddFolderCommands(sTree, QStringLiteral("*.txt"), true);
    QCOMPARE(vFolders, (QStringList{"tree", "Sub", "Deeper"}));
    QCOMPARE(CommandNames(*m_Agent), (QStringList{"Spaced", "Minutes.2001", "Plan 7", "x1", "x12"}));
    QCOMPARE(oComplete.size(), 1);
}

void tst_SystemAgent::addFolderCommandsMissingFolder()
{
    m_Agent = std::make_unique<clsSystemAgent>();
    QSignalSpy oComplete(m_Agent.get(), &clsSystemAgent::AddFolderComplete);
    QSignalSpy oAdding(m_Agent.get(), &clsSystemAgent::AddingFolder);
    m_Agent->AddFolderCommands(m_Dir.filePath(QStringLiteral("no such folder")), QStringLiteral("*"), true);
    // A missing folder is no error: the completion still comes, so a caller waiting for it is not
    // left hanging, but no folder is announced.
    QCOMPARE(oComplete.size(), 1);
    QCOMPARE(oAdding.size(), 0);
    QVERIFY(CommandNames(*m_Agent).isEmpty());
}

void tst_SystemAgent::removeAllCommands()
{
    MakeTree();
    m_Agent = std::make_unique<clsSystemAgent>();
    m_Agent->AddFolderCommands(m_Dir.filePath(QStringLiteral("tree")), QStringLiteral("*"), true);
    QVERIFY(!CommandNames(*m_Agent).isEmpty());
    m_Agent->RemoveAllCommands();
    QVERIFY(CommandNames(*m_Agent).isEmpty());
}

void tst_SystemAgent::withoutCharacterFile()
{
    QTemporaryDir oHome;
    // The folder for characters exists but is empty. The agent can then be constructed and merely
    // has no character; without the folder its constructor throws, as in withoutAgent.
    QDir(oHome.path()).mkdir(QStringLiteral("Chars"));
    const QByteArray sHome = qgetenv("PLANWRIGHT_HOME");
    qputenv("PLANWRIGHT_HOME", oHome.path().toLocal8Bit());
    m_Agent = std::make_unique<clsSystemAgent>();
    // Put back right after the construction, ahead of the checks, since a failed check would leave
    // the test with the wrong home folder still set.
    qputenv("PLANWRIGHT_HOME", sHome);
    QVERIFY(!m_Agent->Character());
    m_Agent->ReadText(QStringLiteral("Hello."));
    // ReadText again tells its error in a box, while the four calls after it throw theirs.
    QCOMPARE(m_Boxes->Texts(),
             QStringList{"An error occured in the Read text routine: Object variable or With block variable not set"});
    QVERIFY_THROWS_EXCEPTION(AppError, m_Agent->Speak(QStringLiteral("Hi"), false));
    QVERIFY_THROWS_EXCEPTION(AppError, m_Agent->ReadTextandWait(QStringLiteral("Hi")));
    QVERIFY_THROWS_EXCEPTION(AppError, m_Agent->AskQuestion(QStringLiteral("Hi?"), {QStringLiteral("Yes")}));
    QVERIFY_THROWS_EXCEPTION(AppError, m_Agent->RemoveAllCommands());
    // Adding commands skips what cannot be added.
    QSignalSpy oComplete(m_Agent.get(), &clsSystemAgent::AddFolderComplete);
    m_Agent->AddFolderCommands(oHome.path(), QStringLiteral("*"), true);
    QCOMPARE(oComplete.size(), 1);
    m_Agent.reset();
}

void tst_SystemAgent::withoutAgent()
{
    QTemporaryDir oHome;
    const QByteArray sHome = qgetenv("PLANWRIGHT_HOME");
    qputenv("PLANWRIGHT_HOME", oHome.path().toLocal8Bit());
    QVERIFY_THROWS_EXCEPTION(AppError, clsSystemAgent());
    qputenv("PLANWRIGHT_HOME", sHome);
}

void tst_SystemAgent::tearDownHidesAndUnloads()
{
    m_Agent = std::make_unique<clsSystemAgent>();
    m_Agent->SetAlwaysFast(true);
    m_Agent->Speak(QStringLiteral("Still talking when the window closes"), false);
    // The agent must be in the middle of speaking when it is destroyed, so the test waits for the
    // speech to begin.
    QTRY_VERIFY(m_Agent->Character()->Speaking());
    // The pointer turns null when the window is destroyed, which shows that the window was deleted
    // and not just hidden.
    QPointer<QWidget> pWindow = m_Agent->Character()->Window();
    QVERIFY(pWindow->isVisible());
    m_Agent.reset();
    QVERIFY(pWindow.isNull());
}

void tst_SystemAgent::releasedWhileBusy_data()
{
    QTest::addColumn<QString>("sOperation");
    QTest::newRow("reading and waiting") << "ReadTextandWait";
    QTest::newRow("asking") << "AskQuestion";
    QTest::newRow("reading at a bookmark") << "ReadText";
    QTest::newRow("walking a folder") << "AddFolderCommands";
}

void tst_SystemAgent::releasedWhileBusy()
{
    // The owner lets go of the agent from an event that runs while the agent lets events run
    // (its window closed meanwhile): the operation ends instead of waiting for ever or going
    // on with what is gone.
    QFETCH(QString, sOperation);
    MakeTree();
    m_Agent = std::make_unique<clsSystemAgent>();
    m_Agent->SetAlwaysFast(true);
    clsSystemAgent* pAgent = m_Agent.get();
    // Guarded, because the timer may tick after the character has gone with its agent.
    QPointer<AgentCharacter> pCharacter = pAgent->Character();
    // The release is queued, so the agent is not destroyed inside its own signal. It happens when
    // events next run, which for the waiting operations is in the middle of the call. A repeated
    // release finds an empty pointer and does nothing.
    const auto Release = [this] { QMetaObject::invokeMethod(this, [this] { m_Agent.reset(); }, Qt::QueuedConnection); };
    connect(pAgent, &clsSystemAgent::Reading, this, [&](long line, long) {
        if (line == (sOperation == QLatin1String("ReadText") ? 2 : 1))
            Release();
    });
    connect(pAgent, &clsSystemAgent::AddingFolder, this, Release);
    QTimer oUser;
    connect(&oUser, &QTimer::timeout, this, [&] {
        // Serves the AskQuestion row, the one operation here that listens; the others are released
        // by their own events.
        if (pCharacter && pCharacter->Recogniser().Listening()) {
            oUser.stop();
            Release();
        }
    });
    oUser.start(10);
    QSignalSpy oComplete(pAgent, &clsSystemAgent::AddFolderComplete);
    if (sOperation == QLatin1String("ReadTextandWait"))
        pAgent->ReadTextandWait(QStringLiteral("One. Two."));
    else if (sOperation == QLatin1String("AskQuestion"))
        QCOMPARE(pAgent->AskQuestion(QStringLiteral("Well?"), {QStringLiteral("Yes")}), QString());
    else if (sOperation == QLatin1String("ReadText"))
        pAgent->ReadText(QStringLiteral("One. Two. Three."));
    else
        pAgent->AddFolderCommands(m_Dir.filePath(QStringLiteral("tree")), QStringLiteral("*"), true);
    // For ReadText the release comes after the call has returned, so it is waited for here. From
    // then on pAgent points to nothing and must not be used.
    QTRY_VERIFY(!m_Agent);
    QVERIFY(pCharacter.isNull());
    // A walk that was cut short must not report completion, and none of the four operations may
    // turn the release into an error message.
    QCOMPARE(oComplete.size(), 0);
    QVERIFY(m_Boxes->Requests().isEmpty());
}

PLANWRIGHT_SOUND_TEST_MAIN(tst_SystemAgent)
#include "tst_systemagent.moc"
