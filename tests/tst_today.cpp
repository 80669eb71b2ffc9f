// The daily agenda over a real database with a fixed "today" (Monday 15 January 2001): the
// start state, the appointment and task filters, the day change, appointment and task
// requests, the save-twice rule, the reports, the deferred refresh and TaskUpdated. The
// program runs under a day-first locale (en_GB), where filter dates must still be
// month/day/year.
#include "app/common/clsProgConfig.h"
#include "app/common/Twips.h"
#include "app/mdiManager.h"
#include "data/DataGrid.h"
#include "data/DemoData.h"
#include "data/NullValue.h"
#include "data/RecordSet.h"
#include "data/clsDataProvider.h"
#include "data/clsDataService.h"
#include "data/clsPickList.h"
#include "data/DisplayFormat.h"
#include "tasks/frmTask.h"
#include "tests/support/MsgBoxRecorder.h"
#include "tests/support/PinnedClock.h"
#include "tests/support/SaveFault.h"
#include "tests/support/TestDatabase.h"
#include "app/common/PopupMenu.h"
#include "reports/clsReports.h"
#include "today/clsToday.h"
#include "today/frmAppointment.h"
#include "today/frmToday.h"

#include <QAbstractItemModel>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include <clocale>
#include <functional>

namespace {

// The fixed day is a Monday, and the expected captions and dates in the tests are worked out from
// it: Tuesday is 16 January, Saturday is 20 January and one week on is 22 January. Changing it
// breaks those literals.
const QDate kToday(2001, 1, 15);
// The apostrophe in the manager's name is deliberate. It makes every filter that compares Assigned
// with this name depend on correct quoting.
const QString kManager = QStringLiteral("Kate O'Hara");
// The same name as a filter literal: wrapped in single quotes, with the inner apostrophe doubled.
// The expected task filters are built by appending this text to "Assigned = " or "Assigned <> ".
const QString kQuoted = QStringLiteral("'Kate O''Hara'");

// One intercepted report request. The first six fields are copied from the ReportRequest, so that
// a test can compare them after the report call has returned.
struct ReportCall
{
    long tRptType = 0;
    long tRptMode = 0;
    QString sRptOutputName;
    long tRptSubType = 0;
    long tExpType = 0;
    QString sFolderName;
    // IDs of the records handed to the report, in the order of the record set. Comparing this list
    // checks both which rows are printed and how they are sorted.
    QList<long> vIDs;
};

// Takes its argument by value, so the caller's list keeps its order. Used where the row order is
// not part of what a test checks, for instance when undated tasks are among the rows.
QStringList Sorted(QStringList v)
{
    v.sort();
    return v;
}

}

// Each test function, and each of its data rows, runs between init() and cleanup(), so it gets its
// own database, home folder, controller and message recorder. Tests drive the window through real
// clicks, keys or its own signals, then compare the provider's filter, the grid's rows and the
// stored records.
class tst_Today : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls these three by name: initTestCase() once before the first test, init() before
    // and cleanup() after every test function and data row. The slots ending in _data fill the
    // table for the test of the same name.
    void initTestCase();
    void init();
    void cleanup();

    void dayFirstLocaleIsInForce();
    void startState();
    void windowLayout();
    void fixedBorder_data();
    void fixedBorder();
    void fitsMainWindowArea_data();
    void fitsMainWindowArea();
    void weekdayCaptions();
    void appointmentFilters_data();
    void appointmentFilters();
    void taskFilters_data();
    void taskFilters();
    void listsReadOnlyWhatTheyShow();
    void appointmentDaysKeepTheirCentury_data();
    void appointmentDaysKeepTheirCentury();
    void taskHorizonKeepsItsCentury_data();
    void taskHorizonKeepsItsCentury();
    void agendaPast2029_data();
    void agendaPast2029();
    void todayOptionMovesCalendarBack();
    void dayChange();
    void sameDayTickChangesNothing();
    void calendarDoubleClickOpensNewAppointment();
    void editOnEmptyListBecomesAdd();
    void editAppointmentRoundTrip();
    void secondSaveFindsAnotherDesksChange();
    void addAppointmentWithoutTime();
    void timeThatIsNoTimeIsReported();
    void saveTwiceAddsOneThenUpdatesIt();
    void closeAloneSavesNothing();
    void failedSaveAndCloseKeepsTheEditor_data();
    void failedSaveAndCloseKeepsTheEditor();
    void deleteAppointment_data();
    void deleteAppointment();
    void addTask_data();
    void addTask();
    void enterAddsManagersTask();
    void editTask();
    void deleteTaskArchivesFirst_data();
    void deleteTaskArchivesFirst();
    void terminateFromPopup_data();
    void terminateFromPopup();
    void requestsOnEmptyGridDoNothing();
    void cancelMenuOnlyCloses();
    void sortByClickedColumn();
    void agendaReports_data();
    void agendaReports();
    void appointmentReportSavesThenPrints();
    void taskReportNamedAfterItsTask();
    void taskExportWritesTheFile();
    void deferredRefresh();
    void appointmentsRefresh_data();
    void appointmentsRefresh();
    void closeAndReopenRebuilds();

private:
    void WriteIni(const QString& sManager) const;
    // Inserts one appointment with SQL, past the controller, and returns its ID. Called after the
    // window is open, it therefore acts as a change made at another desk.
    long AddAppointment(const QDate& dDate, const QVariant& vTime, const QString& sText, int iCategory);
    // Like AddAppointment(), but for a task. vComplete is the due date, or NullValue() for a task
    // without one.
    long AddTask(const QString& sAssigned, const QVariant& vComplete, const QString& sDescription,
                 const QString& sStatus = QStringLiteral("Active"), const QString& sPriority = QStringLiteral("Normal"));
    void FillFixture();
    void InitToday(TestDatabase& oDb);
    // Shows the agenda and returns its window. The reference is good only until that window is
    // closed or m_Today is reset.
    frmToday& Open();
    // Reads the texts of one grid column from the view's model, top to bottom. Hidden columns keep
    // their index, so the numbers below count them too.
    QStringList Column(DataGrid* grd, int iColumn) const;
    // Column 3 is the appointment text, after ID, date and time.
    QStringList Appointments() const { return Column(m_Today->Window()->grdAppointments(), 3); }
    // The manager's grid has its description in column 4, because Priority stands before it. In
    // the assigned grid it is column 3.
    QStringList MngTasks() const { return Column(m_Today->Window()->grdMngTasks(), 4); }
    QStringList AsgTasks() const { return Column(m_Today->Window()->grdAsgTasks(), 3); }
    // The filter text as the controller wrote it. Tests check it as well as the rows, because a
    // wrongly written date could still select the right rows by luck.
    QString AptFilter() const { return m_Today->ApptDP()->PrimaryRecordSet()->Filter(); }
    // Clicks an option button on its indicator, where a click always lands.
    static void Choose(QAbstractButton* opt)
    {
        QTest::mouseClick(opt, Qt::LeftButton, {}, QPoint(6, opt->height() / 2));
    }
    // Makes the row whose iColumn reads sText the current one by clicking it. Edit and delete
    // requests act on the current row, so this comes before them.
    void SelectRow(DataGrid* grd, const QString& sText, int iColumn);
    // Runs fnWork once the next modal window is up; closes it afterwards if fnWork did not.
    void OnModal(std::function<void()> fnWork);
    // Counts the whole table, whatever the agenda's filter shows. The fixture stores 10
    // appointments, so 11 means one was added and 9 that one was deleted.
    int AppointmentCount() const { return m_Db->Scalar(QStringLiteral("SELECT COUNT(*) FROM Appointments")).toInt(); }
    QVariant AptField(long lID, const QString& sField) const
    {
        // A column name cannot be bound as a parameter, so it is put into the text with arg(); the
        // ID is bound. The value comes straight from the database, not from the agenda's record
        // set.
        return m_Db->Scalar(QStringLiteral("SELECT %1 FROM Appointments WHERE ID = ?").arg(sField), {qlonglong(lID)});
    }
    QVariant TaskField(long lID, const QString& sField) const
    {
        return m_Db->Scalar(QStringLiteral("SELECT %1 FROM Tasks WHERE ID = ?").arg(sField), {qlonglong(lID)});
    }

    // PLANWRIGHT_HOME as it was when the program started. init() points the variable at a
    // temporary folder, cleanup() puts this value back, and the program's own plugins and
    // Templates are found through it.
    QByteArray m_OriginalHome;
    std::unique_ptr<QTemporaryDir> m_Home;
    std::unique_ptr<TestDatabase> m_Db;
    // The controller shares the service, configuration and pick lists with the fixture. cleanup()
    // releases m_Today first, so that it is gone before the things it works with.
    std::shared_ptr<clsDataService> m_Service;
    std::shared_ptr<clsProgConfig> m_Config;
    std::shared_ptr<clsPickList> m_Pick;
    std::unique_ptr<MsgBoxRecorder> m_Boxes;
    std::unique_ptr<clsToday> m_Today;
    // Filled by the interceptor set in InitToday(), one entry for each report asked for; cleared
    // after each test.
    QList<ReportCall> m_Reports;
    // What the controller's clock returns. Assigning to it is how a test moves the day, before
    // Open() for another start day or after it for a day change.
    QDate m_dToday = kToday;
    // IDs by the text a row was inserted with. The key stays the old text when a test edits the
    // record, which is how the record is found again afterwards. Two rows with the same text would
    // leave only the later ID.
    QHash<QString, long> m_Apt;
    QHash<QString, long> m_Task;
};

void tst_Today::initTestCase()
{
    // Read once, before the first init() overwrites the variable.
    m_OriginalHome = qgetenv("PLANWRIGHT_HOME");
}

void tst_Today::init()
{
    // A test may have moved the day, so each one starts again from kToday.
    m_dToday = kToday;
    // A fresh home for each test keeps its settings and exported reports apart from the program
    // folder and from other tests. QTemporaryDir removes the folder when cleanup() resets it.
    m_Home = std::make_unique<QTemporaryDir>();
    const QDir oProgram(QString::fromLocal8Bit(m_OriginalHome));
    // The date control's library comes from the program folder.
    QVERIFY(QFile::link(oProgram.filePath(QStringLiteral("plugins")), m_Home->filePath(QStringLiteral("plugins"))));
    QDir(m_Home->path()).mkdir(QStringLiteral("Reports"));
    // The settings file and the variable must both be in place before InitToday() creates
    // clsProgConfig, so that the configuration finds this home and this manager.
    WriteIni(kManager);
    qputenv("PLANWRIGHT_HOME", QFile::encodeName(m_Home->path()));

    m_Db = std::make_unique<TestDatabase>();
    // The rows are stored before the controller exists, so the first Open() already reads them.
    FillFixture();
    InitToday(*m_Db);
}

void tst_Today::cleanup()
{
    // The interceptor holds a pointer to this object and writes to m_Reports. It is removed first,
    // so that nothing done while closing down adds a report.
    clsReports::SetInterceptor({});
    // The controller goes before the service and the database below, which it was given in
    // InitToday().
    m_Today.reset();
    // A failed check leaves a test early and may leave windows open. They are closed here so that
    // they cannot disturb the next test, for example by staying the active modal window.
    for (QWidget* pWindow : QApplication::topLevelWidgets())
        if (pWindow->isVisible())
            pWindow->close();
    // Windows that delete themselves later only post an event for it. Delivering those events now
    // destroys them while the service and database still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_Boxes.reset();
    m_Pick.reset();
    m_Service.reset();
    m_Db.reset();
    m_Reports.clear();
    m_Apt.clear();
    m_Task.clear();
    // Only after everything that might look up the home folder has gone is the variable restored
    // and the temporary folder removed.
    qputenv("PLANWRIGHT_HOME", m_OriginalHome);
    m_Home.reset();
}

void tst_Today::WriteIni(const QString& sManager) const
{
    // Templates come from the real program folder, since reports need them, while Reports points
    // into the temporary home, so an export leaves nothing behind.
    const QDir oProgram(QString::fromLocal8Bit(m_OriginalHome));
    QFile oIni(m_Home->filePath(QStringLiteral("Planwright.ini")));
    QVERIFY(oIni.open(QIODevice::WriteOnly));
    oIni.write(QStringLiteral("[Paths]\nTemplates=%1\nReports=%2\n[Security]\nManager=%3\n")
                   .arg(oProgram.filePath(QStringLiteral("Templates")), m_Home->filePath(QStringLiteral("Reports")),
                        sManager)
                   .toUtf8());
}

long tst_Today::AddAppointment(const QDate& dDate, const QVariant& vTime, const QString& sText, int iCategory)
{
    // The notes are stored as RTF built from the text plus " notes". The editor test expects
    // exactly that plain text back, for example "Dentist" gives "Dentist notes".
    m_Db->Exec(QStringLiteral("INSERT INTO Appointments (AptDate, AptTime, Appointment, Notes, Category) "
                              "VALUES (?, ?, ?, ?, ?)"),
               {dDate, vTime, sText, DemoData::Rtf(sText + QStringLiteral(" notes")), iCategory});
    // The row just inserted has the highest ID, because IDs grow with each insert and no one else
    // writes to this database in between.
    const long lID = long(m_Db->Scalar(QStringLiteral("SELECT MAX(ID) FROM Appointments")).toLongLong());
    m_Apt.insert(sText, lID);
    return lID;
}

