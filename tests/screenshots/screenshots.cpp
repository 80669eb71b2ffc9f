// Pictures of the windows as a user sees them, over the demo office, for people to look at:
// each goes into the build's screenshots folder. Nothing is checked here but that every
// window opened without a message box and that its picture was written.
#include "app/common/ControlRegistry.h"
#include "app/FirstStart.h"
#include "app/common/ListControl.h"
#include "app/common/MsgBox.h"
#include "app/common/Twips.h"
#include "app/clsApplication.h"
#include "app/common/clsProgConfig.h"
#include "app/frmLogin.h"
#include <QToolButton>
#include "app/mdiManager.h"
#include "assistant/AgentBalloon.h"
#include "assistant/AgentCharacter.h"
#include "assistant/AgentCharacterFile.h"
#include "assistant/AgentCharacterWindow.h"
#include "assistant/AgentCharacters.h"
#include "assistant/AudioPlayback.h"
#include "assistant/TextToSpeechControl.h"
#include "assistant/clsSystemAgent.h"
#include "assistant/frmAgent.h"
#include "contacts/clsContacts.h"
#include "contacts/frmContacts.h"
#include "data/DataGrid.h"
#include "data/DemoData.h"
#include "data/PasswordHash.h"
#include "data/RecSource.h"
#include "data/RecordSet.h"
#include "data/clsDataProvider.h"
#include "data/clsPickList.h"
#include "projects/clsProjects.h"
#include "projects/frmProject.h"
#include "projects/frmProjects.h"
#include "reports/frmRptViewer.h"
#include "tasks/clsArchive.h"
#include "tasks/clsSource.h"
#include "tasks/clsTasks.h"
#include "tasks/frmArchive.h"
#include "tasks/frmSource.h"
#include "tasks/frmTask.h"
#include "tasks/frmTasks.h"
#include "tests/support/GridScript.h"
#include "tests/support/LoginScript.h"
#include "tests/support/PinnedClock.h"
#include "tests/support/RowsPerSlice.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestHub.h"
#include "tests/support/ViewFixture.h"
#include "today/AgendaReminders.h"
#include "today/ReminderTray.h"
#include "today/clsToday.h"
#include "today/frmAppointment.h"
#include "today/frmCalendar.h"
#include "today/frmDateRange.h"
#include "today/frmToday.h"

#include <QApplication>
#include <QHeaderView>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTimer>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QMenu>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

namespace {

// The demo office is dated around this morning, and the program's clock stands at it.
const QDateTime kNow(QDate(2026, 3, 16), QTime(9, 0));
// The login scene writes this name into Planwright.ini and signs in with it, and NewProjects hands
// the same one to the project controllers.
const QString kManager = QStringLiteral("Ellen Marsh");
// The desktop behind the character, as it stands on a user's screen.
const QColor kDesktop(0x4a, 0x6f, 0x8f);

// The frame sheet and the live character both load this one file, so their pictures show the same
// drawing.
QString CharacterPath()
{
    return QDir(AgentCharacters::CharacterFolder()).filePath(QStringLiteral("merlin.acs"));
}

// Notes with one bold sentence, as a user formats them.
void WriteNotes(QTextEdit* txtNotes, const QString& sPlain, const QString& sBold)
{
    // The cursor goes to the end first, so text already in the editor stays in front. The plain
    // part gets an explicit empty format; without it, it would take on the formatting of the text
    // before it.
    QTextCursor oCursor(txtNotes->document());
    oCursor.movePosition(QTextCursor::End);
    oCursor.insertText(sPlain, QTextCharFormat());
    QTextCharFormat oBold;
    oBold.setFontWeight(QFont::Bold);
    oCursor.insertText(sBold, oBold);
}

// The main window grown until the child shows whole, as a user would size it.
void FitAround(mdiManager& oMain, const QMdiSubWindow& oFrame)
{
    // A child's geometry is relative to the MDI viewport, so that is the widget to measure
    // against. right() is left + width - 1, hence the + 1: a child at x = 20, 600 wide, has
    // right() 619 and needs 620 pixels; a viewport of 500 is then short by 120.
    const QWidget* pArea = oMain.MdiArea()->viewport();
    const QRect oChild = oFrame.geometry();
    const QSize oShort(oChild.right() + 1 - pArea->width(), oChild.bottom() + 1 - pArea->height());
    // Negative shortfalls are raised to 0, so the window grows or stays but does not shrink. It
    // keeps the larger size afterwards, which is why a start-up picture has to be taken first.
    oMain.resize(oMain.size() + oShort.expandedTo(QSize(0, 0)));
    QCoreApplication::processEvents();
}

// The current cell is set in column 1, so the model needs at least two columns. Nothing is
// reported when iRow is missing, so a caller that is unsure of the row checks it beforehand. The
// event pass lets queued reactions to the new selection run before a picture is taken.
void SelectRow(DataGrid& oGrid, int iRow)
{
    QTableView* pView = oGrid.View();
    pView->setCurrentIndex(pView->model()->index(iRow, 1));
    QCoreApplication::processEvents();
}

// PLANWRIGHT_HOME names another folder while it lives.
class ProgramFolderSwap
{
public:
    // The initializer reads the old value before the body overwrites it; the destructor depends on
    // that order.
    explicit ProgramFolderSwap(const QString& sFolder) : m_Saved(qgetenv("PLANWRIGHT_HOME"))
    {
        qputenv("PLANWRIGHT_HOME", QFile::encodeName(sFolder));
    }
    ~ProgramFolderSwap() { qputenv("PLANWRIGHT_HOME", m_Saved); }
    // A copy would put the saved value back a second time, perhaps while another swap is in force.
    ProgramFolderSwap(const ProgramFolderSwap&) = delete;
    ProgramFolderSwap& operator=(const ProgramFolderSwap&) = delete;

private:
    QByteArray m_Saved;
};

}

