// A day at the desk by keyboard alone: the login, the agenda's task grid, the task editor with its date box and drop-down calendar, and the
// saved row read back from the database. Every step is a key sent to the widget that has
// the focus, as a keyboard sends it.
#include "app/common/ControlRegistry.h"
#include "app/mdiManager.h"
#include "data/DataGrid.h"
#include "data/PasswordHash.h"
#include "tasks/frmTask.h"
#include "today/clsToday.h"
#include "today/frmToday.h"
#include "tests/support/MsgBoxRecorder.h"
#include "tests/support/PinnedClock.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestHub.h"

#include <QApplication>
#include <QComboBox>
#include <QTextEdit>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

QWidget* Focus()
{
    return QApplication::focusWidget();
}

// Where a key goes: the focus widget, or the active window itself when nothing in it has
// the focus.
QWidget* KeyTarget()
{
    if (QWidget* pFocus = Focus())
        return pFocus;
    if (QWidget* pPopup = QApplication::activePopupWidget())
        return pPopup;
    return QApplication::activeWindow();
}

void Press(Qt::Key eKey, Qt::KeyboardModifiers eModifiers = Qt::NoModifier)
{
    QTest::keyClick(KeyTarget(), eKey, eModifiers);
}

void Type(const QString& sText)
{
    QTest::keyClicks(KeyTarget(), sText);
}

// Tab until fnArrived holds, as a person tabs through a window; false when a round of the
// window's controls never gets there.
bool TabUntil(const std::function<bool(QWidget*)>& fnArrived, int cMaxPresses = 60)
{
    for (int i = 0; i < cMaxPresses && Focus(); ++i) {
        if (fnArrived(Focus()))
            return true;
        Press(Qt::Key_Tab);
    }
    return Focus() && fnArrived(Focus());
}

bool Inside(const QWidget* pWidget, const QWidget* pOuter)
{
    return pWidget && pOuter && (pWidget == pOuter || pOuter->isAncestorOf(pWidget));
}

// Runs fnScript once the window of that name is the active modal one or the active popup.
void WhenShown(const QString& sWindow, std::function<void(QWidget&)> fnScript, int cTriesLeft = 100)
{
    QTimer::singleShot(0, [sWindow, fnScript = std::move(fnScript), cTriesLeft]() mutable {
        QWidget* pPopup = QApplication::activePopupWidget();
        QWidget* pWindow = pPopup ? pPopup : QApplication::activeModalWidget();
        if (pWindow && pWindow->objectName() == sWindow) {
            // A dialog takes keys once it is the active window, as a desktop makes a new modal
            // one; the offscreen platform may leave the main window active. A popup has the
            // keys at once.
            if (!pPopup && QApplication::activeWindow() != pWindow) {
                QApplication::setActiveWindow(pWindow);
                if (!QTest::qWaitForWindowActive(pWindow))
                    return;
            }
            fnScript(*pWindow);
            // A script that stopped half-way leaves nothing open for the test to hang on.
            if (pWindow->isVisible())
                pWindow->close();
            return;
        }
        if (cTriesLeft > 0)
            WhenShown(sWindow, std::move(fnScript), cTriesLeft - 1);
    });
}

}

class tst_KeyboardWalk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void fromLoginToASavedTask();
};

void tst_KeyboardWalk::initTestCase()
{
    ControlRegistry::Program();
}

void tst_KeyboardWalk::cleanup()
{
    SetGApp(nullptr);
    for (QWidget* pWindow : QApplication::topLevelWidgets())
        if (pWindow->isVisible())
            pWindow->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qunsetenv("PLANWRIGHT_HOME");
}