long tst_Today::AddTask(const QString& sAssigned, const QVariant& vComplete, const QString& sDescription,
                        const QString& sStatus, const QString& sPriority)
{
    // Only the columns the tests vary are parameters. Project, scope, source and the start and
    // creation dates are the same for each fixture task, so a test that changes the project can
    // tell its new value from the stored one.
    m_Db->Exec(QStringLiteral("INSERT INTO Tasks (Project, Assigned, Description, Scope, Start, Complete, Status, "
                              "Priority, Source, Created) VALUES ('Apollo', ?, ?, 'Alpha Test DB', ?, ?, ?, ?, "
                              "'Meeting', ?)"),
               {sAssigned, sDescription, QDate(2001, 1, 2), vComplete, sStatus, sPriority, QDate(2001, 1, 2)});
    const long lID = long(m_Db->Scalar(QStringLiteral("SELECT MAX(ID) FROM Tasks")).toLongLong());
    m_Task.insert(sDescription, lID);
    return lID;
}

void tst_Today::FillFixture()
{
    // The manager has authority 0. The first name of the alphabet has authority 2, and of the two
    // with authority 1 the later one in the alphabet is inserted first. A default assignee taken
    // by insertion order or without looking at the authority would therefore show up in addTask().
    m_Db->Exec(QStringLiteral("INSERT INTO Resources (Resource, Authority) VALUES ('Kate O''Hara', 0), "
                              "('Abby Grant', 2), ('Grace Okafor', 2), ('Bo Chan', 1), ('Ana Lima', 1)"));
    m_Db->Exec(QStringLiteral("INSERT INTO Priority (ID, Priority) VALUES (1, 'High'), (2, 'Normal'), (3, 'Low')"));
    m_Db->Exec(QStringLiteral("INSERT INTO Source (ID, Source) VALUES (1, 'Email'), (2, 'Meeting')"));
    // The category IDs match the index of the option buttons: option 3 filters on Category = 3,
    // and option 0 means no category filter.
    m_Db->Exec(QStringLiteral("INSERT INTO Category (ID, CatName, CatType) VALUES (1, 'Conf Calls', 1), "
                              "(2, 'Meetings', 2), (3, 'Personal', 3), (4, 'Holidays', 4), (5, 'Misc', 5)"));
    // A new task is expected to start with the first project; the second exists so that a test can
    // switch to another.
    m_Db->Exec(QStringLiteral("INSERT INTO Projects (Name) VALUES ('Apollo')"));
    m_Db->Exec(QStringLiteral("INSERT INTO Projects (Name) VALUES ('Zephyr')"));

    // Stands for a missing time or due date. Appointments with no time and tasks with no date are
    // ordinary cases here.
    const QVariant vNull = NullValue();
    // The dates sit on both sides of each filter's limit. 1 January is just outside "All Days" and
    // 2 January just inside it; 22 January is the last day of "Week" and 23 January the first
    // beyond it. Three fall on the fixed day, each with a different category.
    AddAppointment(QDate(2000, 12, 31), QTime(10, 0), QStringLiteral("Year-end review"), 2);
    AddAppointment(QDate(2001, 1, 1), vNull, QStringLiteral("New Year holiday"), 4);
    AddAppointment(QDate(2001, 1, 2), vNull, QStringLiteral("Pick up the badges"), 5);
    AddAppointment(QDate(2001, 1, 10), QTime(9, 0), QStringLiteral("Call with Boston"), 1);
    AddAppointment(kToday, QTime(9, 0), QStringLiteral("Team stand-up"), 2);
    AddAppointment(kToday, QTime(11, 30), QStringLiteral("Call with Brightside"), 1);
    AddAppointment(kToday, QTime(14, 0), QStringLiteral("Dentist"), 3);
    AddAppointment(QDate(2001, 1, 22), QTime(15, 0), QStringLiteral("Board meeting"), 2);
    AddAppointment(QDate(2001, 1, 23), QTime(8, 30), QStringLiteral("Breakfast at the bank"), 5);
    AddAppointment(QDate(2001, 2, 1), QTime(12, 0), QStringLiteral("Car service"), 3);

    // Due dates are spread around 15 January so that each step of the time filter changes the
    // list: 10, 15 and 17 January and undated for the manager, 12, 16, 20 and 21 January and
    // undated for the others.
    AddTask(kManager, QDate(2001, 1, 10), QStringLiteral("Sign the lease"), QStringLiteral("Active"), QStringLiteral("High"));
    AddTask(kManager, kToday, QStringLiteral("Approve the budget"));
    AddTask(kManager, QDate(2001, 1, 17), QStringLiteral("Book the auditors"), QStringLiteral("Pending"), QStringLiteral("Low"));
    AddTask(kManager, vNull, QStringLiteral("Clear out the archive room"));
    // Due on 14 January, so by date alone it would show under "<= Today". It is missing from each
    // expected list, which is what proves that terminated tasks are left out.
    AddTask(kManager, QDate(2001, 1, 14), QStringLiteral("Old terminated task"), QStringLiteral("Terminated"));
    AddTask(QStringLiteral("Bo Chan"), QDate(2001, 1, 12), QStringLiteral("Fix the printer"));
    AddTask(QStringLiteral("Ana Lima"), QDate(2001, 1, 16), QStringLiteral("Order the badges"));
    AddTask(QStringLiteral("Bo Chan"), QDate(2001, 1, 20), QStringLiteral("Update the website"));
    AddTask(QStringLiteral("Ana Lima"), QDate(2001, 1, 21), QStringLiteral("Plan the party"));
    AddTask(QStringLiteral("Grace Okafor"), vNull, QStringLiteral("Read the new contract"));
}

void tst_Today::InitToday(TestDatabase& oDb)
{
    // Builds what the controller needs in the order of dependence: the connection, then the pick
    // lists read through it, the configuration, the message recorder and last the controller
    // itself.
    m_Service = std::make_shared<clsDataService>();
    QString sMsg;
    QVERIFY2(m_Service->Init(oDb.DsnPath(), sMsg), qPrintable(sMsg));
    m_Pick = std::make_shared<clsPickList>();
    m_Pick->Init(*m_Service);
    m_Config = std::make_shared<clsProgConfig>();
    // Created before the controller, so that message boxes are recorded, and answered for the
    // test, from the first call on. No test has to click a real one away.
    m_Boxes = std::make_unique<MsgBoxRecorder>();
    m_Today = std::make_unique<clsToday>();
    m_Today->Init(m_Service, m_Config, m_Pick);
    // The lambda reads m_dToday at each call rather than copying it, so a later assignment is seen
    // at once. The clock is set before Show(), because the start state is built from it.
    m_Today->SetClock([this] { return m_dToday; });
    // Catches each report before it is produced and notes the request and the IDs of all its
    // records. taskExportWritesTheFile() removes it again to let a real report through.
    clsReports::SetInterceptor([this](const ReportRequest& oRequest, const RecordSet& oRS) {
        ReportCall oCall{oRequest.tRptType,    oRequest.tRptMode, oRequest.sRptOutputName,
                         oRequest.tRptSubType, oRequest.tExpType, oRequest.sFolderName, {}};
        // The ID column is looked up by name, since reports on tasks and on appointments come with
        // different record sets.
        const int iID = oRS.FieldIndex(QStringLiteral("ID"));
        for (int i = 0; i < oRS.RecordCount(); ++i)
            oCall.vIDs << long(oRS.ValueAt(i, iID).toLongLong());
        m_Reports << oCall;
    });
}

frmToday& tst_Today::Open()
{
    m_Today->Show();
    return *m_Today->Window();
}

QStringList tst_Today::Column(DataGrid* grd, int iColumn) const
{
    // Goes through the model, so it sees the rows of the grid that are scrolled out of view and
    // gives the displayed text, not the stored value.
    const QAbstractItemModel* pModel = grd->View()->model();
    QStringList v;
    for (int i = 0; i < pModel->rowCount(); ++i)
        v << pModel->data(pModel->index(i, iColumn)).toString();
    return v;
}

void tst_Today::SelectRow(DataGrid* grd, const QString& sText, int iColumn)
{
    // indexOf() gives the first match, or -1 when the row is not in the list. The check then names
    // the text that was looked for.
    const int iRow = int(Column(grd, iColumn).indexOf(sText));
    QVERIFY2(iRow >= 0, qPrintable(sText));
    QTableView* pView = grd->View();
    // A real click in the middle of the cell makes the view move its current row, and with it the
    // provider's position, as it would for a user. The cell has to be visible for its rectangle to
    // lie in the viewport.
    const QRect oCell = pView->visualRect(pView->model()->index(iRow, iColumn));
    QTest::mouseClick(pView->viewport(), Qt::LeftButton, {}, oCell.center());
    // Lets anything posted by the click run before the caller sends an edit or delete request.
    QCoreApplication::processEvents();
}

void tst_Today::OnModal(std::function<void()> fnWork)
{
    // Must be called before the action that opens the window, because that action blocks in the
    // window's own event loop. The timer fires inside that loop, so fnWork runs while the caller
    // is still waiting.
    QTimer::singleShot(0, this, [this, fnWork] {
        QWidget* pModal = QApplication::activeModalWidget();
        if (!pModal || !pModal->isVisible()) {
            // The event loop can turn before the window is up, so the work is queued again until a
            // visible modal window exists. If none ever opens, the work is not done and the test's
            // expected values stay unset.
            OnModal(fnWork);
            return;
        }
        fnWork();
        // fnWork may have closed and even destroyed the window. The active modal window is
        // therefore compared with the old pointer first, and isVisible() is called only when the
        // two are the same. Rejecting what is left ends the blocked call, so the test cannot hang
        // there.
        if (QPointer<QWidget> pStill = QApplication::activeModalWidget(); pStill == pModal && pModal->isVisible())
            if (auto* pDialog = qobject_cast<QDialog*>(pModal))
                pDialog->reject();
    });
}

// ---- locale, start state and layout -----------------------------------------------------

void tst_Today::dayFirstLocaleIsInForce()
{
    // Without it the month/day/year tests below would prove nothing.
    const QString sShort = QLocale::system().dateFormat(QLocale::ShortFormat);
    QVERIFY2(sShort.startsWith(QLatin1String("dd")), qPrintable(sShort));
    // 1 February in day-first order begins "01/02", which a month-first reader takes for 2
    // January. Only five characters are compared, so it does not matter whether the year has two
    // digits or four.
    QCOMPARE(QLocale::system().toString(QDate(2001, 2, 1), QLocale::ShortFormat).left(5), QStringLiteral("01/02"));
}

void tst_Today::startState()
{
    frmToday& fToday = Open();
    QVERIFY(fToday.isVisible());
    // The caption uses the system locale's long date, unlike the filters, whose dates are
    // month/day/year in any locale.
    QCOMPARE(fToday.windowTitle(),
             QStringLiteral("Today is ") + QLocale::system().toString(kToday, QLocale::LongFormat));
    // A start with today, all categories and both task lists at "<= Today". Today's date is
    // written with leading zeros here, while dates computed from a selection or a number of days
    // come without them, such as #1/22/2001#.
    QCOMPARE(AptFilter(), QStringLiteral("AptDate = #01/15/2001#"));
    QCOMPARE(m_Today->ApptDP()->PrimaryRecordSet()->Sort(), QStringLiteral("AptDate"));
    QCOMPARE(Appointments(), (QStringList{"Team stand-up", "Call with Brightside", "Dentist"}));
    QCOMPARE(m_Today->MngTasks()->PrimaryRecordSet()->Filter(),
             QStringLiteral("Complete <= #01/15/2001# And Assigned = ") + kQuoted);
    // Ordered by due date, 10 January before 15 January. The terminated task of 14 January is
    // missing although the filter above says nothing of Status, so it is left out by something
    // other than this filter. The undated task fails the date comparison.
    QCOMPARE(MngTasks(), (QStringList{"Sign the lease", "Approve the budget"}));
    QCOMPARE(m_Today->AsgTasks()->PrimaryRecordSet()->Filter(),
             QStringLiteral("Complete <= #01/15/2001# And Assigned <> ") + kQuoted);
    QCOMPARE(AsgTasks(), QStringList{"Fix the printer"});
    // Grids show a two-digit year, so a displayed date must not be turned back into a filter date.
    QCOMPARE(Column(fToday.grdAppointments(), 1).first(), QStringLiteral("Mon 15 Jan 01"));
    QCOMPARE(Column(fToday.grdMngTasks(), 2), (QStringList{"Wed 10 Jan 01", "Mon 15 Jan 01"}));
    QCOMPARE(fToday.calAppointments()->selectedDate(), kToday);
    QVERIFY(fToday.optAptFilter(0)->isChecked());
    QVERIFY(fToday.optCategory(0)->isChecked());
    QVERIFY(fToday.optMngFilter(0)->isChecked());
    // Options 0 to 6 belong to the manager's list and 7 to 13 to the assigned one, as two separate
    // groups. That is why 0 and 7 can both be checked.
    QVERIFY(fToday.optMngFilter(7)->isChecked());
    // Day zero of OLE dates. The value stands until a day on the calendar is double-clicked.
    QCOMPARE(fToday.AddAptDate(), QDate(1899, 12, 30));
    // Opening reads everything directly, so no refresh is left waiting for the next activation.
    QVERIFY(!m_Today->RefreshPending());
    QVERIFY(m_Boxes->Requests().isEmpty());
}

