// The hub: start-up through the login to the filled main window, the permission check of
// the projects views, the close of the program, the keyed sets, the refresh matrix and the
// one place that reports unhandled errors.
#include "app/common/AppError.h"
#include "app/common/ListControl.h"
#include "app/PlanwrightApplication.h"
#include "app/common/ControlRegistry.h"
#include "app/clsApplication.h"
#include "assistant/frmAgent.h"
#include "app/frmLogin.h"
#include "app/mdiManager.h"
#include "app/UserSettings.h"
#include "data/PasswordHash.h"
#include "tasks/clsArchive.h"
#include "projects/clsProjects.h"
#include "tasks/clsSource.h"
#include "today/clsToday.h"
#include "today/frmToday.h"
#include "tasks/clsTasks.h"
#include "tests/support/LoginScript.h"
#include "tests/support/MsgBoxRecorder.h"
#include "tests/support/TestHub.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TraceRecorder.h"

#include <QGuiApplication>
#include <QFileInfo>
#include <QListWidget>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSplitter>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <stdexcept>

namespace {

// Counts refreshes instead of doing them, so that updateProgram can tell one call from none or two
// without an archive window.
class FakeArchive : public clsArchive
{
public:
    void Refresh() override { ++cRefreshed; }
    int cRefreshed = 0;
};

// Stands in for the projects view in updateProgram. Refresh and RefreshProjects are counted apart,
// because the hub is expected to call only the second one.
class FakeProjects : public ProjectListTarget
{
public:
    void Refresh() override { ++cRefreshed; }
    void Show() override {}
    void RefreshProjects() override { ++cRefreshProjects; }
    // Adds the names in the order given and leaves the list's old entries alone. Emptying the list
    // beforehand is up to the caller, and the test checks that it happens.
    void LoadQuickView(ListControl lst) override
    {
        for (const QString& sName : vNames)
            lst.AddItem(sName);
    }
    int cRefreshed = 0;
    int cRefreshProjects = 0;
    QStringList vNames;
};

// One list row as the user and the program see it: the text, and the number stored behind it.
// QCOMPARE needs the comparison, and uses toString to report a difference.
struct Entry
{
    QString Text;
    int Data;
    bool operator==(const Entry& o) const { return Text == o.Text && Data == o.Data; }
};

// Keeps the order of the list, so comparing the result checks the sorting as well. A row without a
// stored number reads as 0, the same as a stored 0.
QList<Entry> Entries(const QListWidget* pList)
{
    QList<Entry> vEntries;
    for (int i = 0; i < pList->count(); ++i)
        vEntries << Entry{pList->item(i)->text(), pList->item(i)->data(Qt::UserRole).toInt()};
    return vEntries;
}

// Shown by QCOMPARE when the lists differ.
char* toString(const Entry& oEntry)
{
    // Gives for example "Ana Lima (2)". QTest::toString allocates the text and QCOMPARE frees it,
    // so a pointer to a local buffer must not be returned here.
    return QTest::toString(QStringLiteral("%1 (%2)").arg(oEntry.Text).arg(oEntry.Data));
}

// Hidden top-level widgets don't count, as Qt may keep some of those after the program has ended.
bool AnyWindowOpen()
{
    for (QWidget* pWindow : QApplication::topLevelWidgets())
        if (pWindow->isVisible())
            return true;
    return false;
}

// The area takes ownership of the new child and the child of its widget, so callers delete
// neither. Each child gets the same place and size, so cascadeWindows can tell that they were
// moved.
QMdiSubWindow* OpenChild(mdiManager& oMain)
{
    QMdiSubWindow* pChild = oMain.MdiArea()->addSubWindow(new QWidget);
    pChild->setGeometry(0, 0, 200, 120);
    pChild->show();
    return pChild;
}

}

// Runs the hub against a small office database and checks what the user would meet: windows,
// lists, message boxes and trace lines. Tests of the running program call StartAs, which makes the
// database, scripts the login and starts the hub; tests of the keyed sets and of the refresh
// matrix fill a bare hub by hand and need no login. The hub is local to each test, while the
// database, the recorder and the environment variable that names the program folder are shared and
// reset by cleanup.
class tst_Application : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void loginNotCompleted_data();
    void loginNotCompleted();
    void startShowsFilledMainWindow();
    void panelWidthKeptPerUser_data();
    void panelWidthKeptPerUser();
    void projectsPermission_data();
    void projectsPermission();
    void cascadeWindows();
    void agentCalendarAndContactsButtons();
    void undefinedMenuItemOnlyTraced();
    void closingMainWindowEndsProgram();
    void closingMainWindowWithEveryViewOpen();
    void removeMembers_data();
    void removeMembers();
    void updateProgram_data();
    void updateProgram();
    void updateProgramSkipsMissingViews();
    void unhandledErrorEndsProgram_data();
    void unhandledErrorEndsProgram();

