// The iCalendar actions of the agenda and the task list, driven from their controls over a
// real database, with the file dialog and the message boxes answered: which appointments and
// tasks an export writes, what an import brings in and shows, the range asked for repeating
// appointments, and bad files, which change nothing.
#include "app/common/FileChooser.h"
#include "app/common/clsProgConfig.h"
#include "data/DataGrid.h"
#include "data/DemoData.h"
#include "data/clsDataService.h"
#include "tasks/clsTasks.h"
#include "tasks/frmTasks.h"
#include "tests/support/PinnedClock.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/ViewFixture.h"
#include "today/clsToday.h"
#include "today/frmDateRange.h"
#include "today/frmToday.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// A Monday.
const QDate kToday(2001, 1, 15);
// Goes into the ini file that init() writes. The same name is spelled out in the Resources insert
// there, so change both together.
const QString kManager = QStringLiteral("Kate Moss");

// The values are the positions in the agenda's calendar menu, handed to mnuCalendarItem():
// ExportDay is 0, Import is 3. Their order must follow the menu's, which agendaOffersTheActions()
// pins by its captions.
enum CalendarAction { ExportDay, ExportWeek, ExportRange, Import };

// The SUMMARY of each item of a file, in the file's order.
QStringList Summaries(const QString& sPath)
{
    // A file that can't be opened gives one marker entry, so that a failed comparison shows the
    // missing file and not just a calendar without items.
    QFile oFile(sPath);
    if (!oFile.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no file>")};
    // Unfolded first: a long line goes on after a line break and one blank.
    const QString sText = QString::fromUtf8(oFile.readAll()).replace(QStringLiteral("\r\n "), QString());
    QStringList vSummaries;
    // Parameters may stand between the name and the colon: "SUMMARY;LANGUAGE=en:Lunch" gives
    // "Lunch". The capture stops before the line break, and escaped characters stay as the file
    // has them.
    static const QRegularExpression reSummary(QStringLiteral("^SUMMARY[^:]*:([^\\r\\n]*)"),
                                              QRegularExpression::MultilineOption);
    for (auto it = reSummary.globalMatch(sText); it.hasNext();)
        vSummaries << it.next().captured(1);
    return vSummaries;
}

// The texts come from the model attached to the view, top row first, so a comparison checks the
// order of the rows as well as their content.
QStringList Column(DataGrid* grd, int iColumn)
{
    const QAbstractItemModel* pModel = grd->View()->model();
    QStringList vTexts;
    for (int r = 0; r < pModel->rowCount(); ++r)
        vTexts << pModel->index(r, iColumn).data().toString();
    return vTexts;
}

// baItems is put straight in front of the END line, so it must be empty or end with a line break
// of its own, as the result of Event() does.
QByteArray Calendar(const QByteArray& baItems)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other program//EN\r\n" + baItems + "END:VCALENDAR\r\n";
}

// baMore takes further properties, such as a repeat rule. It must be made of whole lines, each
// with its "\r\n", because END:VEVENT follows it directly. The start is passed without a zone, as
// in "20010115T133000".
QByteArray Event(const QByteArray& baUid, const QByteArray& baStart, const QByteArray& baSummary,
                 const QByteArray& baMore = {})
{
    return "BEGIN:VEVENT\r\nUID:" + baUid + "\r\nDTSTAMP:20010101T000000Z\r\nDTSTART:" + baStart + "\r\nSUMMARY:"
           + baSummary + "\r\n" + baMore + "END:VEVENT\r\n";
}

}

class tst_CalendarActions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void agendaOffersTheActions();
    void exportWritesThoseAppointments_data();
    void exportWritesThoseAppointments();
    void cancelledFileChoiceWritesNothing();
    void importAddsAndShows();
    void repeatingAsksForTheRange_data();
    void repeatingAsksForTheRange();
    void cancelledOccurrenceLeavesTheGrid();
    void badFileChangesNothing_data();
    void badFileChangesNothing();
    void taskListExportsTheVisibleRows();