void tst_Today::windowLayout()
{
    frmToday& fToday = Open();
    QCOMPARE(fToday.fraToday()->title(), QStringLiteral("Appointments"));
    QCOMPARE(fToday.fraAptFilter()->title(), QStringLiteral("Time Filter"));
    QCOMPARE(fToday.fraCategory()->title(), QStringLiteral("Appointment Category"));
    QCOMPARE(fToday.fraTasks()->title(), QStringLiteral("Tasks"));
    QCOMPARE(fToday.fraTaskFilter(0)->title(), QStringLiteral("Manager's Task Time Filter"));
    QCOMPARE(fToday.fraTaskFilter(1)->title(), QStringLiteral("Assigned Task Time Filter"));
    const QStringList vAptFilters{"Today", "All Days", "Week", "Selected"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(fToday.optAptFilter(i)->text(), vAptFilters.at(i));
        // The parent matters beyond looks: option buttons with the same parent exclude each other,
        // so a button in the wrong frame would join another group.
        QCOMPARE(fToday.optAptFilter(i)->parentWidget(), fToday.fraAptFilter());
    }
    const QStringList vCategories{"All", "Conf Calls", "Meetings", "Personal", "Holidays", "Misc"};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(fToday.optCategory(i)->text(), vCategories.at(i));
    for (int i = 0; i < 14; ++i) {
        QCOMPARE(fToday.optMngFilter(i)->objectName(), QStringLiteral("optMngFilter(%1)").arg(i));
        // i / 7 gives frame 0 for buttons 0 to 6 and frame 1 for 7 to 13. Each frame keeps its own
        // choice.
        QCOMPARE(fToday.optMngFilter(i)->parentWidget(), fToday.fraTaskFilter(i / 7));
    }
    QCOMPARE(fToday.cmdReport(0)->text(), QStringLiteral("Priority Report"));
    QCOMPARE(fToday.cmdReport(1)->text(), QStringLiteral("Assigned Report"));
    QCOMPARE(fToday.cmdReport(2)->text(), QStringLiteral("Appt Report"));
    QCOMPARE(fToday.cmdAction(0)->text(), QStringLiteral("Add Mng Task"));
    QCOMPARE(fToday.cmdAction(1)->text(), QStringLiteral("Add Asg Task"));
    // The default button is the one Enter presses, which enterAddsManagersTask() relies on.
    QVERIFY(fToday.cmdAction(0)->isDefault());

    // Describes each column as "caption=field", with "/hidden" added when it is not shown, so one
    // comparison covers order, binding and visibility. The ID columns are hidden but must exist,
    // for instance "ID=ID/hidden".
    const auto fnColumns = [](DataGrid* grd) {
        QStringList v;
        for (int i = 0; i < grd->ColumnCount(); ++i)
            v << grd->ColumnCaption(i) + QLatin1Char('=') + grd->ColumnDataField(i)
                     + (grd->View()->isColumnHidden(i) ? QStringLiteral("/hidden") : QString());
        return v;
    };
    QCOMPARE(fnColumns(fToday.grdAppointments()),
             (QStringList{"ID=ID/hidden", "Date=AptDate", "Time=AptTime", "Appointment=Appointment"}));
    QCOMPARE(fnColumns(fToday.grdMngTasks()),
             (QStringList{"ID=ID/hidden", "Assigned=Assigned/hidden", "Complete=Complete", "Priority=Priority",
                          "Description=Description", "Project=Project", "Source=Source"}));
    QCOMPARE(fnColumns(fToday.grdAsgTasks()),
             (QStringList{"ID=ID/hidden", "Assigned=Assigned", "Complete=Complete", "Description=Description",
                          "Project=Project", "Source=Source", "Priority=Priority"}));
    QCOMPARE(fToday.grdMngTasks()->Caption(), QStringLiteral("Manager's Tasks sorted by Complete"));
    QCOMPARE(fToday.grdAsgTasks()->Caption(), QStringLiteral("Assigned Tasks sorted by Complete"));

    QStringList vTask;
    // A separator is written as "-". It takes up an index of its own, so "Cancel Menu" is item 4
    // in the task menu and item 3 in the appointment menu.
    for (int i = 0; i < frmToday::TaskMenuCount; ++i)
        vTask << (fToday.mnuTaskEdit(i)->isSeparator() ? QStringLiteral("-") : fToday.mnuTaskEdit(i)->text());
    QCOMPARE(vTask, (QStringList{"Terminate", "Edit", "Delete", "-", "Cancel Menu"}));
    QStringList vApt;
    for (int i = 0; i < frmToday::AptMenuCount; ++i)
        vApt << (fToday.mnuAptItem(i)->isSeparator() ? QStringLiteral("-") : fToday.mnuAptItem(i)->text());
    QCOMPARE(vApt, (QStringList{"Edit", "Delete", "-", "Cancel Menu"}));
    QCOMPARE(fToday.mnuTaskEdit(0)->objectName(), QStringLiteral("mnuTaskEdit(0)"));
    QCOMPARE(fToday.mnuAptItem(3)->objectName(), QStringLiteral("mnuAptItem(3)"));
    QCOMPARE(fToday.mnuPop()->title(), QStringLiteral("Task"));
    QCOMPARE(fToday.mnuApt()->title(), QStringLiteral("Appointment"));

    // The timer ticks once a minute to notice that the day has changed. Tests call its handler
    // directly instead of waiting.
    QCOMPARE(fToday.timApt()->interval(), 60000);
    QVERIFY(fToday.timApt()->isActive());
    QVERIFY(!(fToday.windowFlags() & Qt::WindowMaximizeButtonHint));
    // Each named control needs a name for screen readers. Controls without an object name, Qt's
    // own inner parts, which begin with "qt_", and the caption labels are passed over.
    for (QWidget* pControl : fToday.findChildren<QWidget*>()) {
        const QString sName = pControl->objectName();
        if (!sName.isEmpty() && !sName.startsWith(QLatin1String("qt_")) && sName != QLatin1String("lblCaption"))
            QVERIFY2(!pControl->accessibleName().isEmpty(), qPrintable(sName));
    }
}

void tst_Today::fixedBorder_data()
{
    QTest::addColumn<bool>("mainWindow");
    QTest::newRow("own window") << false;
    QTest::newRow("in the main window") << true;
}

void tst_Today::fixedBorder()
{
    QFETCH(bool, mainWindow);
    std::unique_ptr<mdiManager> pMain;
    if (mainWindow) {
        // The main window has to exist before Open(), so that the agenda opens inside it rather
        // than as a window of its own.
        pMain = std::make_unique<mdiManager>();
        pMain->show();
    }
    frmToday& fToday = Open();
    // Inside the main window the size belongs to the surrounding frame, not to the form, so that
    // is the widget to measure. The cast gives both branches the same pointer type.
    QWidget* pFrame = mainWindow ? static_cast<QWidget*>(fToday.Frame()) : &fToday;
    QVERIFY(pFrame);
    // The user cannot resize it, and it is large enough for every control.
    QCOMPARE(pFrame->minimumSize(), pFrame->maximumSize());
    QVERIFY(pFrame->width() >= pFrame->minimumSizeHint().width());
    QVERIFY(pFrame->height() >= pFrame->minimumSizeHint().height());
    if (pMain) {
        QVERIFY(QTest::qWaitForWindowExposed(pMain.get()));
    }
    // The controller and its window go before pMain, which is destroyed when this function returns
    // and would otherwise take the frame with it. The later reset in cleanup() then finds nothing
    // to do.
    m_Today.reset();
}

void tst_Today::fitsMainWindowArea_data()
{
    // The number of pixels added to each side panel, so the area between them loses twice that:
    // 100 pixels for the 50 row and 400 for the 200 row. Only the last is expected to need scroll
    // bars.
    QTest::addColumn<int>("iWiderPanels");
    QTest::addColumn<bool>("bScrolls");
    QTest::newRow("main window at its start-up size") << 0 << false;
    QTest::newRow("side panels widened after it opened") << 50 << false;
    QTest::newRow("an area smaller than the controls") << 200 << true;
}

void tst_Today::fitsMainWindowArea()
{
    QFETCH(int, iWiderPanels);
    QFETCH(bool, bScrolls);
    mdiManager oMain;
    oMain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oMain));
    frmToday& fToday = Open();
    // The panels are widened after the agenda is open, so the test covers a window that must
    // adapt, not just one that was placed well. Panel widths are in twips: at 96 dots per inch a
    // pixel is 15 twips, so 50 pixels add 750.
    for (int iPanel : {mdiManager::LeftPanel, mdiManager::RightPanel})
        oMain.SetPanelWidth(iPanel, oMain.PanelWidth(iPanel) + Twips::FromPixels(iWiderPanels, oMain.logicalDpiX()));
    // The new panel widths change the layout through posted events, and handling those can post
    // more. The second pass deals with what the first one left.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    // The whole frame lies in the area: no part of it, nor a button, is cut off.
    const QWidget* pArea = oMain.MdiArea()->viewport();
    QVERIFY2(QRect(QPoint(0, 0), pArea->size()).contains(fToday.Frame()->geometry()),
             qPrintable(QStringLiteral("%1x%2 at %3,%4 in %5x%6")
                            .arg(fToday.Frame()->width()).arg(fToday.Frame()->height())
                            .arg(fToday.Frame()->x()).arg(fToday.Frame()->y())
                            .arg(pArea->width()).arg(pArea->height())));
    // Where the controls fit they have all they need; where not, they scroll.
    auto* pScroll = fToday.findChild<QScrollArea*>(QStringLiteral("scrContent"));
    QVERIFY(pScroll);
    // The content is measured apart from the scroll area around it. It keeps at least its minimum
    // size hint even when the visible part is smaller, so controls scroll instead of being
    // squeezed.
    const QWidget* pContent = pScroll->widget();
    QVERIFY(pContent->width() >= pContent->minimumSizeHint().width());
    QVERIFY(pContent->height() >= pContent->minimumSizeHint().height());
    // A scroll bar whose maximum is 0 has nowhere to go, so a positive maximum in either direction
    // means that the content does not fit.
    const bool bScrollBars = pScroll->horizontalScrollBar()->maximum() > 0 || pScroll->verticalScrollBar()->maximum() > 0;
    QCOMPARE(bScrollBars, bScrolls);
    // The buttons' rectangles are mapped into the content's coordinates before the check, because
    // their own positions are relative to whatever frame holds them.
    for (QPushButton* cmd : {fToday.cmdAction(1), fToday.cmdReport(1)}) {
        const QRect oButton(cmd->mapTo(pContent, QPoint(0, 0)), cmd->size());
        QVERIFY(pContent->rect().contains(oButton));
        QVERIFY(cmd->width() >= cmd->minimumSizeHint().width());
    }
}

void tst_Today::weekdayCaptions()
{
    frmToday& fToday = Open();
    // From Monday the five options mean one to five days ahead, Tuesday to Saturday. Option n and
    // option n + 7 carry the same caption for the two lists.
    const QStringList vDays{"<= Tue", "<= Wed", "<= Thu", "<= Fri", "<= Sat"};
    for (int n = 1; n <= 5; ++n) {
        QCOMPARE(fToday.optMngFilter(n)->text(), vDays.at(n - 1));
        QCOMPARE(fToday.optMngFilter(n + 7)->text(), vDays.at(n - 1));
        QCOMPARE(fToday.optMngFilter(n)->accessibleName(), vDays.at(n - 1));
    }
    for (int i : {0, 7})
        QCOMPARE(fToday.optMngFilter(i)->text(), QStringLiteral("<= Today"));
    for (int i : {6, 13})
        QCOMPARE(fToday.optMngFilter(i)->text(), QStringLiteral("All"));
}

// ---- filters ----------------------------------------------------------------------------

void tst_Today::appointmentFilters_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QDate>("selected");
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("rows");
    // An invalid date for the rows that do not use the calendar; the test reads it only when mode
    // is 3.
    const QDate dNone;
    QTest::newRow("today, all") << 0 << dNone << 0 << "AptDate = #01/15/2001#"
                                << QStringList{"Team stand-up", "Call with Brightside", "Dentist"};
    QTest::newRow("today, personal") << 0 << dNone << 3 << "AptDate = #01/15/2001# And Category = 3"
                                     << QStringList{"Dentist"};
    QTest::newRow("today, conf calls") << 0 << dNone << 1 << "AptDate = #01/15/2001# And Category = 1"
                                       << QStringList{"Call with Brightside"};
    QTest::newRow("today, holidays") << 0 << dNone << 4 << "AptDate = #01/15/2001# And Category = 4" << QStringList{};
    // The limit is exclusive, so the holiday on 1 January and the appointment of 31 December are
    // left out and 8 of the 10 remain.
    QTest::newRow("all days, all") << 1 << dNone << 0 << "AptDate > #01/01/2001#"
                                   << QStringList{"Pick up the badges", "Call with Boston", "Team stand-up",
                                                  "Call with Brightside", "Dentist", "Board meeting",
                                                  "Breakfast at the bank", "Car service"};
    QTest::newRow("all days, meetings") << 1 << dNone << 2 << "AptDate > #01/01/2001# And Category = 2"
                                        << QStringList{"Team stand-up", "Board meeting"};
    // "Week" is today plus seven days, 15 + 7 = 22 January. There is no lower limit, so past
    // appointments are listed as well and only those of 23 January and 1 February are missing.
    QTest::newRow("week, all") << 2 << dNone << 0 << "AptDate <= #1/22/2001#"
                               << QStringList{"Year-end review", "New Year holiday", "Pick up the badges",
                                              "Call with Boston", "Team stand-up", "Call with Brightside", "Dentist",
                                              "Board meeting"};
    QTest::newRow("week, holidays") << 2 << dNone << 4 << "AptDate <= #1/22/2001# And Category = 4"
                                    << QStringList{"New Year holiday"};
    QTest::newRow("week, misc") << 2 << dNone << 5 << "AptDate <= #1/22/2001# And Category = 5"
                                << QStringList{"Pick up the badges"};
    // 1 February, not 2 January, whatever the locale's order.
    QTest::newRow("selected 1 Feb, all") << 3 << QDate(2001, 2, 1) << 0 << "AptDate = #2/1/2001#"
                                         << QStringList{"Car service"};
    // A day and month that are both below 13 can be read either way round. The untimed appointment
    // of 2 January is found only if the filter is read as month first.
    QTest::newRow("selected 2 Jan, misc") << 3 << QDate(2001, 1, 2) << 5 << "AptDate = #1/2/2001# And Category = 5"
                                          << QStringList{"Pick up the badges"};
    // There is an appointment on 23 January, but in another category, so both conditions must hold
    // for a row to show.
    QTest::newRow("selected 23 Jan, meetings") << 3 << QDate(2001, 1, 23) << 2
                                               << "AptDate = #1/23/2001# And Category = 2" << QStringList{};
}

