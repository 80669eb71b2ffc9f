// The archive view: its window, the popup's three actions, the deferred re-read and the
// hub's Archive button with its answer to Unarchived.
#include "app/common/Twips.h"
#include "app/clsApplication.h"
#include "app/frmLogin.h"
#include "app/mdiManager.h"
#include "data/DataGrid.h"
#include "data/PasswordHash.h"
#include "data/clsDataService.h"
#include "tasks/clsArchive.h"
#include "tasks/clsTasks.h"
#include "today/clsToday.h"
#include "tasks/frmArchive.h"
#include "tests/support/LoginScript.h"
#include "tests/support/MsgBoxRecorder.h"
#include "tests/support/TestHub.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

// Each test starts with a new database and service from init. The controller is made by the first
// Open, so a test can open the main window or add rows beforehand. Checks compare two sides: what
// the tables hold and what the grid shows, which differ as long as no re-read has taken place.
class tst_Archive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void windowLayout();
    void rightButtonOpensMenu();
    void cancelMenuOnlyCloses();
    void unarchiveOnEmptyArchive();
    void unarchiveBringsTaskBack();
    void unarchiveFailure();
    void deleteSelected();
    void deleteAll();
    void deferredRefresh();
    void activationWithoutRefresh();
    void ownWindowActivation();
    void closedWindowIsRebuilt();
    void hubArchiveButton();

private:
    long AddArchived(const QString& sProject, const QString& sDescription, const QVariant& vStart = QVariant());
    void FillArchive();
    // The controller with its window open (inside a main window when one is open).
    frmArchive& Open();
    mdiManager& OpenMainWindow();
    // Rows, SelectRow and Cell reach the grid through the controller's window, so Open must have
    // been called and the window must still be there.
    int Rows() const;
    void SelectRow(int iRow);
    QString Cell(int iRow, int iColumn) const;
    // The counts ask the database directly, so a stale grid cannot hide a change or pretend one.
    int ArchiveCount() const { return m_Db->Scalar(QStringLiteral("SELECT COUNT(*) FROM Tasks_Archive")).toInt(); }
    int TaskCount() const { return m_Db->Scalar(QStringLiteral("SELECT COUNT(*) FROM Tasks")).toInt(); }

    std::unique_ptr<TestDatabase> m_Db;
    std::shared_ptr<clsDataService> m_Service;
    std::unique_ptr<MsgBoxRecorder> m_Boxes;
    std::unique_ptr<clsArchive> m_Archive;
    std::unique_ptr<mdiManager> m_Main;
    // FillArchive sets these numbers. Qt Test runs the tests on one object, so a test that skips
    // FillArchive would see the values of an earlier one.
    long m_lManual = 0;
    long m_lNotes = 0;
    long m_lSurvey = 0;
};

void tst_Archive::init()
{
    m_Db = std::make_unique<TestDatabase>();
    m_Service = std::make_shared<clsDataService>();
    QString sMsg;
    // A failing check in init makes Qt Test skip the test itself, so no test runs without a
    // working service.
    QVERIFY2(m_Service->Init(m_Db->DsnPath(), sMsg), qPrintable(sMsg));
    m_Boxes = std::make_unique<MsgBoxRecorder>();
}

void tst_Archive::cleanup()
{
    // What uses something goes before what it uses: the controller and the main window first, then
    // the service, and the database last.
    m_Archive.reset();
    m_Main.reset();
    for (QWidget* pWindow : QApplication::topLevelWidgets())
        if (pWindow->isVisible())
            pWindow->close();
    // Closed windows may be waiting for deleteLater, which would otherwise not run before the next
    // event loop. Deleting them here keeps them from outliving the service and the database.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_Boxes.reset();
    m_Service.reset();
    m_Db.reset();
    // The variable belongs to the whole process, so the setting made by hubArchiveButton would
    // reach later tests.
    qunsetenv("PLANWRIGHT_HOME");
}