private:
    // A database with the office's users, projects and sources, as the program folder.
    void MakeDatabase();
    // Runs StartApplication and logs in with the given name and password "demo".
    void StartAs(TestHub& oHub, const QString& sUser);

    // Stays empty in tests that never start the program. Its folder also serves as the program
    // folder, so it has to live as long as the hub is running.
    std::unique_ptr<TestDatabase> m_Db;
    std::unique_ptr<MsgBoxRecorder> m_Boxes;
    // Made once for the run, since the three users share the password "demo".
    QString m_sHash;
};

void tst_Application::initTestCase()
{
    // Date boxes come from the program folder's control libraries, whatever folder a test
    // later names as the program's.
    ControlRegistry::Program();
    m_sHash = PasswordHash::Hash(QStringLiteral("demo"));
}

void tst_Application::init()
{
    m_Boxes = std::make_unique<MsgBoxRecorder>();
}

// Also clears up after a test that failed halfway and left its windows open. The windows go before
// the database they may still be using.
void tst_Application::cleanup()
{
    // One test makes its local hub the global one. That hub is gone by now, so the pointer must be
    // cleared before closing windows can lead back to it.
    SetGApp(nullptr);
    for (QWidget* pWindow : QApplication::topLevelWidgets())
        if (pWindow->isVisible())
            pWindow->close();
    // Windows marked with deleteLater are normally deleted by the event loop, which isn't running
    // here, so the deletions are carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_Boxes.reset();
    m_Db.reset();
    // MakeDatabase pointed the variable to the folder of the database just removed; a test that
    // sets up no folder must not inherit it.
    qunsetenv("PLANWRIGHT_HOME");
}

void tst_Application::MakeDatabase()
{
    m_Db = std::make_unique<TestDatabase>();
    // The authority number decides about the projects: Ellen Marsh with 0 may see them, Tom Baker
    // with 1 may not. The names are not in alphabetical order, so a sorted list can be told from
    // one in table order.
    for (const auto& [szName, iAuthority] : {std::pair{"Tom Baker", 1}, std::pair{"Ellen Marsh", 0},
                                             std::pair{"Ana Lima", 2}})
        m_Db->Exec(QStringLiteral("INSERT INTO Resources (Resource, Password, Authority) VALUES (?, ?, ?)"),
                   {QString::fromLatin1(szName), m_sHash, iAuthority});
    // Unsorted for the same reason. The apostrophe in "O'Hara Build" shows that a name with a
    // quote gets through the queries.
    for (const char* szName : {"Zephyr", "Apollo", "O'Hara Build"})
        m_Db->Exec(QStringLiteral("INSERT INTO Projects (Name, Manager) VALUES (?, 'Ellen Marsh')"),
                   {QString::fromLatin1(szName)});
    // The IDs differ from both the order of insertion and the order of the names, so a list that
    // stored row positions instead of IDs would be noticed.
    m_Db->Exec(QStringLiteral("INSERT INTO Source (ID, Source) VALUES (2, 'Phone'), (1, 'E-mail'), (3, 'Meeting')"));
    m_Db->Exec(QStringLiteral("INSERT INTO Priority (ID, Priority) VALUES (1, 'High')"));
    qputenv("PLANWRIGHT_HOME", m_Db->Folder().toLocal8Bit());
}

void tst_Application::StartAs(TestHub& oHub, const QString& sUser)
{
    MakeDatabase();
    // The login script has to be in place before the start, because StartApplication returns only
    // when the login is over. Setting it up afterwards would leave the login waiting for a user.
    WhenLoginShows([sUser](frmLogin& oLogin) { TryLogin(oLogin, sUser, QStringLiteral("demo")); });
    oHub.StartApplication();
}

void tst_Application::loginNotCompleted_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("messages");

    // A cancelled login is silent, each failed try brings one message, and a missing data source
    // brings one in total.
    QTest::newRow("cancelled") << QStringLiteral("cancel") << 0;
    QTest::newRow("three failed tries") << QStringLiteral("fail") << 3;
    QTest::newRow("no data source") << QStringLiteral("no source") << 1;
}