void tst_Today::appointmentFilters()
{
    QFETCH(int, mode);
    QFETCH(QDate, selected);
    QFETCH(int, category);
    QFETCH(QString, filter);
    QFETCH(QStringList, rows);
    frmToday& fToday = Open();
    // Created after Open(), so it does not count what the window emits while it is being set up.
    QSignalSpy oFiltered(&fToday, &frmToday::AptFiltered);
    // The category is chosen first and the period second. The filter expected below holds both, so
    // choosing a period must keep the category.
    Choose(fToday.optCategory(category));
    if (mode == 3) {
        fToday.calAppointments()->setSelectedDate(selected);
        // Setting the date in code does not emit clicked(), so the signal of a user's click is
        // sent by hand. The window answers by switching to the "Selected" option itself.
        Q_EMIT fToday.calAppointments()->clicked(selected);
        QVERIFY(fToday.optAptFilter(3)->isChecked());
        QCOMPARE(fToday.SelectedDate(), selected);
    } else {
        Choose(fToday.optAptFilter(mode));
    }
    // The two choices can each emit the signal, and the last emission carries the final state:
    // first the period option, then the category.
    QCOMPARE(oFiltered.last().at(0).toLongLong(), qlonglong(mode));
    QCOMPARE(oFiltered.last().at(1).toLongLong(), qlonglong(category));
    QCOMPARE(AptFilter(), filter);
    QCOMPARE(Appointments(), rows);
    QVERIFY(m_Boxes->Requests().isEmpty());
}

void tst_Today::taskFilters_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("manager");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("rows");
    // Apart from the first part, the two lists' filters differ only in = and <>. The second means
    // everyone but the manager.
    const QString sMng = QStringLiteral(" And Assigned = ") + kQuoted;
    const QString sAsg = QStringLiteral(" And Assigned <> ") + kQuoted;
    // Expected rows are in alphabetical order, because the test sorts what the grid shows before
    // comparing.
    QTest::newRow("mng <= today") << 0 << true << "Complete <= #01/15/2001#" + sMng
                                  << QStringList{"Approve the budget", "Sign the lease"};
    // Option n adds n days: 15 + 1 = 16 January. No manager's task is due that day, so the filter
    // changes and the rows do not.
    QTest::newRow("mng <= Tue") << 1 << true << "Complete <= #1/16/2001#" + sMng
                                << QStringList{"Approve the budget", "Sign the lease"};
    QTest::newRow("mng <= Wed") << 2 << true << "Complete <= #1/17/2001#" + sMng
                                << QStringList{"Approve the budget", "Book the auditors", "Sign the lease"};
    QTest::newRow("mng <= Sat") << 5 << true << "Complete <= #1/20/2001#" + sMng
                                << QStringList{"Approve the budget", "Book the auditors", "Sign the lease"};
    // "All" drops the date condition altogether. A comparison with a missing date is not true, so
    // this is the only option under which the undated task can appear.
    QTest::newRow("mng all, undated too") << 6 << true << "Assigned = " + kQuoted
                                          << QStringList{"Approve the budget", "Book the auditors",
                                                         "Clear out the archive room", "Sign the lease"};
    QTest::newRow("asg <= today") << 7 << false << "Complete <= #01/15/2001#" + sAsg << QStringList{"Fix the printer"};
    QTest::newRow("asg <= Tue") << 8 << false << "Complete <= #1/16/2001#" + sAsg
                                << QStringList{"Fix the printer", "Order the badges"};
    // Option 12 is 12 - 7 = 5 days ahead, Saturday 20 January. The task due on the 20th is in and
    // the one due on the 21st is out.
    QTest::newRow("asg <= Sat") << 12 << false << "Complete <= #1/20/2001#" + sAsg
                                << QStringList{"Fix the printer", "Order the badges", "Update the website"};
    QTest::newRow("asg all, undated too") << 13 << false << "Assigned <> " + kQuoted
                                          << QStringList{"Fix the printer", "Order the badges", "Plan the party",
                                                         "Read the new contract", "Update the website"};
}

void tst_Today::taskFilters()
{
    QFETCH(int, option);
    QFETCH(bool, manager);
    QFETCH(QString, filter);
    QFETCH(QStringList, rows);
    frmToday& fToday = Open();
    QSignalSpy oFilter(&fToday, &frmToday::FilterTasks);
    Choose(fToday.optMngFilter(option));
    // One click gives exactly one request. Its arguments are the list, 0 for the manager's and 1
    // for the assigned, and the button's index from 0 to 13.
    QCOMPARE(oFilter.count(), 1);
    QCOMPARE(oFilter.first().at(0).toLongLong(), manager ? 0LL : 1LL);
    QCOMPARE(oFilter.first().at(1).toLongLong(), qlonglong(option));
    const auto pProvider = manager ? m_Today->MngTasks() : m_Today->AsgTasks();
    QCOMPARE(pProvider->PrimaryRecordSet()->Filter(), filter);
    // Undated tasks sort first on one engine and last on another: compare as sets.
    QCOMPARE(Sorted(manager ? MngTasks() : AsgTasks()), rows);
    // The other grid keeps its own filter.
    const QStringList vOther = manager ? QStringList{"Fix the printer"} : QStringList{"Approve the budget", "Sign the lease"};
    // Both lists come from the same table, so it is checked that the list not clicked still shows
    // its "<= Today" rows.
    QCOMPARE(Sorted(manager ? AsgTasks() : MngTasks()), vOther);
}

// Each list reads only the rows its filter shows; another filter reads them again, with what
// another desk added since.
void tst_Today::listsReadOnlyWhatTheyShow()
{
    frmToday& fToday = Open();
    // ReadsRowsFor() with an empty filter asks whether the record set holds the whole table. For
    // the task lists it must not: they hold only what their filter selects, and another filter has
    // to go back to the database.
    for (const auto& pProvider : {m_Today->MngTasks(), m_Today->AsgTasks()})
        QVERIFY(!pProvider->PrimaryRecordSet()->ReadsRowsFor(QString()));
    // The appointments are read whole (see secondSaveFindsAnotherDesksChange).
    QVERIFY(m_Today->ApptDP()->PrimaryRecordSet()->ReadsRowsFor(QString()));
    AddTask(kManager, QDate(2001, 1, 12), QStringLiteral("Added by another desk"));
    // The new task is due on 12 January and so fits the current filter, but it is not shown until
    // the list is read again.
    QCOMPARE(MngTasks(), (QStringList{"Sign the lease", "Approve the budget"}));
    Choose(fToday.optMngFilter(6));
    QCOMPARE(Sorted(MngTasks()), (QStringList{"Added by another desk", "Approve the budget", "Book the auditors",
                                              "Clear out the archive room", "Sign the lease"}));
    Choose(fToday.optMngFilter(0));
    // Back at "<= Today" the rows are read once more and sorted by due date, so the new task of 12
    // January lands between those of 10 and 15 January.
    QCOMPARE(MngTasks(), (QStringList{"Sign the lease", "Added by another desk", "Approve the budget"}));
    QCOMPARE(AsgTasks(), QStringList{"Fix the printer"});
}

void tst_Today::appointmentDaysKeepTheirCentury_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QDate>("selected");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("rows");
    // The filter must carry all four digits of the year. With "31" or "29" alone the reader would
    // have to pick a century, and the two reunions lie just outside the range it assumes.
    QTest::newRow("selected 15 Jan 2031") << kToday << 3 << QDate(2031, 1, 15) << "AptDate = #1/15/2031#"
                                          << QStringList{"Reunion 2031"};
    QTest::newRow("selected 15 Jan 1929") << kToday << 3 << QDate(1929, 1, 15) << "AptDate = #1/15/1929#"
                                          << QStringList{"Reunion 1929"};
    // 28 December 2029 plus seven days is 4 January 2030. With the limit read as 1930 only the
    // 1929 row would be left; with four digits all earlier rows appear and only the one of 2031 is
    // missing.
    QTest::newRow("week into 2030") << QDate(2029, 12, 28) << 2 << QDate() << "AptDate <= #1/4/2030#"
                                    << QStringList{"Reunion 1929",
                                                   "Year-end review",
                                                   "New Year holiday",
                                                   "Pick up the badges",
                                                   "Call with Boston",
                                                   "Team stand-up",
                                                   "Call with Brightside",
                                                   "Dentist",
                                                   "Board meeting",
                                                   "Breakfast at the bank",
                                                   "Car service",
                                                   "New Year 2030"};
}

void tst_Today::appointmentDaysKeepTheirCentury()
{
    QFETCH(QDate, today);
    QFETCH(int, mode);
    QFETCH(QDate, selected);
    QFETCH(QString, filter);
    QFETCH(QStringList, rows);
    // A two-digit year reads as 1930-2029: these days would turn into others.
    AddAppointment(QDate(1929, 1, 15), QTime(18, 0), QStringLiteral("Reunion 1929"), 3);
    AddAppointment(QDate(2030, 1, 1), NullValue(), QStringLiteral("New Year 2030"), 4);
    AddAppointment(QDate(2031, 1, 15), QTime(18, 0), QStringLiteral("Reunion 2031"), 3);
    // Set before Open(), because the window's start state, calendar and weekday captions are built
    // from the day at that moment.
    m_dToday = today;
    frmToday& fToday = Open();
    if (mode == 3) {
        fToday.calAppointments()->setSelectedDate(selected);
        Q_EMIT fToday.calAppointments()->clicked(selected);
    } else {
        Choose(fToday.optAptFilter(mode));
    }
    QCOMPARE(Appointments(), rows);
    QCOMPARE(AptFilter(), filter);
}

void tst_Today::taskHorizonKeepsItsCentury_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("task");
    // 28 December 2029 is a Friday, and the fifth option adds five days: 2 January 2030. Option 12
    // is the same step in the assigned list.
    QTest::newRow("manager's <= Wed 2 Jan 2030")
        << 5 << "Complete <= #1/2/2030# And Assigned = " + kQuoted << "Plan the 2030 budget";
    QTest::newRow("assigned <= Wed 2 Jan 2030")
        << 12 << "Complete <= #1/2/2030# And Assigned <> " + kQuoted << "Renew the 2030 licences";
}

void tst_Today::taskHorizonKeepsItsCentury()
{
    QFETCH(int, option);
    QFETCH(QString, filter);
    QFETCH(QString, task);
    // One task for each list, due after the turn of the year and within the limit. They disappear
    // if the year of the limit is misread.
    AddTask(kManager, QDate(2030, 1, 1), QStringLiteral("Plan the 2030 budget"));
    AddTask(QStringLiteral("Bo Chan"), QDate(2030, 1, 2), QStringLiteral("Renew the 2030 licences"));
    m_dToday = QDate(2029, 12, 28);
    frmToday& fToday = Open();
    Choose(fToday.optMngFilter(option));
    const bool bManager = option < 7;
    const QStringList vRows = bManager ? MngTasks() : AsgTasks();
    QVERIFY2(vRows.contains(task), qPrintable(vRows.join(QLatin1String(", "))));
    // The tasks of 2001 are overdue, so they show as well.
    QVERIFY(vRows.contains(bManager ? QStringLiteral("Sign the lease") : QStringLiteral("Fix the printer")));
    QCOMPARE((bManager ? m_Today->MngTasks() : m_Today->AsgTasks())->PrimaryRecordSet()->Filter(), filter);
}

void tst_Today::agendaPast2029_data()
{
    QTest::addColumn<QDate>("today");
    // For the last day of 2099 the neighbouring "tomorrow" rows fall in 2100, so the next century
    // is crossed as well.
    QTest::newRow("15 Jan 2030") << QDate(2030, 1, 15);
    QTest::newRow("31 Dec 2099") << QDate(2099, 12, 31);
}

