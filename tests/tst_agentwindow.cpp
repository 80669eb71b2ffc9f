// The agent window: its controls and caption, the greeting, "Ask" reading the agenda's
// appointments or the manager's tasks (or saying there are none), "About This Software" with
// the mouth shown while it speaks, and the window without the agent or its character.
#include "app/common/Twips.h"
#include "app/mdiManager.h"
#include "assistant/AgentCharacter.h"
#include "assistant/AgentCharacterWindow.h"
#include "assistant/AudioPlayback.h"
#include "assistant/TextToSpeechControl.h"
#include "assistant/clsSystemAgent.h"
#include "assistant/frmAgent.h"
#include "data/NullValue.h"
#include "data/RecSource.h"
#include "data/RecordSet.h"
#include "data/clsDataProvider.h"
#include "data/clsDataService.h"
#include "tests/support/MsgBoxRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestSound.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Opens a real agent window over a database made afresh for the running test and compares the
// sentences the character starts to say with the expected ones. A test first inserts its rows,
// then calls Open, which builds the two providers and the window and collects each started
// sentence in m_Spoken. Tests about a request mostly wait with WaitUntilGone until the greeting is
// over and clear m_Spoken, so that only the answer is left to compare. Message boxes are recorded
// in m_Boxes instead of waiting for a user. The window holds plain pointers to the providers, so
// cleanup has to delete it before them.
class tst_AgentWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void windowLayout();
    void greeting();
    void askReadsAppointments();
    void askReadsManagerTasks();
    void unusualAppointmentTexts_data();
    void unusualAppointmentTexts();
    void askWithNothingToRead_data();
    void askWithNothingToRead();
    void enterAsks();
    void enterOnAboutButton();
    void closedWhileReading();
    void askAgainCutsOff();
    void aboutThisSoftware();
    void unableToSpeak();
    void withoutAgent();
    void withoutCharacter();
    void unloadReleasesAgent();
    void openedAgainWithoutGreeting();
    void insideMainWindow();

private:
    void AddAppointment(const QVariant& vText, const QTime& tAt);
    void AddTask(const QString& sAssigned, const QString& sDescription, const QString& sStatus = QStringLiteral("Active"));
    // The window with providers over the database as it is now.
    frmAgent& Open();
    // Waits until the character has said what it was given and left again.
    bool WaitUntilGone(AgentCharacter* pCharacter);

    std::unique_ptr<TestDatabase> m_Db;
    std::shared_ptr<clsDataService> m_Service;
    std::unique_ptr<MsgBoxRecorder> m_Boxes;
    std::unique_ptr<clsDataProvider> m_Appts;
    std::unique_ptr<clsDataProvider> m_Tasks;
    // Two tests close the window and expect it to delete itself, so a plain pointer here would
    // dangle; this one turns null and cleanup can delete it either way.
    QPointer<frmAgent> m_Window;
    // Sentences in the order they were started, with their "\Mrk=n\" endings. It grows until a
    // test clears it, so a comparison without clearing includes the greeting.
    QStringList m_Spoken;
};

// Both paces are static settings, so setting them once before the first test holds for the whole
// run. The time limits in WaitUntilGone have to suit them: slower speech or animation could
// outlast the 8 seconds.
void tst_AgentWindow::initTestCase()
{
    AudioPlayback::SetSilentPace(12.0);
    AgentCharacter::SetAnimationPace(4.0);
}

// A new database for each test keeps the rows of one from being read out in the next. If the
// service can't open it, the check fails with the service's own message and Qt Test leaves the
// test function out.
void tst_AgentWindow::init()
{
    m_Db = std::make_unique<TestDatabase>();
    m_Service = std::make_shared<clsDataService>();
    QString sMsg;
    QVERIFY2(m_Service->Init(m_Db->DsnPath(), sMsg), qPrintable(sMsg));
    m_Boxes = std::make_unique<MsgBoxRecorder>();
    m_Spoken.clear();
}

// Takes things down in the reverse order of use: the window points to the providers, the providers
// were initialised with the service, and the service was opened on the database. Deleting m_Window
// is harmless when the window has already gone, since the pointer is null then.
void tst_AgentWindow::cleanup()
{
    delete m_Window.data();
    m_Appts.reset();
    m_Tasks.reset();
    m_Boxes.reset();
    m_Service.reset();
    m_Db.reset();
}