void tst_Application::loginNotCompleted()
{
    QFETCH(QString, how);
    QFETCH(int, messages);

    QTemporaryDir oEmpty;
    if (how == QLatin1String("no source"))
        qputenv("PLANWRIGHT_HOME", oEmpty.path().toLocal8Bit());
    else
        MakeDatabase();
    WhenLoginShows([how](frmLogin& oLogin) {
        if (how == QLatin1String("cancel")) {
            oLogin.cmdAction(1)->click();
            return;
        }
        // Stops early when the dialog is no longer visible, so no name is typed into a closed
        // login.
        for (int i = 0; i < 3 && oLogin.isVisible(); ++i)
            TryLogin(oLogin, QStringLiteral("Ellen Marsh"), QStringLiteral("wrong"));
    });
    TestHub oHub;
    // Created before the start, so that it catches the lines traced while the login fails.
    const TraceRecorder oTrace;
    oHub.StartApplication();
    QVERIFY(!oHub.Running());
    QVERIFY(!AnyWindowOpen());
    QCOMPARE(m_Boxes->Requests().size(), messages);
    // With no main window to close, that step fails and is traced.
    QVERIFY(oTrace.Texts().contains(QStringLiteral("No login: the program ends")));
    QVERIFY(oTrace.Texts().contains(
        QStringLiteral("Err in EndApplication: Object variable or With block variable not set")));
    // The way out must leave the application as it was: no busy pointer, and quitting with the
    // last window switched on.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QVERIFY(QGuiApplication::quitOnLastWindowClosed());
}

void tst_Application::startShowsFilledMainWindow()
{
    TestHub oHub;
    StartAs(oHub, QStringLiteral("Ellen Marsh"));
    QVERIFY(oHub.Running());
    QVERIFY(m_Boxes->Requests().isEmpty());
    mdiManager& oMain = *oHub.mf_Parent;
    QVERIFY(oMain.isVisible());
    QCOMPARE(oMain.windowState(), Qt::WindowNoState);
    QCOMPARE(oMain.windowTitle(), QStringLiteral("Planwright"));
    // The login's busy pointer is off once the main window is ready.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QVERIFY(QGuiApplication::quitOnLastWindowClosed());

    // The database hands out the project IDs, so they are looked up by name instead of being
    // written into the expected list.
    const auto Id = [this](const char* szName) {
        return m_Db->Scalar(QStringLiteral("SELECT ID FROM Projects WHERE Name = ?"), {QString::fromLatin1(szName)})
            .toInt();
    };
    QCOMPARE(Entries(oMain.lstProjects()),
             (QList<Entry>{{"Apollo", Id("Apollo")}, {"O'Hara Build", Id("O'Hara Build")}, {"Zephyr", Id("Zephyr")}}));
    // The number behind a resource is the authority: 2, 0 and 1 in the alphabetical order of the
    // names.
    QCOMPARE(Entries(oMain.lstTask()), (QList<Entry>{{"Ana Lima", 2}, {"Ellen Marsh", 0}, {"Tom Baker", 1}}));
    QCOMPARE(Entries(oMain.lstSources()), (QList<Entry>{{"E-mail", 1}, {"Meeting", 3}, {"Phone", 2}}));

    // The agenda is open, and is the only child window.
    const QList<QMdiSubWindow*> vChildren = oMain.MdiArea()->subWindowList();
    // Counted before any button is pressed, so the agenda must have been opened by the start
    // itself. Other tests rely on this and add 1 to the windows they expect.
    QCOMPARE(vChildren.size(), 1);
    QCOMPARE(vChildren.first()->widget()->objectName(), QStringLiteral("frmToday"));
    QVERIFY(oHub.mo_Today && oHub.mo_Today->Window());

    // Every button has its view.
    for (int i = 0; i < mdiManager::ActionCount; ++i)
        QVERIFY2(oMain.cmdAction(i)->isEnabled(), qPrintable(oMain.cmdAction(i)->text()));
}

namespace {

// The user drags a splitter's handle iPixels to the right.
void DragHandle(QSplitter& oSplitter, int iHandle, int iPixels)
{
    QWidget* pHandle = oSplitter.handle(iHandle);
    const QPoint ptFrom = pHandle->rect().center();
    // Delivers the event directly to the handle, so each step of the drag is finished when the
    // call returns. The last parameter is the set of buttons still held: the left one during press
    // and move, none on release.
    const auto Send = [pHandle](QEvent::Type eType, const QPoint& pt, Qt::MouseButtons eButtons) {
        QMouseEvent oEvent(eType, pt, pHandle->mapToGlobal(pt), Qt::LeftButton, eButtons, Qt::NoModifier);
        QCoreApplication::sendEvent(pHandle, &oEvent);
    };
    Send(QEvent::MouseButtonPress, ptFrom, Qt::LeftButton);
    Send(QEvent::MouseMove, ptFrom + QPoint(iPixels, 0), Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, ptFrom + QPoint(iPixels, 0), Qt::NoButton);
}

}