// The agenda as it opens on a day whose year two digits would turn into 1930 or 1999.
void tst_Today::agendaPast2029()
{
    QFETCH(QDate, today);
    const PinnedClock oClock(QDateTime(today, QTime(8, 0)));
    // Takes away the fixture's clock, so the controller uses its own default, which oClock holds
    // at eight in the morning of the given day. This covers the normal way of finding the date,
    // which the other tests replace.
    m_Today->SetClock({});
    // Appointments on the day before and the day after show that the filter hits exactly one day.
    // One of the two on the day itself has no time and must still be found.
    AddAppointment(today.addDays(-1), QTime(9, 0), QStringLiteral("The day before"), 2);
    AddAppointment(today, QTime(9, 0), QStringLiteral("Morning call"), 1);
    AddAppointment(today, NullValue(), QStringLiteral("All-day review"), 2);
    AddAppointment(today.addDays(1), QTime(9, 0), QStringLiteral("The day after"), 2);
    AddTask(kManager, today, QStringLiteral("Manager's, due today"));
    // Forty days back from 15 January 2030 is 6 December 2029, so this overdue task lies on the
    // other side of the year the two digits would change.
    AddTask(kManager, today.addDays(-40), QStringLiteral("Manager's, overdue"));
    AddTask(kManager, today.addDays(1), QStringLiteral("Manager's, due tomorrow"));
    AddTask(QStringLiteral("Bo Chan"), today, QStringLiteral("Assigned, due today"));
    AddTask(QStringLiteral("Ana Lima"), today.addDays(-40), QStringLiteral("Assigned, overdue"));
    AddTask(QStringLiteral("Bo Chan"), today.addDays(1), QStringLiteral("Assigned, due tomorrow"));
    frmToday& fToday = Open();
    QCOMPARE(fToday.calAppointments()->selectedDate(), today);
    // Sorted before comparing, as the list is ordered by date alone and both rows have the same
    // date.
    QCOMPARE(Sorted(Appointments()), (QStringList{"All-day review", "Morning call"}));
    // The open tasks of 2001 are overdue too.
    QCOMPARE(Sorted(MngTasks()),
             (QStringList{"Approve the budget", "Book the auditors", "Manager's, due today", "Manager's, overdue",
                          "Sign the lease"}));
    QCOMPARE(Sorted(AsgTasks()), (QStringList{"Assigned, due today", "Assigned, overdue", "Fix the printer",
                                              "Order the badges", "Plan the party", "Update the website"}));
}

void tst_Today::todayOptionMovesCalendarBack()
{
    frmToday& fToday = Open();
    const QDate dOther(2001, 2, 1);
    fToday.calAppointments()->setSelectedDate(dOther);
    // Moves to another day first, so that there is something for the "Today" option to bring back.
    Q_EMIT fToday.calAppointments()->clicked(dOther);
    QCOMPARE(Appointments(), QStringList{"Car service"});
    Choose(fToday.optAptFilter(0));
    // Choosing "Today" moves the calendar too. Otherwise the marked day and the listed day would
    // differ.
    QCOMPARE(fToday.calAppointments()->selectedDate(), kToday);
    QCOMPARE(AptFilter(), QStringLiteral("AptDate = #01/15/2001#"));
}

// ---- the day change ---------------------------------------------------------------------

void tst_Today::dayChange()
{
    frmToday& fToday = Open();
    // Every group is moved away from its start value, so that the reset after the day change can
    // be seen in each of them.
    Choose(fToday.optAptFilter(2));
    Choose(fToday.optCategory(3));
    Choose(fToday.optMngFilter(4));
    Choose(fToday.optMngFilter(13));

    m_dToday = kToday.addDays(1);
    // Calls the timer's handler by its slot name. The real timer would need up to a minute to
    // tick.
    QVERIFY(QMetaObject::invokeMethod(&fToday, "timApt_Timer"));
    QVERIFY(fToday.optAptFilter(0)->isChecked());
    QVERIFY(fToday.optCategory(0)->isChecked());
    QVERIFY(fToday.optMngFilter(0)->isChecked());
    QVERIFY(fToday.optMngFilter(7)->isChecked());
    QCOMPARE(fToday.windowTitle(),
             QStringLiteral("Today is ") + QLocale::system().toString(m_dToday, QLocale::LongFormat));
    QCOMPARE(fToday.calAppointments()->selectedDate(), m_dToday);
    // Seen from Tuesday 16 January the first option is Wednesday, and option 12, five days ahead,
    // is Sunday.
    QCOMPARE(fToday.optMngFilter(1)->text(), QStringLiteral("<= Wed"));
    QCOMPARE(fToday.optMngFilter(12)->text(), QStringLiteral("<= Sun"));
    QCOMPARE(AptFilter(), QStringLiteral("AptDate = #01/16/2001#"));
    QCOMPARE(Appointments(), QStringList{});
    QCOMPARE(m_Today->MngTasks()->PrimaryRecordSet()->Filter(),
             QStringLiteral("Complete <= #01/16/2001# And Assigned = ") + kQuoted);
    // The task due on 16 January has now joined the one of the 12th, so the list was read with the
    // new limit and did not just get a new caption.
    QCOMPARE(Sorted(AsgTasks()), (QStringList{"Fix the printer", "Order the badges"}));
}

void tst_Today::sameDayTickChangesNothing()
{
    frmToday& fToday = Open();
    Choose(fToday.optAptFilter(1));
    Choose(fToday.optMngFilter(6));
    // The spies start after the two choices, so the sum checked at the end counts only what the
    // tick itself causes.
    QSignalSpy oFiltered(&fToday, &frmToday::AptFiltered);
    QSignalSpy oTasks(&fToday, &frmToday::FilterTasks);
    // The clock still gives the same day. A tick must then leave the user's choices alone, or the
    // agenda would jump back to its start state every minute.
    QVERIFY(QMetaObject::invokeMethod(&fToday, "timApt_Timer"));
    QVERIFY(fToday.optAptFilter(1)->isChecked());
    QVERIFY(fToday.optMngFilter(6)->isChecked());
    QCOMPARE(oFiltered.count() + oTasks.count(), 0);
}

// ---- appointment requests ---------------------------------------------------------------

void tst_Today::calendarDoubleClickOpensNewAppointment()
{
    frmToday& fToday = Open();
    const QDate dDate(2001, 1, 18);
    QString sCaption, sDate, sTime, sCategory;
    bool bReport = true;
    // The callback fills local variables and the checks come after the signal has returned. A
    // QVERIFY inside it leaves only the callback, not the test.
    OnModal([&] {
        frmAppointment* pAppt = m_Today->AppointmentEditor();
        QVERIFY(pAppt);
        sCaption = pAppt->windowTitle();
        sDate = pAppt->AptDate().toString();
        sTime = pAppt->txtTime()->text();
        sCategory = pAppt->cboCategory()->currentText();
        bReport = pAppt->cmdAction(2)->isEnabled();
        // Button 1 closes the editor without saving, so the count stays at 10.
        pAppt->cmdAction(1)->click();
    });
    fToday.calAppointments()->setSelectedDate(dDate);
    // A user's double-click is a click followed by an activation. The click sets the "Selected"
    // filter and the activation asks for the new appointment. The second call returns only once
    // the editor is closed.
    Q_EMIT fToday.calAppointments()->clicked(dDate);
    Q_EMIT fToday.calAppointments()->activated(dDate);
    // The double-clicked day is kept by the window, and the editor takes its date from there.
    QCOMPARE(fToday.AddAptDate(), dDate);
    QCOMPARE(sCaption, QStringLiteral("New Appointment"));
    // The editor writes its date as month/day/year with leading zeros, although the program runs
    // under a day-first locale.
    QCOMPARE(sDate, QStringLiteral("01/18/2001"));
    QCOMPARE(sTime, QString());
    QCOMPARE(sCategory, QStringLiteral("Conf Calls"));
    // A new appointment has no stored record yet, so its report button is disabled until the first
    // save.
    QVERIFY(!bReport);
    QVERIFY(!m_Today->AppointmentEditor());
    QCOMPARE(AppointmentCount(), 10);
    // The filter is applied again after the editor closes.
    QCOMPARE(AptFilter(), QStringLiteral("AptDate = #1/18/2001#"));
}

void tst_Today::editOnEmptyListBecomesAdd()
{
    frmToday& fToday = Open();
    // None of today's appointments is a holiday, so the list is empty and there is no current row
    // to edit.
    Choose(fToday.optCategory(4));
    QCOMPARE(Appointments(), QStringList{});
    QString sCaption, sDate;
    // The callback leaves the window open; OnModal() rejects it afterwards, so nothing is saved.
    OnModal([&] {
        sCaption = m_Today->AppointmentEditor()->windowTitle();
        sDate = m_Today->AppointmentEditor()->AptDate().toString();
    });
    Q_EMIT fToday.ModifyAppointment(EditRequest::Edit);
    QCOMPARE(sCaption, QStringLiteral("New Appointment"));
    // No date was double-clicked: the zero date.
    QCOMPARE(sDate, QStringLiteral("12/30/1899"));
}

void tst_Today::editAppointmentRoundTrip()
{
    frmToday& fToday = Open();
    SelectRow(fToday.grdAppointments(), QStringLiteral("Call with Brightside"), 3);
    const long lID = m_Apt.value(QStringLiteral("Call with Brightside"));
    QString sCaption, sDate, sTime, sCategory, sNotes;
    long lEditorID = 0;
    bool bReport = false;
    OnModal([&] {
        frmAppointment* pAppt = m_Today->AppointmentEditor();
        sCaption = pAppt->windowTitle();
        lEditorID = pAppt->ID();
        sDate = pAppt->AptDate().toString();
        sTime = pAppt->txtTime()->text();
        sCategory = pAppt->cboCategory()->currentText();
        sNotes = pAppt->txtNotes()->toPlainText();
        bReport = pAppt->cmdAction(2)->isEnabled();
        // "9:30" is typed without AM or PM and must be stored as half past nine in the morning.
        // The box itself showed the old time as "11:30 AM".
        pAppt->txtTime()->setText(QStringLiteral("9:30"));
        pAppt->txtAppointment()->setText(QStringLiteral("Call with Brightside Digital"));
        pAppt->SetCategory(2);
        QTextCursor oCursor(pAppt->txtNotes()->document());
        // The text is added at the end in bold, behind the notes that were loaded. Replacing the
        // whole text would not show whether the old notes and the new formatting are stored
        // together.
        oCursor.movePosition(QTextCursor::End);
        QTextCharFormat oBold;
        oBold.setFontWeight(QFont::Bold);
        oCursor.insertText(QStringLiteral(" Mock-ups"), oBold);
        // Button 0 saves and closes. The signal sent below returns after that, so the database can
        // be checked straight away.
        pAppt->cmdAction(0)->click();
    });
    Q_EMIT fToday.grdAppointments()->DblClick();
    QCOMPARE(sCaption, QStringLiteral("Edit Appointment"));
    QCOMPARE(lEditorID, lID);
    QCOMPARE(sDate, QStringLiteral("01/15/2001"));
    QCOMPARE(sTime, QStringLiteral("11:30 AM"));
    QCOMPARE(sCategory, QStringLiteral("Conf Calls"));
    QCOMPARE(sNotes, QStringLiteral("Call with Brightside notes"));
    QVERIFY(bReport);

    QCOMPARE(AptField(lID, QStringLiteral("AptTime")).toTime(), QTime(9, 30));
    QCOMPARE(AptField(lID, QStringLiteral("Appointment")).toString(), QStringLiteral("Call with Brightside Digital"));
    QCOMPARE(AptField(lID, QStringLiteral("Category")).toInt(), 2);
    // Still 10: the edit changed the existing record and did not add a copy.
    QCOMPARE(AppointmentCount(), 10);
    // The grid shows the new text in the old place without a further call, so the list follows a
    // save made in the editor.
    QCOMPARE(Appointments(), (QStringList{"Team stand-up", "Call with Brightside Digital", "Dentist"}));

    // The notes kept their formatting.
    SelectRow(fToday.grdAppointments(), QStringLiteral("Call with Brightside Digital"), 3);
    QString sAgain;
    int iWeight = 0;
    OnModal([&] {
        QTextEdit* txtNotes = m_Today->AppointmentEditor()->txtNotes();
        sAgain = txtNotes->toPlainText();
        QTextCursor oCursor(txtNotes->document());
        oCursor.movePosition(QTextCursor::End);
        // At the end of the document charFormat() describes the character before the cursor, which
        // is the last letter of the bold text. Plain weight here would mean that the notes were
        // stored without formatting.
        iWeight = oCursor.charFormat().fontWeight();
    });
    Q_EMIT fToday.ModifyAppointment(EditRequest::Edit);
    QCOMPARE(sAgain, QStringLiteral("Call with Brightside notes Mock-ups"));
    QCOMPARE(iWeight, int(QFont::Bold));
}

void tst_Today::secondSaveFindsAnotherDesksChange()
{
    // The first save moves the appointment out of today's list; another desk then changes it.
    frmToday& fToday = Open();
    SelectRow(fToday.grdAppointments(), QStringLiteral("Call with Brightside"), 3);
    const long lID = m_Apt.value(QStringLiteral("Call with Brightside"));
    OnModal([&] {
        frmAppointment* pAppt = m_Today->AppointmentEditor();
        // 15 January plus 20 days is 4 February, so after this save the record no longer fits the
        // "Today" filter. The second save must still find it, which works because the appointment
        // record set holds the whole table and not just the filtered rows.
        pAppt->SetAptDate(kToday.addDays(20));
        pAppt->cmdAction(0)->click();
        // Written directly to the database between the two saves. The editor's record set does not
        // know of it and still expects the text it stored itself.
        m_Db->Exec(QStringLiteral("UPDATE Appointments SET Appointment = 'Changed at another desk' WHERE ID = ?"),
                   {qlonglong(lID)});
        pAppt->txtAppointment()->setText(QStringLiteral("Changed here"));
        pAppt->cmdAction(0)->click();
    });
    Q_EMIT fToday.grdAppointments()->DblClick();
    // The other desk's text wins: the second save is refused with one message instead of
    // overwriting it.
    QCOMPARE(AptField(lID, QStringLiteral("Appointment")).toString(), QStringLiteral("Changed at another desk"));
    QCOMPARE(m_Boxes->Requests().size(), 1);
}