private:
    // Stores one row directly in the database, past the agenda, so it belongs before the window
    // that is to show it.
    void AddAppointment(const QDate& dDate, const QTime& tTime, const QString& sText);
    frmToday& OpenToday();
    QString WriteFile(const QString& sName, const QByteArray& baText) const;
    // Runs fnWork on the range dialog once it is up.
    void OnRangeDialog(std::function<void(frmDateRange&)> fnWork);
    // Counts the whole table, whatever day the agenda shows. init() leaves six rows, the base of
    // the totals in the import cases.
    int Appointments() const { return m_Db->Count(QStringLiteral("Appointments")); }

    // The variable's value before the first case. init() finds the plugins folder through it, and
    // cleanup() puts it back after each case.
    QByteArray m_OriginalHome;
    std::unique_ptr<QTemporaryDir> m_Home;
    std::unique_ptr<TestDatabase> m_Db;
    ViewFixture m_View;
    // Each owns the window that a case works on. They are given the service of m_View, so
    // cleanup() drops them before it releases that.
    std::unique_ptr<clsToday> m_Today;
    std::unique_ptr<clsTasks> m_Tasks;
    QList<FileChooser::Request> m_FileRequests;
    // What the file dialog answers. It is read when the dialog is asked for, so a case can set it
    // after init() and change it between two actions. Left empty, it stands for a cancelled
    // dialog.
    QString m_sFileAnswer;
    // Set by OnRangeDialog() once it has found the dialog, so it tells whether an action really
    // asked for a range.
    bool m_bRangeAsked = false;
};

void tst_CalendarActions::initTestCase()
{
    // Must be read here, once: init() points the variable at a temporary folder, so a later
    // reading could pick that up instead.
    m_OriginalHome = qgetenv("PLANWRIGHT_HOME");
}

void tst_CalendarActions::init()
{
    // Weeks start on Monday in this locale. A case that needs another first day of the week sets
    // its own locale before it opens the window.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    m_Home = std::make_unique<QTemporaryDir>();
    const QDir oProgram(QString::fromLocal8Bit(m_OriginalHome));
    // The date control's library comes from the program folder.
    QVERIFY(QFile::link(oProgram.filePath(QStringLiteral("plugins")), m_Home->filePath(QStringLiteral("plugins"))));
    QVERIFY(QDir(m_Home->path()).mkdir(QStringLiteral("Reports")));
    QFile oIni(m_Home->filePath(QStringLiteral("Planwright.ini")));
    QVERIFY(oIni.open(QIODevice::WriteOnly));
    oIni.write(QStringLiteral("[Paths]\nReports=%1\n[Security]\nManager=%2\n")
                   .arg(m_Home->filePath(QStringLiteral("Reports")), kManager)
                   .toUtf8());
    // Closing writes the buffered text out, so that whoever opens the file by its name from here
    // on finds all of it.
    oIni.close();
    qputenv("PLANWRIGHT_HOME", QFile::encodeName(m_Home->path()));

    m_Db = std::make_unique<TestDatabase>();
    m_Db->Exec(QStringLiteral("INSERT INTO Resources (Resource, Authority) VALUES ('Kate Moss', 0), ('Bo Chan', 1)"));
    m_Db->Exec(QStringLiteral("INSERT INTO Priority (ID, Priority) VALUES (1, 'High'), (2, 'Normal'), (3, 'Low')"));
    m_Db->Exec(QStringLiteral("INSERT INTO Source (ID, Source) VALUES (1, 'Email'), (2, 'Meeting')"));
    // AddAppointment() files its rows under category 2, which is the Meetings row here.
    m_Db->Exec(QStringLiteral("INSERT INTO Category (ID, CatName, CatType) VALUES (1, 'Conf Calls', 1), "
                              "(2, 'Meetings', 2), (3, 'Personal', 3), (4, 'Holidays', 4), (5, 'Misc', 5)"));
    m_Db->Exec(QStringLiteral("INSERT INTO Projects (Name) VALUES ('Apollo')"));
    // The six rows lie on both sides of the week's borders: the 14th and the 21st are Sundays, the
    // 15th and the 22nd Mondays. A week that starts or ends a day off therefore gains or loses a
    // row.
    AddAppointment(QDate(2001, 1, 14), QTime(10, 0), QStringLiteral("Sunday before"));
    AddAppointment(kToday, QTime(9, 0), QStringLiteral("Monday stand-up"));
    // Of the two Wednesday rows the later hour is stored first, so an export in the order of
    // storage would differ from one in the order of time.
    AddAppointment(QDate(2001, 1, 17), QTime(11, 0), QStringLiteral("Wednesday call"));
    AddAppointment(QDate(2001, 1, 17), QTime(8, 0), QStringLiteral("Wednesday breakfast"));
    AddAppointment(QDate(2001, 1, 21), QTime(12, 0), QStringLiteral("Sunday lunch"));
    AddAppointment(QDate(2001, 1, 22), QTime(9, 0), QStringLiteral("Monday after"));
    QString sMsg;
    QVERIFY2(m_View.Connect(*m_Db, sMsg), qPrintable(sMsg));

    // Qt Test runs all cases and data rows on one object, so what the last one recorded has to be
    // cleared here.
    m_FileRequests.clear();
    m_sFileAnswer.clear();
    m_bRangeAsked = false;
    // The responder keeps a pointer to this object and logs each request before it answers.
    // cleanup() takes it out again.
    FileChooser::SetResponder([this](const FileChooser::Request& oRequest) {
        m_FileRequests << oRequest;
        return m_sFileAnswer;
    });
}