void tst_Application::panelWidthKeptPerUser_data()
{
    QTest::addColumn<QString>("nextUser");
    QTest::addColumn<bool>("kept");
    QTest::newRow("the same user") << "Ellen Marsh" << true;
    QTest::newRow("another user") << "Tom Baker" << false;
}

// Runs the program twice in one test: Ellen Marsh widens the panel and closes, then the same or
// another user logs in. The second start makes a new database, so a width that returns can only
// come from the settings file.
void tst_Application::panelWidthKeptPerUser()
{
    QFETCH(QString, nextUser);
    QFETCH(bool, kept);
    // The users' settings go into a folder of this test's own.
    QTemporaryDir oConfig;
    const QByteArray sConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(oConfig.path()));
    // A failing check returns from the function at once. The guard restores the variable in that
    // case too, so later tests don't write into the deleted folder.
    const auto fnRestore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", sConfigHome); });

    int iFitted = 0;
    int iDragged = 0;
    {
        TestHub oHub;
        StartAs(oHub, QStringLiteral("Ellen Marsh"));
        mdiManager& oMain = *oHub.mf_Parent;
        QCoreApplication::processEvents(); // the panels take the names' width
        iFitted = oMain.picProjects()->width();
        // Handle 1 lies between the first and the second part of the splitter; Qt keeps handle 0
        // hidden. A panel fitted to 150 pixels would be 270 wide after the drag.
        DragHandle(*oMain.splPanels(), 1, 120);
        iDragged = oMain.picProjects()->width();
        QCOMPARE(iDragged, iFitted + 120);
        oMain.close();
        // Deletes the first main window now, so that it isn't still around when the second hub
        // starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QVERIFY(QFileInfo::exists(UserSettings::FilePath()));
    // Makes sure that the test wrote into its own folder and not into the settings of whoever runs
    // it.
    QVERIFY(UserSettings::FilePath().startsWith(oConfig.path()));

    TestHub oHub;
    StartAs(oHub, nextUser);
    mdiManager& oMain = *oHub.mf_Parent;
    QCoreApplication::processEvents();
    // The same user finds the dragged width again; another user gets the fitted one, which is the
    // same as before because the names are the same.
    QCOMPARE(oMain.picProjects()->width(), kept ? iDragged : iFitted);
    // The agenda opened between the panels as they stand.
    const QWidget* pArea = oMain.MdiArea()->viewport();
    // The agenda's frame must lie wholly inside the visible area. Had it been placed before the
    // panel took its kept width, it could reach beyond the edge.
    QVERIFY(QRect(QPoint(0, 0), pArea->size()).contains(oHub.mo_Today->Window()->Frame()->geometry()));
}

void tst_Application::projectsPermission_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("refused");
    // Counts the windows the action adds, without the agenda.
    QTest::addColumn<int>("windows");

    QTest::newRow("staff, Projects button") << QStringLiteral("Tom Baker") << QStringLiteral("menu 1") << true << 0;
    QTest::newRow("staff, double-click on a project") << QStringLiteral("Tom Baker") << QStringLiteral("project")
                                                      << true << 0;
    QTest::newRow("manager, Projects button") << QStringLiteral("Ellen Marsh") << QStringLiteral("menu 1") << false << 1;
    QTest::newRow("manager, double-click on a project") << QStringLiteral("Ellen Marsh")
                                                        << QStringLiteral("project") << false << 1;
    // Numbers below, just after and far beyond the known menu items. For a user without permission
    // they must not bring up the refusal, which belongs to the projects views alone.
    QTest::newRow("staff, undefined menu items") << QStringLiteral("Tom Baker") << QStringLiteral("menu -1 8 100")
                                                 << false << 0;
}