// Qt Test runs initTestCase once, then the scenes, with cleanup after each scene and each data
// row, and cleanupTestCase last. The scenes share one demo database, clock and output folder, and
// otherwise build their own windows, so a scene can be run alone by name.
class tst_Screenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void agentCharacter();
    void agentWindow();
    void agentWindowError();
    void agentWindowInMainWindow();
    void appointmentEditor();
    void archive();
    void calendar();
    void reminderTray();
    void contacts();
    void firstStart();
    void mainWindowAfterLogin();
    void projects();
    void reportViewer();
    void messageBoxes_data();
    void messageBoxes();
    void editorOverMainWindow();
    void source();
    void taskEditor();
    void taskLists_data();
    void taskLists();
    void taskListStillReading();
    void today();
    void todayInMainWindow();
    void todayAppointmentEditor();
    void todayCalendarMenu();
    void dateRange();

private:
    // Writes the picture into the screenshots folder and says where.
    bool Save(const QImage& oImage, const QString& sName) const;
    // A null pixmap turns into a null image, which the other overload refuses, so a failed grab is
    // reported here too.
    bool Save(const QPixmap& oPixmap, const QString& sName) const { return Save(oPixmap.toImage(), sName); }
    // The main window ("<name>-main.png") and the child in its frame ("<name>-frame.png").
    bool SaveInMainWindow(mdiManager& oMain, MdiChild& fChild, const QString& sName) const;
    // The main window at its start-up size with whatever it holds ("<name>-startup.png").
    bool SaveAtStartUpSize(mdiManager& oMain, const QString& sName) const;
    // These helpers return bool instead of using QVERIFY, which on failure would leave the helper
    // alone and let the calling scene carry on.
    bool SaveCharacterFrames() const;
    bool SaveCharacterSpeaking(AgentCharacter& oCharacter) const;
    bool SaveCharacterAppearing(AgentCharacterWindow& oWindow) const;

    static std::unique_ptr<mdiManager> ShowMainWindow();
    static std::unique_ptr<frmAgent> OpenAgent();
    // The window returned belongs to oToday and is valid no longer than it, so callers keep the
    // controller in a local of their own.
    frmToday& OpenToday(clsToday& oToday) const;
    std::unique_ptr<clsProjects> NewProjects(const QString& sProjName) const;

    // Declared first, so it exists before the other members and goes after them. Its Today() dates
    // both the demo data and the appointment editor.
    PinnedClock m_Clock{kNow};
    QDir m_Folder{QStringLiteral(PLANWRIGHT_SCREENSHOTS_DIR)};
    // Held by pointer so that initTestCase can create it and cleanupTestCase can drop it at a
    // chosen moment, after the view has let go.
    std::unique_ptr<TestDatabase> m_Db;
    ViewFixture m_View;
};

void tst_Screenshots::initTestCase()
{
    // At twice the scale the pictures go beside the others, into "2x".
    if (qApp->devicePixelRatio() > 1.0)
        m_Folder.setPath(m_Folder.filePath(QStringLiteral("2x")));
    // mkpath creates missing parents as well and succeeds when the folder is already there, so
    // repeated runs write over the earlier pictures.
    QVERIFY2(m_Folder.mkpath(QStringLiteral(".")), qPrintable(m_Folder.path()));
    ViewFixture::QuickAgent();
    // The date boxes come from the program folder's control libraries.
    ControlRegistry::Program();

    // The database has to exist before ConnectDemo can fill and open it. A failure in this
    // function makes Qt Test skip the scenes, and sMsg then gives the reason.
    m_Db = std::make_unique<TestDatabase>();
    QString sMsg;
    QVERIFY2(m_View.ConnectDemo(*m_Db, m_Clock.Today(), sMsg), qPrintable(sMsg));
}