// Takes things down from the top: first the windows, then the connection they work through, then
// the database. The temporary folder goes last, after the variable has stopped pointing at it.
void tst_CalendarActions::cleanup()
{
    FileChooser::SetResponder({});
    m_Tasks.reset();
    m_Today.reset();
    m_View.Release();
    m_Db.reset();
    qputenv("PLANWRIGHT_HOME", m_OriginalHome);
    m_Home.reset();
    QLocale::setDefault(QLocale::c());
}

void tst_CalendarActions::AddAppointment(const QDate& dDate, const QTime& tTime, const QString& sText)
{
    m_Db->Exec(QStringLiteral("INSERT INTO Appointments (AptDate, AptTime, Appointment, Notes, Category) "
                              "VALUES (?, ?, ?, ?, 2)"),
               {dDate, tTime, sText, DemoData::Rtf(sText + QStringLiteral(" notes"))});
}

frmToday& tst_CalendarActions::OpenToday()
{
    m_Today = std::make_unique<clsToday>();
    m_Today->Init(m_View.Service, std::make_shared<clsProgConfig>(), m_View.Pick);
    // The clock is set before Show(), so the window comes up on the fixed Monday and not on the
    // real date. The reference returned is good until cleanup() or another call of this method
    // replaces m_Today.
    m_Today->SetClock([] { return kToday; });
    m_Today->Show();
    return *m_Today->Window();
}

QString tst_CalendarActions::WriteFile(const QString& sName, const QByteArray& baText) const
{
    const QString sPath = m_Home->filePath(sName);
    // Opened without the Text flag, so the bytes, "\r\n" included, reach the disk unchanged on any
    // platform. The file is closed when the function returns, before the caller uses the path.
    QFile oFile(sPath);
    if (oFile.open(QIODevice::WriteOnly))
        oFile.write(baText);
    return sPath;
}

void tst_CalendarActions::OnRangeDialog(std::function<void(frmDateRange&)> fnWork)
{
    // The dialog is modal, so the menu action returns only after it is closed and the test can't
    // work on it in between. The timer fires inside the dialog's own event loop instead. Call this
    // before the action, and only for one that opens the dialog, because the timer keeps starting
    // itself again until it finds one.
    QTimer::singleShot(0, this, [this, fnWork] {
        auto* pDialog = qobject_cast<frmDateRange*>(QApplication::activeModalWidget());
        if (!pDialog || !pDialog->isVisible()) {
            // The dialog isn't up yet: try again on the next round of events. Once it is found
            // nothing is started again, so each call serves one dialog.
            OnRangeDialog(fnWork);
            return;
        }
        m_bRangeAsked = true;
        fnWork(*pDialog);
        // If fnWork leaves the dialog open, say because its OK was not accepted, this ends it. The
        // modal loop would otherwise go on and the case would hang.
        if (pDialog->isVisible())
            pDialog->reject();
    });
}

void tst_CalendarActions::agendaOffersTheActions()
{
    frmToday& fToday = OpenToday();
    QCOMPARE(fToday.cmdCalendar()->text(), QStringLiteral("iCalendar"));
    QCOMPARE(fToday.cmdCalendar()->accessibleName(), QStringLiteral("iCalendar"));
    QCOMPARE(fToday.cmdCalendar()->menu(), fToday.mnuCalendar());
    QStringList vEntries;
    // Runs over the menu's own count, so an entry added to the menu makes the comparison fail
    // until the list below and CalendarAction are brought in line.
    for (int i = 0; i < frmToday::CalendarMenuCount; ++i)
        vEntries << fToday.mnuCalendarItem(i)->text();
    QCOMPARE(vEntries, (QStringList{QStringLiteral("Export Day..."), QStringLiteral("Export Week..."),
                                    QStringLiteral("Export Range..."), QStringLiteral("Import...")}));
    // Beside the appointments' report, on its row.
    QCOMPARE(fToday.cmdCalendar()->parentWidget(), fToday.cmdReport(2)->parentWidget());
    // y() is relative to the parent, so the two values can be compared only because the check
    // before has shown that both buttons have the same one.
    QCOMPARE(fToday.cmdCalendar()->y(), fToday.cmdReport(2)->y());
}

