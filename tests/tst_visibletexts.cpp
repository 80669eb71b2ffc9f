// Every text the windows show, under the C locale, against the list kept in
// tests/golden/visible-texts.txt: a caption or message that changes shows up as a differing
// line. PLANWRIGHT_WRITE_GOLDEN=1 writes the list anew instead of comparing.
#include "app/common/ControlRegistry.h"
#include "app/common/ListControl.h"
#include "app/common/clsProgConfig.h"
#include "app/common/MsgBox.h"
#include "app/frmLogin.h"
#include "app/mdiManager.h"
#include "assistant/AudioPlayback.h"
#include "assistant/AgentCharacter.h"
#include "assistant/clsSystemAgent.h"
#include "assistant/frmAgent.h"
#include "contacts/clsContacts.h"
#include "contacts/frmContacts.h"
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
#include "tests/support/PinnedClock.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/ViewFixture.h"
#include "today/AgendaReminders.h"
#include "today/ReminderTray.h"
#include "today/clsToday.h"
#include "today/frmAppointment.h"
#include "today/frmCalendar.h"
#include "today/frmToday.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>

namespace {

// The moment the clock is pinned to, so that dates in captions do not change from day to day.
const QDateTime kNow(QDate(2026, 3, 16), QTime(9, 0));
const QString kManager = QStringLiteral("Ellen Marsh");

// One line a text: where it shows, what kind it is, the text with its line breaks spelt out.
class TextCollector
{
public:
    // Keeps a reference, so the list must outlive the collector.
    explicit TextCollector(QStringList& vLines) : m_Lines(vLines) {}

    // Takes the root itself, which findChildren() leaves out, then its descendants at any depth,
    // then their actions. Hidden widgets count too, since nothing here asks for visibility. The
    // window name stays set for later Add() calls.
    void Collect(const QString& sWindow, const QWidget& oRoot)
    {
        m_Window = sWindow;
        Widget(oRoot);
        for (const QWidget* pChild : oRoot.findChildren<QWidget*>())
            Widget(*pChild);
        for (const QAction* pAction : oRoot.findChildren<QAction*>())
            Action(*pAction);
    }

    // Builds one line of three fields parted by tabs. Empty texts give no line, which lets
    // Widget() and Action() pass on every property without asking whether it is set.
    void Add(const QString& sKind, const QString& sText)
    {
        if (sText.isEmpty())
            return;
        QString sLine = sText;
        // Folders are replaced before backslashes are doubled, or a path holding backslashes would
        // no longer match. The names are applied in the order they were given, each to what the
        // earlier ones left, so a part that contains another has to be registered first.
        for (const auto& [sFolder, sName] : m_Folders)
            sLine.replace(sFolder, sName);
        // Doubling the backslashes before spelling out line breaks keeps the two apart: a real
        // break becomes \n, while a backslash followed by an n in the text becomes \\n.
        sLine.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        m_Lines << m_Window + QLatin1Char('\t') + sKind + QLatin1Char('\t') + sLine;
    }

    // For texts that come from no widget, such as the recorded messages, where Collect() is not
    // called.
    void SetWindow(const QString& sWindow) { m_Window = sWindow; }
    // What differs between machines or builds (folders, the version) is written by name.
    void Name(const QString& sPart, const QString& sName) { m_Folders.append({sPart, sName}); }

private:
    // Asks for the general properties first and then tries one widget class after another. The
    // casts do not exclude each other, so a widget can give several lines.
    void Widget(const QWidget& oWidget)
    {
        // A form embedded in another widget is not a window, so its title is left out here.
        if (oWidget.isWindow())
            Add(QStringLiteral("title"), oWidget.windowTitle());
        Add(QStringLiteral("tooltip"), oWidget.toolTip());
        Add(QStringLiteral("statustip"), oWidget.statusTip());
        Add(QStringLiteral("whatsthis"), oWidget.whatsThis());
        Add(QStringLiteral("accessible"), oWidget.accessibleName());
        Add(QStringLiteral("description"), oWidget.accessibleDescription());
        if (auto* pLabel = qobject_cast<const QLabel*>(&oWidget))
            Add(QStringLiteral("label"), pLabel->text());
        if (auto* pButton = qobject_cast<const QAbstractButton*>(&oWidget))
            Add(QStringLiteral("button"), pButton->text());
        if (auto* pGroup = qobject_cast<const QGroupBox*>(&oWidget))
            Add(QStringLiteral("group"), pGroup->title());
        // Only the placeholder is listed; what the field contains counts as data, not as a
        // caption.
        if (auto* pEdit = qobject_cast<const QLineEdit*>(&oWidget))
            Add(QStringLiteral("placeholder"), pEdit->placeholderText());
        if (auto* pMenu = qobject_cast<const QMenu*>(&oWidget))
            Add(QStringLiteral("menu"), pMenu->title());
        if (auto* pStatus = qobject_cast<const QStatusBar*>(&oWidget))
            Add(QStringLiteral("status"), pStatus->currentMessage());
        if (auto* pCombo = qobject_cast<const QComboBox*>(&oWidget))
            for (int i = 0; i < pCombo->count(); ++i)
                Add(QStringLiteral("item"), pCombo->itemText(i));
        if (auto* pTabs = qobject_cast<const QTabBar*>(&oWidget))
            for (int i = 0; i < pTabs->count(); ++i)
                Add(QStringLiteral("tab"), pTabs->tabText(i));
        // The texts of a header belong to its model, so a header without one is passed over. Both
        // orientations are read, which means that row headings are listed as well as column
        // headings.
        if (auto* pHeader = qobject_cast<const QHeaderView*>(&oWidget); pHeader && pHeader->model())
            for (int i = 0; i < pHeader->count(); ++i)
                Add(QStringLiteral("column"), pHeader->model()->headerData(i, pHeader->orientation()).toString());
    }