void tst_Screenshots::cleanup()
{
    // Windows close before the recorder is read, so a box raised by the closing itself counts as
    // well.
    ViewFixture::CloseWindows();
    // A box would stand in front of the window the user meant to see.
    const QStringList vTexts = m_View.Boxes->Texts();
    // The texts are copied and the recorder emptied before the check. QVERIFY2 returns on failure,
    // and leftover texts would then fail the next scene too.
    m_View.Boxes->Clear();
    QVERIFY2(vTexts.isEmpty(), qPrintable(vTexts.join(QLatin1Char('\n'))));
}

void tst_Screenshots::cleanupTestCase()
{
    // The view goes first because it is connected to the database that the next line destroys.
    m_View.Release();
    m_Db.reset();
}

bool tst_Screenshots::Save(const QImage& oImage, const QString& sName) const
{
    // QImage picks the file format from the suffix of sName, so the name must end in a known one
    // such as .png. A null image and a failed write both give false.
    const QString sPath = m_Folder.filePath(sName);
    if (oImage.isNull() || !oImage.save(sPath))
        return false;
    qInfo("wrote %s", qPrintable(sPath));
    return true;
}

// The message of an installed copy's first start, as the real box shows it, in a home of its own.
void tst_Screenshots::firstStart()
{
    QTemporaryDir oHome;
    // All three variables are read before the first is changed, so they can be put back once the
    // box has been handled.
    const QByteArray sHome = qgetenv("HOME");
    const QByteArray sProgram = qgetenv("PLANWRIGHT_HOME");
    const QByteArray sConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(oHome.path()));
    qunsetenv("PLANWRIGHT_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    // With the recorder gone a real message box appears. It must be back before this function
    // ends, since cleanup reads m_View.Boxes without a null check.
    m_View.Boxes.reset();
    bool bSaved = false;
    QTimer oLook;
    // Run() blocks while its box is open, so the picture is taken from a timer, which still fires
    // inside the box's own event loop.
    connect(&oLook, &QTimer::timeout, this, [&] {
        // Until a message box is the active modal window the cast gives null, and the timer simply
        // tries again 10 ms later.
        auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!pBox)
            return;
        // Grabbed before accept(), which closes the box and lets Run() go on. Should a second box
        // follow, it would be handled the same way and its result would replace this one.
        bSaved = Save(pBox->grab(), QStringLiteral("first-start.png"));
        pBox->accept();
    });
    oLook.start(10);
    FirstStart::Run();
    oLook.stop();
    m_View.Boxes = std::make_unique<MsgBoxRecorder>();
    qputenv("HOME", sHome);
    qputenv("PLANWRIGHT_HOME", sProgram);
    qputenv("XDG_CONFIG_HOME", sConfig);
    // Checked last, because a failing QVERIFY returns at once and would skip the restoring above.
    // The flag also stays false when no box came up at all.
    QVERIFY(bSaved);
}

bool tst_Screenshots::SaveAtStartUpSize(mdiManager& oMain, const QString& sName) const
{
    // The main window as the program opens it, not grown around its child.
    if (!QTest::qWaitForWindowExposed(&oMain))
        return false;
    // Scroll bars come and go once pending events ran.
    QCoreApplication::processEvents();
    // The second pass handles what the first one posted: a scroll bar that appears or goes changes
    // the room for the content, and that layout can post events of its own.
    QCoreApplication::processEvents();
    return Save(oMain.grab(), sName + QStringLiteral("-startup.png"));
}

bool tst_Screenshots::SaveInMainWindow(mdiManager& oMain, MdiChild& fChild, const QString& sName) const
{
    // A child without an MDI frame has a null Frame(), so this test guards the uses below.
    if (!QTest::qWaitForWindowExposed(&oMain) || !fChild.Frame())
        return false;
    // Both pictures are taken after the resize, so they show the same layout. If the first cannot
    // be written, the second is not tried.
    FitAround(oMain, *fChild.Frame());
    return Save(oMain.grab(), sName + QStringLiteral("-main.png"))
           && Save(fChild.Frame()->grab(), sName + QStringLiteral("-frame.png"));
}

// Scenes call this before they open a child and keep the result in an earlier local, so that the
// child or its controller is destroyed before the main window.
std::unique_ptr<mdiManager> tst_Screenshots::ShowMainWindow()
{
    auto pMain = std::make_unique<mdiManager>();
    pMain->show();
    return pMain;
}

// ---- the agent --------------------------------------------------------------------------

void tst_Screenshots::agentCharacter()
{
    // The sheet is drawn straight from the file and needs no window. The two pictures after it
    // share one live character and set its frames by hand.
    QVERIFY(SaveCharacterFrames());
    AgentCharacter oCharacter(QStringLiteral("merlin"), AgentCharacterFile::Load(CharacterPath()));
    QVERIFY(SaveCharacterSpeaking(oCharacter));
    QVERIFY(SaveCharacterAppearing(*oCharacter.Window()));
}