void tst_CalendarActions::exportWritesThoseAppointments_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QLocale::Country>("country");
    QTest::addColumn<QDate>("selected");
    QTest::addColumn<QStringList>("summaries");

    // Breakfast at 8:00 comes before the call at 11:00, although init() stores them the other way
    // round: the file follows the time.
    QTest::newRow("day") << int(ExportDay) << QLocale::UnitedKingdom << QDate(2001, 1, 17)
                         << QStringList{QStringLiteral("Wednesday breakfast"), QStringLiteral("Wednesday call")};
    // The 17th is a Wednesday. Its week runs from Monday the 15th to Sunday the 21st, so the rows
    // of the 14th and the 22nd stay out.
    QTest::newRow("week from Monday")
        << int(ExportWeek) << QLocale::UnitedKingdom << QDate(2001, 1, 17)
        << QStringList{QStringLiteral("Monday stand-up"), QStringLiteral("Wednesday breakfast"),
                       QStringLiteral("Wednesday call"), QStringLiteral("Sunday lunch")};
    // The same day with weeks from Sunday: now the 14th to the 20th, which takes in "Sunday
    // before" and drops the lunch of the 21st.
    QTest::newRow("week from Sunday")
        << int(ExportWeek) << QLocale::UnitedStates << QDate(2001, 1, 17)
        << QStringList{QStringLiteral("Sunday before"), QStringLiteral("Monday stand-up"),
                       QStringLiteral("Wednesday breakfast"), QStringLiteral("Wednesday call")};
    // A Sunday belongs to the week that ends with it, 15th to 21st, not to the one that starts the
    // day after.
    QTest::newRow("week of its last day")
        << int(ExportWeek) << QLocale::UnitedKingdom << QDate(2001, 1, 21)
        << QStringList{QStringLiteral("Monday stand-up"), QStringLiteral("Wednesday breakfast"),
                       QStringLiteral("Wednesday call"), QStringLiteral("Sunday lunch")};
    // The dialog is given the 21st to the 22nd, and both end days are written. The 17th, selected
    // in the calendar, plays no part.
    QTest::newRow("range") << int(ExportRange) << QLocale::UnitedKingdom << QDate(2001, 1, 17)
                           << QStringList{QStringLiteral("Sunday lunch"), QStringLiteral("Monday after")};
}

void tst_CalendarActions::exportWritesThoseAppointments()
{
    QFETCH(int, action);
    QFETCH(QLocale::Country, country);
    QFETCH(QDate, selected);
    QFETCH(QStringList, summaries);
    // Has to come before OpenToday(), so that the window is built with this row's first day of the
    // week. init() sets the usual locale again for the next row.
    QLocale::setDefault(QLocale(QLocale::English, country));
    const PinnedClock oClock;
    frmToday& fToday = OpenToday();
    fToday.calAppointments()->setSelectedDate(selected);
    // Given without an extension on purpose, to see that the export adds ".ics".
    m_sFileAnswer = m_Home->filePath(QStringLiteral("Reports/agenda"));
    // Arranged before the trigger below, which doesn't return until the range dialog is closed.
    if (action == ExportRange)
        OnRangeDialog([](frmDateRange& fRange) {
            fRange.SetRange(QDate(2001, 1, 21), QDate(2001, 1, 22));
            fRange.cmdOK()->click();
        });
    fToday.mnuCalendarItem(action)->trigger();

    QCOMPARE(m_bRangeAsked, action == ExportRange);
    QCOMPARE(m_FileRequests.size(), 1);
    QCOMPARE(m_FileRequests.at(0).Kind, FileChooser::Purpose::Save);
    QVERIFY(m_FileRequests.at(0).Start.endsWith(QStringLiteral(".ics")));
    // The name given gets the extension; the file holds those appointments and no others.
    const QString sWritten = m_sFileAnswer + QStringLiteral(".ics");
    QStringList vWritten = Summaries(sWritten);
    QCOMPARE(vWritten, summaries);
    const QList<MsgBox::Request>& vBoxes = m_View.Boxes->Requests();
    QCOMPARE(vBoxes.size(), 1);
    QCOMPARE(vBoxes.at(0).Text, QStringLiteral("The calendar was saved as %1.").arg(sWritten));
    // value(0) gives an empty pair when the box has no captions of its own, so the comparison
    // fails cleanly.
    QCOMPARE(vBoxes.at(0).Captions.value(0).second, QStringLiteral("Open Folder"));
}