void tst_Today::addAppointmentWithoutTime()
{
    frmToday& fToday = Open();
    OnModal([&] {
        frmAppointment* pAppt = m_Today->AppointmentEditor();
        pAppt->SetAptDate(kToday);
        QTest::keyClicks(pAppt->txtAppointment(), QStringLiteral("Sign for the parcel"));
        // The index counts from 0, so 2 is the third category, and ID 3 is what must be stored.
        pAppt->cboCategory()->setCurrentIndex(2);
        pAppt->cmdAction(0)->click();
    });
    Q_EMIT fToday.ModifyAppointment(EditRequest::Add);
    QCOMPARE(AppointmentCount(), 11);
    const long lID = long(m_Db->Scalar(QStringLiteral("SELECT MAX(ID) FROM Appointments")).toLongLong());
    // An empty time box is stored as a missing value. Midnight would be a real time and would be
    // shown as one when the record is opened again.
    QVERIFY(IsNull(AptField(lID, QStringLiteral("AptTime"))));
    QCOMPARE(AptField(lID, QStringLiteral("Category")).toInt(), 3);
    QVERIFY(Appointments().contains(QStringLiteral("Sign for the parcel")));

    // Opened again, the time box is empty.
    SelectRow(fToday.grdAppointments(), QStringLiteral("Sign for the parcel"), 3);
    // Starts with a text that the box cannot hold by itself, so an editor that does not open fails
    // the check instead of passing with an empty string.
    QString sTime = QStringLiteral("?");
    OnModal([&] { sTime = m_Today->AppointmentEditor()->txtTime()->text(); });
    Q_EMIT fToday.ModifyAppointment(EditRequest::Edit);
    QCOMPARE(sTime, QString());
}

void tst_Today::timeThatIsNoTimeIsReported()
{
    frmToday& fToday = Open();
    long tMode = -1;
    OnModal([&] {
        frmAppointment* pAppt = m_Today->AppointmentEditor();
        pAppt->SetAptDate(kToday);
        pAppt->txtAppointment()->setText(QStringLiteral("Lunch"));
        pAppt->txtTime()->setText(QStringLiteral("lunchtime"));
        // Button 3 saves and leaves the editor open, so its state after the failed save can be
        // read.
        pAppt->cmdAction(3)->click();
        tMode = pAppt->Mode();
    });
    Q_EMIT fToday.ModifyAppointment(EditRequest::Add);
    QCOMPARE(m_Boxes->Requests().size(), 1);
    QVERIFY2(m_Boxes->Texts().first().contains(QStringLiteral("Multiple-step")), qPrintable(m_Boxes->Texts().first()));
    // The mode keeps the value for a new appointment. Had the failed save switched it to editing,
    // the next try would look for a record that was not stored.
    QCOMPARE(tMode, 0L);
    QCOMPARE(AppointmentCount(), 10);
    // The record begun by the failed save must be given up. Left in editing state, the provider
    // would carry a half-filled record into the next move or save.
    QVERIFY(!m_Today->ApptDP()->EditingRecord());
}

void tst_Today::saveTwiceAddsOneThenUpdatesIt()
{
    frmToday& fToday = Open();
    // The texts of all rows before the test, in ID order. Compared again at the end, they show
    // whether a save hit the wrong record.
    const QVariantList vBefore = m_Db->Values(QStringLiteral("SELECT Appointment FROM Appointments ORDER BY ID"));
    long lFirstID = 0;
    long lSecondID = 0;
    QString sCaption;
    bool bReport = false;
    OnModal([&] {
        frmAppointment* pAppt = m_Today->AppointmentEditor();
        pAppt->SetAptDate(kToday);
        pAppt->txtTime()->setText(QStringLiteral("12:30"));
        pAppt->txtAppointment()->setText(QStringLiteral("Lunch with Martin"));
        // The first save adds the record. From here on the editor must hold its new ID, change its
        // caption and treat further saves as updates.
        pAppt->cmdAction(3)->click();
        lFirstID = pAppt->ID();
        sCaption = pAppt->windowTitle();
        bReport = pAppt->cmdAction(2)->isEnabled();
        // Moved outside the Today filter, then saved twice more.
        pAppt->SetAptDate(QDate(2001, 3, 1));
        // With this save the date becomes 1 March and the record drops out of the filtered list.
        // The following save must go by the record's ID and not by the list's current row, which
        // now belongs to another appointment.
        pAppt->cmdAction(3)->click();
        pAppt->txtAppointment()->setText(QStringLiteral("Lunch with Martin Dale"));
        pAppt->cmdAction(0)->click();
        // Read after the save that closes the window. The editor still exists at this point,
        // because the callback runs inside the call that opened it.
        lSecondID = pAppt->ID();
    });
    Q_EMIT fToday.ModifyAppointment(EditRequest::Add);
    // Three saves, one new row: 10 + 1.
    QCOMPARE(AppointmentCount(), 11);
    const long lID = long(m_Db->Scalar(QStringLiteral("SELECT MAX(ID) FROM Appointments")).toLongLong());
    QCOMPARE(lFirstID, lID);
    QCOMPARE(lSecondID, lID);
    QCOMPARE(sCaption, QStringLiteral("Edit Appointment"));
    QVERIFY(bReport);
    QCOMPARE(AptField(lID, QStringLiteral("Appointment")).toString(), QStringLiteral("Lunch with Martin Dale"));
    QCOMPARE(AptField(lID, QStringLiteral("AptDate")).toDate(), QDate(2001, 3, 1));
    QCOMPARE(AptField(lID, QStringLiteral("AptTime")).toTime(), QTime(12, 30));
    // No other row was written.
    QVariantList vAfter = m_Db->Values(QStringLiteral("SELECT Appointment FROM Appointments ORDER BY ID"));
    // The new row has the highest ID and so comes last. Without it, the list must equal the one
    // taken before.
    vAfter.removeLast();
    QCOMPARE(vAfter, vBefore);
    // Only the three fixture appointments are left on the fixed day, since the new one has been
    // moved to 1 March.
    QCOMPARE(m_Db->Scalar(QStringLiteral("SELECT COUNT(*) FROM Appointments WHERE AptDate = ?"), {kToday}).toInt(), 3);
    QCOMPARE(AptFilter(), QStringLiteral("AptDate = #01/15/2001#"));
    QCOMPARE(Appointments(), (QStringList{"Team stand-up", "Call with Brightside", "Dentist"}));
}

void tst_Today::closeAloneSavesNothing()
{
    frmToday& fToday = Open();
    SelectRow(fToday.grdAppointments(), QStringLiteral("Dentist"), 3);
    OnModal([&] {
        m_Today->AppointmentEditor()->txtAppointment()->setText(QStringLiteral("Changed"));
        // Button 1 closes without saving and without asking, so the changed text must be gone.
        m_Today->AppointmentEditor()->cmdAction(1)->click();
    });
    Q_EMIT fToday.ModifyAppointment(EditRequest::Edit);
    QCOMPARE(AptField(m_Apt.value(QStringLiteral("Dentist")), QStringLiteral("Appointment")).toString(),
             QStringLiteral("Dentist"));
    QCOMPARE(AppointmentCount(), 10);
}

void tst_Today::failedSaveAndCloseKeepsTheEditor_data()
{
    // The shared table gives each kind of fault twice over, by way of the columns newRow and fault
    // that the test fetches.
    SaveFault::AddRows();
}

void tst_Today::failedSaveAndCloseKeepsTheEditor()
{
    QFETCH(bool, newRow);
    QFETCH(int, fault);
    frmToday& fToday = Open();
    // A new appointment has no ID yet; 0 stands for that in the SaveFault below.
    const long lID = newRow ? 0 : m_Apt.value(QStringLiteral("Dentist"));
    if (!newRow)
        SelectRow(fToday.grdAppointments(), QStringLiteral("Dentist"), 3);
    // Ties the fault to the table, the column and, for an existing record, the row that the save
    // will touch.
    SaveFault oFault(*m_Db, QStringLiteral("Appointments"), QStringLiteral("Appointment"), lID);
    // Not every database can produce each kind of failure. When this one cannot, the row is
    // skipped instead of passing without having tested anything.
    if (!oFault.Cause(SaveFault::Kind(fault)))
        QSKIP("only SQLite has a database file to lose");
    const QString sTyped = QStringLiteral("Dentist, moved to Friday");
    bool bOpenAfterFailure = false;
    bool bOpenAtEnd = true;
    bool bRemoved = false;
    QString sShown;
    qsizetype cFailureBoxes = 0;
    qsizetype cEndBoxes = 0;
    OnModal([&] {
        frmAppointment* pAppt = m_Today->AppointmentEditor();
        pAppt->SetAptDate(kToday);
        // The box may already hold "Dentist", and keyClicks() types into what is there, so it is
        // emptied first.
        pAppt->txtAppointment()->clear();
        QTest::keyClicks(pAppt->txtAppointment(), sTyped);
        // The first try fails. The editor must then stay open with the typed text, and exactly one
        // message must appear.
        pAppt->cmdAction(0)->click();
        bOpenAfterFailure = pAppt->isVisible();
        sShown = pAppt->Apt().toString();
        cFailureBoxes = m_Boxes->Requests().size();
        // The count starts again, so that cEndBoxes covers only the second try.
        m_Boxes->Clear();
        // Remove() tells whether the cause could be undone. If it could, the same button pressed
        // again must now save and close without the user typing anything anew.
        bRemoved = oFault.Remove();
        pAppt->cmdAction(0)->click();
        bOpenAtEnd = pAppt->isVisible();
        cEndBoxes = m_Boxes->Requests().size();
    });
    Q_EMIT fToday.ModifyAppointment(newRow ? EditRequest::Add : EditRequest::Edit);
    QVERIFY(bOpenAfterFailure);
    QCOMPARE(sShown, sTyped);
    QCOMPARE(cFailureBoxes, 1);
    // Counts records with the typed text. It must be 1 after a successful second try: 0 would be a
    // lost entry and 2 a record added by each try.
    const int cStored =
        m_Db->Scalar(QStringLiteral("SELECT COUNT(*) FROM Appointments WHERE Appointment = ?"), {sTyped}).toInt();
    if (!bRemoved) {
        // The appointment is gone for good: the text stays on screen until the user closes it.
        QVERIFY(bOpenAtEnd);
        QCOMPARE(cEndBoxes, 1);
        QCOMPARE(cStored, 0);
        return;
    }
    QVERIFY(!bOpenAtEnd);
    QCOMPARE(cEndBoxes, 0);
    QCOMPARE(cStored, 1);
    QCOMPARE(AppointmentCount(), newRow ? 11 : 10);
    QVERIFY(Appointments().contains(sTyped));
}

void tst_Today::deleteAppointment_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("viaMenu");
    QTest::newRow("Yes by Delete key") << int(QMessageBox::Yes) << false;
    QTest::newRow("Yes by menu") << int(QMessageBox::Yes) << true;
    QTest::newRow("No") << int(QMessageBox::No) << false;
}

void tst_Today::deleteAppointment()
{
    QFETCH(int, answer);
    QFETCH(bool, viaMenu);
    frmToday& fToday = Open();
    SelectRow(fToday.grdAppointments(), QStringLiteral("Dentist"), 3);
    // The answer has to be set beforehand, because the recorder gives it as soon as the question
    // is asked.
    m_Boxes->Answer(QMessageBox::StandardButton(answer));
    // Both ways lead to the same request, so the question and the result are the same. Item 1 of
    // the appointment menu is "Delete".
    if (viaMenu)
        fToday.mnuAptItem(1)->trigger();
    else
        QTest::keyClick(fToday.grdAppointments()->View(), Qt::Key_Delete);
    QCOMPARE(m_Boxes->Texts(), QStringList{"Confirm Appointment Deletion for Dentist"});
    QCOMPARE(m_Boxes->Requests().first().IconKind, MsgBox::Icon::Question);
    QCOMPARE(m_Boxes->Requests().first().Buttons, QMessageBox::Yes | QMessageBox::No);
    // After "Yes" the table has 9 rows and the list has lost the appointment. After "No" both are
    // unchanged.
    const bool bYes = answer == QMessageBox::Yes;
    QCOMPARE(AppointmentCount(), bYes ? 9 : 10);
    QCOMPARE(Appointments().contains(QStringLiteral("Dentist")), !bYes);

    // Nothing left to delete: nothing is asked.
    Choose(fToday.optCategory(4));
    m_Boxes->Clear();
    // With an empty list there is no current record. Asking for confirmation here would name no
    // appointment at all.
    Q_EMIT fToday.ModifyAppointment(EditRequest::Delete);
    QVERIFY(m_Boxes->Requests().isEmpty());
}

// ---- task requests ----------------------------------------------------------------------

void tst_Today::addTask_data()
{
    QTest::addColumn<bool>("manager");
    QTest::addColumn<QString>("resource");
    QTest::newRow("manager's grid") << true << kManager;
    // The first resource of authority 1 in the list, passing over Abby Grant (2).
    QTest::newRow("assigned grid") << false << "Ana Lima";
}