// A contact sheet of the frames, two pixels a unit, on a light desktop colour.
bool tst_Screenshots::SaveCharacterFrames() const
{
    const AgentCharacterFile oFile = AgentCharacterFile::Load(CharacterPath());
    // Ten names fill the sheet of five columns by two rows exactly; an eleventh would be painted
    // below its lower edge unless the height grows too.
    const QStringList vFrames{"rest", "blink", "look", "speak1", "speak2", "wave1", "wave2", "appear3", "appear5", "vanish4"};
    const QSize oCell = oFile.Size() * 2;
    QImage oSheet(oCell.width() * 5, oCell.height() * 2, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is filled before anything is drawn on it.
    oSheet.fill(QColor(0xd9, 0xe4, 0xee));
    QPainter p(&oSheet);
    // Column is i % 5 and row is i / 5: "appear3" at index 7 goes to column 2 of row 1, that is x
    // = 2 cell widths and y = 1 cell height.
    for (int i = 0; i < vFrames.size(); ++i)
        p.drawImage(QPoint((i % 5) * oCell.width(), (i / 5) * oCell.height()), oFile.Render(vFrames.at(i), oCell));
    // The painter has to let go of the image before it is saved.
    p.end();
    return Save(oSheet, QStringLiteral("character-frames.png"));
}

// The character speaking, with its balloon, as on the desktop.
bool tst_Screenshots::SaveCharacterSpeaking(AgentCharacter& oCharacter) const
{
    AgentCharacterWindow* pWindow = oCharacter.Window();
    AgentBalloon* pBalloon = oCharacter.Balloon();
    pWindow->move(300, 300);
    oCharacter.Speak(QStringLiteral("Hello, I am Merlin. \\Mrk=2\\"));
    // The balloon appears some time after Speak(), so events are run until it is visible. If the
    // wait times out, no picture is written.
    if (!QTest::qWaitFor([pBalloon] { return pBalloon->isVisible(); }))
        return false;
    // Set by hand once the balloon is up, so the picture shows a speaking mouth and not whichever
    // frame happened to be current.
    pWindow->SetFrame(QStringLiteral("speak2"));
    // The scene is the smallest rectangle around both windows plus 20 pixels on each side.
    const QRect oArea = pBalloon->geometry().united(pWindow->geometry()).adjusted(-20, -20, 20, 20);
    QImage oScene(oArea.size(), QImage::Format_ARGB32);
    oScene.fill(kDesktop);
    QPainter p(&oScene);
    // Both are windows of their own with screen positions, so the scene's corner is subtracted. If
    // the character at x = 300 is the leftmost of the two, oArea starts at 280 and it is drawn at
    // x = 20.
    p.drawImage(pWindow->pos() - oArea.topLeft(), pWindow->grab().toImage());
    p.drawImage(pBalloon->pos() - oArea.topLeft(), pBalloon->grab().toImage());
    p.end();
    return Save(oScene, QStringLiteral("character-speaking.png"));
}

// Coming out of the sparkles: smaller and fainter, growing about the feet.
bool tst_Screenshots::SaveCharacterAppearing(AgentCharacterWindow& oWindow) const
{
    const QStringList vFrames{"appear2", "appear3", "appear4"};
    QImage oStrip(oWindow.width() * int(vFrames.size()), oWindow.height(), QImage::Format_ARGB32);
    oStrip.fill(kDesktop);
    QPainter p(&oStrip);
    for (int i = 0; i < vFrames.size(); ++i) {
        // The frame is set before the grab, which renders the widget's present state; the three
        // results stand side by side, the third starting at x = 2 window widths.
        oWindow.SetFrame(vFrames.at(i));
        p.drawImage(QPoint(i * oWindow.width(), 0), oWindow.grab().toImage());
    }
    p.end();
    return Save(oStrip, QStringLiteral("character-appearing.png"));
}

std::unique_ptr<frmAgent> tst_Screenshots::OpenAgent()
{
    auto pAgent = std::make_unique<frmAgent>();
    // Agent() may give null, so the form is shown either way. The setting is made before show() so
    // that it already holds when the window appears.
    if (clsSystemAgent* pSystem = pAgent->Agent())
        pSystem->SetAlwaysFast(true);
    pAgent->show();
    return pAgent;
}

void tst_Screenshots::agentWindow()
{
    auto pAgent = OpenAgent();
    QVERIFY(QTest::qWaitForWindowExposed(pAgent.get()));
    pAgent->ttsMouth()->setVisible(true); // as while it speaks
    QVERIFY(Save(pAgent->grab(), QStringLiteral("frmAgent.png")));
}

void tst_Screenshots::agentWindowError()
{
    // A program folder without the agent's characters.
    QTemporaryDir oEmpty;
    // Declared outside the block so that the form outlives the swap. The changed folder applies
    // while the form is built and shown, and the old one is back before the wait and the picture.
    std::unique_ptr<frmAgent> pAgent;
    {
        ProgramFolderSwap oSwap(oEmpty.path());
        pAgent = OpenAgent();
    }
    QVERIFY(QTest::qWaitForWindowExposed(pAgent.get()));
    QVERIFY(Save(pAgent->grab(), QStringLiteral("frmAgent-error.png")));
}

void tst_Screenshots::agentWindowInMainWindow()
{
    auto pMain = ShowMainWindow();
    auto pAgent = OpenAgent();
    QVERIFY(SaveInMainWindow(*pMain, *pAgent, QStringLiteral("frmAgent")));
}

// ---- the agenda -------------------------------------------------------------------------

void tst_Screenshots::appointmentEditor()
{
    frmAppointment fAppt;
    // The combo box gets its entries before SetCategory chooses among them.
    m_View.Pick->LoadPickList(ListControl(fAppt.cboCategory()), plCategories);
    fAppt.SetMode(1);
    fAppt.SetAptDate(m_Clock.Today());
    fAppt.SetAptTime(QTime(14, 0));
    fAppt.SetCategory(2);
    fAppt.SetApt(QStringLiteral("Harper & Co: fee schedule"));
    WriteNotes(fAppt.txtNotes(), QStringLiteral("Daniel Harper and their finance lead. "),
               QStringLiteral("Bring the retainer terms."));
    fAppt.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fAppt));
    QVERIFY(Save(fAppt.grab(), QStringLiteral("frmAppointment.png")));
}

