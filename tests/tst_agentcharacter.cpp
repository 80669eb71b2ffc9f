// The agent platform: the character file, its window and balloon, the request queue with its
// bookmarks and status, the command menu, speech synthesis and voice recognition.
#include "app/common/AppError.h"
#include "assistant/AgentBalloon.h"
#include "assistant/AgentCharacter.h"
#include "assistant/AgentCharacterFile.h"
#include "assistant/AgentCharacterWindow.h"
#include "assistant/AgentCharacters.h"
#include "assistant/AudioPlayback.h"
#include "assistant/SpeechRecogniser.h"
#include "assistant/SpeechSynthesiser.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include "tests/support/SpokenWav.h"
#include "tests/support/TestSound.h"

#include <QTest>
#include <QtEndian>

namespace {

// Joins the folder reported by AgentCharacters with the one character file these tests load, so a
// missing file shows up in initTestCase instead of in every test.
QString CharacterPath()
{
    return QDir(AgentCharacters::CharacterFolder()).filePath(QStringLiteral("merlin.acs"));
}

// Share of pixels that are drawn (not transparent).
double Coverage(const QImage& oImage)
{
    // Any alpha above zero counts as drawn, so a faint antialiased edge weighs as much as a solid
    // pixel. The comparison gives 0 or 1, which is added to the count.
    int cDrawn = 0;
    for (int y = 0; y < oImage.height(); ++y)
        for (int x = 0; x < oImage.width(); ++x)
            cDrawn += qAlpha(oImage.pixel(x, y)) > 0;
    // The cast keeps the division out of integers, where each partly drawn frame would come to 0.
    // An image without pixels divides 0.0 by 0 and gives NaN, which fails every "greater than"
    // check made on the result.
    return double(cDrawn) / (oImage.width() * oImage.height());
}

}

// Qt Test runs the private slots in the order declared and calls a slot once per row of its _data
// partner. The tests load character files and check their content, turn tagged text into speech,
// drive a character through its request queue, window and menu, and feed the recogniser. Requests
// move on only while the event loop runs, so the tests read a state straight after a call and then
// wait with the QTRY macros for the next one.
class tst_AgentCharacter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void characterFile();
    void badCharacterFiles_data();
    void badCharacterFiles();
    void characterNumbers_data();
    void characterNumbers();
    void ssmlMarks_data();
    void ssmlMarks();
    void synthesisedMarks();
    void unknownVoice();
    void requestStatusAndBookmarks();
    void stopAllInterrupts();
    void speechThroughDevice();
    void showAndHide();
    void commandMenu();
    void commandMenuAmpersand();
    void recognisesPhrase_data();
    void recognisesPhrase();
    void wildPhrasesLeftOut();
    void silentListeningPeriod();

private:

    // Built by each test that needs a character on screen and destroyed in cleanup, so no window,
    // balloon or queued request reaches the next test.
    std::unique_ptr<AgentCharacter> m_Character;
    // Holds the files the tests write: bad.acs, numbers.acs and said.wav. The folder is one for
    // the whole run, so each data row must replace what the row before it left there.
    QTemporaryDir m_Dir;
};

void tst_AgentCharacter::initTestCase()
{
    // A static setting made before any character exists, so it holds for the silent playback of
    // all the tests that follow.
    AudioPlayback::SetSilentPace(8.0);
    // A failure in initTestCase keeps Qt Test from running the test functions, so a missing file
    // is reported once, with its path.
    QVERIFY2(QFile::exists(CharacterPath()), qPrintable(CharacterPath()));
}

void tst_AgentCharacter::cleanup()
{
    // Runs after each test function and each data row, also when a check has failed and returned
    // early, which is why the tests do not destroy the character themselves.
    m_Character.reset();
}