long tst_Archive::AddArchived(const QString& sProject, const QString& sDescription, const QVariant& vStart)
{
    // The four placeholders take project, description, start and completion. The completion date
    // is the same for each row, which windowLayout relies on, and a caller that leaves out vStart
    // passes an invalid variant.
    m_Db->Exec(QStringLiteral("INSERT INTO Tasks_Archive (Project, Assigned, Description, Scope, Start, Complete, "
                              "Status, Priority, Source) VALUES (?, 'Bo Chan', ?, 'Alpha Test DB', ?, ?, "
                              "'Terminated', 'Normal', 'Meeting')"),
               {sProject, sDescription, vStart, QDate(2026, 4, 30)});
    // The newest row has the highest number, since numbers rise and nothing else writes to the
    // archive between the two statements.
    return long(m_Db->Scalar(QStringLiteral("SELECT MAX(ID) FROM Tasks_Archive")).toLongLong());
}

void tst_Archive::FillArchive()
{
    // The survey goes in first on purpose. It has the lowest number but belongs to the last
    // project, so order by number differs from order by project. The grid shows manual, notes,
    // survey as rows 0, 1 and 2, and the other tests pick rows by that order.
    m_lSurvey = AddArchived(QStringLiteral("Zephyr"), QStringLiteral("Site survey"), QDate(2026, 1, 5));
    m_lManual = AddArchived(QStringLiteral("Apollo"), QStringLiteral("Write the manual"), QDate(2026, 3, 2));
    m_lNotes = AddArchived(QStringLiteral("Apollo"), QStringLiteral("Release notes"), QDate(2026, 11, 20));
}

frmArchive& tst_Archive::Open()
{
    // A later call in the same test keeps the controller and just shows its window again, which
    // closedWindowIsRebuilt depends on.
    if (!m_Archive) {
        m_Archive = std::make_unique<clsArchive>();
        m_Archive->Init(m_Service, nullptr, nullptr, nullptr, QString());
    }
    // Show builds the window if there is none, so the pointer dereferenced next is set.
    m_Archive->Show();
    return *m_Archive->Window();
}

mdiManager& tst_Archive::OpenMainWindow()
{
    // Call this before Open: the archive goes into the main window if one exists when it is shown,
    // and becomes a window of its own otherwise.
    m_Main = std::make_unique<mdiManager>();
    m_Main->show();
    return *m_Main;
}

int tst_Archive::Rows() const
{
    return m_Archive->Window()->grdArchive()->View()->model()->rowCount();
}

void tst_Archive::SelectRow(int iRow)
{
    QTableView* pView = m_Archive->Window()->grdArchive()->View();
    // visualRect gives viewport coordinates, so the click must go to the viewport and not to the
    // view. The row has to be in the visible part of the grid.
    const QRect oCell = pView->visualRect(pView->model()->index(iRow, 1));
    QTest::mouseClick(pView->viewport(), Qt::LeftButton, {}, oCell.center());
    QCoreApplication::processEvents();
}

QString tst_Archive::Cell(int iRow, int iColumn) const
{
    const QAbstractItemModel* pModel = m_Archive->Window()->grdArchive()->View()->model();
    return pModel->data(pModel->index(iRow, iColumn)).toString();
}