void tst_Application::projectsPermission()
{
    QFETCH(QString, user);
    QFETCH(QString, action);
    QFETCH(bool, refused);
    QFETCH(int, windows);

    TestHub oHub;
    StartAs(oHub, user);
    QVERIFY(oHub.Running());
    mdiManager& oMain = *oHub.mf_Parent;
    // A real double-click starts with an ordinary click, so both are sent. The click goes to the
    // viewport, because that is the widget whose coordinates visualItemRect uses.
    const auto DoubleClick = [](QListWidget* pList) {
        const QPoint oAt = pList->visualItemRect(pList->item(0)).center();
        QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, oAt);
        QTest::mouseDClick(pList->viewport(), Qt::LeftButton, {}, oAt);
    };
    // Delivers events still waiting from the start, such as layout requests, so that the list row
    // is measured where it will be clicked.
    QCoreApplication::sendPostedEvents();

    if (action.startsWith(QLatin1String("menu"))) {
        // The first word is dropped and the rest are item numbers: "menu -1 8 100" emits -1, 8 and
        // 100 in turn, "menu 1" just 1.
        for (const QString& sIndex : action.split(QLatin1Char(' ')).mid(1))
            Q_EMIT oMain.MenuClick(mdiManager::Action(sIndex.toInt()));
    } else {
        DoubleClick(oMain.lstProjects());
    }

    const QStringList vExpected =
        refused ? QStringList{QStringLiteral("You don't have permission to view projects.")} : QStringList{};
    QCOMPARE(m_Boxes->Texts(), vExpected);
    if (refused)
        QCOMPARE(m_Boxes->Requests().first().IconKind, MsgBox::Icon::Information);
    // The agenda opens with the main window.
    QCOMPARE(oMain.MdiArea()->subWindowList().size(), windows + 1);
    // Only the double-click opens a window that is kept under a key. The Projects button opens the
    // general view, so for it the three sets stay empty even when a window appears.
    QCOMPARE(oHub.m_ProjectWindows.Count() + oHub.m_TaskWindows.Count() + oHub.m_SourceWindows.Count(),
             action == QLatin1String("project") ? windows : 0);
    // A refusal must not empty or shorten the list in the main window.
    QCOMPARE(oMain.lstProjects()->count(), 3);
}

void tst_Application::undefinedMenuItemOnlyTraced()
{
    TestHub oHub;
    StartAs(oHub, QStringLiteral("Ellen Marsh"));
    QVERIFY(oHub.Running());
    mdiManager& oMain = *oHub.mf_Parent;
    const int cWindows = oMain.MdiArea()->subWindowList().size();
    // Starts recording after the login, so the trace of the start doesn't mix with the single line
    // expected here.
    const TraceRecorder oTrace;
    Q_EMIT oMain.MenuClick(mdiManager::Action(8));
    QCOMPARE(oTrace.Texts(), QStringList{QStringLiteral("Menu item not defined.")});
    QCOMPARE(oMain.MdiArea()->subWindowList().size(), cWindows);
    QVERIFY(m_Boxes->Texts().isEmpty());
}

void tst_Application::agentCalendarAndContactsButtons()
{
    TestHub oHub;
    StartAs(oHub, QStringLiteral("Tom Baker"));
    mdiManager& oMain = *oHub.mf_Parent;
    // One window each, however often the button is pressed.
    for (int i = 0; i < 2; ++i) {
        oMain.cmdAction(4)->click();
        oMain.cmdAction(5)->click();
        oMain.cmdAction(6)->click();
    }
    QStringList vTitles;
    for (const QMdiSubWindow* pChild : oMain.MdiArea()->subWindowList())
        vTitles << pChild->widget()->windowTitle();
    vTitles.sort();
    // The agenda and one window for each of the three buttons, though each was pressed twice. A
    // second copy of one would make it 5 or more.
    QCOMPARE(vTitles.size(), 4);
    QVERIFY(vTitles.contains(QStringLiteral("Calendar")));
    QVERIFY(vTitles.contains(QStringLiteral("Contacts")));
    QVERIFY(oHub.mf_Agent);
    // The caption is asked of the window, as it contains the program's version and can't be
    // written down here.
    QCOMPARE(vTitles.count(oHub.mf_Agent->Caption()), 1);
    QVERIFY(m_Boxes->Texts().isEmpty());
}

void tst_Application::cascadeWindows()
{
    TestHub oHub;
    StartAs(oHub, QStringLiteral("Ellen Marsh"));
    mdiManager& oMain = *oHub.mf_Parent;
    // The three children lie at the same spot, so the steps found afterwards must come from the
    // menu command.
    QList<QMdiSubWindow*> vChildren{OpenChild(oMain), OpenChild(oMain), OpenChild(oMain)};
    oMain.mnuPopUp(0)->trigger();
    // A cascade: each window further right and lower than the one before.
    QList<QPoint> vPlaces;
    // Stacking order runs from the bottom window to the top one, the order in which a cascade
    // steps to the right and down. The order of creation need not match it.
    for (QMdiSubWindow* pChild : oMain.MdiArea()->subWindowList(QMdiArea::StackingOrder))
        vPlaces << pChild->pos();
    QCOMPARE(vPlaces.size(), 4); // the agenda and the three
    for (int i = 1; i < vPlaces.size(); ++i) {
        QVERIFY(vPlaces[i].x() > vPlaces[i - 1].x());
        QVERIFY(vPlaces[i].y() > vPlaces[i - 1].y());
    }
}