void tst_CalendarActions::cancelledFileChoiceWritesNothing()
{
    frmToday& fToday = OpenToday();
    // m_sFileAnswer is still empty from init(), so both dialogs count as cancelled. Each action
    // must ask once and then stop without a message or a file.
    fToday.mnuCalendarItem(ExportDay)->trigger();
    fToday.mnuCalendarItem(Import)->trigger();
    QCOMPARE(m_FileRequests.size(), 2);
    QCOMPARE(m_FileRequests.at(1).Kind, FileChooser::Purpose::Open);
    QVERIFY(m_View.Boxes->Requests().isEmpty());
    QCOMPARE(QDir(m_Home->filePath(QStringLiteral("Reports"))).entryList(QDir::Files), QStringList());
}

void tst_CalendarActions::importAddsAndShows()
{
    frmToday& fToday = OpenToday();
    // Taken before the import, so that the check below can ask for the old rows unchanged with the
    // new ones after them. Column 3 holds the appointment's text.
    const QStringList vBefore = Column(fToday.grdAppointments(), 3);
    m_sFileAnswer = WriteFile(QStringLiteral("other.ics"),
                              Calendar(Event("a@other", "20010115T133000", "Lunch with Ann")
                                       + Event("b@other", "20010115T160000", "Call the bank")));
    fToday.mnuCalendarItem(Import)->trigger();
    // Six rows from init() and the two of the file.
    QCOMPARE(Appointments(), 8);
    QCOMPARE(m_View.Boxes->Requests().size(), 1);
    QVERIFY2(m_View.Boxes->Requests().at(0).Text.contains(QStringLiteral("Added 2, updated 0, unchanged 0, skipped 0.")),
             qPrintable(m_View.Boxes->Texts().join(QLatin1Char('\n'))));
    // Today's list shows them at once.
    const QStringList vAdded{QStringLiteral("Lunch with Ann"), QStringLiteral("Call the bank")};
    QCOMPARE(Column(fToday.grdAppointments(), 3), vBefore + vAdded);
    // Again: nothing new.
    m_View.Boxes->Clear();
    // The same file with the same UIDs: both items are found as unchanged, and the table stays at
    // eight rows.
    fToday.mnuCalendarItem(Import)->trigger();
    QCOMPARE(Appointments(), 8);
    QVERIFY(m_View.Boxes->Requests().at(0).Text.contains(QStringLiteral("Added 0, updated 0, unchanged 2")));
}

// An import that only removes rows shows at once too.
void tst_CalendarActions::cancelledOccurrenceLeavesTheGrid()
{
    frmToday& fToday = OpenToday();
    // Runs on the 14th, 15th and 16th. The agenda shows the 15th, so just one of the three
    // occurrences can appear in its grid.
    const QByteArray baSeries = Event("daily@other", "20010114T080000", "Daily check", "RRULE:FREQ=DAILY;COUNT=3\r\n");
    const auto fnThreeDays = [](frmDateRange& fRange) {
        fRange.SetRange(QDate(2001, 1, 14), QDate(2001, 1, 16));
        fRange.cmdOK()->click();
    };
    OnRangeDialog(fnThreeDays);
    m_sFileAnswer = WriteFile(QStringLiteral("series.ics"), Calendar(baSeries));
    fToday.mnuCalendarItem(Import)->trigger();
    QVERIFY(Column(fToday.grdAppointments(), 3).contains(QStringLiteral("Daily check")));

    m_View.Boxes->Clear();
    // Needed a second time, because the first call is used up by the first dialog and this file
    // holds the repeating series too.
    OnRangeDialog(fnThreeDays);
    // The second event has the UID of the series, and its RECURRENCE-ID names the occurrence of
    // the 15th by its start. Only that one is cancelled; the grid of the 15th loses its row while
    // the 14th and 16th are as before.
    m_sFileAnswer = WriteFile(QStringLiteral("cancelled.ics"),
                              Calendar(baSeries + Event("daily@other", "20010115T080000", "Daily check",
                                                        "RECURRENCE-ID:20010115T080000\r\nSTATUS:CANCELLED\r\n")));
    fToday.mnuCalendarItem(Import)->trigger();
    QVERIFY2(m_View.Boxes->Texts().join(QLatin1Char('\n')).contains(QStringLiteral("Removed 1 cancelled")),
             qPrintable(m_View.Boxes->Texts().join(QLatin1Char('\n'))));
    QVERIFY(!Column(fToday.grdAppointments(), 3).contains(QStringLiteral("Daily check")));
}

