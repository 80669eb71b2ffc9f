// The report engine end to end: templates filled from real record sets, written as PDF, RTF,
// Word and Excel files and read back by independent tools, the viewer, and the failures.
#include "app/common/FolderOpener.h"
#include "app/mdiManager.h"
#include "data/NullValue.h"
#include "data/RecSource.h"
#include "data/RecordSet.h"
#include "data/clsDataProvider.h"
#include "data/clsDataService.h"
#include "data/clsPickList.h"
#include "data/DisplayFormat.h"
#include "reports/ExportFile.h"
#include "reports/ReportExporter.h"
#include "reports/ReportFolder.h"
#include "reports/ReportFonts.h"
#include "reports/ReportLayout.h"
#include "reports/ReportPageView.h"
#include "reports/ReportTemplate.h"
#include "reports/RtfReader.h"
#include "reports/XlsWorkbookWriter.h"
#include "reports/clsReports.h"
#include "reports/frmRptViewer.h"
#include "tasks/clsTasks.h"
#include "tasks/frmTasks.h"
#include "tests/support/MsgBoxRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QThread>

#include <sys/stat.h>

namespace {

const char* const csRtfNotes =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Kickoff with {\\b suppliers} first\\par "
    "Budget review caf\\u233?\\par}";

// RTF notes of cParagraphs paragraphs in one family; sParagraph's "%1" is the number.
QString RtfNotes(const QString& sFamily, const QString& sParagraph, int cParagraphs)
{
    QString sRtf = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 %1;}}\\f0 ").arg(sFamily);
    for (int i = 1; i <= cParagraphs; ++i)
        sRtf += sParagraph.arg(i) + QStringLiteral("\\par ");
    return sRtf + QLatin1Char('}');
}

// Where each slice of the laid-out notes starts, in document units: their page breaks.
QList<double> NotesBreaks(const ReportLayout& oLayout)
{
    // Two layouts that break the notes at the same places give equal lists, whatever else differs
    // on their pages.
    QList<double> aTops;
    for (const ReportPage& o : oLayout.Pages())
        for (const ReportItem& oItem : o.Items)
            if (oItem.ItemKind == ReportItem::RichItem)
                aTops << oItem.DocumentTop;
    return aTops;
}

// A fixed print time, so that two layouts of the same rows do not differ by when they were made.
const QDateTime cdtPrinted(QDate(2026, 3, 16), QTime(9, 0));

// Runs of rows for the groups of a long report: this many tasks assigned to this resource.
using Runs = QList<QPair<QString, int>>;

// A group whose run of rows goes on over several pages, with a second level under it.
const char* const csRunsTemplate = R"({
  "planwrightReport": 1, "title": "Runs",
  "page": {"size": "Letter", "orientation": "landscape"},
  "pageFooter": {"right": "Page {Page} of {Pages}"},
  "groups": [
    {"field": "Assigned", "header": "{Assigned}: {Count:task|tasks}", "footer": "{Count:task|tasks} for {Assigned}"},
    {"field": "Project", "header": "{Project} of {Assigned}: {Count}", "footer": "{Project}, {Assigned}: {Count} in all"}
  ],
  "columns": [{"caption": "Description", "field": "Description"}, {"caption": "Status", "field": "Status"}],
  "summary": "{Count:task|tasks} in all"
})";

// A page's content as text, one line per thing drawn, so that two layouts can be compared.
QStringList Described(const ReportLayout& oLayout, int iPage)
{
    QStringList as;
    // Position, size, text, flags, font, colour, row and place in the document are all included,
    // so a difference in any of them makes the strings unequal.
    for (const ReportItem& o : oLayout.Pages().at(iPage).Items)
        as << QStringLiteral("%1 %2,%3 %4x%5 [%6] %7 %8 %9 %10 %11")
                  .arg(o.ItemKind)
                  .arg(o.Rect.x())
                  .arg(o.Rect.y())
                  .arg(o.Rect.width())
                  .arg(o.Rect.height())
                  .arg(o.Text)
                  .arg(o.Flags)
                  .arg(o.FontRole)
                  .arg(o.Color.name())
                  .arg(o.Row)
                  .arg(o.DocumentTop);
    return as;
}

// The texts drawn on the pages, in order, the cells of every row among them.
QStringList DrawnTexts(const ReportLayout& oLayout)
{
    QStringList as;
    for (const ReportPage& oPage : oLayout.Pages())
        for (const ReportItem& o : oPage.Items) {
            if (o.ItemKind == ReportItem::TextItem)
                as << o.Text;
            // The item's kind is part of the loop's condition, so for other items the loop ends
            // before its first pass. A row's texts are not taken from the item but asked of the
            // layout, one cell per column.
            for (int i = 0; o.ItemKind == ReportItem::RowItem && i < int(oLayout.Template().Columns.size()); ++i)
                as << oLayout.Cell(o, i).Text;
        }
    return as;
}

// "Row 1", "Row 2" ... as they come in sText.
QStringList RowTokens(const QString& sText)
{
    // "Row 12: short" gives "Row 12". The pattern is compiled once and reused.
    static const QRegularExpression re(QStringLiteral("Row \\d+"));
    QStringList as;
    for (auto it = re.globalMatch(sText); it.hasNext();)
        as << it.next().captured(0);
    return as;
}

// The rows' descriptions in the report's order.
QStringList DescriptionsInOrder(const ReportLayout& oLayout)
{
    QStringList as;
    for (int i = 0; i < oLayout.RowCount(); ++i)
        as << oLayout.Data().Value(i, QStringLiteral("Description")).toString();
    return as;
}

// The viewer is a top-level window without an owner the test could ask, so it is looked for among
// the application's windows. Null means that none is open.
frmRptViewer* OnlyViewer()
{
    frmRptViewer* pFound = nullptr;
    for (QWidget* p : QApplication::topLevelWidgets())
        if (auto* pViewer = qobject_cast<frmRptViewer*>(p))
            pFound = pViewer;
    return pFound;
}

QProgressDialog* ProgressBox()
{
    // Found by its object name; null once the box is gone, which tests use to see that it was
    // taken away.
    for (QWidget* p : QApplication::topLevelWidgets())
        if (p->objectName() == QLatin1String("frmRptProgress"))
            return qobject_cast<QProgressDialog*>(p);
    return nullptr;
}

// Runs pdftotext, which writes to standard output because of the "-". If the tool cannot be
// started the result is empty, so tests that depend on it check for the tool first.
QString PdfText(const QString& sTool, const QString& sPath)
{
    QProcess oTool;
    oTool.start(sTool, {QStringLiteral("-layout"), sPath, QStringLiteral("-")});
    oTool.waitForFinished(60000);
    return QString::fromUtf8(oTool.readAllStandardOutput());
}

// Positions of each text in turn; -1 from the first one missing or out of order.
bool InOrder(const QString& sText, const QStringList& asParts, QString& sMissing)
{
    // The search goes on behind the end of the last match. A name that comes both as a heading and
    // in a later count line must therefore really be there twice to be matched twice.
    qsizetype iFrom = 0;
    for (const QString& s : asParts) {
        const qsizetype i = sText.indexOf(s, iFrom);
        if (i < 0) {
            sMissing = s;
            return false;
        }
        iFrom = i + s.size();
    }
    return true;
}

}

// The database and its rows are shared by the whole class, while the home folder, its settings
// file and the message recorder are new for each test. Most tests get a record set from Rows, hand
// it to clsReports and then inspect the exported file, the viewer window or the recorded messages.
// A test that adds rows takes them out again, since the others count on the rows from
// initTestCase.
class tst_Reports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void displayFormat_data();
    void displayFormat();
    void templateFaults_data();
    void templateFaults();

    void everyTemplateRenders_data();
    void everyTemplateRenders();
    void groupsAndRowsFollowTheCallersSet();
    void callersSetIsNotMoved();
    void richNotesKeepTheirText();

    void exportPaths_data();
    void exportPaths();
    void exportNamesItsFile_data();
    void exportNamesItsFile();
    void exportRefusesLinks_data();
    void exportRefusesLinks();
    void rtfAndWordReadBack_data();
    void rtfAndWordReadBack();
    void excelReadsBackWithDates();

    void reportNotDefined();
    void missingTemplateIsNamedOnce();
    void brokenTemplateIsNamed();
    void missingOutputFolderIsNamed();
    void printWithoutPrinterSaysSo();
    void viewerOpensAWindowEachTime();
    void viewerPagesThrough();
    void viewerOpensInFrontAtTopLeft();
    void longNotesFlowOntoMorePages();
    void fontTable_data();
    void fontTable();
    void longNotesBreakTheSameWhateverStandsIn_data();
    void longNotesBreakTheSameWhateverStandsIn();
    void longListsRunOnWithHeadings();

    void groupCountsHoldAcrossPageBreaks();
    void streamedLayoutIsTheSame_data();
    void streamedLayoutIsTheSame();
    void rtfHoldsEveryRowOnceInOrder_data();
    void rtfHoldsEveryRowOnceInOrder();
    void pdfInPartsReadsAsOne();
    void xlsRefusesTooManyRowsBeforeReadingThem();
    void viewerShowsFirstPageWhileLayingOut();
    void viewerCancelClosesIt();

private:
    RecordSet& Rows(long tdpRecSource, const QString& sCriteria = QString());
    RecordSet& TaskWithNotes(const QString& sNotes);
    RecordSet& BulkTasks(const Runs& aRuns);
    ReportTemplate Template(const QString& sFile) const;
    void WriteIni(const QString& sTemplates, const QString& sReports) const;
    QString Pdf(const RecordSet& oRS, long tRptType, long tRptSubType = -1, const QString& sSample = QString());
    QString ReportsFolder() const { return m_Home->filePath(QStringLiteral("Reports")); }
    // The one box of a finished export is the notice naming sPath; it is taken off the recorder.
    bool TookSavedNotice(const QString& sPath);

    std::unique_ptr<TestDatabase> m_Db;
    std::shared_ptr<clsDataService> m_Service;
    // The providers own the record sets that Rows hands out. Each one sits behind a pointer, so a
    // reference stays valid when the vector grows, and it ends when cleanup clears the list.
    std::vector<std::unique_ptr<clsDataProvider>> m_Providers;
    std::unique_ptr<QTemporaryDir> m_Home;
    std::unique_ptr<MsgBoxRecorder> m_Boxes;
    QString m_Templates;
    // The value from before the tests: the templates are found through it, and cleanup puts it
    // back after each test has pointed the variable at its own folder.
    QByteArray m_OriginalHome;
    // Empty when pdftotext is not installed; tests that need it are then skipped.
    QString m_PdfToText;
};