// The date is today's, because the agent speaks of today's appointments. The text is a QVariant
// rather than a QString so that a test can store a database Null.
void tst_AgentWindow::AddAppointment(const QVariant& vText, const QTime& tAt)
{
    m_Db->Exec(QStringLiteral("INSERT INTO Appointments (AptDate, AptTime, Appointment, Category) VALUES (?, ?, ?, 1)"),
               {QDate::currentDate(), tAt, vText});
}

// Project, priority and source are fixed, and the completion date is today. What decides whether
// the agent reads a task is the pair of values a test varies: who it is assigned to and its
// status.
void tst_AgentWindow::AddTask(const QString& sAssigned, const QString& sDescription, const QString& sStatus)
{
    m_Db->Exec(QStringLiteral("INSERT INTO Tasks (Project, Assigned, Description, Status, Priority, Source, Complete) "
                              "VALUES ('Apollo', ?, ?, ?, 'Normal', 'Meeting', ?)"),
               {sAssigned, sDescription, sStatus, QDate::currentDate()});
}

// Call it once in a test. A second call would replace the providers while the first window still
// holds plain pointers to them, and m_Window would lose track of that window.
frmAgent& tst_AgentWindow::Open()
{
    m_Appts = std::make_unique<clsDataProvider>();
    m_Appts->Init(*m_Service, rsAppointments, QString());
    m_Tasks = std::make_unique<clsDataProvider>();
    // Ann Lee is the manager in these tests. A task of Bo Chan, or one of hers that is
    // "Terminated", is not among those read.
    m_Tasks->Init(*m_Service, rsOpenTasksOf, QStringLiteral("Ann Lee"));
    m_Window = new frmAgent();
    // The window may come up without an agent or without its character, and two tests provoke just
    // that. The connection is made before the window gets its providers and is shown, so the first
    // sentence of the greeting is recorded too.
    if (clsSystemAgent* pAgent = m_Window->Agent(); pAgent && pAgent->Character()) {
        pAgent->SetAlwaysFast(true);
        connect(pAgent->Character(), &AgentCharacter::SpeechStarted, this, [this](const QString& sText) { m_Spoken << sText; });
    }
    m_Window->Appts(m_Appts.get());
    m_Window->MngTasks(m_Tasks.get());
    m_Window->show();
    return *m_Window;
}

// Waits in two steps, because a character that has not appeared yet is just as invisible as one
// that has left. Checking for invisibility alone could succeed before the speech had begun.
bool tst_AgentWindow::WaitUntilGone(AgentCharacter* pCharacter)
{
    // It may have come and gone already when the speech was short.
    static_cast<void>(QTest::qWaitFor([pCharacter] { return pCharacter->Visible(); }, 3000));
    // Only this second wait decides the result. True means that the character is off the screen,
    // not that it spoke; the callers find that out by comparing m_Spoken.
    return QTest::qWaitFor([pCharacter] { return !pCharacter->Visible(); }, 8000);
}