void tst_AgentCharacter::characterFile()
{
    const AgentCharacterFile oFile = AgentCharacterFile::Load(CharacterPath());
    QCOMPARE(oFile.Name(), QStringLiteral("Merlin"));
    QCOMPARE(oFile.Size(), QSize(200, 260));
    // The name is passed on as the failure message, since the loop would otherwise not tell which
    // animation is missing.
    for (const char* szAnimation : {"Show", "Hide", "Idle", "Gesture"})
        QVERIFY2(!oFile.Animation(QString::fromLatin1(szAnimation)).isEmpty(), szAnimation);
    // The comparison includes the order of the lip frames, not just their names.
    QCOMPARE(oFile.LipFrames(), (QStringList{"speak0", "speak1", "speak2"}));
    // Every frame draws something, and a blink or open mouth differs from the resting face.
    QHash<QString, QImage> vImages;
    for (const QString& sFrame : oFile.FrameNames()) {
        vImages[sFrame] = oFile.Render(sFrame, oFile.Size());
        // At 200 by 260 there are 52000 pixels, so 0.005 asks for more than 260 drawn ones: enough
        // to catch a frame whose layers are missing, yet low enough for a sparse frame.
        QVERIFY2(Coverage(vImages[sFrame]) > 0.005, qPrintable(sFrame));
    }
    // The resting figure must fill over a fifth of the picture, more than 10400 pixels. If there
    // were no "rest" frame, the lookup would add a null image and its NaN coverage would fail
    // here.
    QVERIFY(Coverage(vImages["rest"]) > 0.2);
    QVERIFY(vImages["rest"] != vImages["blink"]);
    QVERIFY(vImages["rest"] != vImages["speak2"]);
    QVERIFY(vImages["rest"] != vImages["wave1"]);
    // The first lip frame must match the resting face pixel for pixel, so changing one drawing
    // means changing the other.
    QCOMPARE(vImages["rest"], vImages["speak0"]);
}

void tst_AgentCharacter::badCharacterFiles_data()
{
    // Each row is refused for a different reason. An empty array stands for a file that does not
    // exist, not for an empty file.
    QTest::addColumn<QByteArray>("oContent");
    QTest::newRow("missing") << QByteArray();
    // The space after \x02 ends the hex escape. Without it the "b" of "binary" would be read as
    // another hex digit.
    QTest::newRow("not xml") << QByteArray("ACS\x01\x02 binary");
    // Well-formed SVG, but without the agent metadata that makes it a character.
    QTest::newRow("plain svg") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>");
    // Layer "l" and frame "a" both resolve, so the only thing wrong is the step that refers to an
    // undeclared frame "b".
    QTest::newRow("unknown frame")
        << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' xmlns:agent='urn:planwright:agent-character:1' width='10' "
                      "height='10'><metadata><agent:character name='X'><agent:frame name='a' layers='l'/>"
                      "<agent:animation name='Show'><agent:step frame='b'/></agent:animation></agent:character>"
                      "</metadata><g id='l' class='layer'><rect width='5' height='5'/></g></svg>");
}

void tst_AgentCharacter::badCharacterFiles()
{
    QFETCH(QByteArray, oContent);
    const QString sPath = m_Dir.filePath(QStringLiteral("bad.acs"));
    // Clears the file of an earlier row, so that the "missing" row finds nothing whatever the
    // order of the rows.
    QFile::remove(sPath);
    if (!oContent.isEmpty()) {
        // The QFile lives only in this block. Its destructor closes and flushes the file before
        // Load opens it.
        QFile oFile(sPath);
        QVERIFY(oFile.open(QIODevice::WriteOnly));
        oFile.write(oContent);
    }
    // Only an AppError passes; a normal return or an exception of another type fails the row.
    QVERIFY_THROWS_EXCEPTION(AppError, AgentCharacterFile::Load(sPath));
}

namespace {

// A one-frame character with sAttributes on its character, frame or step element.
QByteArray NumberedCharacter(const QByteArray& sCharacter, const QByteArray& sFrame, const QByteArray& sStep)
{
    // The attributes are pasted in as given, so a row supplies its own quotes, as in rate='80'. An
    // empty argument leaves the attribute out, which is how the defaults are tested. The names "a"
    // and "Show" are the ones the test looks up afterwards.
    return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:agent='urn:planwright:agent-character:1' width='10' "
           "height='10'><metadata><agent:character name='X' " + sCharacter + "><agent:frame name='a' layers='l' "
           + sFrame + "/><agent:animation name='Show'><agent:step frame='a' " + sStep + "/></agent:animation>"
           "</agent:character></metadata><g id='l' class='layer'><rect width='5' height='5'/></g></svg>";
}

}