void tst_Application::closingMainWindowEndsProgram()
{
    TestHub oHub;
    StartAs(oHub, QStringLiteral("Ellen Marsh"));
    // The window deletes itself after closing; this pointer becomes null then and lets the test
    // see it.
    QPointer<mdiManager> pMain = oHub.mf_Parent.data();
    QList<QPointer<QMdiSubWindow>> vChildren{OpenChild(*pMain), OpenChild(*pMain)};
    // close() returns false when the window refuses to close, so this also shows that no view held
    // the program back.
    QVERIFY(pMain->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!oHub.Running());
    QVERIFY(pMain.isNull());
    // A child may be deleted along with the main window or merely be hidden; both count as closed.
    for (const auto& pChild : vChildren)
        QVERIFY(pChild.isNull() || !pChild->isVisible());
    QVERIFY(!AnyWindowOpen());
    // No question on the way out.
    QVERIFY(m_Boxes->Requests().isEmpty());
}

void tst_Application::closingMainWindowWithEveryViewOpen()
{
    TestHub oHub;
    // Views that reach the hub through the global pointer find this one, so their closing runs as
    // in the real program. Cleanup takes the pointer back.
    SetGApp(&oHub);
    StartAs(oHub, QStringLiteral("Ellen Marsh"));
    QPointer<mdiManager> pMain = oHub.mf_Parent.data();
    for (int i = 0; i < mdiManager::ActionCount; ++i)
        pMain->cmdAction(i)->click();
    // The buttons open the general views. These three signals add one keyed window to each set, so
    // the sets aren't empty to begin with.
    Q_EMIT pMain->LoadTasks(QStringLiteral("Tom Baker"));
    Q_EMIT pMain->LoadProject(QStringLiteral("Apollo"));
    Q_EMIT pMain->LoadSource(QStringLiteral("Phone"));
    QVERIFY(pMain->MdiArea()->subWindowList().size() >= 10);
    // Messages shown while the views opened don't matter here; only those of the closing do.
    m_Boxes->Clear();
    QVERIFY(pMain->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!oHub.Running());
    QVERIFY(pMain.isNull());
    QVERIFY(!AnyWindowOpen());
    // An entry left behind would keep a view alive after its window had closed.
    QCOMPARE(oHub.m_TaskWindows.Count(), 0);
    QCOMPARE(oHub.m_ProjectWindows.Count(), 0);
    QCOMPARE(oHub.m_SourceWindows.Count(), 0);
    QVERIFY(m_Boxes->Requests().isEmpty());
}

void tst_Application::removeMembers_data()
{
    // 0 stands for the task windows, 1 for the project windows and 2 for the source windows,
    // matching the switches in the test.
    QTest::addColumn<int>("set");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("removed");

    QTest::newRow("task window") << 0 << QStringLiteral("Tom Baker") << true;
    // Keys are compared without regard to case, so "TOM BAKER" removes the entry added as "Tom
    // Baker".
    QTest::newRow("task window, other case") << 0 << QStringLiteral("TOM BAKER") << true;
    QTest::newRow("task window, missing key") << 0 << QStringLiteral("Nobody") << false;
    QTest::newRow("project window") << 1 << QStringLiteral("apollo") << true;
    QTest::newRow("project window, missing key") << 1 << QStringLiteral("Tom Baker") << false;
    QTest::newRow("source window") << 2 << QStringLiteral("Phone") << true;
    // A null string is a missing key like any other: nothing is removed and no error comes up.
    QTest::newRow("source window, missing key") << 2 << QString() << false;
}