void tst_Screenshots::calendar()
{
    auto pMain = ShowMainWindow();
    // This date is passed in outright and does not come from m_Clock, so moving kNow leaves it as
    // it is.
    auto* pForm = new frmCalendar(QDate(2026, 12, 22));
    pForm->BringForward();
    QVERIFY(SaveInMainWindow(*pMain, *pForm, QStringLiteral("frmCalendar")));
}

// The tray icon's menu with the manager's reminders still to come today.
void tst_Screenshots::reminderTray()
{
    AgendaReminders oReminders(m_View.Service, QStringLiteral("Ellen Marsh"), 15, QTime(8, 0));
    // Started before the tray object is made, so there are reminders for its menu to list. The
    // tray is built on a reference to oReminders, which must therefore be declared first and
    // outlive it.
    oReminders.Start();
    const ReminderTray oTray(oReminders);
    // popup() returns at once; exec() would block here until the menu closed, and the grab below
    // would come too late.
    oTray.Menu()->popup(QPoint(0, 0));
    QVERIFY(QTest::qWaitForWindowExposed(oTray.Menu()));
    QVERIFY(Save(oTray.Menu()->grab(), QStringLiteral("reminder-tray-menu.png")));
}

frmToday& tst_Screenshots::OpenToday(clsToday& oToday) const
{
    // Init comes before Show, and Window() is dereferenced only after it.
    oToday.Init(m_View.Service, std::make_shared<clsProgConfig>(), m_View.Pick);
    oToday.Show();
    return *oToday.Window();
}

void tst_Screenshots::today()
{
    clsToday oToday;
    frmToday& fToday = OpenToday(oToday);
    // The tasks due this week, not only today's.
    fToday.optMngFilter(5)->click();
    fToday.optMngFilter(12)->click();
    QVERIFY(QTest::qWaitForWindowExposed(&fToday));
    QVERIFY(Save(fToday.grab(), QStringLiteral("frmToday.png")));
}

void tst_Screenshots::todayInMainWindow()
{
    auto pMain = ShowMainWindow();
    clsToday oToday;
    frmToday& fToday = OpenToday(oToday);
    // Taken before the second picture, because SaveInMainWindow enlarges the main window and does
    // not put its size back.
    QVERIFY(SaveAtStartUpSize(*pMain, QStringLiteral("frmToday")));
    // Sorted by a heading: its column shows the order.
    QHeaderView* pHeader = fToday.grdAsgTasks()->View()->horizontalHeader();
    // The click goes to the header's viewport, the widget that receives its mouse events. It lands
    // 10 pixels inside column 1 at half height: with the section starting at x = 80 and a header
    // 24 high, at (90, 12). sectionViewportPosition already allows for horizontal scrolling.
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, {},
                      QPoint(pHeader->sectionViewportPosition(1) + 10, pHeader->height() / 2));
    QVERIFY(SaveInMainWindow(*pMain, fToday, QStringLiteral("frmToday")));
}