void tst_CalendarActions::repeatingAsksForTheRange_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QStringList>("days");

    // The series runs for 30 days from the 10th of January, so the range of the 16th to the 18th
    // cuts three days out of its middle.
    QTest::newRow("range given") << true
                                 << QStringList{QStringLiteral("2001-01-16"), QStringLiteral("2001-01-17"),
                                                QStringLiteral("2001-01-18")};
    // Without a range no day of the series is stored, but the single appointment of the same file
    // still is.
    QTest::newRow("cancelled") << false << QStringList();
}

void tst_CalendarActions::repeatingAsksForTheRange()
{
    QFETCH(bool, accept);
    QFETCH(QStringList, days);
    frmToday& fToday = OpenToday();
    m_sFileAnswer = WriteFile(QStringLiteral("repeating.ics"),
                              Calendar(Event("daily@other", "20010110T080000", "Daily check", "RRULE:FREQ=DAILY;COUNT=30\r\n")
                                       + Event("once@other", "20010116T100000", "Once only")));
    QDate dProposedFrom;
    QString sPrompt;
    // The references to the locals hold, since the dialog opens and closes within the trigger()
    // below. The proposed start is read before SetRange() overwrites it.
    OnRangeDialog([&](frmDateRange& fRange) {
        dProposedFrom = fRange.From();
        sPrompt = fRange.lblPrompt()->text();
        if (!accept) {
            fRange.cmdCancel()->click();
            return;
        }
        fRange.SetRange(QDate(2001, 1, 16), QDate(2001, 1, 18));
        fRange.cmdOK()->click();
    });
    fToday.mnuCalendarItem(Import)->trigger();
    QVERIFY(m_bRangeAsked);
    // The range proposed starts today, not on the 10th, where the series begins.
    QCOMPARE(dProposedFrom, kToday);
    // The file has two events, but only the one with a repeat rule is counted.
    QVERIFY(sPrompt.contains(QStringLiteral("1 repeating appointment")));

    QStringList vDays;
    for (const QVariant& v : m_Db->Values(QStringLiteral("SELECT AptDate FROM Appointments WHERE Appointment = "
                                                        "'Daily check' ORDER BY AptDate")))
        vDays << v.toDate().toString(Qt::ISODate);
    QCOMPARE(vDays, days);
    const QString sOnce = QStringLiteral("SELECT COUNT(*) FROM Appointments WHERE Appointment = 'Once only'");
    QCOMPARE(m_Db->Scalar(sOnce).toInt(), 1);
    const QString sReport = m_View.Boxes->Texts().join(QLatin1Char('\n'));
    // The single appointment adds one to the days: "Added 4," with the range, "Added 1," without
    // it. The comma keeps 4 from matching 40.
    QCOMPARE(sReport.contains(QStringLiteral("Added %1,").arg(days.size() + 1)), true);
    // The hint to import with a range belongs in the report only if the range was cancelled.
    QCOMPARE(sReport.contains(QStringLiteral("import it with a range of days")), !accept);
}

void tst_CalendarActions::badFileChangesNothing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("says");

    QTest::newRow("not iCalendar") << QByteArray("Subject,Start Date\r\nLunch,1/15/2001\r\n")
                                   << QStringLiteral("not an iCalendar file");
    // The first 120 bytes end right after "DTSTART:", so the event has no start value, and neither
    // the event nor the calendar is closed.
    QTest::newRow("cut off") << QByteArray(Calendar(Event("a@other", "20010115T133000", "Lunch")).left(120))
                             << QString();
}