void tst_Today::addTask()
{
    QFETCH(bool, manager);
    QFETCH(QString, resource);
    frmToday& fToday = Open();
    // TaskUpdated is what other task views listen to, so it must be sent for a task added from the
    // agenda as well.
    QSignalSpy oUpdated(m_Today.get(), &clsToday::TaskUpdated);
    QString sCaption, sResource, sProject;
    QVariant vCreated;
    OnModal([&] {
        frmTask* pTask = m_Today->TaskEditor();
        sCaption = pTask->windowTitle();
        sResource = pTask->Assigned();
        sProject = pTask->Project();
        vCreated = pTask->Created();
        pTask->SetDescription(QStringLiteral("Renew the insurance"));
        // Due on the fixed day, so the new task fits the "<= Today" filter and must show up in its
        // list.
        pTask->SetComplete(QStringLiteral("01/15/2001"));
        pTask->cmdAction(1)->click();
    });
    // The click returns after the editor has closed. Button 0 adds to the manager's list, button 1
    // to the assigned one.
    QTest::mouseClick(fToday.cmdAction(manager ? 0 : 1), Qt::LeftButton);
    QCOMPARE(sCaption, QStringLiteral("New Task"));
    QCOMPARE(sResource, resource);
    // The first project in the list is offered for a new task.
    QCOMPARE(sProject, QStringLiteral("Apollo"));
    // The creation date comes from the controller's clock, not from the computer's, so it is the
    // fixed day.
    QCOMPARE(vCreated, QVariant(kToday));
    QVERIFY(!m_Today->TaskEditor());
    QCOMPARE(m_Db->Scalar(QStringLiteral("SELECT Assigned FROM Tasks WHERE Description = 'Renew the insurance'")).toString(),
             resource);
    // At least one, as this test does not fix how many notices an added task gives.
    QVERIFY(oUpdated.count() >= 1);
    QCOMPARE((manager ? MngTasks() : AsgTasks()).contains(QStringLiteral("Renew the insurance")), true);
}

void tst_Today::enterAddsManagersTask()
{
    frmToday& fToday = Open();
    // Keys are sent only once the window is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&fToday));
    QString sCaption, sResource;
    OnModal([&] {
        sCaption = m_Today->TaskEditor()->windowTitle();
        sResource = m_Today->TaskEditor()->Assigned();
    });
    // Enter on a control that leaves it to the window; on a grid row Enter edits that row.
    QTest::keyClick(fToday.optMngFilter(0), Qt::Key_Return);
    QCOMPARE(sCaption, QStringLiteral("New Task"));
    QCOMPARE(sResource, kManager);
    QVERIFY(!m_Today->TaskEditor());

    SelectRow(fToday.grdMngTasks(), QStringLiteral("Approve the budget"), 4);
    QString sDescription;
    OnModal([&] {
        sCaption = m_Today->TaskEditor()->windowTitle();
        sDescription = m_Today->TaskEditor()->Description();
    });
    // The grid keeps the key for itself and opens the selected task. If it passed it on, Enter
    // would add a new task instead.
    QTest::keyClick(fToday.grdMngTasks()->View(), Qt::Key_Return);
    QCOMPARE(sCaption, QStringLiteral("Edit Task"));
    QCOMPARE(sDescription, QStringLiteral("Approve the budget"));
    QVERIFY(!m_Today->TaskEditor());
}

void tst_Today::editTask()
{
    frmToday& fToday = Open();
    QSignalSpy oUpdated(m_Today.get(), &clsToday::TaskUpdated);
    SelectRow(fToday.grdAsgTasks(), QStringLiteral("Fix the printer"), 3);
    QString sCaption, sDescription;
    OnModal([&] {
        frmTask* pTask = m_Today->TaskEditor();
        sCaption = pTask->windowTitle();
        sDescription = pTask->Description();
        pTask->SetDescription(QStringLiteral("Fix the printer on the second floor"));
        // Button 1 of the task editor saves and closes. In the appointment editor button 1 only
        // closes, so the indexes of the two must not be mixed up.
        pTask->cmdAction(1)->click();
    });
    Q_EMIT fToday.grdAsgTasks()->DblClick();
    QCOMPARE(sCaption, QStringLiteral("Edit Task"));
    QCOMPARE(sDescription, QStringLiteral("Fix the printer"));
    // The ID is looked up under the fixture's text, which stays the key in m_Task after the record
    // has been renamed.
    QCOMPARE(TaskField(m_Task.value(QStringLiteral("Fix the printer")), QStringLiteral("Description")).toString(),
             QStringLiteral("Fix the printer on the second floor"));
    // Exactly one notice for one save. More would make each listening view read its tasks again
    // for nothing.
    QCOMPARE(oUpdated.count(), 1);
    QCOMPARE(AsgTasks(), QStringList{"Fix the printer on the second floor"});
    QCOMPARE(MngTasks(), (QStringList{"Sign the lease", "Approve the budget"}));
}

void tst_Today::deleteTaskArchivesFirst_data()
{
    QTest::addColumn<bool>("manager");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("archiveRefused");
    QTest::newRow("manager's, Yes") << true << int(QMessageBox::Yes) << false;
    QTest::newRow("assigned, Yes") << false << int(QMessageBox::Yes) << false;
    QTest::newRow("manager's, No") << true << int(QMessageBox::No) << false;
    // A task whose archive copy cannot be stored is kept.
    QTest::newRow("manager's, Yes, archive refused") << true << int(QMessageBox::Yes) << true;
}

void tst_Today::deleteTaskArchivesFirst()
{
    QFETCH(bool, manager);
    QFETCH(int, answer);
    QFETCH(bool, archiveRefused);
    frmToday& fToday = Open();
    DataGrid* grd = manager ? fToday.grdMngTasks() : fToday.grdAsgTasks();
    const QString sTask = manager ? QStringLiteral("Approve the budget") : QStringLiteral("Fix the printer");
    SelectRow(grd, sTask, manager ? 4 : 3);
    // Makes the database turn down inserts into the archive, so that the first step of the
    // deletion fails after the user has already said "Yes".
    if (archiveRefused)
        m_Db->Refuse(QStringLiteral("Tasks_Archive"), QStringLiteral("INSERT"));
    QSignalSpy oUpdated(m_Today.get(), &clsToday::TaskUpdated);
    m_Boxes->Answer(QMessageBox::StandardButton(answer));
    QTest::keyClick(grd->View(), Qt::Key_Delete);
    QCOMPARE(m_Boxes->Texts().first(), QStringLiteral("Confirm deletion of task: ") + sTask);
    // Normally there is only the question. With the archive refused, a second box tells the user
    // that the deletion did not go through.
    QCOMPARE(m_Boxes->Texts().size(), archiveRefused ? 2 : 1);
    QCOMPARE(m_Boxes->Requests().first().IconKind, MsgBox::Icon::Question);
    // The task goes only when the answer is "Yes" and the archive copy was stored. In every other
    // case it must stay.
    const bool bYes = answer == QMessageBox::Yes && !archiveRefused;
    const int cTasks = m_Db->Scalar(QStringLiteral("SELECT COUNT(*) FROM Tasks WHERE Description = ?"), {sTask}).toInt();
    const int cArchived =
        m_Db->Scalar(QStringLiteral("SELECT COUNT(*) FROM Tasks_Archive WHERE Description = ?"), {sTask}).toInt();
    // Together these two counts say that the task is in exactly one of the two tables: moved to
    // the archive, or still where it was.
    QCOMPARE(cTasks, bYes ? 0 : 1);
    QCOMPARE(cArchived, bYes ? 1 : 0);
    QCOMPARE(Column(grd, manager ? 4 : 3).contains(sTask), !bYes);
    // The other task views hear of a deletion as of a save.
    QCOMPARE(oUpdated.count(), bYes ? 1 : 0);
}

void tst_Today::terminateFromPopup_data()
{
    QTest::addColumn<bool>("manager");
    QTest::newRow("manager's grid") << true;
    QTest::newRow("assigned grid") << false;
}

void tst_Today::terminateFromPopup()
{
    QFETCH(bool, manager);
    frmToday& fToday = Open();
    QVERIFY(QTest::qWaitForWindowExposed(&fToday));
    DataGrid* grd = manager ? fToday.grdMngTasks() : fToday.grdAsgTasks();
    const int iColumn = manager ? 4 : 3;
    const QString sTask = manager ? QStringLiteral("Sign the lease") : QStringLiteral("Fix the printer");
    QSignalSpy oUpdated(m_Today.get(), &clsToday::TaskUpdated);
    QSignalSpy oPopup(&fToday, &frmToday::PopUpMenu);
    QTableView* pView = grd->View();
    const int iRow = int(Column(grd, iColumn).indexOf(sTask));
    const QRect oCell = pView->visualRect(pView->model()->index(iRow, iColumn));
    // The right click both selects the row and opens the menu, and no left click comes before it.
    // The menu therefore has to act on the row under the mouse and not on the one that was
    // current.
    QTest::mouseClick(pView->viewport(), Qt::RightButton, {}, oCell.center());
    QVERIFY(fToday.mnuPop()->isVisible());
    // The test goes on while the menu is open, since it does not block. Triggering the action in
    // code does not close the menu, so it is hidden by hand in the next step.
    fToday.mnuTaskEdit(0)->trigger();
    fToday.mnuPop()->hide();
    QCOMPARE(oPopup.count(), 1);
    // The second argument tells which grid asked: 0 for the manager's, 1 for the assigned. Both
    // share one menu, so this is how the right task is found.
    QCOMPARE(oPopup.first().at(1).toLongLong(), manager ? 0LL : 1LL);
    QCOMPARE(TaskField(m_Task.value(sTask), QStringLiteral("Status")).toString(), QStringLiteral("Terminated"));
    // The task is still in the table with its new status, but the list must drop it at once.
    QVERIFY(!Column(grd, iColumn).contains(sTask));
    QCOMPARE(oUpdated.count(), 1);
}

void tst_Today::requestsOnEmptyGridDoNothing()
{
    // Moves each task due by 15 January to 1 March before the window reads them, so both lists
    // open empty under "<= Today". The table itself is not empty.
    m_Db->Exec(QStringLiteral("UPDATE Tasks SET Complete = ? WHERE Complete <= ?"), {QDate(2001, 3, 1), kToday});
    frmToday& fToday = Open();
    QCOMPARE(MngTasks(), QStringList{});
    QCOMPARE(AsgTasks(), QStringList{});
    QSignalSpy oUpdated(m_Today.get(), &clsToday::TaskUpdated);
    // No OnModal() is set up here. An editor opened by mistake would block the test, so each
    // request has to return by itself.
    for (const frmToday::TaskGrid tType : {frmToday::TaskGrid::Manager, frmToday::TaskGrid::Assigned}) {
        Q_EMIT fToday.ModifyTask(tType, EditRequest::Edit);
        Q_EMIT fToday.ModifyTask(tType, EditRequest::Delete);
        Q_EMIT fToday.PopUpMenu(frmToday::PopMode::Terminate, tType);
    }
    QVERIFY(!m_Today->TaskEditor());
    QVERIFY(m_Boxes->Requests().isEmpty());
    QCOMPARE(oUpdated.count(), 0);
    // The one terminated task is the fixture's own. A second would mean that a request without a
    // current row had hit some record.
    QCOMPARE(m_Db->Scalar(QStringLiteral("SELECT COUNT(*) FROM Tasks WHERE Status = 'Terminated'")).toInt(), 1);
}

void tst_Today::cancelMenuOnlyCloses()
{
    frmToday& fToday = Open();
    QVERIFY(QTest::qWaitForWindowExposed(&fToday));
    QSignalSpy oPopup(&fToday, &frmToday::PopUpMenu);
    QSignalSpy oTask(&fToday, &frmToday::ModifyTask);
    QSignalSpy oApt(&fToday, &frmToday::ModifyAppointment);
    // popup() shows the menu and returns, unlike exec(), so the test can trigger an item while it
    // is open.
    fToday.mnuPop()->popup(fToday.mapToGlobal(QPoint(20, 20)));
    QVERIFY(fToday.mnuPop()->isVisible());
    fToday.mnuTaskEdit(4)->trigger();
    // Here the menu closes without a call to hide(), so the "Cancel Menu" item does that itself.
    // Apart from that it sends no request, as the sum of the spies shows.
    QVERIFY(!fToday.mnuPop()->isVisible());
    fToday.mnuApt()->popup(fToday.mapToGlobal(QPoint(20, 20)));
    QVERIFY(fToday.mnuApt()->isVisible());
    fToday.mnuAptItem(3)->trigger();
    QVERIFY(!fToday.mnuApt()->isVisible());
    QCOMPARE(oPopup.count() + oTask.count() + oApt.count(), 0);
}