void tst_Archive::windowLayout()
{
    FillArchive();
    frmArchive& fArchive = Open();
    QCOMPARE(fArchive.windowTitle(), QStringLiteral("Archived Tasks"));
    QVERIFY(fArchive.isVisible());
    // The size is given in twips, 1440 to the inch: at 96 dpi, 11445 by 9750 twips make 763 by 650
    // pixels. Using the window's own dpi keeps the check valid on other screens.
    QCOMPARE(fArchive.size(), QSize(Twips::ToPixels(11445, fArchive.logicalDpiX()),
                                    Twips::ToPixels(9750, fArchive.logicalDpiY())));
    QVERIFY(!(fArchive.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(fArchive.windowFlags() & Qt::WindowMaximizeButtonHint);

    DataGrid* pGrid = fArchive.grdArchive();
    const QStringList vFields{"Project", "ID", "Assigned", "Description", "Scope",
                              "Start", "Complete", "Status", "Priority", "Source"};
    QCOMPARE(pGrid->ColumnCount(), 10);
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(pGrid->ColumnCaption(i), vFields.at(i));
        QCOMPARE(pGrid->ColumnDataField(i), vFields.at(i));
        QVERIFY(!pGrid->View()->isColumnHidden(i));
    }
    // The grid fills the window without a margin and has to follow each resize, so the check is
    // repeated after one.
    QCOMPARE(pGrid->geometry(), fArchive.rect());
    fArchive.resize(500, 300);
    QCOMPARE(pGrid->geometry(), fArchive.rect());

    // Ordered by project, then number; dates as M/dd/yy.
    QCOMPARE(Rows(), 3);
    // The manual was added before the notes and has the lower number, so it leads within Apollo.
    // The survey comes last despite having the lowest number of the three.
    QCOMPARE(Cell(0, 1).toLong(), m_lManual);
    QCOMPARE(Cell(1, 1).toLong(), m_lNotes);
    QCOMPARE(Cell(2, 0), QStringLiteral("Zephyr"));
    QCOMPARE(Cell(0, 5), QStringLiteral("3/02/26"));
    QCOMPARE(Cell(2, 5), QStringLiteral("1/05/26"));
    QCOMPARE(Cell(1, 6), QStringLiteral("4/30/26"));

    // Separators take up an index too: "Delete All" is entry 3 and "Cancel Menu" entry 5. The
    // other tests trigger entries by these indexes.
    QStringList vItems;
    for (int i = 0; i < frmArchive::TaskMenuCount; ++i)
        vItems << (fArchive.mnuTask(i)->isSeparator() ? QStringLiteral("-") : fArchive.mnuTask(i)->text());
    QCOMPARE(vItems, (QStringList{"Unarchive Selected", "Delete Selected", "-", "Delete All", "-", "Cancel Menu"}));
    QCOMPARE(fArchive.mnuPop()->title(), QStringLiteral("PopUp"));
    for (QWidget* pControl : {static_cast<QWidget*>(&fArchive), static_cast<QWidget*>(pGrid),
                              static_cast<QWidget*>(fArchive.mnuPop())})
        QVERIFY2(!pControl->accessibleName().isEmpty(), qPrintable(pControl->objectName()));
    QVERIFY(m_Boxes->Requests().isEmpty());
}

void tst_Archive::rightButtonOpensMenu()
{
    FillArchive();
    frmArchive& fArchive = Open();
    QVERIFY(QTest::qWaitForWindowExposed(&fArchive));
    QTableView* pView = fArchive.grdArchive()->View();
    // Row 1 is the release notes, and nothing has been selected before. A menu acting on the first
    // row would delete the manual and fail the check below.
    const QRect oCell = pView->visualRect(pView->model()->index(1, 2));
    QTest::mouseClick(pView->viewport(), Qt::RightButton, {}, oCell.center());
    QVERIFY(fArchive.mnuPop()->isVisible());
    // The press made the row under it current: that is the task the menu acts on.
    QSignalSpy oActions(&fArchive, &frmArchive::MenuAction);
    fArchive.mnuTask(1)->trigger();
    QCOMPARE(oActions.size(), 1);
    // Entry 1 of the menu arrives as the value 1, the number the controller acts on.
    QCOMPARE(oActions.at(0).at(0).value<long>(), 1L);
    QCOMPARE(m_Db->Values(QStringLiteral("SELECT ID FROM Tasks_Archive ORDER BY ID")),
             (QVariantList{qlonglong(m_lSurvey), qlonglong(m_lManual)}));
    // trigger() runs the action without the closing that a real click on the entry brings, so the
    // popup is hidden by hand.
    fArchive.mnuPop()->hide();
}

void tst_Archive::cancelMenuOnlyCloses()
{
    FillArchive();
    frmArchive& fArchive = Open();
    QVERIFY(QTest::qWaitForWindowExposed(&fArchive));
    // popup() returns at once, whereas exec() would block the test until the menu closed.
    fArchive.mnuPop()->popup(fArchive.mapToGlobal(QPoint(20, 40)));
    QVERIFY(fArchive.mnuPop()->isVisible());
    QSignalSpy oActions(&fArchive, &frmArchive::MenuAction);
    fArchive.mnuTask(5)->trigger();
    // The action was triggered in code, so Qt did not close the menu as it would after a click;
    // the form's own handling has to do it. No MenuAction follows, so the controller is not
    // involved.
    QVERIFY(!fArchive.mnuPop()->isVisible());
    QCOMPARE(oActions.size(), 0);
    QCOMPARE(ArchiveCount(), 3);
    QCOMPARE(Rows(), 3);
}

void tst_Archive::unarchiveOnEmptyArchive()
{
    frmArchive& fArchive = Open();
    QSignalSpy oUnarchived(m_Archive.get(), &clsArchive::Unarchived);
    // The signal is raised directly, as there is no row to click. Even with nothing to bring back,
    // the controller answers with Unarchived and shows no message.
    Q_EMIT fArchive.MenuAction(frmArchive::ArchiveMode::Unarchive);
    QCOMPARE(oUnarchived.size(), 1);
    QCOMPARE(TaskCount(), 0);
    QCOMPARE(ArchiveCount(), 0);
    QCOMPARE(Rows(), 0);
    QVERIFY(m_Boxes->Requests().isEmpty());
}

void tst_Archive::unarchiveBringsTaskBack()
{
    FillArchive();
    frmArchive& fArchive = Open();
    QVERIFY(QTest::qWaitForWindowExposed(&fArchive));
    // Row 1 is "Release notes", the task looked for in Tasks below.
    SelectRow(1);
    QSignalSpy oUnarchived(m_Archive.get(), &clsArchive::Unarchived);
    // Added meanwhile: the re-read after the unarchive shows it.
    const long lLate = AddArchived(QStringLiteral("Apollo"), QStringLiteral("Late arrival"));
    fArchive.mnuTask(0)->trigger();

    QCOMPARE(oUnarchived.size(), 1);
    QVERIFY(m_Boxes->Requests().isEmpty());
    QCOMPARE(TaskCount(), 1);
    const long lNew = long(m_Db->Scalar(QStringLiteral("SELECT ID FROM Tasks")).toLongLong());
    // The task gets a new number in Tasks instead of keeping its archive number. Numbers
    // remembered from the archive therefore don't find it.
    QVERIFY(lNew != m_lNotes);
    QCOMPARE(m_Db->Scalar(QStringLiteral("SELECT Description FROM Tasks")).toString(),
             QStringLiteral("Release notes"));
    QCOMPARE(m_Db->Scalar(QStringLiteral("SELECT Project FROM Tasks")).toString(), QStringLiteral("Apollo"));
    // Bringing a task back leaves its status alone; it does not become open again.
    QCOMPARE(m_Db->Scalar(QStringLiteral("SELECT Status FROM Tasks")).toString(), QStringLiteral("Terminated"));
    QCOMPARE(m_Db->Values(QStringLiteral("SELECT ID FROM Tasks_Archive ORDER BY ID")),
             (QVariantList{qlonglong(m_lSurvey), qlonglong(m_lManual), qlonglong(lLate)}));
    // One row left and one arrived, so the count of 3 alone proves nothing. The numbers below show
    // that the late row took the place of the notes.
    QCOMPARE(Rows(), 3);
    QCOMPARE(Cell(0, 1).toLong(), m_lManual);
    QCOMPARE(Cell(1, 1).toLong(), lLate);
}

void tst_Archive::unarchiveFailure()
{
    FillArchive();
    frmArchive& fArchive = Open();
    QVERIFY(QTest::qWaitForWindowExposed(&fArchive));
    SelectRow(0);
    // Without its target table the unarchive must fail, while the archive itself can still be read
    // and counted.
    m_Db->Exec(QStringLiteral("DROP TABLE Tasks"));
    QSignalSpy oUnarchived(m_Archive.get(), &clsArchive::Unarchived);
    fArchive.mnuTask(0)->trigger();

    QCOMPARE(oUnarchived.size(), 0);
    // This check comes first because last() on an empty list is not allowed. The last box is taken
    // since others may come before it.
    QVERIFY(!m_Boxes->Requests().isEmpty());
    const MsgBox::Request& oLast = m_Boxes->Requests().last();
    QCOMPARE(oLast.Text, QStringLiteral("Error unarchiving this task."));
    QCOMPARE(oLast.IconKind, MsgBox::Icon::Error);
    QCOMPARE(oLast.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(oLast.Title, MsgBox::ProgramTitle());
    // The failed unarchive must not cost the archived task: it is still in the table and in the
    // grid.
    QCOMPARE(ArchiveCount(), 3);
    QCOMPARE(Rows(), 3);
}

void tst_Archive::deleteSelected()
{
    FillArchive();
    frmArchive& fArchive = Open();
    QVERIFY(QTest::qWaitForWindowExposed(&fArchive));
    SelectRow(0);
    // This row is in the table but not in the grid, which makes a re-read visible in the row
    // count.
    AddArchived(QStringLiteral("Apollo"), QStringLiteral("Not read yet"));
    QSignalSpy oUnarchived(m_Archive.get(), &clsArchive::Unarchived);
    fArchive.mnuTask(1)->trigger();

    QVERIFY(m_Boxes->Requests().isEmpty());
    // Deleting leaves Tasks unchanged, so the hub gets no Unarchived.
    QCOMPARE(oUnarchived.size(), 0);
    QCOMPARE(m_Db->Scalar(QStringLiteral("SELECT COUNT(*) FROM Tasks_Archive WHERE ID = ?"), {qlonglong(m_lManual)})
                 .toInt(),
             0);
    // Three rows plus the late one minus the deleted one make three in the table, while the grid
    // goes from three to two.
    QCOMPARE(ArchiveCount(), 3);
    // No re-read: the row added meanwhile is not shown.
    QCOMPARE(Rows(), 2);
    QCOMPARE(Cell(0, 1).toLong(), m_lNotes);
    QCOMPARE(Cell(1, 1).toLong(), m_lSurvey);
    QCOMPARE(TaskCount(), 0);
}

void tst_Archive::deleteAll()
{
    FillArchive();
    frmArchive& fArchive = Open();
    QSignalSpy oUnarchived(m_Archive.get(), &clsArchive::Unarchived);
    // No row is selected and no box is expected: the controller empties the archive without
    // asking.
    Q_EMIT fArchive.MenuAction(frmArchive::ArchiveMode::DeleteAll);
    QVERIFY(m_Boxes->Requests().isEmpty());
    QCOMPARE(oUnarchived.size(), 0);
    QCOMPARE(ArchiveCount(), 0);
    QCOMPARE(Rows(), 0);
}

void tst_Archive::deferredRefresh()
{
    FillArchive();
    mdiManager& oMain = OpenMainWindow();
    frmArchive& fArchive = Open();
    QMdiSubWindow* pFrame = fArchive.Frame();
    QVERIFY(pFrame);
    QCOMPARE(oMain.MdiArea()->subWindowList(), QList<QMdiSubWindow*>{pFrame});
    QCOMPARE(pFrame->windowTitle(), QStringLiteral("Archived Tasks"));
    QCOMPARE(pFrame->size(), QSize(Twips::ToPixels(11445, fArchive.logicalDpiX()),
                                   Twips::ToPixels(9750, fArchive.logicalDpiY())));
    // A second window takes the activation away, so that Refresh meets an inactive archive and
    // activating it later is a real change.
    QMdiSubWindow* pOther = oMain.MdiArea()->addSubWindow(new QWidget);
    pOther->show();
    oMain.MdiArea()->setActiveSubWindow(pOther);

    const long lLate = AddArchived(QStringLiteral("Apollo"), QStringLiteral("Late arrival"));
    // Refresh just sets a mark; the grid keeps its three rows until the window is activated.
    m_Archive->Refresh();
    QVERIFY(m_Archive->RefreshPending());
    QCOMPARE(Rows(), 3);
    QStringList vCaptions;
    // Connected after the window is set up, so the list holds the captions of the re-read and
    // nothing earlier.
    connect(&fArchive, &QWidget::windowTitleChanged, this, [&vCaptions](const QString& s) { vCaptions << s; });
    QSignalSpy oActivated(&fArchive, &frmArchive::Activate);
    oMain.MdiArea()->setActiveSubWindow(pFrame);

    QCOMPARE(oActivated.size(), 1);
    QVERIFY(!m_Archive->RefreshPending());
    QCOMPARE(Rows(), 4);
    // The late row has the highest number but belongs to Apollo, so it lands in row 2, ahead of
    // the survey.
    QCOMPARE(Cell(2, 1).toLong(), lLate);
    QCOMPARE(vCaptions, (QStringList{"Archived Tasks (refreshing archive...)", "Archived Tasks"}));
    QCOMPARE(pFrame->windowTitle(), QStringLiteral("Archived Tasks"));
    // A wait cursor set during the re-read must have been taken back; one left over would stay for
    // the whole application.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void tst_Archive::activationWithoutRefresh()
{
    FillArchive();
    mdiManager& oMain = OpenMainWindow();
    frmArchive& fArchive = Open();
    QMdiSubWindow* pOther = oMain.MdiArea()->addSubWindow(new QWidget);
    pOther->show();
    oMain.MdiArea()->setActiveSubWindow(pOther);
    AddArchived(QStringLiteral("Apollo"), QStringLiteral("Late arrival"));
    QSignalSpy oCaptions(&fArchive, &QWidget::windowTitleChanged);
    QSignalSpy oActivated(&fArchive, &frmArchive::Activate);
    oMain.MdiArea()->setActiveSubWindow(fArchive.Frame());
    // Without this check the two below would also pass if the activation had never reached the
    // form.
    QCOMPARE(oActivated.size(), 1);
    QCOMPARE(Rows(), 3);
    QCOMPARE(oCaptions.size(), 0);
}

// Without a main window the archive is a window of its own; its activation counts the same.
void tst_Archive::ownWindowActivation()
{
    FillArchive();
    frmArchive& fArchive = Open();
    QVERIFY(!fArchive.Frame());
    // The window system reports activation some time after the request, so each change of window
    // is waited for. Otherwise Refresh could meet an archive that still counts as active.
    QVERIFY(QTest::qWaitForWindowActive(&fArchive));
    QWidget oOther;
    oOther.setAccessibleName(QStringLiteral("Other window"));
    oOther.show();
    oOther.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&oOther));
    AddArchived(QStringLiteral("Apollo"), QStringLiteral("Late arrival"));
    m_Archive->Refresh();
    QSignalSpy oActivated(&fArchive, &frmArchive::Activate);
    // Show brings the open window forward, and the activation that follows triggers the pending
    // re-read.
    m_Archive->Show();
    QVERIFY(QTest::qWaitForWindowActive(&fArchive));
    QTRY_COMPARE(oActivated.size(), 1);
    QCOMPARE(Rows(), 4);
    QCOMPARE(fArchive.windowTitle(), QStringLiteral("Archived Tasks"));
}

void tst_Archive::closedWindowIsRebuilt()
{
    FillArchive();
    QPointer<frmArchive> pFirst = &Open();
    QVERIFY(pFirst->close());
    // The controller drops its window as soon as it closes, while the object lives on until the
    // deferred delete below. The QPointer shows that it is really destroyed.
    QVERIFY(!m_Archive->Window());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(pFirst.isNull());

    const long lLate = AddArchived(QStringLiteral("Apollo"), QStringLiteral("Late arrival"));
    frmArchive& fSecond = Open();
    QVERIFY(fSecond.isVisible());
    // A rebuilt window reads the table afresh, so the late row appears without a Refresh.
    QCOMPARE(Rows(), 4);
    QCOMPARE(Cell(2, 1).toLong(), lLate);
    // A second Show of an open window brings that same window forward.
    m_Archive->Show();
    QCOMPARE(m_Archive->Window(), &fSecond);
}

void tst_Archive::hubArchiveButton()
{
    FillArchive();
    const QString sHash = PasswordHash::Hash(QStringLiteral("demo"));
    m_Db->Exec(QStringLiteral("INSERT INTO Resources (Resource, Password, Authority) VALUES ('Tom Baker', ?, 1)"),
               {sHash});
    // The variable has to be set before the hub starts, since it tells the application where this
    // test's database is.
    qputenv("PLANWRIGHT_HOME", m_Db->Folder().toLocal8Bit());
    TestHub oHub;
    // The answer to the login is prepared first, because the login appears while StartApplication
    // is running.
    WhenLoginShows([](frmLogin& oLogin) { TryLogin(oLogin, QStringLiteral("Tom Baker"), QStringLiteral("demo")); });
    oHub.StartApplication();
    QVERIFY(oHub.Running());
    mdiManager& oMain = *oHub.mf_Parent;
    QVERIFY(oMain.cmdAction(3)->isEnabled());
    // The hub makes its archive controller on the first click, not at start.
    QVERIFY(!oHub.mo_Archive);

    oMain.cmdAction(3)->click();
    QVERIFY(oHub.mo_Archive);
    // Beside the agenda, which opens with the main window.
    const QList<QMdiSubWindow*> vWindows = oMain.MdiArea()->subWindowList();
    QCOMPARE(vWindows.size(), 2);
    // subWindowList returns windows in order of creation by default, so the archive is last, after
    // the agenda.
    QMdiSubWindow* pFrame = vWindows.last();
    QCOMPARE(pFrame->windowTitle(), QStringLiteral("Archived Tasks"));
    QCOMPARE(oMain.MdiArea()->activeSubWindow(), pFrame);

    QMdiSubWindow* pOther = oMain.MdiArea()->addSubWindow(new QWidget);
    pOther->show();
    oMain.MdiArea()->setActiveSubWindow(pOther);
    clsArchive* pArchive = oHub.mo_Archive.get();
    oMain.cmdAction(3)->click();
    // A second click reuses the controller and its window. The three windows are the agenda, the
    // archive and the blank one added above.
    QCOMPARE(oHub.mo_Archive.get(), pArchive);
    QCOMPARE(oMain.MdiArea()->subWindowList().size(), 3);
    QCOMPARE(oMain.MdiArea()->activeSubWindow(), pFrame);

    // The hub answers Unarchived with UpdateProgram(6): tasks and Today, not the archive.
    auto oTasks = std::make_shared<clsTasks>();
    const auto oToday = oHub.mo_Today;
    oHub.mo_Tasks = oTasks;
    frmArchive* pForm = pArchive->Window();
    QVERIFY(QTest::qWaitForWindowExposed(pForm));
    QTableView* pView = pForm->grdArchive()->View();
    // SelectRow cannot be used, as it works on m_Archive, which is empty in this test; the
    // controller belongs to the hub.
    QTest::mouseClick(pView->viewport(), Qt::LeftButton, {}, pView->visualRect(pView->model()->index(0, 1)).center());
    pForm->mnuTask(0)->trigger();
    QCOMPARE(TaskCount(), 1);
    QVERIFY(oTasks->RefreshPending());
    QVERIFY(oToday->RefreshPending());
    // The archive re-reads its own grid as part of the unarchive, so a mark here would cause a
    // second, needless read.
    QVERIFY(!pArchive->RefreshPending());
    // The types that concern the archive mark it.
    oHub.UpdateProgram(UpdateType::ResourceTasksSaved);
    QVERIFY(pArchive->RefreshPending());
    QVERIFY(m_Boxes->Requests().isEmpty());
}

PLANWRIGHT_DB_TEST_MAIN(tst_Archive)

#include "tst_archive.moc"