void tst_Application::removeMembers()
{
    QFETCH(int, set);
    QFETCH(QString, key);
    QFETCH(bool, removed);

    TestHub oHub;
    // The sets can be used without starting the program, so this test has no database and no
    // login. One entry in each set is enough to see a removal hit the wrong one.
    oHub.m_TaskWindows.Add(QStringLiteral("Tom Baker"), std::make_shared<clsTasks>());
    oHub.m_ProjectWindows.Add(QStringLiteral("Apollo"), std::make_shared<clsProjects>());
    oHub.m_SourceWindows.Add(QStringLiteral("Phone"), std::make_shared<clsSource>());
    const auto fnCount = [&oHub](int iSet) {
        switch (iSet) {
        case 0: return oHub.m_TaskWindows.Count();
        case 1: return oHub.m_ProjectWindows.Count();
        default: return oHub.m_SourceWindows.Count();
        }
    };

    switch (set) {
    case 0: oHub.RemoveTaskMember(key); break;
    case 1: oHub.RemoveProjectMember(key); break;
    default: oHub.RemoveSourceMember(key); break;
    }
    // Looks at the three sets and not just the one addressed. Removing "apollo" from set 1 must
    // leave the counts 1, 0 and 1.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(fnCount(i), i == set && removed ? 0 : 1);
}

void tst_Application::updateProgram_data()
{
    QTest::addColumn<long>("type");
    // A plain long, so that the rows can also hold -1 and 8, which lie outside the known update
    // types.
    QTest::addColumn<bool>("today");
    QTest::addColumn<bool>("tasks");
    QTest::addColumn<bool>("archive");
    QTest::addColumn<bool>("projects");
    QTest::addColumn<bool>("projectNames");

    // A view that has just saved is not told to refresh: type 0 leaves out Today, and type 1 below
    // leaves out the task list.
    QTest::newRow("0 Today's tasks saved") << 0L << false << true << true << false << false;
    QTest::newRow("1 task list saved") << 1L << true << false << true << false << false;
    QTest::newRow("2 a project's tasks saved") << 2L << true << true << true << false << false;
    // The only type that reloads the project names in the main window, as no other one changes
    // which projects exist.
    QTest::newRow("3 project added or deleted") << 3L << true << true << true << false << true;
    QTest::newRow("4 a resource's tasks saved") << 4L << true << true << true << false << false;
    // The projects view alone is refreshed; Today, the task list and the archive are left as they
    // are.
    QTest::newRow("5 projects saved") << 5L << false << false << false << true << false;
    QTest::newRow("6 task unarchived") << 6L << true << true << false << false << false;
    QTest::newRow("7 a source's tasks saved") << 7L << true << true << false << false << false;
    QTest::newRow("unknown -1") << -1L << false << false << false << false << false;
    QTest::newRow("unknown 8") << 8L << false << false << false << false << false;
}

void tst_Application::updateProgram()
{
    QFETCH(long, type);
    QFETCH(bool, today);
    QFETCH(bool, tasks);
    QFETCH(bool, archive);
    QFETCH(bool, projects);
    QFETCH(bool, projectNames);

    TestHub oHub;
    // The main window is created but not shown. It is needed for its list of projects, which type
    // 3 fills again.
    oHub.mf_Parent = new mdiManager;
    // A name that the fake projects view doesn't know. It survives unless the list is emptied and
    // loaded again, so it tells the two outcomes apart.
    ListControl(oHub.mf_Parent->lstProjects()).AddItem(QStringLiteral("Deleted project"));
    // The views are real but have no windows, so a refresh shows as a pending mark that can be
    // queried. The archive and the projects view are fakes and count their calls instead.
    auto oToday = std::make_shared<clsToday>();
    auto oTasks = std::make_shared<clsTasks>();
    auto oArchive = std::make_shared<FakeArchive>();
    auto oProjects = std::make_shared<FakeProjects>();
    oProjects->vNames = QStringList{QStringLiteral("Zephyr"), QStringLiteral("Apollo")};
    oHub.mo_Today = oToday;
    oHub.mo_Tasks = oTasks;
    oHub.mo_Archive = oArchive;
    oHub.mo_Projects = oProjects;
    // The test keeps its own share of each keyed view, so that it can ask the views directly
    // without going through the sets.
    std::vector<std::shared_ptr<clsTasks>> vTaskWindows;
    std::vector<std::shared_ptr<clsProjects>> vProjectWindows;
    std::vector<std::shared_ptr<clsSource>> vSourceWindows;
    // Two entries in each set, so that a refresh that stops after the first one is noticed.
    for (const char* szKey : {"One", "Two"}) {
        vTaskWindows.push_back(std::make_shared<clsTasks>());
        oHub.m_TaskWindows.Add(QString::fromLatin1(szKey), vTaskWindows.back());
        vProjectWindows.push_back(std::make_shared<clsProjects>());
        oHub.m_ProjectWindows.Add(QString::fromLatin1(szKey), vProjectWindows.back());
        vSourceWindows.push_back(std::make_shared<clsSource>());
        oHub.m_SourceWindows.Add(QString::fromLatin1(szKey), vSourceWindows.back());
    }

    oHub.UpdateProgram(UpdateType(type));

    QCOMPARE(oToday->RefreshPending(), today);
    QCOMPARE(oTasks->RefreshPending(), tasks);
    QCOMPARE(oArchive->cRefreshed, archive ? 1 : 0);
    QCOMPARE(oProjects->cRefreshProjects, projects ? 1 : 0);
    QCOMPARE(oProjects->cRefreshed, 0);
    QStringList vNames;
    for (int i = 0; i < oHub.mf_Parent->lstProjects()->count(); ++i)
        vNames << oHub.mf_Parent->lstProjects()->item(i)->text();
    // The fake supplies Zephyr before Apollo, and the list must show them sorted.
    const QStringList vExpected = projectNames ? QStringList{QStringLiteral("Apollo"), QStringLiteral("Zephyr")}
                                               : QStringList{QStringLiteral("Deleted project")};
    QCOMPARE(vNames, vExpected);
    // Whatever the type, every keyed view is marked.
    for (const auto& oView : vTaskWindows)
        QVERIFY(oView->RefreshPending());
    // A project window marks only its list of tasks, so it is asked with a method of its own.
    for (const auto& oView : vProjectWindows)
        QVERIFY(oView->TasksRefreshPending());
    for (const auto& oView : vSourceWindows)
        QVERIFY(oView->RefreshPending());
}