void tst_AgentCharacter::characterNumbers_data()
{
    QTest::addColumn<QByteArray>("sCharacter");
    QTest::addColumn<QByteArray>("sFrame");
    QTest::addColumn<QByteArray>("sStep");
    QTest::addColumn<QString>("sRefused"); // the attribute the error names; empty: the file loads
    // The four columns from here on are what the loaded file must report. Rows that expect a
    // refusal fill them with zeros that are never compared.
    QTest::addColumn<int>("iRate");
    QTest::addColumn<int>("iPitch");
    QTest::addColumn<int>("iMilliseconds");
    QTest::addColumn<double>("dScale");

    QTest::newRow("defaults") << QByteArray() << QByteArray() << QByteArray() << "" << 150 << 50 << 100 << 1.0;
    // Values that must come through unchanged. Opacity only has to be accepted, as the test does
    // not read it back.
    QTest::newRow("edges") << QByteArray("rate='80' pitch='100'") << QByteArray("scale='4' opacity='0'")
                           << QByteArray("ms='60000'") << "" << 80 << 100 << 60000 << 4.0;
    // Text that is no number falls back to the default, unlike "nan" and "inf" below, which are
    // refused.
    QTest::newRow("not a number takes the default")
        << QByteArray("rate='fast'") << QByteArray("scale='big'") << QByteArray("ms='long'") << "" << 150 << 50 << 100 << 1.0;
    // 1e10 is a valid number but lies beyond the 2147483647 an int can hold, so it must be refused
    // before any conversion.
    QTest::newRow("rate 1e10") << QByteArray("rate='1e10'") << QByteArray() << QByteArray() << "rate" << 0 << 0 << 0 << 0.0;
    QTest::newRow("rate nan") << QByteArray("rate='nan'") << QByteArray() << QByteArray() << "rate" << 0 << 0 << 0 << 0.0;
    QTest::newRow("pitch inf") << QByteArray("pitch='inf'") << QByteArray() << QByteArray() << "pitch" << 0 << 0 << 0 << 0.0;
    QTest::newRow("balloon -inf")
        << QByteArray("balloon-x='-inf'") << QByteArray() << QByteArray() << "balloon-x" << 0 << 0 << 0 << 0.0;
    // Values a file of an earlier version may hold load as they did: the engine bounds the
    // voice, and a frame's fractions and a step's time are bounded as before.
    QTest::newRow("voice beyond the engine's range")
        << QByteArray("rate='79' pitch='-1'") << QByteArray() << QByteArray() << "" << 79 << -1 << 100 << 1.0;
    // Scale 9 comes down to 4 and a time of 0 goes up to 1 millisecond, and the file still loads.
    QTest::newRow("fractions bounded") << QByteArray() << QByteArray("scale='9' opacity='2'") << QByteArray("ms='0'")
                                       << "" << 150 << 50 << 1 << 4.0;
    QTest::newRow("scale nan") << QByteArray() << QByteArray("scale='nan'") << QByteArray() << "scale" << 0 << 0 << 0 << 0.0;
    QTest::newRow("opacity nan") << QByteArray() << QByteArray("opacity='nan'") << QByteArray() << "opacity" << 0 << 0 << 0 << 0.0;
    QTest::newRow("lift -inf") << QByteArray() << QByteArray("lift='-inf'") << QByteArray() << "lift" << 0 << 0 << 0 << 0.0;
    // A time this large is refused, not bounded like the 0 above.
    QTest::newRow("ms 1e10") << QByteArray() << QByteArray() << QByteArray("ms='1e10'") << "ms" << 0 << 0 << 0 << 0.0;
}