    void Action(const QAction& oAction)
    {
        Add(QStringLiteral("action"), oAction.text());
        // An action without a tooltip of its own answers with its text, less the mnemonic mark.
        // "&Open" would give "Open" again, so only a tip that differs from that is listed.
        if (oAction.toolTip() != QString(oAction.text()).remove(QLatin1Char('&')))
            Add(QStringLiteral("actiontip"), oAction.toolTip());
        Add(QStringLiteral("actionstatus"), oAction.statusTip());
    }

    QStringList& m_Lines;
    QString m_Window;
    // Pairs of the part to look for and the name written in its place, in the order of the Name()
    // calls.
    QList<QPair<QString, QString>> m_Folders;
};

QString GoldenPath()
{
    return QStringLiteral(PLANWRIGHT_GOLDEN_DIR "/visible-texts.txt");
}

// The lines of one list missing from the other, each marked with the side it is on.
QStringList Differences(const QStringList& vExpected, const QStringList& vActual)
{
    // Repeated lines are counted, since removeOne() takes out a single copy for each expected
    // line. Expected a, a against actual a, b gives "- a" and "+ b". What is left at the end was
    // not expected.
    QStringList vDiff;
    QStringList vRest = vActual;
    for (const QString& sLine : vExpected)
        if (!vRest.removeOne(sLine))
            vDiff << QStringLiteral("- ") + sLine;
    for (const QString& sLine : vRest)
        vDiff << QStringLiteral("+ ") + sLine;
    return vDiff;
}

}

// One test gathers the texts of all the windows into m_Lines and compares them in one go. The
// helpers below each open one window or a few, hand them to m_Texts and let them go again.
class tst_VisibleTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void sameTextsAsBefore();

private:
    void OpenAll();
    void MainWindow();
    void Login();
    void Agenda();
    void TaskLists();
    void TaskEditor();
    void Archive();
    void Projects();
    void Contacts();
    void Calendar();
    void AppointmentEditor();
    void ReportViewer();
    void Agent();
    void Source();
    void Reminders();
    void Messages();

    // Declared first, so the clock is pinned before the other members are built and is released
    // after them.
    PinnedClock m_Clock{kNow};
    std::unique_ptr<TestDatabase> m_Db;
    ViewFixture m_View;
    QStringList m_Lines;
    // Has to come after m_Lines, whose reference it takes: members are built in the order of their
    // declaration.
    TextCollector m_Texts{m_Lines};
};

void tst_VisibleTexts::initTestCase()
{
    ViewFixture::QuickAgent();
    ControlRegistry::Program();
    m_Db = std::make_unique<TestDatabase>();
    QString sMsg;
    QVERIFY2(m_View.ConnectDemo(*m_Db, m_Clock.Today(), sMsg), qPrintable(sMsg));
    // The names have to be known before the first window is collected, because Add() replaces them
    // as each line is written.
    m_Texts.Name(m_Db->Folder(), QStringLiteral("<database folder>"));
    m_Texts.Name(qEnvironmentVariable("PLANWRIGHT_HOME"), QStringLiteral("<program folder>"));
    m_Texts.Name(QStringLiteral(PLANWRIGHT_BUILD_VERSION), QStringLiteral("<version>"));
}

void tst_VisibleTexts::cleanupTestCase()
{
    // The view was connected to the database, so it lets go before the database is destroyed.
    m_View.Release();
    m_Db.reset();
}

