// The projects register and the project windows: listing, deleting a project with its tasks,
// the report, the quick list, new and existing projects, the status filter, the project's
// task list and the hub's Projects openers.
#include "app/common/ControlRegistry.h"
#include "app/common/Twips.h"
#include "app/clsApplication.h"
#include "app/mdiManager.h"
#include "data/DataGrid.h"
#include "data/NullValue.h"
#include "data/PasswordHash.h"
#include "data/RecordSet.h"
#include "data/clsDataProvider.h"
#include "data/clsDataService.h"
#include "data/clsPickList.h"
#include "projects/clsProjects.h"
#include "projects/frmProject.h"
#include "projects/frmProjects.h"
#include "tasks/clsTasks.h"
#include "tasks/frmTask.h"
#include "tests/support/GridScript.h"
#include "tests/support/LoginScript.h"
#include "tests/support/MsgBoxRecorder.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/SaveFault.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestHub.h"
#include "tests/support/ViewFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// Drives the real controllers and windows against a new database for each case, clicking buttons
// or emitting the windows' own signals and then comparing grids, table rows and message boxes.
// init() stores three projects and five tasks, and the row counts throughout the cases are worked
// out from these. m_List holds the controller of the register and m_Project that of a single
// project window; both work on the connection in m_View. Boxes and reports are recorded instead of
// shown, and scripts for modal windows are arranged before the call that opens them.
class tst_Projects : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void listWindow();
    void deleteProject_data();
    void deleteProject();
    void deleteRefusedWhileOpen();
    void deleteWithoutCurrentRow();
    void deleteIsAllOrNothing_data();
    void deleteIsAllOrNothing();
    void listReport();
    void quickView();
    void listDeferredRefresh();
    void openExistingProject();
    void openMissingProject();
    void statusCriterion_data();
    void statusCriterion();
    void refreshButton();
    void reportButton();
    void newProject();
    void newProjectSavedFromItsNameBox();
    void newProjectRowRefused();
    void newProjectWindowBeforeSave();
    void reportSavesNewProject();
    void editWithoutTask();
    void savedRowGone();
    void failedSaveKeepsWhatWasTyped_data();
    void failedSaveKeepsWhatWasTyped();
    void projectTasks();
    void deferredTaskRefresh();
    void resizeRule();
    void hubOpeners();

private:
    std::unique_ptr<clsProjects> NewController(const QString& sProjName = QString());
    frmProject& OpenProject(const QString& sProjName);
    long AddProject(const QString& sName, const QVariant& vDescription, const QString& sManager);
    long AddTask(const QString& sProject, const QString& sDescription, const QString& sStatus);
    int Count(const char* szTable) const { return m_Db->Count(QLatin1String(szTable)); }

    // Declared before the view and the controllers, so it is also destroyed after them when
    // cleanup() has not already done so.
    std::unique_ptr<TestDatabase> m_Db;
    ViewFixture m_View;
    std::unique_ptr<clsProjects> m_List;
    // Replaced by each OpenProject() call, so it stands for the project opened last.
    std::unique_ptr<clsProjects> m_Project;
    long m_lApollo = 0;
    long m_lOHara = 0;
    long m_lZephyr = 0;
};

void tst_Projects::initTestCase()
{
    // Date boxes come from the program folder's control libraries, whatever folder a test
    // later names as the program's.
    ControlRegistry::Program();
}

void tst_Projects::init()
{
    m_Db = std::make_unique<TestDatabase>();
    const QString sHash = PasswordHash::Hash(QStringLiteral("demo"));
    // Ellen Marsh is the user of the controllers and Ana Lima has the tasks. Raj Patel, Apollo's
    // manager, gets no row here.
    for (const auto& [szName, iAuthority] : {std::pair{"Ellen Marsh", 0}, std::pair{"Ana Lima", 1}})
        m_Db->Exec(QStringLiteral("INSERT INTO Resources (Resource, Password, Authority) VALUES (?, ?, ?)"),
                   {QString::fromLatin1(szName), sHash, iAuthority});
    m_Db->Exec(QStringLiteral("INSERT INTO Priority (ID, Priority) VALUES (1, 'Normal')"));
    m_Db->Exec(QStringLiteral("INSERT INTO Source (ID, Source) VALUES (1, 'Meeting')"));
    // Stored out of alphabetical order on purpose of the checks: by ID the names run Zephyr,
    // Apollo, O'Hara Build, so a grid showing Apollo, O'Hara Build, Zephyr has really been sorted
    // by name.
    m_lZephyr = AddProject(QStringLiteral("Zephyr"), QStringLiteral("Wind farm survey"), QStringLiteral("Ellen Marsh"));
    m_lApollo = AddProject(QStringLiteral("Apollo"), QStringLiteral("Launch of the new catalogue"),
                           QStringLiteral("Raj Patel"));
    // The awkward row: an apostrophe in the name, which must survive in every criterion, and a
    // Null description.
    m_lOHara = AddProject(QStringLiteral("O'Hara Build"), NullValue(), QStringLiteral("Ellen Marsh"));
    // Apollo gets three of the five tasks, each with another status, and the other two projects
    // get one each. Deleting Apollo therefore leaves 2 tasks, deleting O'Hara Build leaves 4.
    AddTask(QStringLiteral("Apollo"), QStringLiteral("Write the manual"), QStringLiteral("Active"));
    AddTask(QStringLiteral("Apollo"), QStringLiteral("Print the flyers"), QStringLiteral("Terminated"));
    AddTask(QStringLiteral("Apollo"), QStringLiteral("Book the hall"), QStringLiteral("Pending"));
    AddTask(QStringLiteral("O'Hara Build"), QStringLiteral("Ground works tender"), QStringLiteral("Active"));
    AddTask(QStringLiteral("Zephyr"), QStringLiteral("Site survey"), QStringLiteral("Suspense"));

    QString sMsg;
    QVERIFY2(m_View.Connect(*m_Db, sMsg), qPrintable(sMsg));
}

void tst_Projects::cleanup()
{
    // The controllers go first because they work on the view's service, then the view lets go of
    // the database, and only then is the database removed.
    m_Project.reset();
    m_List.reset();
    m_View.Release();
    m_Db.reset();
}