void tst_CalendarActions::badFileChangesNothing()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, says);
    frmToday& fToday = OpenToday();
    m_sFileAnswer = WriteFile(QStringLiteral("bad.ics"), text);
    fToday.mnuCalendarItem(Import)->trigger();
    // Still the six rows of init().
    QCOMPARE(Appointments(), 6);
    const QList<MsgBox::Request>& vBoxes = m_View.Boxes->Requests();
    QCOMPARE(vBoxes.size(), 1);
    QCOMPARE(vBoxes.at(0).IconKind, MsgBox::Icon::Error);
    // The message shows the path with the platform's separators, so the expected text converts it
    // in the same way.
    QVERIFY2(vBoxes.at(0).Text.startsWith(QStringLiteral("Importing %1 failed, nothing was changed: ")
                                              .arg(QDir::toNativeSeparators(m_sFileAnswer))),
             qPrintable(vBoxes.at(0).Text));
    QVERIFY(vBoxes.at(0).Text.contains(says));
    QVERIFY(!m_bRangeAsked);
}

void tst_CalendarActions::taskListExportsTheVisibleRows()
{
    const auto fnTask = [this](const char* szAssigned, const char* szDescription, const QDate& dComplete) {
        m_Db->AddTask({{"Project", "Apollo"}, {"Assigned", szAssigned}, {"Description", szDescription},
                       {"Scope", "Phase 1"}, {"Start", QDate(2001, 1, 2)}, {"Complete", dComplete},
                       {"Status", "Active"}, {"Priority", "Normal"}, {"Source", "Meeting"}});
    };
    // The tasks are stored neither by description nor by completion date. For the chosen resource,
    // the order of storage would give Fix, Order, Clean and the dates Order, Fix, Clean; only the
    // sort by description gives Clean, Fix, Order.
    fnTask("Bo Chan", "Fix the printer", QDate(2001, 1, 20));
    fnTask("Kate Moss", "Sign the lease", QDate(2001, 1, 18));
    fnTask("Bo Chan", "Order the badges", QDate(2001, 1, 16));
    fnTask("Kate Moss", "Approve the budget", QDate(2001, 1, 19));
    fnTask("Bo Chan", "Clean the desks", QDate(2001, 1, 25));

    m_Tasks = std::make_unique<clsTasks>();
    m_Tasks->Init(m_View.Service, nullptr, m_View.Pick, nullptr);
    m_Tasks->Show(QString());
    frmTasks& fTasks = *m_Tasks->Window();
    // One resource's rows, by description.
    fTasks.ChkNoFilter()->click();
    fTasks.cboResource()->setCurrentIndex(fTasks.cboResource()->findText(QStringLiteral("Bo Chan")));
    m_Tasks->SortTaskGrid(QStringLiteral("Description"));
    const QAbstractItemModel* pModel = fTasks.grdTasks()->View()->model();
    int iDescription = 0;
    // Finds the column by its heading, so the case doesn't depend on the grid's layout. If there
    // is no such heading the index ends up past the last column, the texts come out empty and the
    // comparison with vExpected fails.
    while (iDescription < pModel->columnCount()
           && pModel->headerData(iDescription, Qt::Horizontal).toString() != QLatin1String("Description"))
        ++iDescription;
    const QStringList vShown = Column(fTasks.grdTasks(), iDescription);

    // This name already has its extension, and the file is then looked for under exactly that
    // name: no second ".ics" may be added.
    m_sFileAnswer = m_Home->filePath(QStringLiteral("Reports/tasks.ics"));
    QCOMPARE(fTasks.cmdExport()->accessibleName(), QStringLiteral("Export iCalendar..."));
    fTasks.cmdExport()->click();
    const QStringList vExpected{QStringLiteral("Clean the desks"), QStringLiteral("Fix the printer"),
                                QStringLiteral("Order the badges")};
    QCOMPARE(vShown, vExpected);
    // The file must hold the same rows in the same order as the grid. The two tasks of the other
    // resource are filtered out, so they must be missing here too.
    QCOMPARE(Summaries(m_sFileAnswer), vExpected);
    QCOMPARE(m_View.Boxes->Requests().last().Text, QStringLiteral("The calendar was saved as %1.").arg(m_sFileAnswer));
}

PLANWRIGHT_DB_TEST_MAIN(tst_CalendarActions)

#include "tst_calendaractions.moc"