void tst_VisibleTexts::sameTextsAsBefore()
{
    OpenAll();
    // A failed check inside a helper leaves only that helper. Stopping here keeps an incomplete
    // list from being compared or, worse, written as the new golden file.
    QVERIFY(!QTest::currentTestFailed());
    // Sorting makes the result independent of the order in which windows and child widgets are
    // visited, so moving a widget in a layout changes nothing. The golden file is written from the
    // sorted list.
    m_Lines.sort();
    // An unset variable reads as 0, so comparing is the default.
    if (qEnvironmentVariableIntValue("PLANWRIGHT_WRITE_GOLDEN") == 1) {
        QFile oFile(GoldenPath());
        QVERIFY2(oFile.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(GoldenPath()));
        oFile.write((m_Lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        // A run that wrote the list has compared nothing, so it is reported as skipped and not as
        // passed.
        QSKIP("the list of texts was written anew");
    }
    QFile oFile(GoldenPath());
    QVERIFY2(oFile.open(QIODevice::ReadOnly), qPrintable(GoldenPath()));
    // The file ends in a line break, which would otherwise give an empty last entry and a false
    // difference.
    const QStringList vExpected = QString::fromUtf8(oFile.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList vDiff = Differences(vExpected, m_Lines);
    QVERIFY2(vDiff.isEmpty(), qPrintable(vDiff.join(QLatin1Char('\n'))));
}

// No result is checked between the helpers, so one that fails does not keep the later ones from
// running; sameTextsAsBefore() looks at the outcome afterwards.
void tst_VisibleTexts::OpenAll()
{
    MainWindow();
    Login();
    Agenda();
    TaskLists();
    TaskEditor();
    Archive();
    Projects();
    Contacts();
    Calendar();
    AppointmentEditor();
    ReportViewer();
    Agent();
    Source();
    Reminders();
    Messages();
    ViewFixture::CloseWindows();
}

void tst_VisibleTexts::MainWindow()
{
    mdiManager oMain;
    oMain.show();
    m_Texts.Collect(QStringLiteral("mdiManager"), oMain);
}

void tst_VisibleTexts::Login()
{
    frmLogin fLogin;
    m_Texts.Collect(QStringLiteral("frmLogin"), fLogin);
}

void tst_VisibleTexts::Agenda()
{
    clsToday oToday;
    oToday.Init(m_View.Service, std::make_shared<clsProgConfig>(), m_View.Pick);
    oToday.Show();
    m_Texts.Collect(QStringLiteral("frmToday"), *oToday.Window());
    m_Texts.Collect(QStringLiteral("frmToday.mnuCalendar"), *oToday.Window()->mnuCalendar());
    ViewFixture::CloseWindows();
}

void tst_VisibleTexts::TaskLists()
{
    // The list is opened once without a resource and once for a named one. The argument is part of
    // the window name, so a line tells which of the two it came from.
    for (const QString& sResource : {QString(), QStringLiteral("Ana Lima")}) {
        clsTasks oTasks;
        oTasks.Init(m_View.Service, nullptr, m_View.Pick, nullptr);
        oTasks.Show(sResource);
        // The tasks are still loading when Show() returns. The macro keeps events running until
        // the load is done, and gives up with a failure if it takes too long.
        QTRY_VERIFY(!oTasks.TaskData()->IsLoading());
        m_Texts.Collect(QStringLiteral("frmTasks(%1)").arg(sResource), *oTasks.Window());
        ViewFixture::CloseWindows();
    }
}

void tst_VisibleTexts::TaskEditor()
{
    // Each mode gets a fresh form, so nothing set for the first can show up in the second.
    for (const int tMode : {0, 1}) {
        frmTask fTask;
        m_View.FillTaskEditor(fTask, *m_Db, QStringLiteral("Sign the lease for Riverside House"), tMode);
        m_Texts.Collect(QStringLiteral("frmTask(%1)").arg(tMode), fTask);
    }
}

void tst_VisibleTexts::Archive()
{
    clsArchive oArchive;
    oArchive.Init(m_View.Service, nullptr, nullptr, nullptr, QString());
    oArchive.Show();
    m_Texts.Collect(QStringLiteral("frmArchive"), *oArchive.Window());
    ViewFixture::CloseWindows();
}

void tst_VisibleTexts::Projects()
{
    clsProjects oList;
    oList.Init(m_View.Service, nullptr, m_View.Pick, kManager, QString());
    oList.Show();
    m_Texts.Collect(QStringLiteral("frmProjects"), *oList.ListWindow());

    // The project form is opened through a second object, initialised with the project's name,
    // while the first one still holds the list.
    const QString sProject = QStringLiteral("Office Move");
    clsProjects oProject;
    oProject.Init(m_View.Service, nullptr, m_View.Pick, kManager, sProject);
    oProject.LoadProjectForm(sProject);
    m_Texts.Collect(QStringLiteral("frmProject"), *oProject.ProjectWindow());
    ViewFixture::CloseWindows();
}

void tst_VisibleTexts::Contacts()
{
    clsContacts oContacts;
    oContacts.Init(m_View.Service);
    oContacts.Show();
    m_Texts.Collect(QStringLiteral("frmContacts"), *oContacts.Window());
    ViewFixture::CloseWindows();
}

void tst_VisibleTexts::Calendar()
{
    mdiManager oMain;
    oMain.show();
    // The date is fixed, as anything the form shows of it ends up in the list.
    auto* pForm = new frmCalendar(QDate(2026, 12, 22));
    pForm->BringForward();
    m_Texts.Collect(QStringLiteral("frmCalendar"), *pForm);
    ViewFixture::CloseWindows();
}

void tst_VisibleTexts::AppointmentEditor()
{
    for (const int tMode : {0, 1}) {
        frmAppointment fAppt;
        // Filled before collecting, because each entry of the combo box becomes an "item" line.
        m_View.Pick->LoadPickList(ListControl(fAppt.cboCategory()), plCategories);
        fAppt.SetMode(tMode);
        m_Texts.Collect(QStringLiteral("frmAppointment(%1)").arg(tMode), fAppt);
    }
}

void tst_VisibleTexts::ReportViewer()
{
    mdiManager oMain;
    oMain.show();
    clsTasks oTasks;
    oTasks.Init(m_View.Service, nullptr, m_View.Pick, nullptr);
    oTasks.Show(QString());
    // The report is asked for only when the tasks are there.
    QTRY_VERIFY(!oTasks.TaskData()->IsLoading());
    QTest::mouseClick(oTasks.Window()->cmdReport(2), Qt::LeftButton);
    // The click is expected to bring the viewer to the front of oMain. The area can have no active
    // subwindow, so the pointer is tested before its widget, and the cast makes sure that it is
    // the viewer and not the task list.
    QMdiSubWindow* pFront = oMain.MdiArea()->activeSubWindow();
    QVERIFY(pFront && qobject_cast<frmRptViewer*>(pFront->widget()));
    m_Texts.Collect(QStringLiteral("frmRptViewer"), *pFront->widget());
    ViewFixture::CloseWindows();
}

void tst_VisibleTexts::Agent()
{
    frmAgent fAgent;
    // The form can be without an agent, in which case there is nothing to speed up.
    if (clsSystemAgent* pSystem = fAgent.Agent())
        pSystem->SetAlwaysFast(true);
    fAgent.show();
    m_Texts.Collect(QStringLiteral("frmAgent"), fAgent);
}

void tst_VisibleTexts::Source()
{
    clsSource oSource;
    oSource.Init(m_View.Pick, m_View.Service, nullptr);
    oSource.Show(clsSource::ShowMode::SourceTasks, QStringLiteral("Meeting"));
    m_Texts.Collect(QStringLiteral("frmSource"), *oSource.Window());
    ViewFixture::CloseWindows();
}

void tst_VisibleTexts::Reminders()
{
    AgendaReminders oReminders(m_View.Service, kManager, 15, QTime(8, 0));
    oReminders.Start();
    const ReminderTray oTray(oReminders);
    // The menu is the root here, so its entries arrive through its actions.
    m_Texts.Collect(QStringLiteral("ReminderTray"), *oTray.Menu());
}

// A sample of messages, as the recorder heard them.
void tst_VisibleTexts::Messages()
{
    // Drops the messages that opening the earlier windows may have raised, so only those of the
    // two validations below are listed.
    m_View.Boxes->Clear();
    frmTask fTask;
    // Validated once blank and once with only a project, so the messages of both states are
    // collected.
    fTask.ValidateTask();
    fTask.SetProject(QStringLiteral("Office Move"));
    fTask.ValidateTask();
    m_Texts.SetWindow(QStringLiteral("MsgBox"));
    m_Texts.Add(QStringLiteral("title"), MsgBox::ProgramTitle());
    for (const QString& sText : m_View.Boxes->Texts())
        m_Texts.Add(QStringLiteral("message"), sText);
    m_View.Boxes->Clear();
}

PLANWRIGHT_DB_TEST_MAIN(tst_VisibleTexts)
#include "tst_visibletexts.moc"