long tst_Projects::AddProject(const QString& sName, const QVariant& vDescription, const QString& sManager)
{
    m_Db->Exec(QStringLiteral("INSERT INTO Projects (Name, Description, Start, Complete, Manager) VALUES (?, ?, ?, ?, ?)"),
               {sName, vDescription, QDate(2026, 1, 12), QDate(2026, 9, 30), sManager});
    // The row just inserted is taken to have the highest ID, which holds as long as IDs grow and
    // nobody else inserts in between.
    return long(m_Db->Scalar(QStringLiteral("SELECT MAX(ID) FROM Projects")).toLongLong());
}

// Project, description and status are all that differ between the tasks. The remaining values
// match rows that init() stores first, such as the priority "Normal" and the source "Meeting".
long tst_Projects::AddTask(const QString& sProject, const QString& sDescription, const QString& sStatus)
{
    return m_Db->AddTask({{"Project", sProject}, {"Assigned", "Ana Lima"}, {"Description", sDescription},
                          {"Status", sStatus}, {"Priority", "Normal"}, {"Source", "Meeting"},
                          {"Start", QDate(2026, 2, 2)}});
}

// Needs the connected m_View, so it can be called only after init() has got that far. Every
// controller acts for Ellen Marsh, which is why newProject() finds her as the manager of the
// project it adds.
std::unique_ptr<clsProjects> tst_Projects::NewController(const QString& sProjName)
{
    auto pController = std::make_unique<clsProjects>();
    pController->Init(m_View.Service, nullptr, m_View.Pick, QStringLiteral("Ellen Marsh"), sProjName);
    return pController;
}

// Assigning m_Project destroys the controller of the previous call, so a window reference obtained
// earlier must not be used any more. The project has to exist: the window pointer is dereferenced
// unchecked, and openMissingProject() shows that it is null for an unknown name.
frmProject& tst_Projects::OpenProject(const QString& sProjName)
{
    m_Project = NewController(sProjName);
    m_Project->LoadProjectForm(sProjName);
    return *m_Project->ProjectWindow();
}

void tst_Projects::listWindow()
{
    m_List = NewController();
    m_List->Show();
    frmProjects& fList = *m_List->ListWindow();
    QCOMPARE(fList.Caption(), QStringLiteral("Projects"));
    QCOMPARE(fList.cmdAction(0)->text(), QStringLiteral("Add Project"));
    QCOMPARE(fList.cmdAction(1)->text(), QStringLiteral("Report"));
    QCOMPARE(fList.lblStatic()->text(),
             QStringLiteral("Select a row and press DEL to remove a project and all associated tasks."));
    const DataGrid& oGrid = *fList.grdProjects();
    QStringList vCaptions;
    QStringList vFields;
    for (int c = 0; c < oGrid.ColumnCount(); ++c) {
        vCaptions << oGrid.ColumnCaption(c);
        vFields << oGrid.ColumnDataField(c);
    }
    QCOMPARE(vCaptions, (QStringList{"ID", "Name", "Start", "End", "Manager", "Description"}));
    // Captions and fields differ in one place: the column headed "End" shows the field Complete.
    QCOMPARE(vFields, (QStringList{"ID", "Name", "Start", "Complete", "Manager", "Description"}));
    // The ID is loaded but not shown, so the first visible column is number 1. The cases that
    // select a row use that column for their index.
    QVERIFY(oGrid.View()->horizontalHeader()->isSectionHidden(0));
    QCOMPARE(GridColumnText(oGrid, QStringLiteral("Name")), (QStringList{"Apollo", "O'Hara Build", "Zephyr"}));
    // The first row is current as soon as the window is shown, which lets deleteIsAllOrNothing()
    // delete without selecting anything.
    QCOMPARE(m_List->Provider()->PrimaryRecordSet()->AbsolutePosition(), 1);
}