void tst_AgentCharacter::characterNumbers()
{
    QFETCH(QByteArray, sCharacter);
    QFETCH(QByteArray, sFrame);
    QFETCH(QByteArray, sStep);
    QFETCH(QString, sRefused);
    const QString sPath = m_Dir.filePath(QStringLiteral("numbers.acs"));
    {
        // The block closes the file before it is loaded, so Load sees the complete text.
        QFile oFile(sPath);
        QVERIFY(oFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        oFile.write(NumberedCharacter(sCharacter, sFrame, sStep));
    }
    // Both outcomes are judged here: a load that should have been refused fails inside the try,
    // and a refusal that was not expected fails in the handler.
    try {
        const AgentCharacterFile oFile = AgentCharacterFile::Load(sPath);
        QVERIFY2(sRefused.isEmpty(), "the file loaded");
        // QTEST compares with the named column of the current row, so these expected values need
        // no QFETCH.
        QTEST(oFile.Rate(), "iRate");
        QTEST(oFile.Pitch(), "iPitch");
        // value(0) gives a default step if the animation has none, so the test fails on the
        // comparison instead of reading past the end.
        QTEST(oFile.Animation(QStringLiteral("Show")).value(0).Milliseconds, "iMilliseconds");
        QTEST(oFile.FrameOf(QStringLiteral("a")).Scale, "dScale");
    } catch (const AppError& e) {
        QVERIFY2(!sRefused.isEmpty(), qPrintable(e.Description()));
        // The message names the attribute and the value as written.
        QVERIFY2(e.Description().contains(QStringLiteral("'s %1 of").arg(sRefused)), qPrintable(e.Description()));
        // The check above looks for the name between "'s " and " of": for "ms" that is "'s ms of",
        // which a message that merely contains those letters does not match. This one asks that
        // the message also speaks of a range.
        QVERIFY2(e.Description().contains(QStringLiteral(" outside ")), qPrintable(e.Description()));
    }
}

void tst_AgentCharacter::ssmlMarks_data()
{
    QTest::addColumn<QString>("sText");
    // The same text is checked both ways: sSsml is what the synthesiser gets, sShown is what a
    // reader gets.
    QTest::addColumn<QString>("sSsml");
    QTest::addColumn<QString>("sShown");
    // The space before the tag stays in the SSML but is trimmed from the shown text.
    QTest::newRow("one mark") << "Hello \\Mrk=2\\" << "Hello <mark name=\"2\"/>" << "Hello";
    QTest::newRow("mark only") << " \\Mrk=2\\" << " <mark name=\"2\"/>" << "";
    // The tag is found in lower case too. The text's own &, < and > are escaped while the inserted
    // mark element is not, so escaping must not run over the finished element.
    QTest::newRow("escaped") << "Tom & <Jerry>\\mrk=13\\ go" << "Tom &amp; &lt;Jerry&gt;<mark name=\"13\"/> go"
                             << "Tom & <Jerry> go";
    // Without "=" and a number this is no bookmark, so the backslashes stay as ordinary text in
    // both results.
    QTest::newRow("no tag") << "Plain \\Mark\\" << "Plain \\Mark\\" << "Plain \\Mark\\";
}

void tst_AgentCharacter::ssmlMarks()
{
    QFETCH(QString, sText);
    QFETCH(QString, sSsml);
    QFETCH(QString, sShown);
    QCOMPARE(SpeechSynthesiser::ToSsml(sText), sSsml);
    QCOMPARE(SpeechSynthesiser::WithoutTags(sText), sShown);
}

void tst_AgentCharacter::synthesisedMarks()
{
    const SpeechAudio oAudio = SpeechSynthesiser::Synthesise(
        QStringLiteral("First words \\Mrk=2\\ and more words \\Mrk=3\\"), SpeechSynthesiser::Voice());
    QVERIFY(oAudio.DurationMs() > 500);
    QCOMPARE(oAudio.Marks.size(), 2);
    // Each mark is a pair of its number and its time in milliseconds. The L suffix matches the
    // type, which QCOMPARE requires to be the same on both sides.
    QCOMPARE(oAudio.Marks.at(0).first, 2L);
    QCOMPARE(oAudio.Marks.at(1).first, 3L);
    // The first mark follows two spoken words, so it cannot lie near the start. The second ends
    // the text and may fall exactly on the end of the audio, hence "<=" below.
    QVERIFY(oAudio.Marks.at(0).second > 200);
    QVERIFY(oAudio.Marks.at(0).second < oAudio.Marks.at(1).second);
    QVERIFY(oAudio.Marks.at(1).second <= oAudio.DurationMs());
}

void tst_AgentCharacter::unknownVoice()
{
    SpeechSynthesiser::Voice oVoice;
    oVoice.Name = QStringLiteral("no-such-voice");
    QVERIFY_THROWS_EXCEPTION(AppError, SpeechSynthesiser::Synthesise(QStringLiteral("Hi"), oVoice));
}

void tst_AgentCharacter::requestStatusAndBookmarks()
{
    m_Character = std::make_unique<AgentCharacter>(QStringLiteral("merlin"), AgentCharacterFile::Load(CharacterPath()));
    QList<long> vMarks;
    QList<long> vStatusAtMark;
    AgentRequestPtr pFirst;
    // The handler takes pFirst by reference because it is connected before the request exists. It
    // records the first request's status at each mark, which shows how bookmarks and completion
    // are ordered.
    connect(m_Character.get(), &AgentCharacter::Bookmark, this, [&](long lMark) {
        vMarks << lMark;
        vStatusAtMark << pFirst->Status();
    });
    pFirst = m_Character->Speak(QStringLiteral("One \\Mrk=7\\ two \\Mrk=8\\"));
    const AgentRequestPtr pSecond = m_Character->Speak(QStringLiteral("Three \\Mrk=9\\"));
    // Speak only queues the request. Nothing starts until the event loop runs, so both are still
    // pending here.
    QCOMPARE(pFirst->Status(), long(AgentRequest::Pending));
    QCOMPARE(pSecond->Status(), long(AgentRequest::Pending));
    QTRY_COMPARE(pFirst->Status(), long(AgentRequest::InProgress));
    QVERIFY(m_Character->Visible()); // speaking brings the character out
    QTRY_VERIFY(m_Character->Balloon()->isVisible());
    QCOMPARE(m_Character->Balloon()->Text(), QStringLiteral("One two"));
    QCOMPARE(pSecond->Status(), long(AgentRequest::Pending));
    QTRY_COMPARE_WITH_TIMEOUT(pSecond->Status(), long(AgentRequest::Complete), 5000);
    QCOMPARE(pFirst->Status(), long(AgentRequest::Complete));
    QCOMPARE(vMarks, (QList<long>{7, 8, 9}));
    // Mark 8 ends the first text, yet the request is still in progress when it arrives, so a final
    // bookmark comes before completion. By mark 9 the first request is complete, because the
    // second waits for it.
    QCOMPARE(vStatusAtMark, (QList<long>{AgentRequest::InProgress, AgentRequest::InProgress, AgentRequest::Complete}));
}

void tst_AgentCharacter::stopAllInterrupts()
{
    m_Character = std::make_unique<AgentCharacter>(QStringLiteral("merlin"), AgentCharacterFile::Load(CharacterPath()));
    QSignalSpy oMarks(m_Character.get(), &AgentCharacter::Bookmark);
    const AgentRequestPtr pSpeech = m_Character->Speak(QStringLiteral("A rather long sentence to be cut off \\Mrk=2\\"));
    const AgentRequestPtr pQueued = m_Character->Speak(QStringLiteral("Never said \\Mrk=3\\"));
    // Waiting for the first request to start means StopAll meets both cases, one request being
    // spoken and one still queued.
    QTRY_COMPARE(pSpeech->Status(), long(AgentRequest::InProgress));
    m_Character->StopAll();
    // Checked without returning to the event loop: StopAll must have settled both requests and
    // hidden the balloon by the time it returns.
    QCOMPARE(pSpeech->Status(), long(AgentRequest::Interrupted));
    QCOMPARE(pQueued->Status(), long(AgentRequest::Interrupted));
    QVERIFY(!m_Character->Balloon()->isVisible());
    // The character takes new requests at once.
    const AgentRequestPtr pNext = m_Character->Speak(QStringLiteral("Next \\Mrk=4\\"));
    QTRY_COMPARE(pNext->Status(), long(AgentRequest::Complete));
    // Only the mark of the new request arrives; marks 2 and 3 of the interrupted ones must not
    // turn up late.
    QCOMPARE(oMarks.size(), 1);
    QCOMPARE(oMarks.at(0).at(0).toLongLong(), 4LL);
}

void tst_AgentCharacter::speechThroughDevice()
{
    // The sound run is heard to the end on the test server's speaker; any other run is silent.
    m_Character = std::make_unique<AgentCharacter>(QStringLiteral("merlin"), AgentCharacterFile::Load(CharacterPath()));
    const AgentRequestPtr pSpeech = m_Character->Speak(QStringLiteral("Can you hear me?"));
    QTRY_VERIFY(m_Character->Speaking());
    // Read while speech is under way, so it shows how this playback really runs: silent unless
    // this is the sound run.
    QCOMPARE(m_Character->Audio().Silent(), !TestSound::SoundRun());
    QTRY_COMPARE_WITH_TIMEOUT(pSpeech->Status(), long(AgentRequest::Complete), 8000);
    // An empty result means the playback was as expected; otherwise the text says what differed
    // and becomes the failure message.
    const QString sMismatch = TestSound::Mismatch(m_Character->Audio());
    QVERIFY2(sMismatch.isEmpty(), qPrintable(sMismatch));
}

void tst_AgentCharacter::showAndHide()
{
    m_Character = std::make_unique<AgentCharacter>(QStringLiteral("merlin"), AgentCharacterFile::Load(CharacterPath()));
    QVERIFY(!m_Character->Visible());
    const AgentRequestPtr pShow = m_Character->Show(false);
    // The request must be caught in progress, because the "appear" frames are on the window only
    // until it completes and "rest" takes over.
    QTRY_COMPARE(pShow->Status(), long(AgentRequest::InProgress));
    QVERIFY(m_Character->Window()->isVisible());
    QVERIFY(m_Character->Window()->Frame().startsWith(QLatin1String("appear")));
    QTRY_COMPARE(pShow->Status(), long(AgentRequest::Complete));
    QCOMPARE(m_Character->Window()->Frame(), QStringLiteral("rest"));
    const AgentRequestPtr pHide = m_Character->Hide(true);
    QTRY_COMPARE(pHide->Status(), long(AgentRequest::Complete));
    QVERIFY(!m_Character->Visible());
    QVERIFY(!m_Character->Window()->isVisible());
    // Flags and attributes belong to the widget and not to its being on screen, so they can be
    // read while the window is hidden.
    QVERIFY(m_Character->Window()->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(m_Character->Window()->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(m_Character->Window()->testAttribute(Qt::WA_TranslucentBackground));

    // Dragging with the left button moves the character, and the balloon goes along.
    m_Character->Show(true);
    QTRY_VERIFY(m_Character->Window()->isVisible());
    AgentCharacterWindow* pWindow = m_Character->Window();
    const QPoint ptStart = pWindow->pos();
    QTest::mousePress(pWindow, Qt::LeftButton, {}, QPoint(100, 150));
    // Built by hand because QTest::mouseMove has no argument for a held button. A move event
    // carries no button of its own, and the left one counts as held. The local position equals
    // that of the press, so the movement can only come from the global position, which lies 40
    // pixels further left and up.
    QMouseEvent oMove(QEvent::MouseMove, QPointF(100, 150), pWindow->mapToGlobal(QPointF(60, 110)), Qt::NoButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(pWindow, &oMove);
    QTest::mouseRelease(pWindow, Qt::LeftButton, {}, QPoint(60, 110));
    // From (100, 150) to (60, 110) is 40 pixels each way, and sendEvent delivers at once, so the
    // window has already moved.
    QCOMPARE(pWindow->pos(), ptStart - QPoint(40, 40));
    // QRect's bottom is its last row, one less than the edge: a balloon at y 10 with height 50 has
    // bottom 59, and adding 1 gives the edge at 60. That edge must meet the tip point of the moved
    // window.
    QCOMPARE(m_Character->Balloon()->geometry().bottomLeft().y() + 1, pWindow->BalloonTipOnScreen().y());
}

void tst_AgentCharacter::commandMenu()
{
    m_Character = std::make_unique<AgentCharacter>(QStringLiteral("merlin"), AgentCharacterFile::Load(CharacterPath()));
    AgentCommands& oCommands = m_Character->Commands();
    oCommands.SetCaption(QStringLiteral("System Agent"));
    oCommands.Add(QStringLiteral("Open"), QStringLiteral("Open the file"), QStringLiteral("open"));
    // The last two arguments are enabled and visible: this command is left out of the menu, while
    // the next one is listed but greyed. "Open" relies on the defaults, which are on for both.
    oCommands.Add(QStringLiteral("Secret"), QStringLiteral("Secret"), QStringLiteral("secret"), true, false);
    oCommands.Add(QStringLiteral("Later"), QStringLiteral("Later"), QStringLiteral("later"), false, true);
    // Names are compared without regard to case, so "open" clashes with "Open". The refused call
    // must add nothing, as the count of three below shows.
    QVERIFY_THROWS_EXCEPTION(AppError, oCommands.Add(QStringLiteral("open"), QString(), QString()));
    QVERIFY_THROWS_EXCEPTION(AppError, oCommands.Remove(QStringLiteral("Nothing")));
    QCOMPARE(oCommands.Count(), 3);

    m_Character->Show(true);
    QTRY_VERIFY(m_Character->Window()->isVisible());
    QSignalSpy oChosen(m_Character.get(), &AgentCharacter::Command);
    QTest::mousePress(m_Character->Window(), Qt::RightButton, {}, QPoint(100, 150));
    QMenu* pMenu = m_Character->CommandMenu();
    QVERIFY(pMenu);
    QTRY_VERIFY(pMenu->isVisible());
    QStringList vEntries;
    QAction* pOpen = nullptr;
    for (QAction* pAction : pMenu->actions()) {
        // Turns the menu into plain text: a separator gets a trailing "-", after its title if it
        // has one, and a disabled entry gets "(off)".
        vEntries << (pAction->isSeparator() ? pAction->text() + "-" : pAction->text()) + (pAction->isEnabled() ? "" : "(off)");
        if (pAction->text() == QLatin1String("Open the file"))
            pOpen = pAction;
    }
    // The caption heads the menu as a titled separator, "Secret" is absent, and the menu adds a
    // separator and its own "Hide" after the commands.
    QCOMPARE(vEntries, (QStringList{"System Agent-", "Open the file", "Later(off)", "-", "Hide"}));
    QVERIFY(pOpen);
    // Triggering emits the signal directly, so the choice can be checked without waiting.
    pOpen->trigger();
    QCOMPARE(oChosen.size(), 1);
    const auto oInput = oChosen.at(0).at(0).value<AgentUserInput>();
    QCOMPARE(oInput.Name, QStringLiteral("Open"));
    // A choice from the menu leaves no doubt and reports full confidence, while a heard phrase
    // reports a value from 0 to 100.
    QCOMPARE(oInput.Confidence, 100L);
    pMenu->close();

    // Removal ignores case as well. An unknown name would throw, as checked above, so this line
    // also proves that "OPEN" finds "Open".
    oCommands.Remove(QStringLiteral("OPEN"));
    oCommands.RemoveAll();
    QCOMPARE(oCommands.Count(), 0);
}

void tst_AgentCharacter::commandMenuAmpersand()
{
    // A command named after a file such as "R&D notes.txt" shows its name as it is.
    m_Character = std::make_unique<AgentCharacter>(QStringLiteral("merlin"), AgentCharacterFile::Load(CharacterPath()));
    m_Character->Commands().Add(QStringLiteral("R&D notes"), QStringLiteral("R&D notes"), QStringLiteral("R&D notes"));
    m_Character->Show(true);
    QTRY_VERIFY(m_Character->Window()->isVisible());
    QSignalSpy oChosen(m_Character.get(), &AgentCharacter::Command);
    m_Character->OpenCommandMenu(m_Character->Window()->mapToGlobal(QPoint(100, 150)));
    QAction* pEntry = nullptr;
    // Skips the separators and the menu's own "Hide", which leaves the single command added above.
    for (QAction* pAction : m_Character->CommandMenu()->actions())
        if (!pAction->isSeparator() && pAction->iconText() != QLatin1String("Hide"))
            pEntry = pAction;
    QVERIFY(pEntry);
    // iconText is derived from the action's text with the mnemonic marks resolved: "R&&D notes"
    // reads "R&D notes", while an unescaped "R&D notes" would read "RD notes".
    QCOMPARE(pEntry->iconText(), QStringLiteral("R&D notes"));
    pEntry->trigger();
    QCOMPARE(oChosen.size(), 1);
    // Any escaping is for display only; the command reports the name it was added with.
    QCOMPARE(oChosen.at(0).at(0).value<AgentUserInput>().Name, QStringLiteral("R&D notes"));
    m_Character->CommandMenu()->close();
}

void tst_AgentCharacter::recognisesPhrase_data()
{
    QTest::addColumn<QString>("sSaid");
    QTest::addColumn<QString>("sName");
    // The words are said in lower case and the command's name has capitals, so the test can tell
    // which of the two a result carries.
    QTest::newRow("two words") << "manager tasks" << "Manager Tasks";
    QTest::newRow("three words") << "about this software" << "About This Software";
    QTest::newRow("one word") << "yes" << "Yes";
}

void tst_AgentCharacter::recognisesPhrase()
{
    QFETCH(QString, sSaid);
    QFETCH(QString, sName);
    const QString sWav = m_Dir.filePath(QStringLiteral("said.wav"));
    QFile oFile(sWav);
    QVERIFY(oFile.open(QIODevice::WriteOnly));
    oFile.write(SpokenWav(sSaid));
    oFile.close();
    // Two bytes make a sample, so this asks for more than one second of sound before the
    // recogniser is given the file.
    QCOMPARE(SpeechRecogniser::ReadWav(sWav).size() / 2 > SpeechRecogniser::SampleRate, true);

    SpeechRecogniser oEars;
    // Must be set before Start, so that listening takes its sound from the file.
    oEars.SetInputFile(sWav);
    QSignalSpy oHeard(&oEars, &SpeechRecogniser::Heard);
    QSignalSpy oFinished(&oEars, &SpeechRecogniser::Finished);
    QVERIFY(oEars.Start({{"Appointments", "Appointments"},
                         {"Manager Tasks", "Manager Tasks"},
                         {"About This Software", "About This Software"},
                         {"Yes", "Yes"}},
                        5000));
    QVERIFY(!oEars.Start({}, 100)); // one listening period at a time
    // The wait is twice the listening period, so even a period that ran its full time would be
    // seen, and the reason checked next tells the two apart.
    QTRY_COMPARE_WITH_TIMEOUT(oFinished.size(), 1, 10000);
    QCOMPARE(oFinished.at(0).at(0).toLongLong(), qlonglong(SpeechRecogniser::SpeechEnded));
    QCOMPARE(oHeard.size(), 1);
    const auto oInput = oHeard.at(0).at(0).value<AgentUserInput>();
    QCOMPARE(oInput.Name, sName);
    // Voice holds the words as heard, such as "manager tasks", while Name is that of the matching
    // command, "Manager Tasks".
    QCOMPARE(oInput.Voice, sSaid);
    QVERIFY(oInput.Confidence >= 0 && oInput.Confidence <= 100);
}

void tst_AgentCharacter::wildPhrasesLeftOut()
{
    // Each entry is a command's name followed by its words. Three must drop out: one with digits,
    // one with a made-up word, and one with nothing but blanks.
    const QList<SpeechRecogniser::Phrase> vHearable = SpeechRecogniser::Hearable(
        {{"Minutes.2001", "Minutes.2001"}, {"Zqxw", "zqxwv"}, {"Report", "Weekly report!"}, {"Empty", "  "}});
    // Digits and made-up words are not in the dictionary: those commands are for the menu only.
    QCOMPARE(vHearable.size(), 1);
    QCOMPARE(vHearable.at(0).Name, QStringLiteral("Report"));
    // Matching needs plain words, so "Weekly report!" loses its capital and its exclamation mark,
    // while the name stays as given.
    QCOMPARE(vHearable.at(0).Words, QStringLiteral("weekly report"));
}

void tst_AgentCharacter::silentListeningPeriod()
{
    // No microphone here: the period still runs its time and ends without a word heard.
    SpeechRecogniser oEars;
    QSignalSpy oHeard(&oEars, &SpeechRecogniser::Heard);
    QSignalSpy oFinished(&oEars, &SpeechRecogniser::Finished);
    QVERIFY(oEars.Start({{"Yes", "Yes"}}, 200));
    // Listening begins within Start, before the event loop runs, and has ended once Finished is
    // seen.
    QVERIFY(oEars.Listening());
    QTRY_COMPARE(oFinished.size(), 1);
    QVERIFY(!oEars.Listening());
    QCOMPARE(oHeard.size(), 0);
    // The same object can listen again after a period has ended.
    QVERIFY(oEars.Start({{"Yes", "Yes"}}, 5000));
    oEars.Stop();
    // Stop reports the end before it returns, so the second signal is there without waiting out
    // the 5000 milliseconds.
    QCOMPARE(oFinished.size(), 2);
    QCOMPARE(oFinished.at(1).at(0).toLongLong(), qlonglong(SpeechRecogniser::Stopped));
}

// Supplies the program's main for this test class. The moc file is included after it because a
// class with Q_OBJECT is defined in this source file and not in a header.
PLANWRIGHT_SOUND_TEST_MAIN(tst_AgentCharacter)
#include "tst_agentcharacter.moc"