void tst_Reports::initTestCase()
{
    m_OriginalHome = qgetenv("PLANWRIGHT_HOME");
    m_Templates = QDir(QString::fromLocal8Bit(m_OriginalHome)).filePath(QStringLiteral("Templates"));
    // Without the templates almost nothing here could work, so the run stops at once and names the
    // folder it looked in.
    QVERIFY2(QFile::exists(m_Templates + QStringLiteral("/TaskMaster.rpt")), qPrintable(m_Templates));
    m_PdfToText = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));

    m_Db = std::make_unique<TestDatabase>();
    const QString sTask = QStringLiteral(
        "INSERT INTO Tasks (Project, Assigned, Description, Status, Priority, Source, Start, Complete, Notes, Scope) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QVariant vNull = NullValue();
    // The five tasks get the IDs 1 to 5 in this order, and later tests rely on that: the one with
    // notes is 1, "Order parts" is 2. One is terminated and so missing from the open lists, and
    // the empty dates and notes make the reports deal with Null.
    m_Db->Exec(sTask, {"Apollo", "Ben Ode", "Draft launch plan", "Active", "High", "Email", QDate(2026, 1, 5),
                       QDate(2026, 3, 5), QString::fromLatin1(csRtfNotes), "Phase 1"});
    m_Db->Exec(sTask, {"Apollo", "Ana Lima", "Order parts", "Pending", "Normal", "Phone", vNull, QDate(2026, 3, 10),
                       vNull, vNull});
    m_Db->Exec(sTask, {"Borealis", "Ana Lima", "Review budget", "Active", "Low", "Email", vNull, vNull, vNull, vNull});
    m_Db->Exec(sTask, {"Borealis", "Cy Pratt", "Survey site", "Terminated", "High", "Meeting", QDate(2026, 1, 2),
                       QDate(2026, 2, 1), vNull, vNull});
    m_Db->Exec(sTask, {"Apollo", "Ana Lima", "Call supplier", "Suspense", "Normal", "Phone", vNull,
                       QDate(2026, 3, 12), vNull, vNull});
    const QString sApt = QStringLiteral(
        "INSERT INTO Appointments (AptDate, AptTime, Appointment, Notes, Category) VALUES (?, ?, ?, ?, ?)");
    // The afternoon appointment goes in before the morning one of the same day, so a report that
    // lists 9:30 first has sorted them.
    m_Db->Exec(sApt, {QDate(2026, 3, 5), QTime(14, 0), "Dentist", vNull, 2});
    m_Db->Exec(sApt, {QDate(2026, 3, 5), QTime(9, 30), "Team meeting", QString::fromLatin1(csRtfNotes), 1});
    m_Db->Exec(sApt, {QDate(2026, 3, 6), QTime(10, 15), "Client visit", vNull, 1});
    const QString sProject = QStringLiteral("INSERT INTO Projects (Name, Description, Start, Manager) VALUES (?, ?, ?, ?)");
    m_Db->Exec(sProject, {"Apollo", "Launch of the new product line", QDate(2026, 1, 1), "Ellen Marsh"});
    m_Db->Exec(sProject, {"Borealis", "Office move", QDate(2026, 2, 1), "Ellen Marsh"});
    m_Service = std::make_shared<clsDataService>();
    QString sMsg;
    QVERIFY2(m_Service->Init(m_Db->DsnPath(), sMsg), qPrintable(sMsg));
}

void tst_Reports::init()
{
    m_Home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_Home->isValid());
    QVERIFY(QDir().mkpath(ReportsFolder()));
    // The settings need the folder made above, and they are in place before the variable points
    // the program at them.
    WriteIni(m_Templates, ReportsFolder());
    qputenv("PLANWRIGHT_HOME", QFile::encodeName(m_Home->path()));
    m_Boxes = std::make_unique<MsgBoxRecorder>();
}

void tst_Reports::cleanup()
{
    // Viewers that a test left open are deleted before the record sets and the home folder go, and
    // so that a later test does not find them among the windows.
    for (QWidget* p : QApplication::topLevelWidgets())
        if (qobject_cast<frmRptViewer*>(p))
            delete p;
    m_Providers.clear();
    m_Boxes.reset();
    m_Home.reset();
    qputenv("PLANWRIGHT_HOME", m_OriginalHome);
}

void tst_Reports::cleanupTestCase()
{
    // The service lets go of the database before the database itself is removed.
    m_Service.reset();
    m_Db.reset();
}

RecordSet& tst_Reports::Rows(long tdpRecSource, const QString& sCriteria)
{
    // A new provider for each call, so two sets in one test have their own filter, sort order and
    // position.
    m_Providers.push_back(std::make_unique<clsDataProvider>());
    m_Providers.back()->Init(*m_Service, tdpRecSource, sCriteria);
    return *m_Providers.back()->PrimaryRecordSet();
}

// Task 1 alone, read while its notes are sNotes; the table keeps its own notes.
RecordSet& tst_Reports::TaskWithNotes(const QString& sNotes)
{
    const QVariant vOld = m_Db->Scalar(QStringLiteral("SELECT Notes FROM Tasks WHERE ID = 1"));
    m_Db->Exec(QStringLiteral("UPDATE Tasks SET Notes = ? WHERE ID = 1"), {sNotes});
    RecordSet& oRS = Rows(rsProjectTasks);
    // The rows have been read by now, so the old notes can go back at once and other tests find
    // the table unchanged.
    m_Db->Exec(QStringLiteral("UPDATE Tasks SET Notes = ? WHERE ID = 1"), {vOld});
    oRS.SetFilter(QStringLiteral("ID =1"));
    return oRS;
}

// Tasks "Row 1" on of the source "Bulk", assigned by runs, every third of project Apollo and
// the others of Borealis, read as that source's tasks and taken out of the table again.
RecordSet& tst_Reports::BulkTasks(const Runs& aRuns)
{
    QString sAssigned = QStringLiteral("CASE");
    int cRows = 0;
    // Builds one CASE with running totals as its limits: runs of 70, 1 and 45 give 70, 71 and 116.
    // The first condition that holds wins, so row 71 goes to the second name. The names are pasted
    // into the SQL text and must not contain an apostrophe.
    for (const auto& [sName, cRun] : aRuns)
        sAssigned += QStringLiteral(" WHEN i <= %1 THEN '%2'").arg(cRows += cRun).arg(sName);
    // The recursive query counts from 1 to the total, so a single statement makes all rows, even
    // tens of thousands. The "%" in "i % 3" is followed by a space and is therefore not taken for
    // a place marker by arg().
    m_Db->Exec(QStringLiteral("INSERT INTO Tasks (Project, Assigned, Description, Status, Source) "
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "SELECT CASE WHEN i % 3 = 0 THEN 'Apollo' ELSE 'Borealis' END, %2 END, 'Row ' || i, "
                              "'Active', 'Bulk' FROM n")
                   .arg(cRows)
                   .arg(sAssigned));
    RecordSet& oRS = Rows(rsSourceTasks, QStringLiteral("Bulk"));
    // The record set keeps what it has read, so the rows need not stay in the table.
    m_Db->Exec(QStringLiteral("DELETE FROM Tasks WHERE Source = 'Bulk'"));
    return oRS;
}

ReportTemplate tst_Reports::Template(const QString& sFile) const
{
    ReportTemplate oTemplate;
    QString sError;
    // A template that does not load is reported as a warning and comes back empty; the checks of
    // the calling test then fail on it.
    if (!ReportTemplate::Load(m_Templates + QLatin1Char('/') + sFile, oTemplate, sError))
        qWarning("%s", qPrintable(sError));
    return oTemplate;
}

void tst_Reports::WriteIni(const QString& sTemplates, const QString& sReports) const
{
    QFile oIni(m_Home->filePath(QStringLiteral("Planwright.ini")));
    // Opening for writing empties the file, so a test can call this again to replace the settings
    // that init wrote.
    QVERIFY(oIni.open(QIODevice::WriteOnly));
    oIni.write(QStringLiteral("[Paths]\nTemplates=%1\nReports=%2\n[Security]\nManager=Ana Lima\n")
                   .arg(sTemplates, sReports)
                   .toUtf8());
}