void tst_Screenshots::todayCalendarMenu()
{
    // The agenda in the main window with the iCalendar menu open under its button.
    auto pMain = ShowMainWindow();
    clsToday oToday;
    frmToday& fToday = OpenToday(oToday);
    QVERIFY(QTest::qWaitForWindowExposed(&fToday));
    QPushButton* cmd = fToday.cmdCalendar();
    // The button's lower left corner, turned into screen coordinates as popup() expects.
    fToday.mnuCalendar()->popup(cmd->mapToGlobal(QPoint(0, cmd->height())));
    QVERIFY(QTest::qWaitForWindowExposed(fToday.mnuCalendar()));
    // The menu is a window of its own and is missing from the main window's grab, so it is painted
    // in afterwards at its screen position mapped back into the main window. The image keeps the
    // grab's pixel ratio, so these logical coordinates also fit at twice the scale.
    QImage oScene = pMain->grab().toImage();
    QPainter oPainter(&oScene);
    oPainter.drawPixmap(pMain->mapFromGlobal(fToday.mnuCalendar()->pos()), fToday.mnuCalendar()->grab());
    oPainter.end();
    // Hidden before the check, so a failed save does not leave the menu open.
    fToday.mnuCalendar()->hide();
    QVERIFY(Save(oScene, QStringLiteral("frmToday-icalendar-menu.png")));
}

void tst_Screenshots::dateRange()
{
    frmDateRange fRange(QStringLiteral("Repeating Appointments"),
                        QStringLiteral("The file holds 2 repeating appointment(s). Bring in their occurrences on "
                                       "these days, or Cancel to leave them out:"));
    fRange.SetRange(QDate(2026, 3, 16), QDate(2026, 4, 15));
    fRange.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fRange));
    QVERIFY(Save(fRange.grab(), QStringLiteral("frmDateRange.png")));
}

void tst_Screenshots::todayAppointmentEditor()
{
    clsToday oToday;
    frmToday& fToday = OpenToday(oToday);
    DataGrid& oGrid = *fToday.grdAppointments();
    // The row is looked up by its text, so a change in the demo data's order does no harm. indexOf
    // gives -1 when the appointment is missing, and the scene stops before selecting anything.
    const int iRow = int(GridColumnText(oGrid, QStringLiteral("Appointment")).indexOf(QStringLiteral("Harper & Co: fee schedule")));
    QVERIFY(iRow >= 0);
    SelectRow(oGrid, iRow);
    bool bSaved = false;
    // Set up before the signal is emitted: the editor is modal, and control stays inside the emit
    // until the dialog closes. reject() ends that loop, and by then bSaved holds the result.
    WhenModalShows<frmAppointment>([&](frmAppointment& fAppt) {
        bSaved = Save(fAppt.grab(), QStringLiteral("frmAppointment-demo.png"));
        fAppt.reject();
    });
    Q_EMIT fToday.ModifyAppointment(EditRequest::Edit);
    // Still false if the editor never opened, so this covers both the opening and the saving.
    QVERIFY(bSaved);
}

// ---- the main window ------------------------------------------------------------------

void tst_Screenshots::mainWindowAfterLogin()
{
    // As the program starts: the login, then the main window at its own size with the
    // agenda open and the side lists filled.
    QFile oIni(QDir(m_Db->Folder()).filePath(QStringLiteral("Planwright.ini")));
    QVERIFY(oIni.open(QIODevice::WriteOnly));
    oIni.write("[Security]\nManager=" + kManager.toUtf8() + "\n");
    // Closing flushes the text to disk, where the starting program can read it.
    oIni.close();
    ProgramFolderSwap oSwap(m_Db->Folder());
    TestHub oHub;
    // The global pointer refers to a local object, so it is set back to null at the end, before
    // oHub goes out of scope.
    SetGApp(&oHub);
    // Queued before StartApplication, which does not return while the modal login is open.
    WhenLoginShows([](frmLogin& oLogin) { TryLogin(oLogin, kManager, QStringLiteral("demo")); });
    oHub.StartApplication();
    QVERIFY(oHub.Running());
    mdiManager& oMain = *oHub.mf_Parent;
    QVERIFY(SaveAtStartUpSize(oMain, QStringLiteral("mdiManager-login")));
    // The agenda's frame alone, and the master task list and the archive opened over it.
    QVERIFY(Save(oHub.mo_Today->Window()->Frame()->grab(), QStringLiteral("mdiManager-login-today.png")));
    // The order of the clicks matters: the windows stay open, so the later pictures show the
    // earlier windows underneath.
    oMain.cmdAction(2)->click();
    QVERIFY(SaveAtStartUpSize(oMain, QStringLiteral("mdiManager-login-tasks")));
    oMain.cmdAction(3)->click();
    QVERIFY(SaveAtStartUpSize(oMain, QStringLiteral("mdiManager-login-archive")));
    // The windows close while the hub they work with is still alive and reachable through the
    // global pointer.
    ViewFixture::CloseWindows();
    SetGApp(nullptr);
}

// ---- tasks, projects, sources, the archive and the contacts -----------------------------