void tst_AgentWindow::windowLayout()
{
    frmAgent& fAgent = Open();
    QCOMPARE(fAgent.windowTitle(), QStringLiteral("Software version " PLANWRIGHT_BUILD_VERSION));
    QCOMPARE(fAgent.fraAgent()->title(), QStringLiteral("Ask the Agent about..."));
    QCOMPARE(fAgent.optAgent(0)->text(), QStringLiteral("Appointments"));
    QCOMPARE(fAgent.optAgent(1)->text(), QStringLiteral("Manager Tasks"));
    QVERIFY(fAgent.optAgent(0)->isChecked());
    QVERIFY(!fAgent.optAgent(1)->isChecked());
    QCOMPARE(fAgent.cmdAction(1)->text(), QStringLiteral("Ask"));
    QVERIFY(fAgent.cmdAction(1)->isDefault());
    QCOMPARE(fAgent.cmdAction(0)->text(), QStringLiteral("About This Software"));
    // Open has already shown the window, so a false isVisible() means that the label itself is
    // hidden and not merely that its window is.
    QVERIFY(!fAgent.lblError()->isVisible());
    QCOMPARE(fAgent.lblError()->text(), QStringLiteral("Error display invisible at run time."));
    QCOMPARE(fAgent.lblError()->accessibleName(), fAgent.lblError()->text());
    QVERIFY(!fAgent.picSpeaker()->pixmap().isNull());
    QVERIFY(!fAgent.ttsMouth()->isVisible());
    QVERIFY(!(fAgent.windowFlags() & Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes keep the user from resizing the window; the missing maximize
    // button closes the other way.
    QCOMPARE(fAgent.minimumSize(), fAgent.maximumSize());
    // The size is given in twips, 1440 to the inch, so the expected pixels depend on the screen.
    // At 96 dpi, 4680 twips are 3.25 inches or 312 pixels, and 2880 twips are 2 inches or 192
    // pixels.
    QCOMPARE(fAgent.size(), QSize(Twips::ToPixels(4680, fAgent.logicalDpiX()), Twips::ToPixels(2880, fAgent.logicalDpiY())));
    // These are object names. Members of a control array carry their index in the name, and
    // findChild matches the whole string, so "optAgent" alone would find nothing.
    const QStringList vNames{"fraAgent", "optAgent(0)", "optAgent(1)", "cmdAction(0)", "cmdAction(1)", "lblError",
                             "picSpeaker", "ttsMouth"};
    for (const QString& sName : vNames) {
        QWidget* pControl = fAgent.findChild<QWidget*>(sName);
        QVERIFY2(pControl, qPrintable(sName));
        QVERIFY2(!pControl->accessibleName().isEmpty(), qPrintable(sName));
    }
    QVERIFY(m_Boxes->Requests().isEmpty());
}

void tst_AgentWindow::greeting()
{
    frmAgent& fAgent = Open();
    QVERIFY(WaitUntilGone(fAgent.Agent()->Character()));
    // The ending numbers the sentences from 2, so the second one gets 3. The two leading blanks of
    // the second sentence belong to the text and must come through unchanged.
    QCOMPARE(m_Spoken, (QStringList{"Hello, I am Merlin \\Mrk=2\\", "  I am here to assist you \\Mrk=3\\"}));
}

void tst_AgentWindow::askReadsAppointments()
{
    // The later appointment goes in first. Hearing "Dentist" (9:30) before "Staff meeting" (14:00)
    // therefore shows that the order comes from the time and not from the insertion.
    AddAppointment(QStringLiteral("Staff meeting"), QTime(14, 0));
    AddAppointment(QStringLiteral("Dentist"), QTime(9, 30));
    frmAgent& fAgent = Open();
    AgentCharacter* pCharacter = fAgent.Agent()->Character();
    QVERIFY(WaitUntilGone(pCharacter));
    m_Spoken.clear();
    QTest::mouseClick(fAgent.cmdAction(1), Qt::LeftButton);
    QVERIFY(WaitUntilGone(pCharacter));
    // The reading opens with an empty sentence that takes number 2, which is why the first
    // appointment has 3 and the second 4.
    QCOMPARE(m_Spoken, (QStringList{" \\Mrk=2\\", "Dentist \\Mrk=3\\", "Staff meeting \\Mrk=4\\"}));
    // Reading leaves the agenda's current row at the end.
    QVERIFY(m_Appts->PrimaryRecordSet()->Eof());
    QVERIFY(m_Boxes->Requests().isEmpty());
}

void tst_AgentWindow::askReadsManagerTasks()
{
    // Of the three tasks one has another owner and one is closed, so a single sentence is left to
    // read after the empty opening one.
    AddTask(QStringLiteral("Ann Lee"), QStringLiteral("Budget review"));
    AddTask(QStringLiteral("Bo Chan"), QStringLiteral("Not the manager's"));
    AddTask(QStringLiteral("Ann Lee"), QStringLiteral("Closed one"), QStringLiteral("Terminated"));
    frmAgent& fAgent = Open();
    AgentCharacter* pCharacter = fAgent.Agent()->Character();
    QVERIFY(WaitUntilGone(pCharacter));
    m_Spoken.clear();
    fAgent.optAgent(1)->click();
    fAgent.cmdAction(1)->click();
    QVERIFY(WaitUntilGone(pCharacter));
    QCOMPARE(m_Spoken, (QStringList{" \\Mrk=2\\", "Budget review \\Mrk=3\\"}));
}

void tst_AgentWindow::unusualAppointmentTexts_data()
{
    // A list of QVariant lets one row mix a database Null with ordinary strings.
    QTest::addColumn<QVariantList>("texts");
    QTest::addColumn<QStringList>("spoken");

    // A period inside an appointment starts another sentence; a Null text is an empty one.
    QTest::newRow("period inside") << QVariantList{QStringLiteral("Lunch. Bring the slides")}
                                   << QStringList{" \\Mrk=2\\", "Lunch \\Mrk=3\\", " Bring the slides \\Mrk=4\\"};
    // The Null appointment is not skipped: it becomes an empty sentence that uses up number 3, so
    // "Dentist" moves on to 4.
    QTest::newRow("Null text") << QVariantList{NullValue(), QStringLiteral("Dentist")}
                               << QStringList{" \\Mrk=2\\", " \\Mrk=3\\", "Dentist \\Mrk=4\\"};
}

void tst_AgentWindow::unusualAppointmentTexts()
{
    QFETCH(QVariantList, texts);
    QFETCH(QStringList, spoken);

    // The appointments are an hour apart from 8:00 on, so they are read in the order of the row's
    // list: the text at index 1 is set for 9:00.
    for (int i = 0; i < texts.size(); ++i)
        AddAppointment(texts.at(i), QTime(8 + i, 0));
    frmAgent& fAgent = Open();
    AgentCharacter* pCharacter = fAgent.Agent()->Character();
    QVERIFY(WaitUntilGone(pCharacter));
    m_Spoken.clear();
    fAgent.cmdAction(1)->click();
    QVERIFY(WaitUntilGone(pCharacter));
    QCOMPARE(m_Spoken, spoken);
}

void tst_AgentWindow::askWithNothingToRead_data()
{
    QTest::addColumn<int>("iOption");
    QTest::addColumn<QString>("sSaid");
    QTest::newRow("appointments") << 0 << "No appointments today";
    QTest::newRow("tasks") << 1 << "No tasks for today";
}

void tst_AgentWindow::askWithNothingToRead()
{
    QFETCH(int, iOption);
    QFETCH(QString, sSaid);
    // With somebody else's task in the table, the "tasks" row shows that tasks are filtered by
    // owner, which an empty table could not.
    AddTask(QStringLiteral("Bo Chan"), QStringLiteral("Somebody else's"));
    frmAgent& fAgent = Open();
    AgentCharacter* pCharacter = fAgent.Agent()->Character();
    QVERIFY(WaitUntilGone(pCharacter));
    m_Spoken.clear();
    fAgent.optAgent(iOption)->click();
    fAgent.cmdAction(1)->click();
    QVERIFY(WaitUntilGone(pCharacter));
    // This sentence comes alone: no empty one before it and no number behind it, unlike a reading
    // of rows.
    QCOMPARE(m_Spoken, QStringList{sSaid});
}

void tst_AgentWindow::enterAsks()
{
    frmAgent& fAgent = Open();
    AgentCharacter* pCharacter = fAgent.Agent()->Character();
    QVERIFY(WaitUntilGone(pCharacter));
    m_Spoken.clear();
    // The key goes to the window itself and not to a button, so it is the default button that must
    // answer.
    QTest::keyClick(&fAgent, Qt::Key_Return);
    QVERIFY(WaitUntilGone(pCharacter));
    QCOMPARE(m_Spoken, QStringList{"No appointments today"});
}

void tst_AgentWindow::enterOnAboutButton()
{
    // Enter presses the button that has the focus; "Ask" only otherwise.
    frmAgent& fAgent = Open();
    AgentCharacter* pCharacter = fAgent.Agent()->Character();
    QVERIFY(WaitUntilGone(pCharacter));
    m_Spoken.clear();
    fAgent.activateWindow();
    // A widget reports focus only in the active window, so without this wait the check of
    // hasFocus() below could fail for no fault of the form.
    QVERIFY(QTest::qWaitForWindowActive(&fAgent));
    fAgent.cmdAction(0)->setFocus();
    QTRY_VERIFY(fAgent.cmdAction(0)->hasFocus());
    QSignalSpy oMouth(fAgent.ttsMouth(), &TextToSpeechControl::AudioStart);
    QTest::keyClick(fAgent.cmdAction(0), Qt::Key_Return);
    QTRY_COMPARE(oMouth.size(), 1);
    // Gives a wrongly triggered "Ask" time to start speaking. Without the pause, an empty m_Spoken
    // would prove little.
    QTest::qWait(100);
    QVERIFY(m_Spoken.isEmpty());
}

void tst_AgentWindow::closedWhileReading()
{
    // The user closes the window while the character reads: it stops and goes, nothing breaks.
    AddAppointment(QStringLiteral("Dentist"), QTime(9, 30));
    AddAppointment(QStringLiteral("Staff meeting"), QTime(14, 0));
    frmAgent& fAgent = Open();
    clsSystemAgent* pAgent = fAgent.Agent();
    QPointer<AgentCharacter> pCharacter = pAgent->Character();
    QVERIFY(WaitUntilGone(pCharacter));
    // The close is queued, so it runs after the agent has returned from emitting Reading. Closing
    // directly would take the agent down in the middle of its own signal.
    connect(pAgent, &clsSystemAgent::Reading, this, [this](long line, long) {
        if (line == 2)
            QMetaObject::invokeMethod(this, [this] { m_Window->close(); }, Qt::QueuedConnection);
    });
    fAgent.cmdAction(1)->click();
    QTRY_VERIFY(pCharacter.isNull());
    QTRY_VERIFY(m_Window.isNull());
    QVERIFY(m_Boxes->Requests().isEmpty());
}

void tst_AgentWindow::askAgainCutsOff()
{
    AddAppointment(QStringLiteral("A long talk that takes a while to read out"), QTime(9, 0));
    AddTask(QStringLiteral("Ann Lee"), QStringLiteral("Budget review"));
    frmAgent& fAgent = Open();
    AgentCharacter* pCharacter = fAgent.Agent()->Character();
    fAgent.cmdAction(1)->click(); // cuts the greeting off
    // Waiting for the sentence itself makes sure that the second request arrives during the
    // reading. It also guarantees that m_Spoken isn't empty when last() is called below.
    QTRY_VERIFY(m_Spoken.contains(QStringLiteral("A long talk that takes a while to read out \\Mrk=3\\")));
    fAgent.optAgent(1)->click();
    fAgent.cmdAction(1)->click();
    QTRY_COMPARE(m_Spoken.last(), QStringLiteral("Budget review \\Mrk=3\\"));
    QTRY_VERIFY(!pCharacter->Speaking());
    // It was on screen when asked, so it stays.
    QVERIFY(pCharacter->Visible());
    // The second greeting sentence never started, which shows that the first click ended the
    // greeting instead of queueing behind it.
    QVERIFY(!m_Spoken.contains(QStringLiteral("  I am here to assist you \\Mrk=3\\")));
}

void tst_AgentWindow::aboutThisSoftware()
{
    frmAgent& fAgent = Open();
    TextToSpeechControl* pMouth = fAgent.ttsMouth();
    // Holds the mouth's visibility at the moment of each signal. The expected pair, true then
    // false, also proves that each signal came exactly once.
    QList<bool> vShown;
    connect(pMouth, &TextToSpeechControl::AudioStart, this, [&] { vShown << pMouth->isVisible(); });
    connect(pMouth, &TextToSpeechControl::AudioStop, this, [&] { vShown << pMouth->isVisible(); });
    fAgent.cmdAction(0)->click();
    QTRY_VERIFY(pMouth->isVisible());
    // Through a sound device the speech takes its own time.
    const int iTimeout = int(pMouth->Audio().DurationMs()) + 5000;
    QTRY_VERIFY_WITH_TIMEOUT(!pMouth->isVisible(), iTimeout);
    QCOMPARE(vShown, (QList<bool>{true, false}));
    QVERIFY(m_Boxes->Requests().isEmpty());
    const QString sMismatch = TestSound::Mismatch(pMouth->Audio());
    QVERIFY2(sMismatch.isEmpty(), qPrintable(sMismatch));
}

void tst_AgentWindow::unableToSpeak()
{
    frmAgent& fAgent = Open();
    SpeechSynthesiser::Voice oVoice;
    oVoice.Name = QStringLiteral("no-such-voice");
    // A voice name that doesn't exist makes the speech fail at once, so the box can be checked
    // right after the click without waiting.
    fAgent.ttsMouth()->SetVoice(oVoice);
    fAgent.cmdAction(0)->click();
    QCOMPARE(m_Boxes->Texts(), QStringList{"Unable to speak, sorry."});
    QCOMPARE(m_Boxes->Requests().first().IconKind, MsgBox::Icon::Information);
    QVERIFY(!fAgent.ttsMouth()->isVisible());
}

void tst_AgentWindow::withoutAgent()
{
    QTemporaryDir oHome;
    const QByteArray sHome = qgetenv("PLANWRIGHT_HOME");
    qputenv("PLANWRIGHT_HOME", oHome.path().toLocal8Bit());
    frmAgent& fAgent = Open();
    // Put back straight after Open and before the first check, since a failing check leaves the
    // function and would pass the empty folder on to later tests.
    qputenv("PLANWRIGHT_HOME", sHome);
    QVERIFY(!fAgent.Agent());
    QVERIFY(fAgent.lblError()->isVisible());
    QCOMPARE(fAgent.lblError()->text(), QStringLiteral("Error loading Merlin system agent."));
    QCOMPARE(fAgent.lblError()->accessibleName(), QStringLiteral("Error loading Merlin system agent."));
    QCOMPARE(fAgent.windowTitle(), QStringLiteral("Agent"));
    fAgent.cmdAction(1)->click(); // fails quietly
    QVERIFY(m_Boxes->Requests().isEmpty());
}

void tst_AgentWindow::withoutCharacter()
{
    QTemporaryDir oHome;
    // An empty "Chars" folder is the difference from the test before: the agent now loads, so the
    // caption is the usual one and no error label shows, but it has no character to speak.
    QDir(oHome.path()).mkdir(QStringLiteral("Chars"));
    const QByteArray sHome = qgetenv("PLANWRIGHT_HOME");
    qputenv("PLANWRIGHT_HOME", oHome.path().toLocal8Bit());
    frmAgent& fAgent = Open();
    qputenv("PLANWRIGHT_HOME", sHome);
    QCOMPARE(m_Boxes->Texts(),
             QStringList{"An error occured in the Read text routine: Object variable or With block variable not set"});
    QVERIFY(!fAgent.lblError()->isVisible());
    QCOMPARE(fAgent.windowTitle(), QStringLiteral("Software version " PLANWRIGHT_BUILD_VERSION));
    // The box above came while the window opened. Clearing it lets the last check speak for the
    // "Ask" click alone.
    m_Boxes->Clear();
    fAgent.cmdAction(1)->click(); // the character is missing: the request ends without a word
    QVERIFY(m_Boxes->Requests().isEmpty());
}

void tst_AgentWindow::unloadReleasesAgent()
{
    frmAgent& fAgent = Open();
    QPointer<QWidget> pCharacterWindow = fAgent.Agent()->Character()->Window();
    QTRY_VERIFY(pCharacterWindow->isVisible());
    fAgent.close();
    // The character's window must be gone as soon as close() returns, while the agent window
    // itself may take until the event loop runs; hence the plain check here and the waiting one
    // below.
    QVERIFY(pCharacterWindow.isNull());
    QTRY_VERIFY(m_Window.isNull());
}

void tst_AgentWindow::openedAgainWithoutGreeting()
{
    frmAgent& fAgent = Open();
    QVERIFY(WaitUntilGone(fAgent.Agent()->Character()));
    const QStringList vGreeting = m_Spoken;
    // What the hub does when the Agent button is pressed again.
    fAgent.Appts(m_Appts.get());
    fAgent.MngTasks(m_Tasks.get());
    fAgent.BringForward();
    // Leaves time for a second greeting to begin, which would show up in m_Spoken.
    QTest::qWait(100);
    QCOMPARE(m_Spoken, vGreeting);
    QVERIFY(!fAgent.Agent()->Character()->Visible());
}

void tst_AgentWindow::insideMainWindow()
{
    mdiManager oMain;
    oMain.show();
    frmAgent& fAgent = Open();
    // Open passes no parent, so the agent window has to find the main window by itself. The fixed
    // size and missing maximize button must then hold for the frame around it.
    QVERIFY(fAgent.Frame());
    QVERIFY(!(fAgent.Frame()->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(fAgent.Frame()->minimumSize(), fAgent.Frame()->maximumSize());
    QCOMPARE(fAgent.Frame()->windowTitle(), QStringLiteral("Software version " PLANWRIGHT_BUILD_VERSION));
    QVERIFY(QTest::qWaitForWindowExposed(&oMain));
    // Deleted while oMain still exists, as oMain is destroyed at the end of this function, before
    // cleanup runs. Cleanup then finds the pointer null.
    delete m_Window.data();
}

PLANWRIGHT_SOUND_TEST_MAIN(tst_AgentWindow, &TestDatabase::CheckEngine)
#include "tst_agentwindow.moc"