// Exports the report as PDF and gives back its text as pdftotext reads it.
QString tst_Reports::Pdf(const RecordSet& oRS, long tRptType, long tRptSubType, const QString& sSample)
{
    // The parameters carry the names of the enumeration types, so the types need the leading "::".
    clsReports().DoReport(oRS, static_cast<::tRptType>(tRptType), rmExport, QStringLiteral("out"), tRptSubType, etPdf, QString());
    const QString sPath = ReportsFolder() + QStringLiteral("/out.pdf");
    // An empty text stands for a failed export: no file, or something other than the one notice.
    // TookSavedNotice also empties the recorder, so a caller that finds boxes afterwards knows
    // they are not the notice.
    if (!QFile::exists(sPath) || !TookSavedNotice(sPath))
        return QString();
    // Where PLANWRIGHT_REPORT_SAMPLES names a folder, the PDFs are kept there to be looked at.
    const QString sSamples = qEnvironmentVariable("PLANWRIGHT_REPORT_SAMPLES");
    if (!sSamples.isEmpty() && !sSample.isEmpty()) {
        // QFile::copy does not overwrite, so the sample of an earlier run is removed first.
        QFile::remove(sSamples + QLatin1Char('/') + sSample + QStringLiteral(".pdf"));
        QFile::copy(sPath, sSamples + QLatin1Char('/') + sSample + QStringLiteral(".pdf"));
    }
    QProcess oTool;
    oTool.start(m_PdfToText, {QStringLiteral("-layout"), sPath, QStringLiteral("-")});
    oTool.waitForFinished(60000);
    // Removed once it has been read, so that a second export in the same test cannot pass on the
    // first one's file.
    QFile::remove(sPath);
    // Compatibility forms undo the ligatures ("ﬃ") that the PDF text carries.
    return QString::fromUtf8(oTool.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

bool tst_Reports::TookSavedNotice(const QString& sPath)
{
    // Both lists are copied before the recorder is emptied. When there is not exactly one box,
    // their texts go to the test's output, which shows what the report complained about.
    const QList<MsgBox::Request> aBoxes = m_Boxes->Requests();
    const QStringList vTexts = m_Boxes->Texts();
    m_Boxes->Clear();
    if (aBoxes.size() != 1) {
        qWarning("boxes: %s", qPrintable(vTexts.join(QLatin1Char('\n'))));
        return false;
    }
    const MsgBox::Request& o = aBoxes.first();
    return o.Text == QStringLiteral("The report was saved as %1.").arg(QDir::toNativeSeparators(sPath))
           && o.IconKind == MsgBox::Icon::Information && o.Title == MsgBox::ProgramTitle();
}

void tst_Reports::displayFormat_data()
{
    QTest::addColumn<QVariant>("vValue");
    QTest::addColumn<QString>("sFormat");
    QTest::addColumn<QString>("sExpected");
    const QDate d(2026, 3, 5);
    QTest::newRow("M/dd/yy") << QVariant(d) << "M/dd/yy" << "3/05/26";
    QTest::newRow("MM/dd/yy") << QVariant(d) << "MM/dd/yy" << "03/05/26";
    // Small "mm" next to day and year is the month. Behind an hour, as in "h:mm AM/PM" further
    // down, the same letters are the minutes: 14:05 becomes 2:05 PM.
    QTest::newRow("mm/dd/yyyy") << QVariant(d) << "mm/dd/yyyy" << "03/05/2026";
    QTest::newRow("ddd d mmm yy") << QVariant(d) << "ddd d mmm yy" << "Thu 5 Mar 26";
    QTest::newRow("long picture") << QVariant(d) << "dddd, mmmm d, yyyy" << "Thursday, March 5, 2026";
    QTest::newRow("Medium Time") << QVariant(QTime(9, 30)) << "Medium Time" << "09:30 AM";
    QTest::newRow("Medium Time afternoon") << QVariant(QTime(14, 5)) << "Medium Time" << "02:05 PM";
    QTest::newRow("hour then minutes") << QVariant(QTime(14, 5)) << "h:mm AM/PM" << "2:05 PM";
    // A database Null and an unset value both print as nothing, whatever the format.
    QTest::newRow("Null") << NullValue() << "M/dd/yy" << "";
    QTest::newRow("nothing") << QVariant() << "Medium Time" << "";
    QTest::newRow("text") << QVariant(QStringLiteral("Apollo")) << "" << "Apollo";
    QTest::newRow("number") << QVariant(42) << "" << "42";
}

void tst_Reports::displayFormat()
{
    QFETCH(QVariant, vValue);
    QFETCH(QString, sFormat);
    QFETCH(QString, sExpected);
    QCOMPARE(DisplayFormat::Format(vValue, sFormat), sExpected);
}

void tst_Reports::templateFaults_data()
{
    QTest::addColumn<QByteArray>("baJson");
    QTest::addColumn<QString>("sFault");
    // Supplies a valid version and title, so that a row built on it fails for its own fault and
    // not for a missing heading.
    const QByteArray baHead = R"({"planwrightReport": 1, "title": "T", )";
    // The stray word stands on the third line of the text, and the message has to name that line.
    QTest::newRow("not JSON") << QByteArray("{\n\"title\": \"T\",\n oops }") << "line 3";
    QTest::newRow("wrong version") << QByteArray(R"({"planwrightReport": 2, "title": "T", "columns": [{"field": "ID"}]})")
                                   << "\"planwrightReport\" must be 1";
    QTest::newRow("no title") << QByteArray(R"({"planwrightReport": 1, "columns": [{"field": "ID"}]})")
                              << "\"title\" is missing";
    QTest::newRow("misspelt key") << baHead + R"("colums": []})" << "unknown key \"colums\"";
    QTest::newRow("column without field") << baHead + R"("columns": [{"caption": "ID"}]})"
                                          << "\"field\" is missing in column 1";
    QTest::newRow("bad alignment") << baHead + R"("columns": [{"field": "ID", "align": "middle"}]})"
                                   << "align in column 1";
    QTest::newRow("bad page size") << baHead + R"("page": {"size": "B9"}, "columns": [{"field": "ID"}]})"
                                   << "unknown page size \"B9\"";
    QTest::newRow("nothing to show") << baHead + R"("summary": "x"})" << "needs \"columns\" or a \"record\"";
}

void tst_Reports::templateFaults()
{
    QFETCH(QByteArray, baJson);
    QFETCH(QString, sFault);
    ReportTemplate oTemplate;
    QString sError;
    QVERIFY(!ReportTemplate::Parse(baJson, oTemplate, sError));
    // Only the telling part of the message is compared, so the words around it may change.
    QVERIFY2(sError.contains(sFault), qPrintable(sError));
}

void tst_Reports::everyTemplateRenders_data()
{
    QTest::addColumn<long>("tRptType");
    QTest::addColumn<long>("tRptSubType");
    QTest::addColumn<long>("tdpRecSource");
    QTest::addColumn<QString>("sCriteria");
    QTest::addColumn<QStringList>("asInOrder");
    QTest::addColumn<QString>("sNoData");

    const auto Row = [](const char* pName, long tRptType, long tRptSubType, long tdpRecSource, const char* pCriteria,
                        const QStringList& asInOrder, const char* pNoData) {
        // The row's name is also used as the file name of the sample PDF.
        QTest::newRow(pName) << tRptType << tRptSubType << tdpRecSource << QString::fromLatin1(pCriteria)
                             << asInOrder << QString::fromLatin1(pNoData);
    };
    Row("Assign_Projects", 0, 0, rsTasksOf, "Ana Lima",
        {"Project Assignments", "Tasks assigned to Ana Lima", "Project: Apollo", "Order parts", "Call supplier",
         "2 tasks in Apollo", "Project: Borealis", "Review budget", "3 tasks assigned"},
        "No tasks assigned.");
    // This assignee has three tasks, but one has no completion date and is therefore no
    // deliverable, which leaves two.
    Row("Assign_Dates", 0, 1, rsDatedTasksOf, "Ana Lima",
        {"Deliverables", "Due Tuesday, March 10, 2026", "Order parts", "Due Thursday, March 12, 2026",
         "Call supplier", "2 deliverables"},
        "No deliverables");
    // The criteria are empty, so the set holds the tasks of all projects; the expected texts come
    // from the first one.
    Row("Task", 1, -1, rsProjectTasks, "", {"Task Detail", "Task 1: Draft launch plan", "Ben Ode", "Phase 1",
                                            "Notes", "Kickoff with suppliers first"}, "No task to report.");
    // Five tasks less the terminated one. The task without a date is listed before the dated ones.
    Row("Today", 2, -1, rsOpenTasks, "", {"My Open Tasks", "Review budget", "Thu 5 Mar 26", "Draft launch plan",
                                          "Tue 10 Mar 26", "Order parts", "4 tasks"}, "No open tasks.");
    Row("Apt", 3, -1, rsAppointments, "", {"Appointment", "Dentist", "Date", "Thu 5 Mar 26", "02:00 PM"},
        "No appointment to report.");
    Row("ProjectReport", 4, -1, rsProjectTasks, "Apollo", {"Project Report", "Apollo", "Active", "Draft launch plan",
                                                           "Pending", "Order parts", "Suspense", "Call supplier",
                                                           "3 tasks in Apollo"}, "no tasks");
    Row("Today_Asg", 5, -1, rsOpenTasksByAssigned, "", {"Assigned Tasks", "Ana Lima", "Review budget", "Order parts",
                                                        "Call supplier", "3 tasks", "Ben Ode", "Draft launch plan"},
        "No open tasks assigned.");
    // Two levels of counting: a line under each day, and the total at the end.
    Row("AptSum", 6, -1, rsAppointments, "", {"Appointments", "Thursday, March 5, 2026", "09:30 AM", "Team meeting",
                                              "Kickoff with suppliers", "02:00 PM", "Dentist", "2 appointments",
                                              "Friday, March 6, 2026", "10:15 AM", "Client visit",
                                              "3 appointments in all"}, "No appointments.");
    Row("TaskMaster", 7, -1, rsProjectTasks, "", {"Master Task List", "Ana Lima", "Order parts", "Call supplier",
                                                  "Review budget", "3 tasks for Ana Lima", "Ben Ode",
                                                  "Draft launch plan", "Cy Pratt", "Survey site", "5 tasks in all"},
        "No tasks to report.");
    Row("Source", 8, -1, rsSourceTasks, "Email", {"Tasks by Source", "Source: Email", "Project: Apollo",
                                                  "Draft launch plan", "Project: Borealis", "Review budget",
                                                  "2 tasks from Email"}, "No tasks from this source.");
    Row("ProjectMasterStatus", 9, -1, rsProjectTasks, "", {"Project: Apollo", "Active", "Draft launch plan", "Pending",
                                                           "Order parts", "Suspense", "Call supplier",
                                                           "3 tasks in Apollo", "Project: Borealis", "Active",
                                                           "Review budget", "Terminated", "Survey site"},
        "No tasks to report.");
    Row("ProjectMasterAssigned", 10, -1, rsProjectTasks, "", {"Project: Apollo", "Ana Lima", "Order parts",
                                                              "Call supplier", "2 tasks for Ana Lima", "Ben Ode",
                                                              "Draft launch plan", "Project: Borealis", "Ana Lima",
                                                              "Review budget", "Cy Pratt", "Survey site"},
        "No tasks to report.");
    Row("ProjectList", 11, -1, rsProjects, "", {"Projects", "Apollo", "Launch of the new product line", "Ellen Marsh",
                                                "1/01/26", "Borealis", "Office move", "2 projects"}, "No projects.");
}

void tst_Reports::everyTemplateRenders()
{
    if (m_PdfToText.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QFETCH(long, tRptType);
    QFETCH(long, tRptSubType);
    QFETCH(long, tdpRecSource);
    QFETCH(QString, sCriteria);
    QFETCH(QStringList, asInOrder);
    QFETCH(QString, sNoData);
    // The same set serves twice, first with its rows and then filtered down to nothing.
    RecordSet& oRS = Rows(tdpRecSource, sCriteria);
    QVERIFY(oRS.RecordCount() > 0);

    const QString sText = Pdf(oRS, tRptType, tRptSubType, QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY2(m_Boxes->Requests().isEmpty(), qPrintable(m_Boxes->Texts().join('\n')));
    QString sMissing;
    QVERIFY2(InOrder(sText, asInOrder, sMissing), qPrintable(QStringLiteral("\"%1\" not found in order in:\n%2")
                                                                 .arg(sMissing, sText)));
    QVERIFY2(sText.contains(QStringLiteral("Page 1 of ")), qPrintable(sText));
    // Notes are stored as RTF, and none of their raw code may show up on the page.
    QVERIFY(!sText.contains(QStringLiteral("\\rtf")));

    // No task has this ID, so the set is empty. The report must still be made, with one page that
    // says there is nothing to show.
    oRS.SetFilter(QStringLiteral("ID = -1"));
    const QString sEmpty = Pdf(oRS, tRptType, tRptSubType, QString::fromLatin1(QTest::currentDataTag()) + "_empty");
    QVERIFY(m_Boxes->Requests().isEmpty());
    QVERIFY2(sEmpty.contains(sNoData), qPrintable(sEmpty));
    QVERIFY(sEmpty.contains(QStringLiteral("Page 1 of 1")));
}

void tst_Reports::groupsAndRowsFollowTheCallersSet()
{
    if (m_PdfToText.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    RecordSet& oRS = Rows(rsProjectTasks);
    oRS.SetSort(QStringLiteral("Description DESC"));
    // With the terminated task gone its assignee has no rows left, so the whole group disappears
    // and not just the row; the total drops to four.
    oRS.SetFilter(QStringLiteral("Status <> 'Terminated'"));
    const QString sText = Pdf(oRS, long(rtTaskMaster));
    QString sMissing;
    // Groups ascending; inside each, the set's own order.
    QVERIFY2(InOrder(sText, {"Ana Lima", "Review budget", "Order parts", "Call supplier", "Ben Ode",
                             "Draft launch plan", "4 tasks in all"},
                     sMissing),
             qPrintable(sMissing + '\n' + sText));
    QVERIFY(!sText.contains(QStringLiteral("Survey site")));
    QVERIFY(!sText.contains(QStringLiteral("Cy Pratt")));
}

void tst_Reports::callersSetIsNotMoved()
{
    RecordSet& oRS = Rows(rsProjectTasks);
    oRS.SetFilter(QStringLiteral("Project = 'Apollo'"));
    // Moved off the first row on purpose: a layout that walked the set and left it at its start or
    // end would be noticed by the position compared below.
    oRS.MoveNext();
    const int iPosition = oRS.AbsolutePosition();
    ReportTemplate oTemplate;
    QString sError;
    QVERIFY2(ReportTemplate::Load(m_Templates + QStringLiteral("/TaskMaster.rpt"), oTemplate, sError),
             qPrintable(sError));
    ReportLayout oLayout(oTemplate);
    QVERIFY(oLayout.Build(&oRS));
    // The layout took the three filtered rows, not the whole table.
    QCOMPARE(oLayout.Data().Rows.size(), 3);
    QCOMPARE(oRS.AbsolutePosition(), iPosition);
    QCOMPARE(oRS.Filter(), QStringLiteral("Project = 'Apollo'"));
    QCOMPARE(oRS.RecordCount(), 3);
}

void tst_Reports::richNotesKeepTheirText()
{
    RecordSet& oRS = Rows(rsProjectTasks);
    oRS.SetFilter(QStringLiteral("ID =1"));
    ReportTemplate oTemplate;
    QString sError;
    QVERIFY(ReportTemplate::Load(m_Templates + QStringLiteral("/Task.rpt"), oTemplate, sError));
    ReportLayout oLayout(oTemplate);
    QVERIFY(oLayout.Build(&oRS));
    bool bBold = false;
    for (const ReportItem& o : oLayout.Pages().first().Items)
        if (o.ItemKind == ReportItem::RichItem) {
            QVERIFY(o.Document->toPlainText().contains(QStringLiteral("Budget review caf\u00e9")));
            // A change of format starts a new fragment, so the bold word stands in one of its own.
            // The flag also stays false if the first page has no notes at all, and the check after
            // the loop then fails.
            for (QTextBlock b = o.Document->begin(); b.isValid(); b = b.next())
                for (auto it = b.begin(); !it.atEnd(); ++it)
                    bBold = bBold || (it.fragment().text() == QStringLiteral("suppliers")
                                      && it.fragment().charFormat().fontWeight() >= QFont::Bold);
        }
    QVERIFY2(bBold, "the notes lost their bold word");
}

void tst_Reports::exportPaths_data()
{
    QTest::addColumn<QString>("sFolderName");
    QTest::addColumn<QString>("sOutputName");
    QTest::addColumn<long>("tExpType");
    QTest::addColumn<QString>("sExpected"); // below the output folder

    QTest::newRow("resource folder, Word") << "Lab" << "Proj Asgn for Lab" << 0L << "Lab/Proj Asgn for Lab.doc";
    QTest::newRow("empty folder name") << "" << "Deliverables for Lab" << 1L << "Deliverables for Lab.rtf";
    // -1 stands for no export type, and the file is written as Word.
    QTest::newRow("no export type is Word") << "Lab" << "x" << -1L << "Lab/x.doc";
    QTest::newRow("pdf") << "Lab" << "x" << 2L << "Lab/x.pdf";
    QTest::newRow("excel") << "Lab" << "x" << 3L << "Lab/x.xls";
    // ".." becomes one underscore and so does each slash, so "../.." turns into "___" and stays
    // below the output folder. In the same way "../../etc/passwd" gives four underscores before
    // "etc".
    QTest::newRow("folder climbing out") << "../.." << "x" << 2L << "___/x.pdf";
    QTest::newRow("backslashes") << "..\\secret" << "a\\b" << 2L << "__secret/a_b.pdf";
    QTest::newRow("name with slashes") << "Lab" << "../../etc/passwd" << 2L << "Lab/____etc_passwd.pdf";
    QTest::newRow("absolute folder") << "/tmp" << "x" << 2L << "_tmp/x.pdf";
    // A control character becomes an underscore wherever it stands. The escape character here is
    // followed by ordinary characters, which are kept.
    QTest::newRow("C0 controls") << "La\tb" << QStringLiteral("a\nb\rc\x1b[2Jd") << 2L << "La_b/a_b_c_[2Jd.pdf";
    QTest::newRow("DEL") << QStringLiteral("Lab\x7f") << QStringLiteral("x\x7fy") << 2L << "Lab_/x_y.pdf";
    QTest::newRow("C1 controls") << QStringLiteral("Lab\u0085") << QStringLiteral("x\u0080y\u009bz\u009f") << 0L
                                 << "Lab_/x_y_z_.doc";
    // The override character would make a file manager show the end of the name backwards. It is
    // replaced, and the real extension is added behind the whole name.
    QTest::newRow("right-to-left override") << "Lab" << QStringLiteral("Invoice\u202Efdp.exe") << 2L
                                            << "Lab/Invoice_fdp.exe.pdf";
    QTest::newRow("embeddings and overrides") << QStringLiteral("\u202ALab\u202B") << QStringLiteral("a\u202Cb\u202Dc")
                                              << 1L << "_Lab_/a_b_c.rtf";
    QTest::newRow("isolates") << QStringLiteral("Lab\u2066") << QStringLiteral("a\u2067b\u2068c\u2069") << 3L
                              << "Lab_/a_b_c_.xls";
    QTest::newRow("direction marks") << QStringLiteral("\u200ELab") << QStringLiteral("x\u200Fy") << 2L
                                     << "_Lab/x_y.pdf";
    // Accented and Hebrew letters are not direction marks and pass through unchanged.
    QTest::newRow("other letters stay") << QStringLiteral("Álvarez") << QStringLiteral("Proj Asgn for Ünal \u05D0")
                                        << 2L << QStringLiteral("Álvarez/Proj Asgn for Ünal \u05D0.pdf");
}

void tst_Reports::exportPaths()
{
    QFETCH(QString, sFolderName);
    QFETCH(QString, sOutputName);
    QFETCH(long, tExpType);
    QFETCH(QString, sExpected);
    RecordSet& oRS = Rows(rsTasksOf, QStringLiteral("Ana Lima"));
    // Under an open umask the folder the export makes is still the user's alone.
    const mode_t iUmask = ::umask(022);
    clsReports().DoReport(oRS, rtAssignments, rmExport, sOutputName, 0, static_cast<::tExpType>(tExpType), sFolderName);
    ::umask(iUmask);
    QVERIFY(TookSavedNotice(ReportsFolder() + QLatin1Char('/') + sExpected));
    const QString sFolder = QFileInfo(ReportsFolder() + QLatin1Char('/') + sExpected).path();
    struct stat oStat {};
    QVERIFY(::stat(QFile::encodeName(sFolder).constData(), &oStat) == 0);
    // The output folder itself was made by init and not by the export, so the mode is checked for
    // a subfolder only. The mask takes in the special bits as well, and none of them may be set.
    if (sFolder != ReportsFolder())
        QCOMPARE(oStat.st_mode & 07777, mode_t(0700));
    QVERIFY2(QFileInfo(ReportsFolder() + QLatin1Char('/') + sExpected).size() > 0, qPrintable(sExpected));
    // Nothing else was written, inside the home folder or beside it.
    QStringList asFiles;
    // Walks the whole home folder, so a file that had climbed out of the output folder but stayed
    // in the home folder would be listed too.
    for (QDirIterator it(m_Home->path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        asFiles << QDir(m_Home->path()).relativeFilePath(it.next());
    asFiles.removeAll(QStringLiteral("Planwright.ini"));
    QCOMPARE(asFiles, QStringList{QStringLiteral("Reports/") + sExpected});
}

void tst_Reports::exportNamesItsFile_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("afterwards");
    QTest::newRow("OK") << int(QMessageBox::Ok) << true << QString();
    QTest::newRow("Open Folder") << int(QMessageBox::Open) << true << QString();
    QTest::newRow("Open Folder, the desktop cannot") << int(QMessageBox::Open) << false
                                                     << "The folder \"%1\" could not be opened.";
}

// The finished export says where the file went; its Open Folder button opens that folder.
void tst_Reports::exportNamesItsFile()
{
    QFETCH(int, answer);
    QFETCH(bool, opens);
    QFETCH(QString, afterwards);
    QList<QUrl> aOpened;
    // Stands in for the desktop: it records the address it is asked to open and answers as the row
    // says, so no real file manager starts.
    FolderOpener::SetOpener([&aOpened, opens](const QUrl& oUrl) {
        aOpened << oUrl;
        return opens;
    });
    // Made after aOpened and run before it goes, so the opener does not keep a reference to a list
    // that no longer exists.
    const auto oRestore = qScopeGuard([] { FolderOpener::SetOpener({}); });
    // The recorder gives this answer when the notice asks, as if the user had pressed that button.
    m_Boxes->Answer(QMessageBox::StandardButton(answer));
    clsReports().DoReport(Rows(rsTasksOf, QStringLiteral("Ana Lima")), rtAssignments, rmExport,
                          QStringLiteral("Proj Asgn for Ana Lima"), 0, etWord, QStringLiteral("Ana Lima"));

    const QString sFolder = ReportsFolder() + QStringLiteral("/Ana Lima");
    const QString sPath = sFolder + QStringLiteral("/Proj Asgn for Ana Lima.doc");
    QVERIFY(QFileInfo(sPath).size() > 0);
    QVERIFY(!m_Boxes->Requests().isEmpty());
    const MsgBox::Request oNotice = m_Boxes->Requests().first();
    QCOMPARE(oNotice.Text, QStringLiteral("The report was saved as %1.").arg(sPath));
    QCOMPARE(oNotice.IconKind, MsgBox::Icon::Information);
    QCOMPARE(oNotice.Buttons, QMessageBox::Open | QMessageBox::Ok);
    QCOMPARE(oNotice.Captions, (MsgBox::ButtonCaptions{{QMessageBox::Open, QStringLiteral("Open Folder")}}));
    QCOMPARE(aOpened, answer == QMessageBox::Open ? QList<QUrl>{QUrl::fromLocalFile(sFolder)} : QList<QUrl>());
    // What was said after the notice: nothing, unless the desktop could not open the folder, which
    // is then reported as an error.
    QStringList vAfterwards = m_Boxes->Texts().mid(1);
    QCOMPARE(vAfterwards, afterwards.isEmpty() ? QStringList() : QStringList{afterwards.arg(sFolder)});
    if (!afterwards.isEmpty())
        QCOMPARE(m_Boxes->Requests().last().IconKind, MsgBox::Icon::Error);
}

void tst_Reports::exportRefusesLinks_data()
{
    QTest::addColumn<QString>("sFolderName");
    QTest::addColumn<QString>("sLink");      // below the output folder
    QTest::addColumn<bool>("bFolderLink"); // the link names a folder outside, else a file
    QTest::addColumn<long>("tExpType");
    QTest::addColumn<QString>("sRefusal");   // %1 the link, %2 the output folder
    const QString sFile = QStringLiteral("The report could not be written to \"%1\": it is a link, and reports are "
                                         "saved only inside the report output folder; remove the link and export "
                                         "again");
    // For Excel the writer's own message is set inside the exporter's, so the path is named twice.
    const QString sXls = QStringLiteral("The report could not be written to \"%1\": Cannot write \"%1\": it is a "
                                        "link, and reports are saved only inside the report output folder; remove "
                                        "the link and export again");
    const QString sFolder = QStringLiteral("The report folder \"%1\" is a link. Reports are saved only inside the "
                                           "report output folder \"%2\"; remove the link and export again.");
    const QList<QPair<long, QString>> aTypes{
        {long(etWord), ".doc"}, {long(etRichText), ".rtf"}, {long(etPdf), ".pdf"}, {long(etExcel), ".xls"}};
    // Three rows for each of the four file types: a link in place of the file in a subfolder, the
    // same directly in the output folder, and a link in place of the subfolder.
    for (const auto& [tExpType, sExtension] : aTypes) {
        const QString sTarget = QStringLiteral("ok/target") + sExtension;
        QTest::addRow("file link, %s", qPrintable(sExtension))
            << "ok" << sTarget << false << tExpType << (tExpType == long(etExcel) ? sXls : sFile);
        QTest::addRow("file link in the output folder, %s", qPrintable(sExtension))
            << "" << QStringLiteral("target") + sExtension << false << tExpType << (tExpType == long(etExcel) ? sXls : sFile);
        QTest::addRow("folder link, %s", qPrintable(sExtension)) << "ok" << "ok" << true << tExpType << sFolder;
    }
}

// A link in the output folder, to a file or a folder elsewhere, is refused with a message:
// nothing is written outside, nothing is left inside.
void tst_Reports::exportRefusesLinks()
{
    QFETCH(QString, sFolderName);
    QFETCH(QString, sLink);
    QFETCH(bool, bFolderLink);
    QFETCH(long, tExpType);
    QFETCH(QString, sRefusal);
    const QDir oHome(m_Home->path());
    QVERIFY(oHome.mkpath(QStringLiteral("outside")));
    // It has the very name the export would use. An export that followed the folder link would
    // overwrite this file, and the comparison of its content would show it.
    const QString sOutsideFile = oHome.filePath(QStringLiteral("outside/target") + clsReports::Extension(static_cast<::tExpType>(tExpType)));
    const QByteArray baKept("not to be overwritten");
    QFile oOutside(sOutsideFile);
    QVERIFY(oOutside.open(QIODevice::WriteOnly) && oOutside.write(baKept) == baKept.size());
    oOutside.close();
    // Makes the folder the link goes into. For "ok/target.doc" that is "ok"; for a link directly
    // in the output folder the path is "." and already exists.
    QVERIFY(QDir(ReportsFolder()).mkpath(QFileInfo(sLink).path()));
    const QString sLinkPath = ReportsFolder() + QLatin1Char('/') + sLink;
    QVERIFY(QFile::link(bFolderLink ? oHome.filePath(QStringLiteral("outside")) : sOutsideFile, sLinkPath));
    const auto Listing = [&] {
        QStringList as;
        // Hidden and system entries are included, so a temporary file left behind or a broken link
        // would show up as a difference.
        for (QDirIterator it(m_Home->path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            as << oHome.relativeFilePath(it.next());
        as.sort();
        return as;
    };
    // Taken after the link was made, so the link belongs to the expected state.
    const QStringList asBefore = Listing();

    clsReports().DoReport(Rows(rsTasksOf, QStringLiteral("Ana Lima")), rtAssignments, rmExport,
                          QStringLiteral("target"), 0, static_cast<::tExpType>(tExpType), sFolderName);
    QCOMPARE(m_Boxes->Texts(), QStringList{sRefusal.arg(QDir::toNativeSeparators(sLinkPath), ReportsFolder())});
    QCOMPARE(m_Boxes->Requests().first().IconKind, MsgBox::Icon::Error);
    QVERIFY(oOutside.open(QIODevice::ReadOnly));
    QCOMPARE(oOutside.readAll(), baKept);
    QCOMPARE(Listing(), asBefore);
    // The link is still there and still points to the same place: it was neither followed nor
    // replaced by a real file.
    QCOMPARE(QFileInfo(sLinkPath).symLinkTarget(), bFolderLink ? oHome.filePath(QStringLiteral("outside")) : sOutsideFile);
}

void tst_Reports::rtfAndWordReadBack_data()
{
    QTest::addColumn<long>("tRptType");
    QTest::addColumn<long>("tRptSubType");
    QTest::addColumn<long>("tExpType");
    QTest::addColumn<QStringList>("asInOrder");
    const QStringList asList{"Project Assignments", "Project: Apollo", "Order parts", "Call supplier",
                             "Project: Borealis", "Review budget"};
    const QStringList asTask{"Task Detail", "Task 1: Draft launch plan", "Ben Ode", "Notes",
                             "Kickoff with suppliers first", "Budget review caf"};
    QTest::newRow("assignments as Word") << long(rtAssignments) << 0L << long(etWord) << asList;
    QTest::newRow("assignments as RTF") << long(rtAssignments) << 0L << long(etRichText) << asList;
    QTest::newRow("task with notes as Word") << long(rtTask) << -1L << long(etWord) << asTask;
}

void tst_Reports::rtfAndWordReadBack()
{
    QFETCH(long, tRptType);
    QFETCH(long, tRptSubType);
    QFETCH(long, tExpType);
    QFETCH(QStringList, asInOrder);
    // The resource asked for the task report has a single task, the one with notes.
    RecordSet& oRS = Rows(rsTasksOf, tRptType == long(rtTask) ? QStringLiteral("Ben Ode") : QStringLiteral("Ana Lima"));
    clsReports().DoReport(oRS, static_cast<::tRptType>(tRptType), rmExport, QStringLiteral("out"), tRptSubType, static_cast<::tExpType>(tExpType), QStringLiteral("Lab"));
    const QString sPath = ReportsFolder() + QStringLiteral("/Lab/out") + clsReports::Extension(static_cast<::tExpType>(tExpType));
    QVERIFY(TookSavedNotice(sPath));
    QFile oFile(sPath);
    QVERIFY2(oFile.open(QIODevice::ReadOnly), qPrintable(sPath));
    const QByteArray baRtf = oFile.readAll();
    // The Word export is RTF as well and differs in its extension, so one check serves both.
    QVERIFY(baRtf.startsWith("{\\rtf1"));
    QString sMissing;
    // First read with the program's own reader, then, where unrtf is installed, with a tool that
    // knows nothing of it. Without unrtf the test ends with the first result.
    const QString sOurs = RtfReader::PlainText(baRtf);
    QVERIFY2(InOrder(sOurs, asInOrder, sMissing), qPrintable(sMissing + '\n' + sOurs));
    // The notes keep their bold word in the exported document, and the families they and the
    // template name: the report engine's stand-ins are for its own pages only.
    if (tRptType == long(rtTask)) {
        QVERIFY(baRtf.contains("\\b"));
        QVERIFY(baRtf.contains("\\fcharset0 Arial;"));
        QVERIFY(!baRtf.contains("Liberation"));
    }
    QVERIFY(baRtf.contains("\\fcharset0 DejaVu Sans;"));
    const QString sUnrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    if (sUnrtf.isEmpty())
        return;
    QProcess oTool;
    oTool.start(sUnrtf, {QStringLiteral("--text"), sPath});
    QVERIFY(oTool.waitForFinished(30000));
    QCOMPARE(oTool.exitCode(), 0);
    const QString sText = QString::fromUtf8(oTool.readAllStandardOutput());
    QVERIFY2(InOrder(sText, asInOrder.mid(0, asInOrder.size() - 1), sMissing), qPrintable(sMissing + '\n' + sText));
}

void tst_Reports::excelReadsBackWithDates()
{
    const QString sPython = QStringLiteral("/usr/bin/python3");
    if (QProcess::execute(sPython, {QStringLiteral("-c"), QStringLiteral("import xlrd")}) != 0)
        QSKIP("python3-xlrd is not installed");
    RecordSet& oRS = Rows(rsTasksOf, QStringLiteral("Ana Lima"));
    clsReports().DoReport(oRS, rtAssignments, rmExport, QStringLiteral("Proj Asgn for Ana Lima"), 0, etExcel,
                          QStringLiteral("Ana Lima"));
    const QString sPath = ReportsFolder() + QStringLiteral("/Ana Lima/Proj Asgn for Ana Lima.xls");
    QVERIFY(TookSavedNotice(sPath));
    // Prints the sheet's name and then each row with its cells joined by "|". A cell typed as a
    // date is marked "date:", so a date that had been written as plain text or as a bare number
    // would not match.
    const QString sScript = QStringLiteral(
        "import sys, xlrd\n"
        "b = xlrd.open_workbook(sys.argv[1]); s = b.sheet_by_index(0)\n"
        "print(s.name)\n"
        "for r in range(s.nrows):\n"
        "    out = []\n"
        "    for c in range(s.ncols):\n"
        "        cell = s.cell(r, c)\n"
        "        if cell.ctype == xlrd.XL_CELL_DATE:\n"
        "            out.append('date:%04d-%02d-%02d' % xlrd.xldate_as_tuple(cell.value, b.datemode)[:3])\n"
        "        elif cell.ctype == xlrd.XL_CELL_NUMBER: out.append('%g' % cell.value)\n"
        "        else: out.append(str(cell.value))\n"
        "    print('|'.join(out))\n");
    QProcess oTool;
    oTool.start(sPython, {QStringLiteral("-c"), sScript, sPath});
    QVERIFY(oTool.waitForFinished(30000));
    QCOMPARE(oTool.exitCode(), 0);
    const QStringList asLines = QString::fromUtf8(oTool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(asLines.value(0), QStringLiteral("Assignments"));
    QCOMPARE(asLines.value(1), QStringLiteral("Project|ID|Description|Status|Priority|Start|Due|Source|Scope"));
    // The sheet's name, the heading row and three tasks.
    QCOMPARE(asLines.size(), 5);
    // The two bars after "Normal" are the empty start date: a Null leaves its cell empty and does
    // not shift the ones behind it.
    QVERIFY2(asLines.value(2).startsWith(QStringLiteral("Apollo|2|Order parts|Pending|Normal||date:2026-03-10|Phone")),
             qPrintable(asLines.value(2)));
    QVERIFY(asLines.value(4).startsWith(QStringLiteral("Borealis|3|Review budget|")));
}

void tst_Reports::reportNotDefined()
{
    RecordSet& oRS = Rows(rsTasksOf, QStringLiteral("Ana Lima"));
    // The assignments report knows the subtypes 0 and 1. With 2 there is one plain message and no
    // window.
    clsReports().DoReport(oRS, rtAssignments, rmView, QString(), 2, etNone, QString());
    QCOMPARE(m_Boxes->Texts(), QStringList{QStringLiteral("Report not defined")});
    QCOMPARE(m_Boxes->Requests().first().IconKind, MsgBox::Icon::None);
    for (QWidget* p : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<frmRptViewer*>(p));
}

void tst_Reports::missingTemplateIsNamedOnce()
{
    // The folder exists but is empty, so it is the missing file that must be named, with its full
    // path and in one message, not one for each step that needed it.
    const QString sEmpty = m_Home->filePath(QStringLiteral("NoTemplates"));
    QVERIFY(QDir().mkpath(sEmpty));
    WriteIni(sEmpty, ReportsFolder());
    RecordSet& oRS = Rows(rsProjectTasks);
    clsReports().DoReport(oRS, rtTaskMaster, rmExport, QStringLiteral("x"), -1, etPdf, QString());
    QCOMPARE(m_Boxes->Requests().size(), 1);
    QVERIFY2(m_Boxes->Texts().first().contains(sEmpty + QStringLiteral("/TaskMaster.rpt")),
             qPrintable(m_Boxes->Texts().first()));
    QCOMPARE(m_Boxes->Requests().first().IconKind, MsgBox::Icon::Error);
    QVERIFY(QDir(ReportsFolder()).isEmpty());
}

void tst_Reports::brokenTemplateIsNamed()
{
    const QString sFolder = m_Home->filePath(QStringLiteral("Broken"));
    QVERIFY(QDir().mkpath(sFolder));
    QFile oFile(sFolder + QStringLiteral("/ProjectList.rpt"));
    QVERIFY(oFile.open(QIODevice::WriteOnly));
    oFile.write("{\n  \"planwrightReport\": 1,\n  \"title\": \"Projects\"\n  \"columns\": []\n}\n");
    oFile.close();
    WriteIni(sFolder, ReportsFolder());
    clsReports().DoReport(Rows(rsProjects), rtProjectList, rmView, QString(), -1, etNone, QString());
    QCOMPARE(m_Boxes->Requests().size(), 1);
    const QString sText = m_Boxes->Texts().first();
    QVERIFY2(sText.contains(oFile.fileName()) && sText.contains(QStringLiteral("line 4")), qPrintable(sText));
}

void tst_Reports::missingOutputFolderIsNamed()
{
    const QString sMissing = m_Home->filePath(QStringLiteral("Gone"));
    WriteIni(m_Templates, sMissing);
    clsReports().DoReport(Rows(rsTasksOf, QStringLiteral("Ana Lima")), rtAssignments, rmExport, QStringLiteral("x"),
                          0, etPdf, QStringLiteral("Ana Lima"));
    QCOMPARE(m_Boxes->Requests().size(), 1);
    QVERIFY2(m_Boxes->Texts().first().contains(sMissing), qPrintable(m_Boxes->Texts().first()));
    // A folder named in the settings but absent is reported and not created.
    QVERIFY(!QFileInfo::exists(sMissing));
}

void tst_Reports::printWithoutPrinterSaysSo()
{
    // With a printer installed the test would put a page on paper, so it is skipped.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        QSKIP("a printer is installed here; printing would really print");
    clsReports().DoReport(Rows(rsOpenTasks), rtToday, rmPrint, QString(), -1, etNone, QString());
    QCOMPARE(m_Boxes->Requests().size(), 1);
    QVERIFY2(m_Boxes->Texts().first().contains(QStringLiteral("No printer"))
                 && m_Boxes->Texts().first().contains(QStringLiteral("Today.rpt")),
             qPrintable(m_Boxes->Texts().first()));
}

void tst_Reports::viewerOpensAWindowEachTime()
{
    RecordSet& oRS = Rows(rsProjectTasks);
    clsReports().DoReport(oRS, rtTaskMaster, rmView, QString(), -1, etNone, QString());
    // The same set a second time: a new window opens beside the first instead of replacing it.
    clsReports().DoReport(oRS, rtTaskMaster, rmView, QString(), -1, etNone, QString());
    QList<frmRptViewer*> aViewers;
    for (QWidget* p : QApplication::topLevelWidgets())
        if (auto* pViewer = qobject_cast<frmRptViewer*>(p))
            aViewers << pViewer;
    QCOMPARE(aViewers.size(), 2);
    QVERIFY(m_Boxes->Requests().isEmpty());
    frmRptViewer* pViewer = aViewers.first();
    QCOMPARE(pViewer->windowTitle(), QStringLiteral("Report Viewer"));
    QVERIFY(pViewer->isVisible());
    QCOMPARE(pViewer->Zoom(), 85);
    QCOMPARE(pViewer->PageCount(), 1);
    // Buttons are recognised by their "cmd" names. Each of them needs an accessible name for
    // screen readers.
    for (QWidget* p : pViewer->findChildren<QWidget*>())
        if (p->isWidgetType() && !p->objectName().isEmpty() && p->objectName().startsWith(QLatin1String("cmd")))
            QVERIFY2(!p->accessibleName().isEmpty(), qPrintable(p->objectName()));
}

void tst_Reports::viewerPagesThrough()
{
    // One page per task.
    clsReports().DoReport(Rows(rsProjectTasks), rtTask, rmView, QString(), -1, etNone, QString());
    frmRptViewer* pViewer = nullptr;
    for (QWidget* p : QApplication::topLevelWidgets())
        if (qobject_cast<frmRptViewer*>(p))
            pViewer = qobject_cast<frmRptViewer*>(p);
    QVERIFY(pViewer);
    // Each of the five tasks begins a page of its own, which gives a small report enough pages to
    // leaf through.
    QCOMPARE(pViewer->PageCount(), 5);
    auto* pNext = pViewer->findChild<QToolButton*>(QStringLiteral("cmdNext"));
    auto* pLast = pViewer->findChild<QToolButton*>(QStringLiteral("cmdLast"));
    auto* pPage = pViewer->findChild<QLabel*>(QStringLiteral("lblPage"));
    QVERIFY(pNext && pLast && pPage);
    QTest::mouseClick(pNext, Qt::LeftButton);
    QCOMPARE(pViewer->CurrentPage(), 2);
    QCOMPARE(pPage->text(), QStringLiteral("Page 2 of 5"));
    QTest::mouseClick(pLast, Qt::LeftButton);
    QCOMPARE(pViewer->CurrentPage(), 5);
    // On the last page there is nothing further, so the button is disabled.
    QVERIFY(!pNext->isEnabled());
}

// Opened from the master list in the main window, the viewer is the window in front, and shows
// its page from the top-left corner on.
void tst_Reports::viewerOpensInFrontAtTopLeft()
{
    mdiManager oMain;
    oMain.show();
    // Stacking and focus have their real values once the window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&oMain));
    auto pPick = std::make_shared<clsPickList>();
    pPick->Init(*m_Service);
    clsTasks oTasks;
    oTasks.Init(m_Service, nullptr, pPick, nullptr);
    oTasks.Show(QString());
    // The list loads in the background, and the report needs its rows.
    QTRY_VERIFY(!oTasks.TaskData()->IsLoading());
    // The second time a viewer is already open, and the new one has to come out in front of it as
    // well.
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(oTasks.Window()->cmdReport(2), Qt::LeftButton);
        // In stacking order the last window of the list is the topmost.
        QMdiSubWindow* pFront = oMain.MdiArea()->subWindowList(QMdiArea::StackingOrder).last();
        auto* pViewer = qobject_cast<frmRptViewer*>(pFront->widget());
        QVERIFY2(pViewer, qPrintable(pFront->windowTitle()));
        QCOMPARE(oMain.MdiArea()->activeSubWindow(), pFront);
        // The keys go to the viewer, so nothing brings the list back in front of it.
        QVERIFY(pViewer->isAncestorOf(QApplication::focusWidget()));
        auto* pPages = pViewer->findChild<ReportPageView*>(QStringLiteral("cryViewer"));
        const QWidget* pPaper = pPages->findChild<QLabel*>(QStringLiteral("lblPaper"));
        // Lets the pending resize and layout events run, since they could still move the scroll
        // bars.
        QCoreApplication::processEvents();
        QCOMPARE(pPages->horizontalScrollBar()->value(), 0);
        QCOMPARE(pPages->verticalScrollBar()->value(), 0);
        // The corner of the paper in the coordinates of the visible area: a negative value would
        // mean that it lies outside, to the left or above.
        const QPoint ptPaper = pPaper->mapTo(pPages->viewport(), QPoint(0, 0));
        QVERIFY2(ptPaper.x() >= 0 && ptPaper.y() >= 0, qPrintable(QStringLiteral("%1,%2").arg(ptPaper.x()).arg(ptPaper.y())));
    }
    QVERIFY(m_Boxes->Requests().isEmpty());
}

void tst_Reports::longNotesFlowOntoMorePages()
{
    if (m_PdfToText.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    // 120 short paragraphs fill three pages. Each has its number, so one lost or printed twice out
    // of turn at a page break is noticed.
    RecordSet& oRS =
        TaskWithNotes(RtfNotes(QStringLiteral("Arial"), QStringLiteral("Paragraph %1 of the long notes."), 120));
    const QString sText = Pdf(oRS, long(rtTask), -1, QStringLiteral("Task_long_notes"));
    QStringList asParagraphs;
    for (int i = 1; i <= 120; ++i)
        asParagraphs << QStringLiteral("Paragraph %1 of the long notes.").arg(i);
    QString sMissing;
    QVERIFY2(InOrder(sText, asParagraphs, sMissing), qPrintable(sMissing));
    QVERIFY(sText.contains(QStringLiteral("Page 3 of 3")));
}

void tst_Reports::fontTable_data()
{
    QTest::addColumn<QString>("sTemplate");
    QTest::addColumn<QString>("sNamed");
    QTest::addColumn<QString>("sFamily");
    QTest::addColumn<int>("iStretch");
    const auto Row = [](const char* pTag, const char* pTemplate, const char* pNamed, const char* pFamily,
                        int iStretch) {
        QTest::newRow(pTag) << QString::fromLatin1(pTemplate) << QString::fromLatin1(pNamed)
                            << QString::fromLatin1(pFamily) << iStretch;
    };
    Row("Arial", "DejaVu Sans", "Arial", "Liberation Sans", 100);
    Row("Helvetica", "DejaVu Sans", "Helvetica", "Liberation Sans", 100);
    Row("Arial Narrow", "DejaVu Sans", "Arial Narrow", "Liberation Sans", 82);
    Row("Times New Roman", "DejaVu Sans", "Times New Roman", "Liberation Serif", 100);
    Row("Times", "DejaVu Sans", "Times", "Liberation Serif", 100);
    Row("Courier New", "DejaVu Sans", "Courier New", "Liberation Mono", 100);
    Row("Courier", "DejaVu Sans", "Courier", "Liberation Mono", 100);
    Row("a stand-in itself", "DejaVu Sans", "Liberation Serif", "Liberation Serif", 100);
    Row("DejaVu Serif", "DejaVu Sans", "DejaVu Serif", "DejaVu Serif", 100);
    Row("DejaVu Sans Mono", "DejaVu Serif", "DejaVu Sans Mono", "DejaVu Sans Mono", 100);
    Row("sans-serif", "DejaVu Serif", "sans-serif", "DejaVu Sans", 100);
    Row("serif", "DejaVu Sans", "serif", "DejaVu Serif", 100);
    Row("monospace", "DejaVu Sans", "monospace", "DejaVu Sans Mono", 100);
    Row("lower case", "DejaVu Sans", "times new roman", "Liberation Serif", 100);
    Row("upper case", "DejaVu Sans", "COURIER NEW", "Liberation Mono", 100);
    // A family that the table does not know takes the font of the template.
    Row("unknown, DejaVu Sans template", "DejaVu Sans", "Comic Sans MS", "DejaVu Sans", 100);
    Row("unknown, serif template", "dejavu serif", "Comic Sans MS", "DejaVu Serif", 100);
    Row("unknown, Times template", "Times New Roman", "Wingdings", "Liberation Serif", 100);
    Row("unknown, Arial Narrow template", "Arial Narrow", "Tahoma", "Liberation Sans", 82);
    Row("unknown, unknown template", "Verdana", "Comic Sans MS", "DejaVu Sans", 100);
}

void tst_Reports::fontTable()
{
    QFETCH(QString, sTemplate);
    QFETCH(QString, sNamed);
    QFETCH(QString, sFamily);
    QFETCH(int, iStretch);
    const ReportFonts oFonts(sTemplate);
    QCOMPARE(oFonts.Resolve(sNamed), (ReportFonts::Face{sFamily, iStretch}));

    // Notes in that family, as the report lays them out, print in the installed stand-in.
    QTextDocument oNotes;
    // Two paragraphs in one font, so two fragments are expected at the end.
    QVERIFY(RtfReader::Read(RtfNotes(sNamed, QStringLiteral("Line %1"), 2), &oNotes));
    oFonts.Apply(&oNotes);
    int cFragments = 0;
    for (QTextBlock b = oNotes.begin(); b.isValid(); b = b.next()) {
        // The block's own format gives an empty line its height.
        QCOMPARE(b.charFormat().fontFamilies().toStringList(), QStringList{sFamily});
        for (auto it = b.begin(); !it.atEnd(); ++it, ++cFragments) {
            const QTextCharFormat f = it.fragment().charFormat();
            QCOMPARE(f.fontFamilies().toStringList(), QStringList{sFamily});
            QCOMPARE(f.fontStretch(), iStretch);
            QCOMPARE(QFontInfo(f.font()).family(), sFamily);
        }
    }
    // Makes sure that the loop above had something to check.
    QCOMPARE(cFragments, 2);
}

void tst_Reports::longNotesBreakTheSameWhateverStandsIn_data()
{
    // What the machine would print the notes' family in without the table; installed fonts
    // of other widths and heights.
    QTest::addColumn<QString>("sNamed");
    QTest::addColumn<QString>("sStandIn");
    QTest::newRow("Arial as DejaVu Sans Mono") << "Arial" << "DejaVu Sans Mono";
    QTest::newRow("Helvetica as Liberation Mono") << "Helvetica" << "Liberation Mono";
    QTest::newRow("Arial Narrow as Liberation Mono") << "Arial Narrow" << "Liberation Mono";
    QTest::newRow("Times New Roman as Liberation Sans") << "Times New Roman" << "Liberation Sans";
    QTest::newRow("Courier New as Liberation Serif") << "Courier New" << "Liberation Serif";
}

void tst_Reports::longNotesBreakTheSameWhateverStandsIn()
{
    QFETCH(QString, sNamed);
    QFETCH(QString, sStandIn);
    ReportTemplate oTemplate;
    QString sError;
    QVERIFY2(ReportTemplate::Load(m_Templates + QStringLiteral("/Task.rpt"), oTemplate, sError), qPrintable(sError));
    // Paragraphs of some lines each, so that a wider font wraps them onto more.
    const QString sSentence = QStringLiteral("The supplier confirms the order, the dates and the prices in writing. ");
    RecordSet& oRS = TaskWithNotes(RtfNotes(sNamed, QStringLiteral("Paragraph %1: ") + sSentence.repeated(3), 60));
    // Laid out first, before the substitution changes how the machine resolves the family.
    ReportLayout oAsInstalled(oTemplate);
    QVERIFY(oAsInstalled.Build(&oRS));

    QFont::insertSubstitution(sNamed, sStandIn);
    // A substitution holds for the whole process and would change the fonts of later tests.
    const auto oRestore = qScopeGuard([&] { QFont::removeSubstitutions(sNamed); });
    // Shows that the substitution works. Otherwise both layouts would use the same font anyway,
    // and comparing them would prove nothing.
    QCOMPARE(QFontInfo(QFont(sNamed)).family(), sStandIn);
    ReportLayout oWithStandIn(oTemplate);
    QVERIFY(oWithStandIn.Build(&oRS));

    // On a single page there would be no break to compare.
    QVERIFY(oAsInstalled.PageCount() > 1);
    QCOMPARE(oWithStandIn.PageCount(), oAsInstalled.PageCount());
    QCOMPARE(NotesBreaks(oWithStandIn), NotesBreaks(oAsInstalled));
}

void tst_Reports::longListsRunOnWithHeadings()
{
    if (m_PdfToText.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const QString sLong = QStringLiteral("Collect the signed forms from every branch office, check them against the "
                                         "register and file the copies before the auditors arrive");
    // Rows 1 to 60 belong to one project and the rest to another, and every third has a text that
    // needs several lines. Row heights therefore differ, and page breaks fall between rows of
    // unequal size.
    for (int i = 1; i <= 90; ++i)
        m_Db->Exec(QStringLiteral("INSERT INTO Tasks (Project, Assigned, Description, Status, Source, Complete) "
                                  "VALUES (?, 'Ana Lima', ?, 'Active', 'Bulk', ?)"),
                   {i <= 60 ? "Census" : "Depot", QStringLiteral("Row %1: ").arg(i) + (i % 3 ? QStringLiteral("short") : sLong),
                    QDate(2026, 4, 1).addDays(i)});
    RecordSet& oRS = Rows(rsSourceTasks, QStringLiteral("Bulk"));
    m_Db->Exec(QStringLiteral("DELETE FROM Tasks WHERE Source = 'Bulk'"));
    const QString sText = Pdf(oRS, long(rtSource), -1, QStringLiteral("Source_long"));
    QStringList asInOrder{QStringLiteral("Project: Census")};
    for (int i = 1; i <= 90; ++i) {
        // With the colon, "Row 1:" does not match "Row 10:".
        asInOrder << QStringLiteral("Row %1:").arg(i);
        if (i == 60)
            asInOrder << QStringLiteral("60 tasks in Census") << QStringLiteral("Project: Depot");
    }
    asInOrder << QStringLiteral("90 tasks from Bulk");
    QString sMissing;
    QVERIFY2(InOrder(sText, asInOrder, sMissing), qPrintable(sMissing));
    // The first group is longer than a page, so its heading is repeated with this addition where
    // it goes on.
    QVERIFY(sText.contains(QStringLiteral("Project: Census (continued)")));
    QVERIFY(sText.contains(QStringLiteral("Page 2 of ")));
}

void tst_Reports::groupCountsHoldAcrossPageBreaks()
{
    ReportTemplate oTemplate;
    QString sError;
    QVERIFY2(ReportTemplate::Parse(csRunsTemplate, oTemplate, sError), qPrintable(sError));
    // A group over several pages, one with a single row, which needs the singular "1 task", and
    // one that begins in the middle of a page run.
    RecordSet& oRS = BulkTasks({{"Ana Lima", 70}, {"Ben Ode", 1}, {"Cy Pratt", 45}});
    ReportLayout oLayout(oTemplate);
    QVERIFY(oLayout.Build(&oRS, cdtPrinted));

    // The counts as the rows themselves give them.
    QMap<QString, int> mapPerson;
    QMap<QString, int> mapProject;
    for (int i = 0; i < oLayout.RowCount(); ++i) {
        const QString sPerson = oLayout.Data().Value(i, QStringLiteral("Assigned")).toString();
        ++mapPerson[sPerson];
        ++mapProject[oLayout.Data().Value(i, QStringLiteral("Project")).toString() + QStringLiteral(" of ") + sPerson];
    }
    QCOMPARE(mapPerson, (QMap<QString, int>{{"Ana Lima", 70}, {"Ben Ode", 1}, {"Cy Pratt", 45}}));
    // The third run has the rows 72 to 116. Those divisible by 3 go from 72 to 114, which makes
    // 15.
    QCOMPARE(mapProject.value(QStringLiteral("Apollo of Cy Pratt")), 15);

    // Every heading, continued or not, and every footer names its group's whole count, on
    // whichever page it falls.
    QStringList asExpected;
    QStringList asOuter;
    // The map goes through its keys in ascending order, the order of the report's groups, so the
    // expected texts can be put together in one pass.
    for (auto it = mapPerson.cbegin(); it != mapPerson.cend(); ++it) {
        const QString sTasks = it.value() == 1 ? QStringLiteral("1 task") : QStringLiteral("%1 tasks").arg(it.value());
        asOuter << it.key() + QStringLiteral(": ") + sTasks;
        asExpected << asOuter.last();
        // The person with one row has number 71, which is not divisible by 3, so there is no
        // Apollo group. The count of 0 leaves out its heading and footer.
        for (const QString& sProject : {QStringLiteral("Apollo"), QStringLiteral("Borealis")})
            if (const int c = mapProject.value(sProject + QStringLiteral(" of ") + it.key()))
                asExpected << QStringLiteral("%1 of %2: %3").arg(sProject, it.key()).arg(c)
                           << QStringLiteral("%1, %2: %3 in all").arg(sProject, it.key()).arg(c);
        asExpected << sTasks + QStringLiteral(" for ") + it.key();
    }
    asExpected << QStringLiteral("116 tasks in all");
    // Texts that belong to no group: title, captions, cell values and the page footer, which the
    // layout still holds with its placeholders.
    const QStringList asOther{QStringLiteral("Runs"), QStringLiteral("Description"), QStringLiteral("Status"),
                              QStringLiteral("Active"), QStringLiteral("Page {Page} of {Pages}")};
    QStringList asHeadings;
    QString sOuter;
    int cContinued = 0;
    for (const QString& sText : DrawnTexts(oLayout)) {
        if (sText.startsWith(QLatin1String("Row ")) || asOther.contains(sText))
            continue;
        if (sText.endsWith(QLatin1String(" (continued)"))) {
            // It repeats the heading of the group the page goes on with.
            QCOMPARE(sText, sOuter + QStringLiteral(" (continued)"));
            ++cContinued;
            continue;
        }
        // Remembers the outer heading last seen, the one that a "(continued)" line must repeat.
        if (asOuter.contains(sText))
            sOuter = sText;
        asHeadings << sText;
    }
    QCOMPARE(asHeadings, asExpected);
    // The fixture does what it is for: Ana Lima's group runs over more than one page break.
    QVERIFY2(cContinued >= 2, qPrintable(QString::number(cContinued)));
}

void tst_Reports::streamedLayoutIsTheSame_data()
{
    QTest::addColumn<QString>("sTemplate");
    QTest::addColumn<bool>("bBulk");
    QTest::newRow("one level") << "TaskMaster.rpt" << true;
    QTest::newRow("two levels") << "ProjectMasterStatus.rpt" << true;
    QTest::newRow("records with notes") << "Task.rpt" << false;
}

void tst_Reports::streamedLayoutIsTheSame()
{
    QFETCH(QString, sTemplate);
    QFETCH(bool, bBulk);
    RecordSet& oRS = bBulk ? BulkTasks({{"Ana Lima", 50}, {"Ben Ode", 40}}) : Rows(rsProjectTasks);
    ReportLayout oOneGo(Template(sTemplate));
    QVERIFY(oOneGo.Build(&oRS, cdtPrinted));
    // More than two pages, so that there are complete pages while others are still to come.
    QVERIFY(oOneGo.PageCount() > 2);

    // A page by page: each step completes one page more, and a complete page stays as it is.
    ReportLayout oStreamed(Template(sTemplate));
    // Begin prepares the rows but completes no page; the pages come from the calls in the loop.
    oStreamed.Begin(&oRS, cdtPrinted);
    QCOMPARE(oStreamed.CompletePages(), 0);
    QList<QStringList> aSeen;
    while (!oStreamed.Finished()) {
        oStreamed.LayOutPages(1);
        QVERIFY(oStreamed.Finished() || oStreamed.CompletePages() == int(aSeen.size()) + 1);
        // A page is described as soon as it is complete. If a later step changed it, the copy
        // would differ from the final layout below.
        for (int i = 0; i < oStreamed.CompletePages(); ++i)
            if (i == aSeen.size())
                aSeen << Described(oStreamed, i);
    }
    QCOMPARE(oStreamed.PageCount(), oOneGo.PageCount());
    // The count of rows laid out has to reach the total; otherwise progress would stop short.
    QCOMPARE(oStreamed.RowsLaidOut(), oStreamed.RowCount());
    for (int i = 0; i < oOneGo.PageCount(); ++i) {
        QCOMPARE(Described(oStreamed, i), Described(oOneGo, i));
        QCOMPARE(aSeen.at(i), Described(oOneGo, i));
    }
}

void tst_Reports::rtfHoldsEveryRowOnceInOrder_data()
{
    QTest::addColumn<long>("tExpType");
    QTest::addColumn<bool>("bLibreOffice");
    QTest::newRow("Word") << long(etWord) << true;
    QTest::newRow("RTF") << long(etRichText) << false;
}

void tst_Reports::rtfHoldsEveryRowOnceInOrder()
{
    QFETCH(long, tExpType);
    QFETCH(bool, bLibreOffice);
    RecordSet& oRS = BulkTasks({{"Ana Lima", 70}, {"Ben Ode", 1}, {"Cy Pratt", 45}});
    clsReports().DoReport(oRS, rtTaskMaster, rmExport, QStringLiteral("out"), -1, static_cast<::tExpType>(tExpType), QString());
    const QString sPath = ReportsFolder() + QStringLiteral("/out") + clsReports::Extension(static_cast<::tExpType>(tExpType));
    QVERIFY(TookSavedNotice(sPath));
    QFile oFile(sPath);
    QVERIFY(oFile.open(QIODevice::ReadOnly));
    const QByteArray baRtf = oFile.readAll();
    const QString sText = RtfReader::PlainText(baRtf);
    // One table a group, its heading row first.
    QTextDocument oRead;
    QVERIFY(RtfReader::Read(QString::fromLatin1(baRtf), &oRead));
    QList<int> aTableRows;
    for (QTextFrame* pFrame : oRead.rootFrame()->childFrames())
        if (auto* pTable = qobject_cast<QTextTable*>(pFrame))
            aTableRows << pTable->rows();
    // The rows of each run plus one heading row: 70 + 1, 1 + 1 and 45 + 1.
    QCOMPARE(aTableRows, (QList<int>{71, 2, 46}));

    // Gives the order to compare with. After Begin the rows are sorted, so no page has to be laid
    // out.
    ReportLayout oOrder(Template(QStringLiteral("TaskMaster.rpt")));
    oOrder.Begin(&oRS, cdtPrinted);
    const QStringList asRows = DescriptionsInOrder(oOrder);
    QCOMPARE(asRows.size(), 116);
    // Whole lists are compared, so a missing row, a doubled one or two in the wrong order would
    // each be found.
    QCOMPARE(RowTokens(sText), asRows);
    QString sMissing;
    QVERIFY2(InOrder(sText, {"Ana Lima", "70 tasks for Ana Lima", "Ben Ode", "1 task for Ben Ode", "Cy Pratt",
                             "45 tasks for Cy Pratt", "116 tasks in all"},
                     sMissing),
             qPrintable(sMissing));

    const QString sOffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // The conversion is slow, so one of the two file types goes through it, and none where
    // LibreOffice is not installed.
    if (!bLibreOffice || sOffice.isEmpty())
        return;
    // A profile of its own, so a LibreOffice already running elsewhere does not take the job.
    QProcess oProcess;
    oProcess.start(sOffice, {"-env:UserInstallation=file://" + m_Home->filePath(QStringLiteral("profile")),
                             "--headless", "--convert-to", "txt:Text (encoded):UTF8", "--outdir", m_Home->path(), sPath});
    QVERIFY(oProcess.waitForFinished(240000));
    QFile oTxt(m_Home->filePath(QStringLiteral("out.txt")));
    QVERIFY2(oTxt.open(QIODevice::ReadOnly), oProcess.readAllStandardError().constData());
    QCOMPARE(RowTokens(QString::fromUtf8(oTxt.readAll())), asRows);
}

void tst_Reports::pdfInPartsReadsAsOne()
{
    if (m_PdfToText.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    if (QThread::idealThreadCount() < 2)
        QSKIP("one processor: a PDF is always drawn in one part");
    RecordSet& oRS = BulkTasks({{"Ana Lima", 70}, {"Ben Ode", 1}, {"Cy Pratt", 45}});
    ReportLayout oLayout(Template(QStringLiteral("TaskMaster.rpt")));
    QVERIFY(oLayout.Build(&oRS, cdtPrinted));
    QVERIFY(oLayout.PageCount() >= 4);
    QString sError;
    ReportFolder oHome;
    QVERIFY2(oHome.Open(m_Home->path(), QString(), sError), qPrintable(sError));
    ExportFile oWhole(oHome, QStringLiteral("whole.pdf"));
    ExportFile oJoined(oHome, QStringLiteral("joined.pdf"));
    const QString sWhole = oWhole.Path();
    const QString sJoined = oJoined.Path();
    // The two calls differ in the last argument alone: the full page count gives the file drawn as
    // a whole, 1 the one put together from parts.
    QVERIFY2(ReportExporter::WritePdf(oLayout, oWhole, sError, {}, oLayout.PageCount()), qPrintable(sError));
    QVERIFY2(ReportExporter::WritePdf(oLayout, oJoined, sError, {}, 1), qPrintable(sError));
    const QString sText = PdfText(m_PdfToText, sJoined);
    QCOMPARE(sText, PdfText(m_PdfToText, sWhole));
    // pdftotext ends each page with a form feed, so their number is the number of pages.
    QCOMPARE(sText.count(QLatin1Char('\f')), oLayout.PageCount());
    QCOMPARE(RowTokens(sText), DescriptionsInOrder(oLayout));
    // The total has to be that of the whole report, not of the part a page was drawn in.
    QVERIFY(sText.contains(QStringLiteral("Page %1 of %1").arg(oLayout.PageCount())));
}

void tst_Reports::xlsRefusesTooManyRowsBeforeReadingThem()
{
    const ReportTemplate oTemplate = Template(QStringLiteral("TaskMaster.rpt"));
    const QString sPath = ReportsFolder() + QStringLiteral("/out.xls");
    const QString sRefusal = QStringLiteral("The report could not be written to \"%1\": Cannot write \"%1\": The sheet "
                                            "has %2 rows; an Excel 97-2003 sheet holds at most 65536.");
    QString sError;
    // The heading row counts too.
    QVERIFY(ReportExporter::XlsFits(oTemplate, XlsWorkbookWriter::MaxRows - 1, sPath, sError));
    // The limit of 65536 includes the heading: one row less than that fits, while as many rows as
    // the limit make 65537 lines, the number the message gives.
    QVERIFY(!ReportExporter::XlsFits(oTemplate, XlsWorkbookWriter::MaxRows, sPath, sError));
    QCOMPARE(sError, sRefusal.arg(QDir::toNativeSeparators(sPath)).arg(XlsWorkbookWriter::MaxRows + 1));

    // Really makes that many rows, so the refusal is also tried through DoReport and the message
    // the user sees.
    RecordSet& oRS = BulkTasks({{"Ana Lima", XlsWorkbookWriter::MaxRows}});
    clsReports().DoReport(oRS, rtTaskMaster, rmExport, QStringLiteral("out"), -1, etExcel, QString());
    QCOMPARE(m_Boxes->Texts(),
             QStringList{sRefusal.arg(QDir::toNativeSeparators(sPath)).arg(XlsWorkbookWriter::MaxRows + 1)});
    QCOMPARE(m_Boxes->Requests().first().IconKind, MsgBox::Icon::Error);
    QVERIFY(!QFile::exists(sPath));
    // Not a row was read, not a page laid out.
    ReportLayout oReport(oTemplate);
    ReportFolder oReports;
    QVERIFY2(oReports.Open(ReportsFolder(), QString(), sError), qPrintable(sError));
    ExportFile oFile(oReports, QStringLiteral("out.xls"));
    // Called directly as well, because the layout can then be examined: it must still be empty, as
    // the count is checked before any reading.
    QVERIFY(!ReportExporter::Export(oRS, oReport, ReportExporter::Xls, oFile, cdtPrinted, sError));
    QCOMPARE(oReport.RowCount(), 0);
    QCOMPARE(oReport.PageCount(), 0);
}

void tst_Reports::viewerShowsFirstPageWhileLayingOut()
{
    RecordSet& oRS = BulkTasks({{"Ana Lima", 500}, {"Ben Ode", 200}, {"Cy Pratt", 500}});
    // Below this threshold there would be no progress box and nothing to observe.
    QVERIFY(oRS.RecordCount() > clsReports::ProgressThreshold);
    clsReports().DoReport(oRS, rtTaskMaster, rmView, QString(), -1, etNone, QString());
    frmRptViewer* pViewer = OnlyViewer();
    QVERIFY(pViewer);
    auto* pPages = pViewer->findChild<ReportPageView*>(QStringLiteral("cryViewer"));
    auto* pPage = pViewer->findChild<QLabel*>(QStringLiteral("lblPage"));
    QVERIFY(pPages && pPage);
    // The first page is there before the last one is laid out, under the progress box.
    QVERIFY(pViewer->isVisible());
    // DoReport has returned with the first page, and the rest follows from the event loop. These
    // checks must therefore come before anything that lets events run.
    QVERIFY(pViewer->LayingOut());
    QCOMPARE(pViewer->PageCount(), 1);
    QCOMPARE(pViewer->CurrentPage(), 1);
    QCOMPARE(pPages->DrawnPage(), 1);
    // The total is not known yet, and the text says so; once the layout is finished it changes to
    // the real one.
    QCOMPARE(pPage->text(), QStringLiteral("Page 1 of 1 so far"));
    QVERIFY(ProgressBox());
    QCOMPARE(ProgressBox()->labelText(), QStringLiteral("Preparing TaskMaster..."));

    // Waiting runs the event loop, and with it the remaining pages. A layout made in one go then
    // gives the number of pages to expect.
    QTRY_VERIFY(!pViewer->LayingOut());
    ReportLayout oOneGo(Template(QStringLiteral("TaskMaster.rpt")));
    QVERIFY(oOneGo.Build(&oRS, cdtPrinted));
    QCOMPARE(pViewer->PageCount(), oOneGo.PageCount());
    QCOMPARE(pPage->text(), QStringLiteral("Page 1 of %1").arg(oOneGo.PageCount()));
    QTRY_VERIFY(!ProgressBox());
    QVERIFY(m_Boxes->Requests().isEmpty());

    // Pages are drawn when they are shown, one at a time.
    QTest::mouseClick(pViewer->findChild<QToolButton*>(QStringLiteral("cmdLast")), Qt::LeftButton);
    QCOMPARE(pViewer->CurrentPage(), oOneGo.PageCount());
    QCOMPARE(pPages->DrawnPage(), oOneGo.PageCount());
    QTest::mouseClick(pViewer->findChild<QToolButton*>(QStringLiteral("cmdPrevious")), Qt::LeftButton);
    QCOMPARE(pPages->DrawnPage(), oOneGo.PageCount() - 1);

    // Closed, the viewer lets its report go.
    const std::weak_ptr<const ReportLayout> pReport = pViewer->ReportSource();
    QVERIFY(!pReport.expired());
    pViewer->close();
    QTRY_VERIFY(pReport.expired());
    QVERIFY(!OnlyViewer());
}

void tst_Reports::viewerCancelClosesIt()
{
    RecordSet& oRS = BulkTasks({{"Ana Lima", 700}, {"Ben Ode", 500}});
    clsReports().DoReport(oRS, rtTaskMaster, rmView, QString(), -1, etNone, QString());
    frmRptViewer* pViewer = OnlyViewer();
    // The three conditions together show that the layout is still running; cancelling afterwards
    // would test nothing.
    QVERIFY(pViewer && pViewer->LayingOut() && ProgressBox());
    const std::weak_ptr<const ReportLayout> pReport = pViewer->ReportSource();
    ProgressBox()->cancel();
    QTRY_VERIFY(!OnlyViewer());
    // Cancelling gives up the viewer, the report and the box together, and without a message,
    // since the user asked for it.
    QVERIFY(pReport.expired());
    QVERIFY(!ProgressBox());
    QVERIFY(m_Boxes->Requests().isEmpty());
}

PLANWRIGHT_DB_TEST_MAIN(tst_Reports)

#include "tst_reports.moc"