void tst_Screenshots::archive()
{
    auto pMain = ShowMainWindow();
    clsArchive oArchive;
    oArchive.Init(m_View.Service, nullptr, nullptr, nullptr, QString());
    oArchive.Show();
    frmArchive& fArchive = *oArchive.Window();
    SelectRow(*fArchive.grdArchive(), 1);
    // The start-up picture comes first, before SaveInMainWindow grows the window around the list.
    QVERIFY(SaveAtStartUpSize(*pMain, QStringLiteral("frmArchive")));
    QVERIFY(SaveInMainWindow(*pMain, fArchive, QStringLiteral("frmArchive")));
}

void tst_Screenshots::contacts()
{
    auto pMain = ShowMainWindow();
    clsContacts oContacts;
    oContacts.Init(m_View.Service);
    oContacts.Show();
    QVERIFY(SaveInMainWindow(*pMain, *oContacts.Window(), QStringLiteral("frmContacts")));
}

std::unique_ptr<clsProjects> tst_Screenshots::NewProjects(const QString& sProjName) const
{
    auto pController = std::make_unique<clsProjects>();
    // The project name is the one thing that varies: the list scene passes an empty one, the
    // project form its own.
    pController->Init(m_View.Service, nullptr, m_View.Pick, kManager, sProjName);
    return pController;
}

void tst_Screenshots::projects()
{
    const auto pList = NewProjects(QString());
    pList->Show();
    frmProjects& fList = *pList->ListWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&fList));
    QVERIFY(Save(fList.grab(), QStringLiteral("frmProjects.png")));

    const QString sProject = QStringLiteral("Office Move");
    const auto pProject = NewProjects(sProject);
    pProject->LoadProjectForm(sProject);
    frmProject& fProject = *pProject->ProjectWindow();
    // Twips are 1440 to the inch, so at 96 dots per inch 15 of them make a pixel: 11010 by 9120
    // becomes 734 by 608. The 96 is fixed, so the size does not follow the screen's resolution.
    fProject.resize(Twips::ToPixels(11010, 96), Twips::ToPixels(9120, 96));
    QVERIFY(QTest::qWaitForWindowExposed(&fProject));
    QVERIFY(Save(fProject.grab(), QStringLiteral("frmProject.png")));
}

void tst_Screenshots::source()
{
    clsSource oSource;
    oSource.Init(m_View.Pick, m_View.Service, nullptr);
    oSource.Show(clsSource::ShowMode::SourceTasks, QStringLiteral("Meeting"));
    frmSource& fSource = *oSource.Window();
    // The same 734 by 608 pixels as the project form.
    fSource.resize(Twips::ToPixels(11010, 96), Twips::ToPixels(9120, 96));
    QVERIFY(QTest::qWaitForWindowExposed(&fSource));
    QVERIFY(Save(fSource.grab(), QStringLiteral("frmSource.png")));
}

void tst_Screenshots::taskEditor()
{
    // As the task lists open the editor on a stored task.
    frmTask fTask;
    m_View.FillTaskEditor(fTask, *m_Db, QStringLiteral("Sign the lease for Riverside House"), 1);
    // The text starts with a space because WriteNotes appends it to the notes that the stored task
    // may already have.
    WriteNotes(fTask.txtNotes(), QStringLiteral(" The signed copy goes to "), QStringLiteral("Ellen by Friday."));
    fTask.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fTask));
    QVERIFY(Save(fTask.grab(), QStringLiteral("frmTask.png")));
}

void tst_Screenshots::taskLists_data()
{
    // QFETCH finds the columns by these names and types, and the values of a row must be streamed
    // in the order in which the columns are added.
    QTest::addColumn<QString>("sResource");
    QTest::addColumn<QString>("sName");
    QTest::newRow("master") << QString() << "frmTasks-master.png";
    QTest::newRow("resource") << "Ana Lima" << "frmTasks-resource.png";
}

void tst_Screenshots::taskLists()
{
    QFETCH(QString, sResource);
    QFETCH(QString, sName);
    clsTasks oTasks;
    oTasks.Init(m_View.Service, nullptr, m_View.Pick, nullptr);
    oTasks.Show(sResource);
    frmTasks& fTasks = *oTasks.Window();
    // At 15 twips to the pixel this gives 773 by 657.
    fTasks.resize(Twips::ToPixels(11595, 96), Twips::ToPixels(9855, 96));
    QVERIFY(QTest::qWaitForWindowExposed(&fTasks));
    QVERIFY(Save(fTasks.grab(), sName));
}

void tst_Screenshots::taskListStillReading()
{
    // The master list in the main window while its rows arrive a few at a time: the count
    // in the caption.
    const RowsPerSlice oSlices(3);
    auto pMain = ShowMainWindow();
    clsTasks oTasks;
    oTasks.Init(m_View.Service, nullptr, m_View.Pick, nullptr);
    oTasks.Show(QString());
    // Checked before the picture is taken: if the rows were all in by now, the caption would no
    // longer show the count this scene is about.
    QVERIFY(oTasks.TaskData()->IsLoading());
    QVERIFY(SaveInMainWindow(*pMain, *oTasks.Window(), QStringLiteral("frmTasks-reading")));
}