void tst_Projects::deleteProject_data()
{
    QTest::addColumn<bool>("yes");

    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void tst_Projects::deleteProject()
{
    QFETCH(bool, yes);

    m_List = NewController();
    m_List->Show();
    frmProjects& fList = *m_List->ListWindow();
    QSignalSpy oUpdated(m_List.get(), &clsProjects::ProjectUpdated);
    QTableView* pView = fList.grdProjects()->View();
    // Row 0 is Apollo in name order.
    pView->setCurrentIndex(pView->model()->index(0, 1));
    // Has to be set beforehand, because the question is asked and answered while the key press is
    // still being handled.
    m_View.Boxes->Answer(yes ? QMessageBox::Yes : QMessageBox::No);
    QTest::keyClick(pView, Qt::Key_Delete);

    QCOMPARE(m_View.Boxes->Texts(), QStringList{QStringLiteral("Confirm delete for project: Apollo and all associated tasks.")});
    QCOMPARE(m_View.Boxes->Requests().first().IconKind, MsgBox::Icon::Question);
    QCOMPARE(Count("Projects"), yes ? 2 : 3);
    // Apollo owns 3 of the 5 tasks, so "Yes" leaves 2 and "No" leaves all 5.
    QCOMPARE(Count("Tasks"), yes ? 2 : 5);
    QCOMPARE(oUpdated.size(), yes ? 1 : 0);
    // The signal carries 3 for a change to a project row, here as in newProject(); projectTasks()
    // expects 2 after a change to a task.
    if (yes)
        QCOMPARE(oUpdated.first().first().toLongLong(), 3LL);
    QCOMPARE(GridColumnText(*fList.grdProjects(), QStringLiteral("Name")).contains(QStringLiteral("Apollo")), !yes);
    // The row that followed is current.
    QCOMPARE(m_List->Provider()->PrimaryRecordSet()->Value(QStringLiteral("Name")).toString(),
             yes ? QStringLiteral("O'Hara Build") : QStringLiteral("Apollo"));
}

void tst_Projects::deleteRefusedWhileOpen()
{
    // The window belongs to m_Project while the deletion is asked of m_List, so the refusal has to
    // work across controllers.
    frmProject& fProject = OpenProject(QStringLiteral("O'Hara Build"));
    m_List = NewController();
    m_List->Show();
    QTableView* pView = m_List->ListWindow()->grdProjects()->View();
    // Row 1 is O'Hara Build, the project opened above.
    pView->setCurrentIndex(pView->model()->index(1, 1));
    Q_EMIT m_List->ListWindow()->Modify(EditRequest::Delete);
    QCOMPARE(m_View.Boxes->Texts(),
             QStringList{QStringLiteral("You have this project open for work. You must close it before you can delete it.")});
    QCOMPARE(m_View.Boxes->Requests().first().IconKind, MsgBox::Icon::Error);
    QCOMPARE(Count("Projects"), 3);

    // Once the window is closed the same deletion goes through.
    fProject.close();
    m_View.Boxes->Clear();
    // The row is still the current one, so nothing is selected again. No answer is set either:
    // without one the recorder lets the confirmation pass, as the counts below show.
    Q_EMIT m_List->ListWindow()->Modify(EditRequest::Delete);
    QCOMPARE(m_View.Boxes->Texts(),
             QStringList{QStringLiteral("Confirm delete for project: O'Hara Build and all associated tasks.")});
    QCOMPARE(Count("Projects"), 2);
    QCOMPARE(Count("Tasks"), 4);
}

void tst_Projects::deleteWithoutCurrentRow()
{
    m_List = NewController();
    m_List->Show();
    QListWidget oList;
    // Filling a quick list runs the record set to its end, as quickView() checks. That is how the
    // register comes to have no current row while its window is open.
    m_List->LoadQuickView(ListControl(&oList));
    Q_EMIT m_List->ListWindow()->Modify(EditRequest::Delete);
    // The request is dropped before anything is asked: no confirmation and no error.
    QVERIFY(m_View.Boxes->Requests().isEmpty());
    QCOMPARE(Count("Projects"), 3);
}

void tst_Projects::deleteIsAllOrNothing_data()
{
    QTest::addColumn<QString>("refusedTable");
    QTest::addColumn<QString>("message");

    QTest::newRow("tasks cannot be deleted") << "Tasks" << "Unable to delete project tasks";
    // The text is compared as a whole entry of the recorded list, so "Unable to delete project
    // tasks" from the other row could not pass for this one.
    QTest::newRow("the row cannot be deleted") << "Projects" << "Unable to delete project";
}

void tst_Projects::deleteIsAllOrNothing()
{
    QFETCH(QString, refusedTable);
    QFETCH(QString, message);

    m_List = NewController();
    m_List->Show();
    QSignalSpy oUpdated(m_List.get(), &clsProjects::ProjectUpdated);
    // The database itself now rejects deletions from this one table, while the other table still
    // accepts them.
    m_Db->Refuse(refusedTable, QStringLiteral("DELETE"));
    Q_EMIT m_List->ListWindow()->Modify(EditRequest::Delete);
    // Both deletes are one transaction: the project keeps its row and its tasks.
    QCOMPARE(Count("Projects"), 3);
    // In the row that refuses "Projects" the tasks alone could be deleted, so finding all 5 shows
    // that their deletion did not stand by itself.
    QCOMPARE(Count("Tasks"), 5);
    QCOMPARE(oUpdated.size(), 0);
    QVERIFY(m_View.Boxes->Texts().contains(message));
    QCOMPARE(GridColumnText(*m_List->ListWindow()->grdProjects(), QStringLiteral("Name")).size(), 3);
}

void tst_Projects::listReport()
{
    // Set up before the click so that the request is caught. The name given is the field whose
    // values end up in Rows.
    ReportRecorder oReports(QStringLiteral("Name"));
    m_List = NewController();
    m_List->Show();
    m_List->ListWindow()->cmdAction(1)->click();
    QCOMPARE(oReports.Reports().size(), 1);
    const ReportRecorder::Report& oReport = oReports.Reports().first();
    // The register's report is type 11, while reportButton() expects type 4 from a project window.
    QCOMPARE(oReport.Request.tRptType, 11L);
    QCOMPARE(oReport.Request.tRptMode, 0L);
    QCOMPARE(oReport.Request.sRptOutputName, QString());
    QCOMPARE(oReport.Request.tRptSubType, -1L);
    QCOMPARE(oReport.Request.tExpType, -1L);
    QCOMPARE(oReport.Request.sFolderName, QString());
    // The report lists the projects in the order of the grid.
    QCOMPARE(oReport.Rows, (QStringList{"Apollo", "O'Hara Build", "Zephyr"}));
}

void tst_Projects::quickView()
{
    m_List = NewController();
    QListWidget oList;
    // With the widget's own sorting off, the order checked below can only come from the record
    // set.
    oList.setSortingEnabled(false);
    m_List->LoadQuickView(ListControl(&oList));
    QStringList vNames;
    for (int i = 0; i < oList.count(); ++i) {
        vNames << oList.item(i)->text();
        // The entries carry no ID or other data, just the name as their text.
        QVERIFY(!oList.item(i)->data(Qt::UserRole).isValid());
    }
    QCOMPARE(vNames, (QStringList{"Apollo", "O'Hara Build", "Zephyr"}));
    // deleteWithoutCurrentRow() builds on this end position.
    QVERIFY(m_List->Provider()->PrimaryRecordSet()->Eof());
}

void tst_Projects::listDeferredRefresh()
{
    m_List = NewController();
    m_List->Show();
    frmProjects& fList = *m_List->ListWindow();
    QStringList vCaptions;
    // Recorded from the signal because the "refreshing" title lasts only while Activate is being
    // handled and is gone when the call returns.
    connect(&fList, &QWidget::windowTitleChanged, &fList, [&vCaptions](const QString& s) { vCaptions << s; });
    AddProject(QStringLiteral("Borealis"), QStringLiteral("Office move"), QStringLiteral("Ellen Marsh"));
    // Only marks the list as out of date. The rows are loaded when the window is next activated,
    // which the emitted signal stands in for.
    m_List->RefreshProjects();
    Q_EMIT fList.Activate();
    QCOMPARE(vCaptions, (QStringList{"Projects (refreshing project data...)", "Projects"}));
    QCOMPARE(GridColumnText(*fList.grdProjects(), QStringLiteral("Name")),
             (QStringList{"Apollo", "Borealis", "O'Hara Build", "Zephyr"}));
    vCaptions.clear();
    // The mark was used up by the first activation, so the second one must not load or retitle
    // anything.
    Q_EMIT fList.Activate();
    QVERIFY(vCaptions.isEmpty());
}

void tst_Projects::openExistingProject()
{
    frmProject& fProject = OpenProject(QStringLiteral("Apollo"));
    QCOMPARE(fProject.Caption(), QStringLiteral("Edit Project"));
    // Mode 1 goes with a stored project; a window whose project has not been saved yet reports 0.
    QCOMPARE(fProject.Mode(), 1L);
    QCOMPARE(fProject.ID(), m_lApollo);
    QCOMPARE(fProject.ProjName(), QStringLiteral("Apollo"));
    QCOMPARE(fProject.Description(), QStringLiteral("Launch of the new catalogue"));
    // The stored manager, not the user who opened it.
    QCOMPARE(fProject.Manager(), QStringLiteral("Raj Patel"));
    // The date comes back as text with a four-digit year, unlike the grid below, which shows two
    // digits.
    QCOMPARE(fProject.Start(), QVariant(QStringLiteral("01/12/2026")));
    QCOMPARE(fProject.Complete(), QVariant(QStringLiteral("09/30/2026")));
    // The name of a stored project can no longer be edited.
    QVERIFY(!fProject.txtName()->isEnabled());
    QVERIFY(fProject.cmdTasks(0)->isEnabled());
    QVERIFY(fProject.cmdReport()->isEnabled());
    QCOMPARE(fProject.fraTasks()->title(), QStringLiteral("Project Tasks sorted by Status"));
    // Alphabetical by status. In the order of insertion it would be Active, Terminated, Pending.
    QCOMPARE(GridColumnText(*fProject.grdTasks(), QStringLiteral("Status")),
             (QStringList{"Active", "Pending", "Terminated"}));
    QCOMPARE(GridColumnText(*fProject.grdTasks(), QStringLiteral("Start")).first(), QStringLiteral("02/02/26"));

    // Asking again only brings the window forward.
    AddTask(QStringLiteral("Apollo"), QStringLiteral("Order the stands"), QStringLiteral("Active"));
    m_Project->LoadProjectForm(QStringLiteral("Apollo"));
    QCOMPARE(m_Project->ProjectWindow(), &fProject);
    // The fourth task is in the table by now, but the grid still has 3 rows, which shows that the
    // second call loaded nothing.
    QCOMPARE(GridColumnText(*fProject.grdTasks(), QStringLiteral("ID")).size(), 3);

    // A name with an apostrophe and a Null description.
    frmProject& fOHara = OpenProject(QStringLiteral("O'Hara Build"));
    QCOMPARE(fOHara.ID(), m_lOHara);
    QCOMPARE(fOHara.Description(), QString());
    QCOMPARE(GridColumnText(*fOHara.grdTasks(), QStringLiteral("Description")),
             QStringList{QStringLiteral("Ground works tender")});
}

void tst_Projects::openMissingProject()
{
    // Goes to the controller directly, since OpenProject() would dereference the window that is
    // not created here.
    m_Project = NewController(QStringLiteral("Borealis"));
    m_Project->LoadProjectForm(QStringLiteral("Borealis"));
    QVERIFY(!m_Project->ProjectWindow());
    QCOMPARE(m_View.Boxes->Requests().size(), 1);
    QVERIFY(m_View.Boxes->Texts().first().contains(QStringLiteral("Borealis")));
}

// The rows fix the meaning of the check box indexes: 0 is Terminated, 1 Suspense, 2 Pending and 3
// Active.
void tst_Projects::statusCriterion_data()
{
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QString>("criterion");

    QTest::newRow("all four") << QList<int>{0, 1, 2, 3}
                              << "Status = 'Terminated' OR Status = 'Suspense' OR Status = 'Pending' OR "
                                 "Status = 'Active'";
    QTest::newRow("Active only") << QList<int>{3} << "Status = 'Active'";
    // Ticked as 3 then 2, yet the criterion names Pending first: the order follows the boxes, not
    // the list.
    QTest::newRow("Pending and Active, in index order") << QList<int>{3, 2}
                                                        << "Status = 'Pending' OR Status = 'Active'";
    // No tick gives an empty criterion, which on its own would filter nothing. refreshButton() and
    // reportButton() check that both commands stop with a message instead.
    QTest::newRow("none") << QList<int>{} << QString();
}

void tst_Projects::statusCriterion()
{
    QFETCH(QList<int>, ticked);
    QFETCH(QString, criterion);

    // A window without controller or database is enough, because the criterion is made from the
    // check boxes alone.
    frmProject fProject;
    for (int i = 0; i < 4; ++i)
        fProject.chkExclude(i)->setChecked(ticked.contains(i));
    QCOMPARE(fProject.StatusCriterion(), criterion);
}

void tst_Projects::refreshButton()
{
    frmProject& fProject = OpenProject(QStringLiteral("Apollo"));
    // A heading click sorts by that column; Refresh keeps that order.
    Q_EMIT fProject.grdTasks()->HeadClick(4);
    QCOMPARE(fProject.fraTasks()->title(), QStringLiteral("Project Tasks sorted by Description"));
    // Takes out "Print the flyers", the only terminated task. With the task added next the grid
    // has 3 + 1 - 1 = 3 rows after Refresh.
    fProject.chkExclude(0)->setChecked(false);
    // Sorts before all others, so it shows up first only if Refresh has read the table again and
    // kept the order by description.
    AddTask(QStringLiteral("Apollo"), QStringLiteral("Answer the press"), QStringLiteral("Active"));
    fProject.cmdRefresh()->click();
    QCOMPARE(GridColumnText(*fProject.grdTasks(), QStringLiteral("Description")),
             (QStringList{"Answer the press", "Book the hall", "Write the manual"}));

    for (int i = 0; i < 4; ++i)
        fProject.chkExclude(i)->setChecked(false);
    fProject.cmdRefresh()->click();
    QCOMPARE(m_View.Boxes->Texts(),
             QStringList{QStringLiteral("You must include at least one status field or you will see no data.")});
    QCOMPARE(m_View.Boxes->Requests().first().IconKind, MsgBox::Icon::Information);
    // The refused refresh leaves the grid with the rows it had; it is not emptied.
    QCOMPARE(GridColumnText(*fProject.grdTasks(), QStringLiteral("ID")).size(), 3);
}

void tst_Projects::reportButton()
{
    ReportRecorder oReports(QStringLiteral("Status"));
    frmProject& fProject = OpenProject(QStringLiteral("Apollo"));
    // Changed but not saved, so that the table shows whether the report button saves by itself.
    fProject.SetDescription(QStringLiteral("Catalogue launch, spring"));
    fProject.chkExclude(0)->setChecked(false);
    fProject.cmdReport()->click();
    // Saved first, then reported with the ticked statuses; the filter stays on the grid.
    QCOMPARE(m_Db->Scalar(QStringLiteral("SELECT Description FROM Projects WHERE ID = ?"), {qlonglong(m_lApollo)})
                 .toString(),
             QStringLiteral("Catalogue launch, spring"));
    QCOMPARE(oReports.Reports().size(), 1);
    const ReportRecorder::Report& oReport = oReports.Reports().first();
    QCOMPARE(oReport.Request.tRptType, 4L);
    QCOMPARE(oReport.Request.tRptMode, 0L);
    QCOMPARE(oReport.Request.tExpType, -1L);
    // The terminated task is missing from the report's rows, so the filter reached the report and
    // not just the grid.
    QCOMPARE(oReport.Rows, (QStringList{"Active", "Pending"}));
    QCOMPARE(GridColumnText(*fProject.grdTasks(), QStringLiteral("Status")), (QStringList{"Active", "Pending"}));

    for (int i = 0; i < 4; ++i)
        fProject.chkExclude(i)->setChecked(false);
    fProject.cmdReport()->click();
    // The only box of the whole case, so the first report and its save went through without a
    // message.
    QCOMPARE(m_View.Boxes->Texts(), QStringList{QStringLiteral("Inadequate report filter")});
    // Still the one report from before: nothing was started with the empty filter.
    QCOMPARE(oReports.Reports().size(), 1);
}

void tst_Projects::newProject()
{
    TestHub oHub;
    SetGApp(&oHub);
    m_List = NewController();
    m_List->Show();
    QSignalSpy oUpdated(m_List.get(), &clsProjects::ProjectUpdated);
    m_List->ListWindow()->cmdAction(0)->click();
    frmProject* pFirst = m_List->ProjectWindow();
    // Each click on "Add Project" opens another window, and from then on ProjectWindow() returns
    // the newer one. The first window stays open.
    m_List->ListWindow()->cmdAction(0)->click();
    frmProject& fProject = *m_List->ProjectWindow();
    QVERIFY(pFirst != &fProject);
    QCOMPARE(fProject.Caption(), QStringLiteral("New Project"));
    QVERIFY(!fProject.cmdTasks(0)->isEnabled());
    QVERIFY(fProject.txtName()->isEnabled());

    // Only the newest window saves through the controller.
    pFirst->SetProjName(QStringLiteral("Forgotten"));
    pFirst->cmdAction()->click();
    QCOMPARE(Count("Projects"), 3);

    // The window has no name yet. The list compared below has a single entry, so the click in the
    // older window did not raise a message either.
    fProject.cmdAction()->click();
    QCOMPARE(m_View.Boxes->Texts(), QStringList{QStringLiteral("A project must have a name.")});
    QCOMPARE(m_View.Boxes->Requests().first().Title, QStringLiteral("Project"));
    QCOMPARE(m_View.Boxes->Requests().first().IconKind, MsgBox::Icon::Error);

    fProject.SetProjName(QStringLiteral("Borealis"));
    // Leaving the name box is what updates the caption. The event is sent by hand so that the
    // check does not depend on the test window really having the focus.
    QFocusEvent oLeaving(QEvent::FocusOut);
    QCoreApplication::sendEvent(fProject.txtName(), &oLeaving);
    QCOMPARE(fProject.Caption(), QStringLiteral("Project: Borealis"));
    fProject.SetDescription(QStringLiteral("Office move"));
    fProject.SetStart(QDate(2027, 1, 4));
    fProject.cmdAction()->click();
    const QVariantList vRow = {m_Db->Scalar(QStringLiteral("SELECT Manager FROM Projects WHERE Name = 'Borealis'")),
                               m_Db->Scalar(QStringLiteral("SELECT Start FROM Projects WHERE Name = 'Borealis'"))};
    // Nobody set a manager: the name is that of the user the controller was made for.
    QCOMPARE(vRow.at(0).toString(), QStringLiteral("Ellen Marsh"));
    QCOMPARE(vRow.at(1).toDate(), QDate(2027, 1, 4));
    QCOMPARE(fProject.Caption(), QStringLiteral("Edit Project"));
    QCOMPARE(fProject.Mode(), 1L);
    // The window must have taken over the ID the database gave the new row, since the second save
    // below relies on it.
    QCOMPARE(fProject.ID(), long(m_Db->Scalar(QStringLiteral("SELECT ID FROM Projects WHERE Name = 'Borealis'")).toLongLong()));
    QVERIFY(!fProject.txtName()->isEnabled());
    QVERIFY(fProject.cmdTasks(0)->isEnabled());
    // The task list is made by the first save; until then the pointer is null, as
    // reportSavesNewProject() checks.
    QVERIFY(fProject.TaskList());
    QCOMPARE(oUpdated.size(), 1);
    QCOMPARE(oUpdated.first().first().toLongLong(), 3LL);

    // A second save changes the same row.
    fProject.SetDescription(QStringLiteral("Office move to the harbour"));
    fProject.cmdAction()->click();
    // Four rows are the three of init() plus Borealis. A second insertion instead of an update
    // would make it 5.
    QCOMPARE(Count("Projects"), 4);
    QCOMPARE(m_Db->Scalar(QStringLiteral("SELECT Description FROM Projects WHERE ID = ?"), {qlonglong(fProject.ID())})
                 .toString(),
             QStringLiteral("Office move to the harbour"));
}

// Saved while the name box holds the focus: the box, disabled by the save, loses it then.
void tst_Projects::newProjectSavedFromItsNameBox()
{
    TestHub oHub;
    SetGApp(&oHub);
    m_List = NewController();
    m_List->Show();
    m_List->ListWindow()->cmdAction(0)->click();
    frmProject& fProject = *m_List->ProjectWindow();
    QWidget* pTop = fProject.window();
    pTop->activateWindow();
    // Only an active window gives its widgets the focus, so setFocus() below would have no effect
    // without this wait.
    QVERIFY(QTest::qWaitForWindowActive(pTop));
    fProject.txtName()->setFocus();
    QVERIFY(fProject.txtName()->hasFocus());
    fProject.SetProjName(QStringLiteral("Borealis"));
    // click() does not move the focus, so the name box still has it when the save disables it.
    fProject.cmdAction()->click();
    QCOMPARE(fProject.Mode(), 1L);
    QVERIFY(!fProject.txtName()->isEnabled());
    QVERIFY(!fProject.txtName()->hasFocus());
    // Losing the focus normally sets the caption to "Project: Borealis", as newProject() shows.
    // During the save this must not replace the new caption.
    QCOMPARE(fProject.Caption(), QStringLiteral("Edit Project"));
}

void tst_Projects::newProjectRowRefused()
{
    m_List = NewController();
    m_List->Show();
    QSignalSpy oUpdated(m_List.get(), &clsProjects::ProjectUpdated);
    m_List->ListWindow()->cmdAction(0)->click();
    frmProject& fProject = *m_List->ProjectWindow();
    // The window accepts the project, but the database rejects the new row, so the save fails at
    // its last step.
    m_Db->Refuse(QStringLiteral("Projects"), QStringLiteral("INSERT"));
    fProject.SetProjName(QStringLiteral("Borealis"));
    fProject.cmdAction()->click();
    QVERIFY(!m_View.Boxes->Requests().isEmpty());
    // Still a new project: no ID of another row, nothing enabled that needs a task list.
    QCOMPARE(fProject.Mode(), 0L);
    // An ID of 0 means no row. Had the window picked up an existing ID, the next save would
    // overwrite another project.
    QCOMPARE(fProject.ID(), 0L);
    QVERIFY(fProject.txtName()->isEnabled());
    QVERIFY(!fProject.cmdTasks(0)->isEnabled());
    QCOMPARE(oUpdated.size(), 0);

    m_Db->Allow(QStringLiteral("Projects"), QStringLiteral("INSERT"));
    // The same window is simply saved again, with the name still in its box. One row is added, not
    // two.
    fProject.cmdAction()->click();
    QCOMPARE(Count("Projects"), 4);
    QCOMPARE(fProject.Mode(), 1L);
    QCOMPARE(m_Db->Scalar(QStringLiteral("SELECT Name FROM Projects WHERE ID = ?"), {qlonglong(fProject.ID())})
                 .toString(),
             QStringLiteral("Borealis"));
}

void tst_Projects::newProjectWindowBeforeSave()
{
    m_List = NewController();
    m_List->Show();
    m_List->ListWindow()->cmdAction(0)->click();
    frmProject& fProject = *m_List->ProjectWindow();
    // Without a task list the grid's and the menu's commands do nothing.
    fProject.cmdRefresh()->click();
    Q_EMIT fProject.grdTasks()->DblClick();
    Q_EMIT fProject.grdTasks()->HeadClick(1);
    Q_EMIT fProject.grdTasks()->KeyDown(46, 0);
    for (int i : {0, 1, 2, 4})
        fProject.mnuTaskEdit(i)->trigger();
    QVERIFY(m_View.Boxes->Requests().isEmpty());
    QCOMPARE(Count("Tasks"), 5);
    // The title has no "sorted by" part, which is added only once a list has been loaded.
    QCOMPARE(fProject.fraTasks()->title(), QStringLiteral("Project Tasks"));
}

void tst_Projects::reportSavesNewProject()
{
    ReportRecorder oReports(QStringLiteral("Description"));
    m_List = NewController();
    m_List->Show();
    m_List->ListWindow()->cmdAction(0)->click();
    frmProject& fProject = *m_List->ProjectWindow();

    // Without a name nothing is saved: the window would list every project's tasks.
    fProject.cmdReport()->click();
    QCOMPARE(m_View.Boxes->Texts(), QStringList{QStringLiteral("A project must have a name.")});
    QCOMPARE(Count("Projects"), 3);
    QVERIFY(oReports.Reports().isEmpty());
    QCOMPARE(fProject.Mode(), 0L);
    // The refused save must not leave a task list behind, as one without a project name would not
    // be limited to this project.
    QVERIFY(!fProject.TaskList());

    // Saved by Report, the project is an existing one: its name stays.
    fProject.SetProjName(QStringLiteral("Borealis"));
    fProject.cmdReport()->click();
    QCOMPARE(Count("Projects"), 4);
    QCOMPARE(fProject.Mode(), 1L);
    QCOMPARE(fProject.Caption(), QStringLiteral("Edit Project"));
    QVERIFY(!fProject.txtName()->isEnabled());
    QVERIFY(fProject.cmdTasks(0)->isEnabled());
    QCOMPARE(oReports.Reports().size(), 1);
    // The report did run, only without rows, since a new project has no tasks. Any of the five
    // stored descriptions appearing here would mean that the filter by project was lost.
    QVERIFY(oReports.Reports().first().Rows.isEmpty());
}

void tst_Projects::editWithoutTask()
{
    AddProject(QStringLiteral("Borealis"), QStringLiteral("Office move"), QStringLiteral("Ellen Marsh"));
    frmProject& fProject = OpenProject(QStringLiteral("Borealis"));
    // A way out for the failing case: an editor opened modally would block trigger() for good, so
    // the timer rejects whatever dialog is active. It is started beforehand because the dialog's
    // own event loop would then run it. If nothing opens, it ends with the function.
    QTimer oSendAway;
    oSendAway.setSingleShot(true);
    connect(&oSendAway, &QTimer::timeout, [] {
        if (auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            pDialog->reject();
    });
    oSendAway.start(0);
    // The popup opens over the empty grid too: "Edit" then has no task to load.
    fProject.mnuTaskEdit(1)->trigger();
    // No editor was created, and the user gets no message either.
    QVERIFY(!fProject.TaskList()->Editor());
    QVERIFY(m_View.Boxes->Requests().isEmpty());
}

void tst_Projects::savedRowGone()
{
    frmProject& fProject = OpenProject(QStringLiteral("Apollo"));
    // Removes the row behind the window's back, and the requery lets the controller's record set
    // notice it. The window itself still shows the project.
    m_Db->Exec(QStringLiteral("DELETE FROM Projects WHERE ID = ?"), {qlonglong(m_lApollo)});
    m_Project->Provider()->Requery();
    fProject.SetDescription(QStringLiteral("Changed"));
    fProject.cmdAction()->click();
    QCOMPARE(m_View.Boxes->Requests().size(), 1);
    // What is left, by ID, is Zephyr and O'Hara Build with their own descriptions: "Changed" was
    // neither written to another row nor inserted as a new one.
    QCOMPARE(m_Db->Values(QStringLiteral("SELECT Description FROM Projects ORDER BY ID")),
             (QVariantList{QStringLiteral("Wind farm survey"), NullValue()}));
}

void tst_Projects::failedSaveKeepsWhatWasTyped_data()
{
    // The rows come from the shared helper; the case reads the columns newRow and fault from them.
    SaveFault::AddRows();
}

void tst_Projects::failedSaveKeepsWhatWasTyped()
{
    QFETCH(bool, newRow);
    QFETCH(int, fault);
    frmProject* pProject = nullptr;
    if (newRow) {
        m_List = NewController();
        m_List->Show();
        m_List->ListWindow()->cmdAction(0)->click();
        pProject = m_List->ProjectWindow();
        // Typed key by key, as a user would, instead of being set through the window's methods.
        QTest::keyClicks(pProject->txtName(), QStringLiteral("Borealis"));
    } else {
        pProject = &OpenProject(QStringLiteral("Apollo"));
    }
    frmProject& fProject = *pProject;
    // A new project has no ID yet and passes 0.
    SaveFault oFault(*m_Db, QStringLiteral("Projects"), QStringLiteral("Description"), newRow ? 0 : m_lApollo);
    // False means that this kind of fault cannot be produced on the database in use, and then the
    // row is skipped, not failed.
    if (!oFault.Cause(SaveFault::Kind(fault)))
        QSKIP("only SQLite has a database file to lose");
    const QString sTyped = QStringLiteral("Typed at this desk");
    fProject.txtDescription()->clear();
    QTest::keyClicks(fProject.txtDescription(), sTyped);
    // Asks the table anew at each call, so it gives 0 after the failed save and 1 after the one
    // that succeeds.
    const auto fnStored = [&] {
        return m_Db->Scalar(QStringLiteral("SELECT COUNT(*) FROM Projects WHERE Description = ?"), {sTyped}).toInt();
    };

    fProject.cmdAction()->click();
    // The heart of the case: after the failure the typed text is still in the box, exactly one
    // message was shown, and the window is in the same state as before the click.
    QCOMPARE(fProject.Description(), sTyped);
    QCOMPARE(m_View.Boxes->Requests().size(), 1);
    QCOMPARE(fProject.Mode(), newRow ? 0L : 1L);
    QCOMPARE(fProject.txtName()->isEnabled(), newRow);
    QCOMPARE(fnStored(), 0);

    m_View.Boxes->Clear();
    // Not every fault can be taken away again. If it stays, the second save must fail just as the
    // first did, once more with one message and the text kept.
    const bool bRemoved = oFault.Remove();
    fProject.cmdAction()->click();
    QCOMPARE(fProject.Description(), sTyped);
    if (!bRemoved) {
        QCOMPARE(m_View.Boxes->Requests().size(), 1);
        QCOMPARE(fnStored(), 0);
        return;
    }
    QCOMPARE(m_View.Boxes->Texts(), QStringList());
    QCOMPARE(fnStored(), 1);
    QCOMPARE(fProject.Mode(), 1L);
    QVERIFY(!fProject.txtName()->isEnabled());
    QVERIFY(fProject.cmdTasks(0)->isEnabled());
    // A new project makes 3 + 1 = 4 rows and a changed one leaves 3, so the failed attempt left no
    // extra row behind.
    QCOMPARE(Count("Projects"), newRow ? 4 : 3);
}

void tst_Projects::projectTasks()
{
    TestHub oHub;
    SetGApp(&oHub);
    frmProject& fProject = OpenProject(QStringLiteral("O'Hara Build"));
    QSignalSpy oUpdated(m_Project.get(), &clsProjects::ProjectUpdated);
    // "Add Task" presets the project.
    QString sProject;
    // Registered before the click, because the click returns only after the task window has
    // closed. The script notes the preset project, fills in a description and presses the button
    // that ends the window.
    WhenModalShows<frmTask>([&sProject](frmTask& fTask) {
        sProject = fTask.Project();
        fTask.SetDescription(QStringLiteral("Order the scaffolding"));
        fTask.cmdAction(1)->click();
    });
    fProject.cmdTasks(0)->click();
    QCOMPARE(sProject, QStringLiteral("O'Hara Build"));
    QVERIFY(GridColumnText(*fProject.grdTasks(), QStringLiteral("Description"))
                .contains(QStringLiteral("Order the scaffolding")));
    QCOMPARE(oUpdated.size(), 1);
    // A task change is announced with 2, where project rows use 3.
    QCOMPARE(oUpdated.first().first().toLongLong(), 2LL);

    // DEL and the popup act on the current task.
    QTableView* pView = fProject.grdTasks()->View();
    // Selects the first row through the Description column, so that the popup command and the key
    // below have a current task.
    pView->setCurrentIndex(pView->model()->index(0, 4));
    fProject.mnuTaskEdit(0)->trigger();
    // O'Hara Build started without a terminated task, so the 1 found here is the work of the popup
    // command just triggered.
    QCOMPARE(m_Db->Scalar(QStringLiteral("SELECT COUNT(*) FROM Tasks WHERE Project = ? AND Status = 'Terminated'"),
                          {QStringLiteral("O'Hara Build")})
                 .toInt(),
             1);
    // Counted after the new task was added, so only the deletion makes the difference.
    const int cBefore = Count("Tasks");
    QTest::keyClick(pView, Qt::Key_Delete);
    QCOMPARE(m_View.Boxes->Texts().last(), QStringLiteral("Confirm deletion of this task"));
    QCOMPARE(Count("Tasks"), cBefore - 1);
}

void tst_Projects::deferredTaskRefresh()
{
    frmProject& fProject = OpenProject(QStringLiteral("Apollo"));
    QStringList vCaptions;
    connect(&fProject, &QWidget::windowTitleChanged, &fProject, [&vCaptions](const QString& s) { vCaptions << s; });
    AddTask(QStringLiteral("Apollo"), QStringLiteral("Order the stands"), QStringLiteral("Active"));
    // Marks the tasks as out of date without loading them, in the same way as RefreshProjects()
    // does for the register.
    m_Project->Refresh();
    Q_EMIT fProject.Activate();
    QCOMPARE(vCaptions, (QStringList{"Edit Project (refreshing project tasks...)", "Edit Project"}));
    // The three tasks from init() and the one just added.
    QCOMPARE(GridColumnText(*fProject.grdTasks(), QStringLiteral("ID")).size(), 4);
    vCaptions.clear();
    Q_EMIT fProject.Activate();
    QVERIFY(vCaptions.isEmpty());
}

void tst_Projects::resizeRule()
{
    frmProject& fProject = OpenProject(QStringLiteral("Apollo"));
    fProject.resize(820, 620);
    // Lets the resize take effect before the frames are measured.
    QCoreApplication::processEvents();
    const int iDpiX = fProject.logicalDpiX();
    const int iDpiY = fProject.logicalDpiY();
    const QRect oSummary = fProject.fraProject()->geometry();
    const QRect oTasks = fProject.fraTasks()->geometry();
    const QRect oGrid = fProject.grdTasks()->geometry();
    // The distances are given in twips, 1440 to the inch. At 96 dpi 50 twips are about 3 pixels,
    // so 820 gives a frame about 817 wide, and 150 twips take another 10 off for the grid. One
    // pixel of tolerance absorbs the rounding.
    QVERIFY(qAbs(oSummary.width() - (820 - Twips::ToPixels(50, iDpiX))) <= 1);
    QCOMPARE(oTasks.width(), oSummary.width());
    // The height is measured by the window with its frame and title bar, the width inside.
    QVERIFY(qAbs(oTasks.height() - (fProject.OuterSize().height() - Twips::ToPixels(500, iDpiY) - oSummary.height()))
            <= 1);
    QVERIFY(qAbs(oGrid.width() - (oTasks.width() - Twips::ToPixels(150, iDpiX))) <= 1);
    // The grid reaches down to 100 twips above the lower edge of its frame, wherever its top lies.
    QVERIFY(qAbs(oGrid.height() - (oTasks.height() - Twips::ToPixels(100, iDpiY) - oGrid.top())) <= 1);
}

void tst_Projects::hubOpeners()
{
    // Makes the folder of the test database the program folder; it has to be set before the
    // application starts.
    qputenv("PLANWRIGHT_HOME", m_Db->Folder().toLocal8Bit());
    TestHub oHub;
    SetGApp(&oHub);
    // The script must be waiting when StartApplication() brings up the login, or the start would
    // not get past it.
    WhenLoginShows([](frmLogin& oLogin) { TryLogin(oLogin, QStringLiteral("Ellen Marsh"), QStringLiteral("demo")); });
    oHub.StartApplication();
    QVERIFY(oHub.Running());
    mdiManager& oMain = *oHub.mf_Parent;
    oMain.cmdAction(1)->click();
    QVERIFY(oHub.mo_Projects);
    QCOMPARE(oMain.MdiArea()->subWindowList().size(), 2);

    // A double-click on a project opens its window once, whatever the letter case.
    Q_EMIT oMain.LoadProject(QStringLiteral("Apollo"));
    // Two requests but one entry: the sub-window count goes from 2 to 3 and not to 4.
    Q_EMIT oMain.LoadProject(QStringLiteral("apollo"));
    QCOMPARE(oHub.m_ProjectWindows.Count(), 1);
    QCOMPARE(oMain.MdiArea()->subWindowList().size(), 3);
    const auto oApollo = oHub.m_ProjectWindows.Find(QStringLiteral("Apollo"));
    QVERIFY(oApollo && oApollo->ProjectWindow());

    // Saving a project row marks the register stale; deleting a project refills the main
    // window's list of projects.
    auto* pList = static_cast<clsProjects*>(oHub.mo_Projects.get());
    // Nothing was edited, yet saving Apollo is enough to mark the register's list for refreshing.
    oApollo->ProjectWindow()->cmdAction()->click();
    QVERIFY(pList->ListRefreshPending());
    QTableView* pView = pList->ListWindow()->grdProjects()->View();
    // Row 2 is Zephyr, which has no open window. Apollo's deletion would be refused at this point.
    pView->setCurrentIndex(pView->model()->index(2, 1));
    m_View.Boxes->Answer(QMessageBox::Yes);
    Q_EMIT pList->ListWindow()->Modify(EditRequest::Delete);
    QStringList vNames;
    for (int i = 0; i < oMain.lstProjects()->count(); ++i)
        vNames << oMain.lstProjects()->item(i)->text();
    // Read from the main window's own list, which nobody refreshed by hand: the deletion in the
    // register brought it up to date.
    QCOMPARE(vNames, (QStringList{"Apollo", "O'Hara Build"}));

    // Closing a project window drops its controller.
    oApollo->ProjectWindow()->Frame()->close();
    QCOMPARE(oHub.m_ProjectWindows.Count(), 0);
}

PLANWRIGHT_DB_TEST_MAIN(tst_Projects)
#include "tst_projects.moc"