// Here the hub has neither a main window nor any of the four general views. Each type from 0 to 7
// must pass over what isn't there and still reach the keyed views.
void tst_Application::updateProgramSkipsMissingViews()
{
    TestHub oHub;
    for (long tType = 0; tType <= 7; ++tType) {
        // A new view in each round, because the mark of the round before would still be set on the
        // old one. It goes in under the same key and must be the one that gets marked.
        auto oKeyed = std::make_shared<clsProjects>();
        oHub.m_ProjectWindows.Add(QStringLiteral("Apollo"), oKeyed);
        oHub.UpdateProgram(UpdateType(tType));
        QVERIFY(oKeyed->TasksRefreshPending());
    }
}

void tst_Application::unhandledErrorEndsProgram_data()
{
    QTest::addColumn<bool>("appError");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("traced");

    // An AppError brings its number and source, and both are traced. An ordinary C++ exception has
    // neither: the user still sees number 1000, while the trace line has just the text.
    QTest::newRow("program error") << true << QStringLiteral("Error 1000: Failed to get Sources")
                                   << QStringLiteral("Error 1000 from DataService reached the top: Failed to get Sources");
    QTest::newRow("library exception") << false << QStringLiteral("Error 1000: vector::at")
                                       << QStringLiteral("Error reached the top: vector::at");
}

void tst_Application::unhandledErrorEndsProgram()
{
    QFETCH(bool, appError);
    QFETCH(QString, message);
    QFETCH(QString, traced);

    const TraceRecorder oTrace;
    // Thrown from a timer, the error comes out of an event handler while the loop is running, as
    // it would in use. Thrown directly here, it would never pass through the application's
    // handler.
    QTimer::singleShot(0, [appError] {
        if (appError)
            throw AppError(ErrorNumber::General, QStringLiteral("DataService"), QStringLiteral("Failed to get Sources"));
        throw std::out_of_range("vector::at");
    });
    // The program's own loop: the handler ends it.
    QCOMPARE(QCoreApplication::exec(), PlanwrightApplication::UnhandledErrorExit);
    QCOMPARE(m_Boxes->Texts(), QStringList{message});
    QCOMPARE(m_Boxes->Requests().first().IconKind, MsgBox::Icon::Error);
    QCOMPARE(m_Boxes->Requests().first().Title, QStringLiteral("Planwright"));
    QVERIFY(PlanwrightApplication::EndedByError());
    QCOMPARE(oTrace.Texts(), QStringList{traced});
}

int main(int argc, char** argv)
{
    // The application has to be the program's own class and not a plain QApplication, because its
    // handling of unhandled errors is under test. It is declared before the test object and so
    // outlives it.
    PlanwrightApplication app(argc, argv);
    // A value other than 0 ends the run before any test and becomes the exit code, so a machine
    // without the database engine doesn't report a row of failures.
    if (const int iSkip = TestDatabase::CheckEngine())
        return iSkip;
    tst_Application tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_application.moc"