// ---- reports ----------------------------------------------------------------------------

void tst_Screenshots::reportViewer()
{
    // The master list's report as the user opens it, in the main window at its start-up size.
    auto pMain = ShowMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(pMain.get()));
    clsTasks oTasks;
    oTasks.Init(m_View.Service, nullptr, m_View.Pick, nullptr);
    oTasks.Show(QString());
    // Runs the event loop until the rows are in, or fails on a timeout, so the report is not
    // opened over a half-read list.
    QTRY_VERIFY(!oTasks.TaskData()->IsLoading());
    QTest::mouseClick(oTasks.Window()->cmdReport(2), Qt::LeftButton);
    QMdiSubWindow* pFront = pMain->MdiArea()->activeSubWindow();
    // The null test comes first, then the cast makes sure that the window in front is the report
    // viewer and not still the task list.
    QVERIFY(pFront && qobject_cast<frmRptViewer*>(pFront->widget()));
    QCoreApplication::processEvents();
    // Grabbed directly and not through SaveInMainWindow, which would grow the main window beyond
    // its start-up size.
    QVERIFY(Save(pMain->grab(), QStringLiteral("frmRptViewer-main.png")));
    QVERIFY(Save(pFront->grab(), QStringLiteral("frmRptViewer-frame.png")));
}

// ---- message boxes and dialogs ----------------------------------------------------------

void tst_Screenshots::messageBoxes_data()
{
    QTest::addColumn<QString>("sText");
    QTest::addColumn<bool>("bOpenFolder");
    QTest::addColumn<MsgBox::Icon>("eIcon");
    QTest::addColumn<QString>("sName");
    QTest::newRow("saved") << "The report was saved as /home/ellen/Reports/Ana Lima/Proj Asgn for Ana Lima.doc."
                           << true << MsgBox::Icon::Information << "msgbox-saved.png";
    QTest::newRow("short") << "Saved." << false << MsgBox::Icon::None << "msgbox-short.png";
    QTest::newRow("link refused")
        << "The report folder \"/home/ellen/.local/share/Planwright/Reports/Ana Lima\" is a link. Reports are saved "
           "only inside the report output folder \"/home/ellen/.local/share/Planwright/Reports\"; remove the link "
           "and export again."
        << false << MsgBox::Icon::Error << "msgbox-link-refused.png";
}

void tst_Screenshots::messageBoxes()
{
    QFETCH(QString, sText);
    QFETCH(bool, bOpenFolder);
    QFETCH(MsgBox::Icon, eIcon);
    QFETCH(QString, sName);
    // Renames the Open button, so it is passed on just for the rows that have that button.
    const MsgBox::ButtonCaptions vCaptions{{QMessageBox::Open, QStringLiteral("Open Folder")}};
    const auto pBox = MsgBox::NewBox({sText, eIcon,
                                      bOpenFolder ? QMessageBox::Open | QMessageBox::Ok : QMessageBox::Ok,
                                      MsgBox::ProgramTitle(), bOpenFolder ? vCaptions : MsgBox::ButtonCaptions()});
    // show() returns at once, where exec() would wait for an answer and the box could not be
    // grabbed here.
    pBox->show();
    QVERIFY(QTest::qWaitForWindowExposed(pBox.get()));
    QVERIFY(Save(pBox->grab(), sName));
}

// The screen with the main window at its start-up place and the task editor over it.
void tst_Screenshots::editorOverMainWindow()
{
    auto pMain = ShowMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(pMain.get()));
    // The editor is a child of the main window but lives on the stack. Being declared later it is
    // destroyed first; the other way round, the parent would try to delete a stack object.
    frmTask fTask(pMain.get());
    fTask.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fTask));
    const QRect oScreen = pMain->screen()->geometry();
    const qreal dRatio = pMain->devicePixelRatioF();
    // The image has real pixels while painting uses logical ones: an 800 by 600 screen at ratio 2
    // needs 1600 by 1200, and setDevicePixelRatio makes the coordinates below count in the 800 by
    // 600.
    QImage oPicture((oScreen.size() * dRatio), QImage::Format_ARGB32);
    oPicture.setDevicePixelRatio(dRatio);
    oPicture.fill(kDesktop);
    QPainter p(&oPicture);
    // Subtracting the screen's corner makes positions start at 0 even on a screen placed beside
    // another. The editor is painted second so that it covers the main window.
    p.drawPixmap(pMain->frameGeometry().topLeft() - oScreen.topLeft(), pMain->grab());
    p.drawPixmap(fTask.frameGeometry().topLeft() - oScreen.topLeft(), fTask.grab());
    p.end();
    QVERIFY(Save(oPicture, QStringLiteral("screen-frmTask.png")));
}

PLANWRIGHT_DB_TEST_MAIN(tst_Screenshots)
#include "screenshots.moc"