void tst_KeyboardWalk::fromLoginToASavedTask()
{
    PinnedClock oClock(QDateTime(QDate(2026, 3, 16), QTime(10, 0)));
    MsgBoxRecorder oBoxes;
    TestDatabase oDb;
    const QString sHash = PasswordHash::Hash(QStringLiteral("demo"));
    oDb.Exec(QStringLiteral("INSERT INTO Resources (Resource, Password, Authority) VALUES ('Ellen Marsh', ?, 0),"
                            " ('Tom Baker', ?, 1)"),
             {sHash, sHash});
    oDb.Exec(QStringLiteral("INSERT INTO Projects (Name, Manager) VALUES ('Apollo', 'Ellen Marsh')"));
    oDb.Exec(QStringLiteral("INSERT INTO Priority (ID, Priority) VALUES (1, 'High'), (2, 'Low')"));
    oDb.Exec(QStringLiteral("INSERT INTO Source (ID, Source) VALUES (1, 'Phone')"));
    const auto AddTask = [&oDb](const char* szDescription, const QDate& dComplete) {
        return oDb.AddTask({{"Project", "Apollo"}, {"Assigned", "Tom Baker"}, {"Description", szDescription},
                            {"Status", "Active"}, {"Priority", "High"}, {"Source", "Phone"},
                            {"Start", QDate(2026, 3, 2)}, {"Complete", dComplete}, {"Created", QDate(2026, 3, 1)}});
    };
    const long lOther = AddTask("Order the cables", QDate(2026, 3, 10));
    const long lEdited = AddTask("Book the crane", QDate(2026, 3, 13));
    QFile oIni(QDir(oDb.Folder()).filePath(QStringLiteral("Planwright.ini")));
    QVERIFY(oIni.open(QIODevice::WriteOnly));
    oIni.write(QStringLiteral("[Paths]\nTemplates=%1\nReports=%1\n[Security]\nManager=Ellen Marsh\n")
                   .arg(oDb.Folder())
                   .toUtf8());
    oIni.close();
    qputenv("PLANWRIGHT_HOME", oDb.Folder().toLocal8Bit());

    // The login: the name, Tab, the password, Enter.
    WhenShown(QStringLiteral("frmLogin"), [](QWidget&) {
        Type(QStringLiteral("Ellen Marsh"));
        Press(Qt::Key_Tab);
        Type(QStringLiteral("demo"));
        Press(Qt::Key_Return);
    });
    TestHub oHub;
    oHub.StartApplication();
    QVERIFY(oHub.Running());
    mdiManager& oMain = *oHub.mf_Parent;
    QVERIFY(QTest::qWaitForWindowActive(&oMain));

    // The agenda opens with the main window: its list of the tasks assigned to others holds
    // the two overdue ones.
    QVERIFY(oHub.mo_Today && oHub.mo_Today->Window());
    QTableView* pGrid = oHub.mo_Today->Window()->grdAsgTasks()->View();

    // Tab into the grid, down to the crane, Enter opens it in the editor.
    QVERIFY(TabUntil([pGrid](QWidget* p) { return p == pGrid; }));
    Press(Qt::Key_Home);
    Press(Qt::Key_Down);
    QCOMPARE(pGrid->currentIndex().row(), 1);

    bool bEdited = false;
    WhenShown(QStringLiteral("frmTask"), [&](QWidget& oEditor) {
        auto& fTask = static_cast<frmTask&>(oEditor);
        // To the completion date; F4 drops its calendar; a week and a day on; Enter picks.
        QVERIFY(TabUntil([&fTask](QWidget* p) { return Inside(p, fTask.datComplete()); }));
        WhenShown(QStringLiteral("frmCalendar"), [](QWidget&) {
            Press(Qt::Key_Down);
            Press(Qt::Key_Right);
            Press(Qt::Key_Return);
        });
        Press(Qt::Key_F4);
        // The pick hands the focus on, to the priority: Down chooses the next one.
        QCOMPARE(Focus(), fTask.cboPriority());
        Press(Qt::Key_Down);
        // The details: a tab typed with Ctrl+Tab stays, a plain Tab moves on.
        QVERIFY(TabUntil([&fTask](QWidget* p) { return p == fTask.txtNotes(); }));
        Type(QStringLiteral("Two quotes"));
        Press(Qt::Key_Tab, Qt::ControlModifier);
        Type(QStringLiteral("by Friday"));
        Press(Qt::Key_Tab);
        QVERIFY(Focus() != fTask.txtNotes());
        // Save && Close, pressed with Space.
        QVERIFY(TabUntil([&fTask](QWidget* p) { return p == fTask.cmdAction(1); }));
        bEdited = true;
        Press(Qt::Key_Space);
    });
    Press(Qt::Key_Return);

    QVERIFY(bEdited);
    QVERIFY2(oBoxes.Requests().isEmpty(), qPrintable(oBoxes.Texts().join(QLatin1String(" | "))));
    QCOMPARE(oDb.TaskField(lEdited, QStringLiteral("Complete")).toDate(), QDate(2026, 3, 21));
    QCOMPARE(oDb.TaskField(lEdited, QStringLiteral("Priority")).toString(), QStringLiteral("Low"));
    const QString sNotes = oDb.TaskField(lEdited, QStringLiteral("Notes")).toString();
    QVERIFY2(sNotes.contains(QLatin1String("Two quotes")) && sNotes.contains(QLatin1String("by Friday")),
             qPrintable(sNotes));
    // Nothing else moved: no task added, the other task, and the edited one's other dates.
    QCOMPARE(oDb.Count(QStringLiteral("Tasks")), 2);
    QCOMPARE(oDb.TaskField(lEdited, QStringLiteral("Start")).toDate(), QDate(2026, 3, 2));
    QCOMPARE(oDb.TaskField(lOther, QStringLiteral("Complete")).toDate(), QDate(2026, 3, 10));
    QCOMPARE(oDb.TaskField(lOther, QStringLiteral("Priority")).toString(), QStringLiteral("High"));
}

PLANWRIGHT_DB_TEST_MAIN(tst_KeyboardWalk)
#include "tst_keyboardwalk.moc"