void tst_Today::sortByClickedColumn()
{
    frmToday& fToday = Open();
    // All four open tasks of the manager are shown, which gives the Priority column three
    // different values to sort.
    Choose(fToday.optMngFilter(6));
    QSignalSpy oSort(&fToday, &frmToday::SortGrid);
    QHeaderView* pHeader = fToday.grdMngTasks()->View()->horizontalHeader();
    // The click lands 5 pixels inside the header of column 3, "Priority". The position is asked
    // from the header, as the two hidden columns before it take up no room.
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, {},
                      QPoint(pHeader->sectionViewportPosition(3) + 5, pHeader->height() / 2));
    QCOMPARE(oSort.count(), 1);
    QCOMPARE(oSort.first().at(0).toLongLong(), 0LL);
    QCOMPARE(oSort.first().at(1).toString(), QStringLiteral("Priority"));
    QCOMPARE(fToday.grdMngTasks()->Caption(), QStringLiteral("Manager's Tasks sorted by Priority"));
    QCOMPARE(m_Today->MngTasks()->PrimaryRecordSet()->Sort(), QStringLiteral("Priority"));
    // Priorities are sorted as text: High, Low, Normal. That is why "Normal" and not "Low" comes
    // last.
    QCOMPARE(Column(fToday.grdMngTasks(), 3).first(), QStringLiteral("High"));
    QCOMPARE(Column(fToday.grdMngTasks(), 3).last(), QStringLiteral("Normal"));

    pHeader = fToday.grdAsgTasks()->View()->horizontalHeader();
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, {},
                      QPoint(pHeader->sectionViewportPosition(1) + 5, pHeader->height() / 2));
    // The first argument names the grid. Sorting the assigned list leaves the manager's with its
    // own order and caption.
    QCOMPARE(oSort.last().at(0).toLongLong(), 1LL);
    QCOMPARE(fToday.grdAsgTasks()->Caption(), QStringLiteral("Assigned Tasks sorted by Assigned"));
    QCOMPARE(m_Today->AsgTasks()->PrimaryRecordSet()->Sort(), QStringLiteral("Assigned"));
}

// ---- reports ----------------------------------------------------------------------------

void tst_Today::agendaReports_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<long>("key");
    QTest::addColumn<QStringList>("rows");
    // The report's type number for each button, and the rows in the order of the grid. The lists
    // are compared in that order, not sorted.
    QTest::newRow("Priority Report") << 0 << 2L << QStringList{"Sign the lease", "Approve the budget"};
    QTest::newRow("Assigned Report") << 1 << 5L << QStringList{"Fix the printer"};
    QTest::newRow("Appt Report") << 2 << 6L << QStringList{"Team stand-up", "Call with Brightside", "Dentist"};
}

void tst_Today::agendaReports()
{
    QFETCH(int, button);
    QFETCH(long, key);
    QFETCH(QStringList, rows);
    frmToday& fToday = Open();
    QTest::mouseClick(fToday.cmdReport(button), Qt::LeftButton);
    // The click on the button reaches the interceptor directly, without a question or a modal
    // window in between.
    QCOMPARE(m_Reports.size(), 1);
    const ReportCall& oCall = m_Reports.first();
    QCOMPARE(oCall.tRptType, key);
    QCOMPARE(oCall.tRptMode, 2L);
    QCOMPARE(oCall.sRptOutputName, QString());
    QCOMPARE(oCall.tRptSubType, -1L);
    QCOMPARE(oCall.tExpType, -1L);
    QCOMPARE(oCall.sFolderName, QString());
    QList<long> vIDs;
    // Tasks and appointments are numbered separately, so the same ID can exist in both tables. The
    // third button reports appointments and needs the other map.
    const QHash<QString, long>& vKeys = button == 2 ? m_Apt : m_Task;
    for (const QString& sRow : rows)
        vIDs << vKeys.value(sRow);
    QCOMPARE(oCall.vIDs, vIDs);
}

void tst_Today::appointmentReportSavesThenPrints()
{
    frmToday& fToday = Open();
    SelectRow(fToday.grdAppointments(), QStringLiteral("Dentist"), 3);
    const long lID = m_Apt.value(QStringLiteral("Dentist"));
    OnModal([&] {
        m_Today->AppointmentEditor()->txtAppointment()->setText(QStringLiteral("Dentist, check-up"));
        // Button 2 saves the open text first and then prints. If it printed first, the report
        // would show the old text.
        m_Today->AppointmentEditor()->cmdAction(2)->click();
    });
    Q_EMIT fToday.ModifyAppointment(EditRequest::Edit);
    QCOMPARE(AptField(lID, QStringLiteral("Appointment")).toString(), QStringLiteral("Dentist, check-up"));
    QCOMPARE(m_Reports.size(), 1);
    const ReportCall& oCall = m_Reports.first();
    QCOMPARE(oCall.tRptType, 3L);
    QCOMPARE(oCall.tRptMode, 2L);
    QCOMPARE(oCall.sRptOutputName, QString());
    QCOMPARE(oCall.tRptSubType, -1L);
    QCOMPARE(oCall.tExpType, -1L);
    QCOMPARE(oCall.sFolderName, QString());
    // Only the appointment being edited is in the report, although two more are in today's list.
    QCOMPARE(oCall.vIDs, QList<long>{lID});
}

void tst_Today::taskReportNamedAfterItsTask()
{
    frmToday& fToday = Open();
    // The task is due on 16 January and does not show under "<= Today", so the assigned list is
    // set to "All" first.
    Choose(fToday.optMngFilter(13));
    SelectRow(fToday.grdAsgTasks(), QStringLiteral("Order the badges"), 3);
    const long lID = m_Task.value(QStringLiteral("Order the badges"));
    OnModal([&] {
        frmTask* pTask = m_Today->TaskEditor();
        // Changed in the editor just before the report. The report name expected below already has
        // the new project, so it comes from the editor's current values and not from the record as
        // it was opened.
        pTask->SetProject(QStringLiteral("Zephyr"));
        pTask->optExpType(2)->setChecked(true);
        // Buttons 3 and 4 both ask for the same task report. The first gives mode 1 and the second
        // mode 2, while name, folder and export type stay the same.
        pTask->cmdAction(3)->click();
        pTask->cmdAction(4)->click();
    });
    Q_EMIT fToday.ModifyTask(frmToday::TaskGrid::Assigned, EditRequest::Edit);
    QCOMPARE(m_Reports.size(), 2);
    // The name is made of the project, the task's ID and the assignee, for example "Zephyr Task
    // Detail (7) for" and the name, if the ID is 7. The ID keeps reports on tasks of one project
    // and person apart.
    const QString sName = QStringLiteral("Zephyr Task Detail (%1) for Ana Lima").arg(lID);
    for (int i = 0; i < 2; ++i) {
        const ReportCall& oCall = m_Reports.at(i);
        QCOMPARE(oCall.tRptType, 1L);
        QCOMPARE(oCall.tRptMode, i == 0 ? 1L : 2L);
        QCOMPARE(oCall.tExpType, 2L);
        QCOMPARE(oCall.tRptSubType, -1L);
        QCOMPARE(oCall.sRptOutputName, sName);
        QCOMPARE(oCall.sFolderName, QStringLiteral("Ana Lima"));
        QCOMPARE(oCall.vIDs, QList<long>{lID});
    }
}

void tst_Today::taskExportWritesTheFile()
{
    // With the interceptor removed, the report is really produced from the templates and written
    // below the temporary home.
    clsReports::SetInterceptor({});
    frmToday& fToday = Open();
    SelectRow(fToday.grdMngTasks(), QStringLiteral("Sign the lease"), 4);
    const long lID = m_Task.value(QStringLiteral("Sign the lease"));
    OnModal([&] {
        // Export type 1 writes an RTF file, as the extension expected below shows.
        m_Today->TaskEditor()->optExpType(1)->setChecked(true);
        m_Today->TaskEditor()->cmdAction(3)->click();
    });
    Q_EMIT fToday.grdMngTasks()->DblClick();
    // The file lies in a folder of its own named after the assignee, inside the Reports folder
    // from the settings. That folder did not exist before, and the apostrophe in the name must be
    // kept in both parts of the path.
    const QString sFile = m_Home->filePath(
        QStringLiteral("Reports/Kate O'Hara/Apollo Task Detail (%1) for Kate O'Hara.rtf").arg(lID));
    QVERIFY2(QFile::exists(sFile), qPrintable(sFile));
    // The one box is the word of where the file went.
    QCOMPARE(m_Boxes->Texts(), QStringList{QStringLiteral("The report was saved as %1.").arg(sFile)});
}

// ---- refresh and lifecycle --------------------------------------------------------------

void tst_Today::deferredRefresh()
{
    frmToday& fToday = Open();
    const QString sCaption = fToday.windowTitle();
    AddTask(kManager, kToday, QStringLiteral("Call the landlord"));
    AddAppointment(kToday, QTime(17, 0), QStringLiteral("Late call"), 1);
    // Only notes that the lists are out of date. They are read when the window is next activated,
    // so changes made elsewhere cost nothing while the agenda is in the background.
    m_Today->Refresh();
    QVERIFY(m_Today->RefreshPending());
    QCOMPARE(MngTasks().size(), 2);

    QStringList vCaptions;
    // Records the caption at the moment the list is read. The note in the caption is gone again by
    // the time Activate() returns, so it could not be seen afterwards.
    connect(m_Today->MngTasks().get(), &clsDataProvider::DataMemberChanged, this,
            [&] { vCaptions << fToday.windowTitle(); });
    Q_EMIT fToday.Activate();
    QCOMPARE(vCaptions, QStringList{sCaption + QStringLiteral(" (refreshing task lists...)")});
    // The old caption must come back without the note, and the pending mark must be cleared, or
    // the next activation would read again.
    QCOMPARE(fToday.windowTitle(), sCaption);
    QVERIFY(!m_Today->RefreshPending());
    QVERIFY(MngTasks().contains(QStringLiteral("Call the landlord")));
    // The appointments are not read again.
    QVERIFY(!Appointments().contains(QStringLiteral("Late call")));

    // A second activation without a refresh reads nothing.
    Q_EMIT fToday.Activate();
    QCOMPARE(vCaptions.size(), 1);
}

void tst_Today::appointmentsRefresh_data()
{
    QTest::addColumn<bool>("tasksToo");
    QTest::addColumn<QString>("note");
    QTest::newRow("appointments only") << false << QStringLiteral(" (refreshing appointments...)");
    QTest::newRow("with the task lists") << true << QStringLiteral(" (refreshing task lists...)");
}

// Another desk changed the appointments: they are read again on the next activation.
void tst_Today::appointmentsRefresh()
{
    QFETCH(bool, tasksToo);
    QFETCH(QString, note);
    frmToday& fToday = Open();
    const QString sCaption = fToday.windowTitle();
    AddTask(kManager, kToday, QStringLiteral("Call the landlord"));
    AddAppointment(kToday, QTime(17, 0), QStringLiteral("Late call"), 1);
    m_Today->RefreshAppointments();
    // In this row both refreshes are waiting for the same activation.
    if (tasksToo)
        m_Today->Refresh();
    QVERIFY(m_Today->AppointmentsRefreshPending());

    QStringList vCaptions;
    connect(m_Today->ApptDP().get(), &clsDataProvider::DataMemberChanged, this,
            [&] { vCaptions << fToday.windowTitle(); });
    Q_EMIT fToday.Activate();
    // One entry means the appointments were read once. When both are due, the caption speaks of
    // the task lists even while the appointments are read.
    QCOMPARE(vCaptions, QStringList{sCaption + note});
    QCOMPARE(fToday.windowTitle(), sCaption);
    QVERIFY(!m_Today->AppointmentsRefreshPending());
    QVERIFY(Appointments().contains(QStringLiteral("Late call")));
    // The task added above appears only when Refresh() was called too. Each of the two marks
    // brings its own lists up to date and no others.
    QCOMPARE(MngTasks().contains(QStringLiteral("Call the landlord")), tasksToo);

    Q_EMIT fToday.Activate();
    QCOMPARE(vCaptions.size(), 1);
}

void tst_Today::closeAndReopenRebuilds()
{
    frmToday& fToday = Open();
    Choose(fToday.optAptFilter(1));
    Choose(fToday.optMngFilter(6));
    // Keeps the first provider alive through the test, so it can be compared with its successor
    // and moved after it has been replaced.
    const auto pOldApts = m_Today->ApptDP();
    fToday.close();
    // Closing only posts the window's deletion. The event is delivered here, after which the
    // controller must no longer hold the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_Today->Window());
    // The agent window still reads the providers.
    QCOMPARE(m_Today->ApptDP(), pOldApts);
    QVERIFY(m_Today->MngTasks());

    // Opening again builds new providers with the start filters. The choices made before closing,
    // "All Days" and "All", are not carried over.
    frmToday& fAgain = Open();
    QVERIFY(m_Today->ApptDP() != pOldApts);
    QVERIFY(fAgain.optAptFilter(0)->isChecked());
    QCOMPARE(AptFilter(), QStringLiteral("AptDate = #01/15/2001#"));
    QCOMPARE(MngTasks(), (QStringList{"Sign the lease", "Approve the budget"}));
    // The old provider's moves no longer reach the controller.
    pOldApts->MoveLast();
    // The list still shows today's three appointments after the old provider was moved.
    QCOMPARE(Appointments().size(), 3);
}

int main(int argc, char** argv)
{
    // A day-first locale, so that a filter written in the locale's short date would fail.
    qputenv("LC_ALL", "en_GB.UTF-8");
    // Both variables must be set before QApplication is created and before the system locale is
    // first asked for, since Qt reads them then.
    qputenv("LANG", "en_GB.UTF-8");
    QApplication app(argc, argv);
    // The C library may lack the British locale; keep its character conversions UTF-8, as
    // they would be with en_GB.UTF-8 installed. Qt takes its locale from the environment.
    std::setlocale(LC_ALL, "C.UTF-8");
    // A result other than 0 ends the program with that value as its exit code, before any test has
    // run.
    if (const int iSkip = TestDatabase::CheckEngine())
        return iSkip;
    // Created after the application object, because the tests build widgets.
    tst_Today tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_today.moc"
