// planwright-bench: times what a task grid does with a large record set (open, filter, sort,
// find, memory, the Tasks button) at one or more sizes, and sets each against the same rows
// read straight through the SQLite C API and through Qt's own model; optionally the open on
// PostgreSQL against psql's \copy.
// A report, not a test: it always exits 0.
#include "app/common/AppError.h"
#include "data/DataGrid.h"
#include "data/FileDsn.h"
#include "data/JetSyntax.h"
#include "data/RecSource.h"
#include "data/RecordSet.h"
#include "data/clsDataProvider.h"
#include "data/clsDataService.h"
#include "data/clsPickList.h"
#include "tasks/clsTasks.h"
#include "tasks/frmTasks.h"
#include "tests/bench/BenchAgenda.h"
#include "tests/bench/BenchCalendar.h"
#include "tests/bench/BenchReports.h"
#include "tests/bench/BenchSupport.h"
#include "tests/bench/SqliteDsn.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <malloc.h>
#include <sqlite3.h>

using namespace bench;

namespace {

// The defaults are what a run without arguments uses. ParseOptions lets through only a cRepeat of
// at least 1 and a non-empty vTasks, and it refuses sDbPath together with several sizes. When
// sDbPath and sDbDir are both set, DatabaseFor takes sDbPath.
struct Options
{
    std::vector<int> vTasks{100000};
    int cRepeat = 5;
    QString sDbPath; // one size: this file
    QString sDbDir;  // each size: tasks-N.db in this folder, kept for the next run
    QString sPgDsn;  // a PostgreSQL data source whose Tasks hold the rows to read
    bool bOthers = true; // the sections other parts of the program measure
    bool bCalendarOnly = false;
};

// Shared by RawRead and QtModelRead, so that both baselines fetch the same rows in the same order;
// a change here moves both of them.
const char* const kRawQuery = "SELECT * FROM Tasks ORDER BY Assigned, Project, Complete";

// --- the database ---------------------------------------------------------------------------

// Counts Tasks rows; nothing when the file holds no Tasks table.
std::optional<qint64> CountTasks(const QString& sDatabase)
{
    // A missing file is a normal case, not an error: the empty result makes EnsureDatabase
    // generate the data.
    if (!QFileInfo::exists(sDatabase))
        return std::nullopt;
    sqlite3* pDb = nullptr;
    std::optional<qint64> oCount;
    if (sqlite3_open_v2(sDatabase.toUtf8().constData(), &pDb, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* pStmt = nullptr;
        if (sqlite3_prepare_v2(pDb, "SELECT COUNT(*) FROM Tasks", -1, &pStmt, nullptr) == SQLITE_OK
            && sqlite3_step(pStmt) == SQLITE_ROW)
            oCount = sqlite3_column_int64(pStmt, 0);
        // A failed prepare leaves the statement null, and finalizing null does nothing, so both
        // outcomes can share this line.
        sqlite3_finalize(pStmt);
    }
    // SQLite usually hands out a connection even when opening fails, so it has to be closed on
    // that path too.
    sqlite3_close(pDb);
    return oCount;
}

// iExit stays -1 when the program could not be started or crashed, so a caller needs only one
// test, for anything but 0.
struct AdminRun
{
    int iExit = -1;
    QString sOutput;
};

AdminRun RunAdmin(const QString& sAdmin, const QStringList& vArgs, const QByteArray& sStdin = {})
{
    QProcess oProcess;
    // Error text lands in sOutput along with the normal output, which lets GenerateWithAdmin put
    // it into its exception.
    oProcess.setProcessChannelMode(QProcess::MergedChannels);
    oProcess.start(sAdmin, vArgs);
    AdminRun oRun;
    if (!oProcess.waitForStarted(10000))
        return oRun;
    if (!sStdin.isEmpty())
        oProcess.write(sStdin);
    // Tells the child that its input ends here, once the pending bytes are written; a program
    // reading to the end of its input would otherwise wait forever.
    oProcess.closeWriteChannel();
    // No time limit, because filling a large database can take longer than the 30 seconds Qt waits
    // by default.
    oProcess.waitForFinished(-1);
    oRun.iExit = oProcess.exitStatus() == QProcess::NormalExit ? oProcess.exitCode() : -1;
    oRun.sOutput = QString::fromLocal8Bit(oProcess.readAll()).trimmed();
    return oRun;
}

// The one generator of demo data is planwright-admin's, found beside this program.
void GenerateWithAdmin(const QString& sDsn, const QString& sDatabase, int cTasks)
{
    const QString sAdmin = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("planwright-admin"));
    if (!QFileInfo(sAdmin).isExecutable())
        throw AppError(ErrorNumber::General, QStringLiteral("bench"), sAdmin + QStringLiteral(" not found"));
    // Has to be asked before the run, since the run itself may create the file; afterwards an old
    // database could not be told from a half-filled new one.
    const bool bExisted = QFileInfo::exists(sDatabase);
    const AdminRun oRun =
        RunAdmin(sAdmin, {QStringLiteral("demo"), sDsn, QStringLiteral("--tasks"), QString::number(cTasks),
                          QStringLiteral("--password-stdin")},
                 "bench-demo-password\n");
    if (oRun.iExit != 0) {
        // A half-filled file would be reused next time; one that was there before stays.
        if (!bExisted)
            QFile::remove(sDatabase);
        throw AppError(ErrorNumber::General, QStringLiteral("bench"),
                       QStringLiteral("planwright-admin demo failed (%1): %2").arg(oRun.iExit).arg(oRun.sOutput));
    }
    Say(QStringLiteral("generated %1 tasks with planwright-admin demo").arg(cTasks));
}

void EnsureDatabase(const QString& sDsn, const QString& sDatabase, int cTasks)
{
    // One task is enough for reuse, whatever number was asked for: with cTasks at 100000, a file
    // of 1000 tasks is kept and measured as it is. A missing file, or one with an empty or
    // unreadable Tasks table, goes to the generator.
    if (const auto oCount = CountTasks(sDatabase); oCount && *oCount > 0) {
        Say(QStringLiteral("reusing %1 (%2 tasks)").arg(sDatabase).arg(*oCount));
        return;
    }
    const double dStart = NowMs();
    GenerateWithAdmin(sDsn, sDatabase, cTasks);
    Say(QStringLiteral("database ready in %1 s").arg((NowMs() - dStart) / 1000.0, 0, 'f', 1));
}

// What the filters ask for, taken from the data so that they match real rows.
struct DataFacts
{
    QString sName1;
    QString sName2;
    QDate dMiddle; // median Complete date
};

DataFacts ReadFacts(const QString& sDatabase)
{
    DataFacts oFacts;
    sqlite3* pDb = nullptr;
    sqlite3_open_v2(sDatabase.toUtf8().constData(), &pDb, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* pStmt = nullptr;
    // The comparison yields 1 or 0, so the fixed name comes first whenever the data has it, and
    // the others follow by their number of tasks. That keeps the filters alike from run to run on
    // the same kind of data.
    if (sqlite3_prepare_v2(pDb, "SELECT Assigned FROM Tasks WHERE Assigned IS NOT NULL GROUP BY Assigned "
                                "ORDER BY Assigned = 'Priya Shah' DESC, COUNT(*) DESC LIMIT 2", -1, &pStmt,
                           nullptr) == SQLITE_OK) {
        // Steps once per name; if the data holds fewer than two, the remaining name stays empty
        // and is dealt with below.
        for (QString* pName : {&oFacts.sName1, &oFacts.sName2})
            if (sqlite3_step(pStmt) == SQLITE_ROW)
                *pName = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(pStmt, 0)));
    }
    sqlite3_finalize(pStmt);
    // Rows without a date are left out both of the ordering and of COUNT(Complete), so the offset
    // falls in the middle of the dated ones: with 5 dates, 5 / 2 gives 2 and the third date is
    // read.
    if (sqlite3_prepare_v2(pDb, "SELECT Complete FROM Tasks WHERE Complete IS NOT NULL ORDER BY Complete "
                                "LIMIT 1 OFFSET (SELECT COUNT(Complete) / 2 FROM Tasks)", -1, &pStmt,
                           nullptr) == SQLITE_OK
        && sqlite3_step(pStmt) == SQLITE_ROW) {
        const QString sDate = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(pStmt, 0)));
        // Ten characters are the date part alone, so a time stored behind it does not matter:
        // "2023-06-30 08:00:00" is read as 30 June 2023.
        oFacts.dMiddle = QDate::fromString(sDate.left(10), Qt::ISODate);
    }
    // The first statement is already finalized, but a failed prepare sets pStmt to null again, so
    // it cannot be finalized twice.
    sqlite3_finalize(pStmt);
    sqlite3_close(pDb);
    // With just one name in the data both filters use it, so the second still matches real rows as
    // far as the name goes.
    if (oFacts.sName2.isEmpty())
        oFacts.sName2 = oFacts.sName1;
    // Covers both a table without dates and a date that does not parse, because an invalid date
    // could not be written as a filter literal.
    if (!oFacts.dMiddle.isValid())
        oFacts.dMiddle = QDate(2023, 6, 30);
    return oFacts;
}

// Doubles apostrophes, as the record set's criteria quote text.
QString Quoted(const QString& sText)
{
    // The copy is needed because replace changes the string it is called on. The text it's becomes
    // 'it''s', quotes included.
    return QLatin1Char('\'') + QString(sText).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// --- the measurements -----------------------------------------------------------------------

// Every row and column of the grid's query through the C API, kept in memory as the record set
// keeps its rows, so both sides do comparable work.
size_t RawRead(const QString& sDatabase)
{
    sqlite3* pDb = nullptr;
    if (sqlite3_open_v2(sDatabase.toUtf8().constData(), &pDb, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw AppError(ErrorNumber::General, QStringLiteral("bench"), QStringLiteral("cannot open ") + sDatabase);
    sqlite3_stmt* pStmt = nullptr;
    if (sqlite3_prepare_v2(pDb, kRawQuery, -1, &pStmt, nullptr) != SQLITE_OK) {
        // The message belongs to the connection, so it is copied before the connection is closed.
        const QString sError = QString::fromUtf8(sqlite3_errmsg(pDb));
        sqlite3_close(pDb);
        throw AppError(ErrorNumber::General, QStringLiteral("bench"), sError);
    }
    // Integers are kept as numbers and other values as text, so a floating-point column also costs
    // its conversion to text here.
    struct Cell
    {
        bool bNull = true;
        sqlite3_int64 lValue = 0;
        std::string sValue;
    };
    std::vector<std::vector<Cell>> vRows;
    const int cColumns = sqlite3_column_count(pStmt);
    while (sqlite3_step(pStmt) == SQLITE_ROW) {
        std::vector<Cell>& vRow = vRows.emplace_back(cColumns);
        for (int i = 0; i < cColumns; ++i) {
            Cell& oCell = vRow[i];
            switch (sqlite3_column_type(pStmt, i)) {
            case SQLITE_NULL:
                break;
            case SQLITE_INTEGER:
                oCell.bNull = false;
                oCell.lValue = sqlite3_column_int64(pStmt, i);
                break;
            default:
                oCell.bNull = false;
                // The length is passed along, so text with a zero byte inside is kept whole and
                // does not have to be measured again.
                oCell.sValue.assign(reinterpret_cast<const char*>(sqlite3_column_text(pStmt, i)),
                                    size_t(sqlite3_column_bytes(pStmt, i)));
                break;
            }
        }
    }
    sqlite3_finalize(pStmt);
    sqlite3_close(pDb);
    return vRows.size();
}

std::unique_ptr<clsDataProvider> OpenProvider(clsDataService& oService)
{
    auto pProvider = std::make_unique<clsDataProvider>();
    pProvider->Init(oService, rsProjectTasks, QString());
    return pProvider;
}

// The open as every caller that needs all rows sees it: the provider, and then its count.
std::unique_ptr<clsDataProvider> OpenAllRows(clsDataService& oService, int& cRows)
{
    auto pProvider = OpenProvider(oService);
    // Asking for the count is part of the open, so a caller that times this function times the
    // count as well.
    cRows = pProvider->PrimaryRecordSet()->RecordCount();
    return pProvider;
}

// Qt's own model over the same SQLite file through its QSQLITE driver, every row fetched.
int QtModelRead(const QString& sDatabase)
{
    const QString sConnection = QStringLiteral("planwright-bench-qt");
    int cRows = 0;
    {
        // The handle, the query and the model have to be gone before removeDatabase below, which
        // is why they live in a block of their own; Qt complains about a connection still in use
        // and leaves its queries unusable.
        QSqlDatabase oDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), sConnection);
        oDb.setDatabaseName(sDatabase);
        oDb.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!oDb.open())
            throw AppError(ErrorNumber::General, QStringLiteral("bench"), oDb.lastError().text());
        QSqlQueryModel oModel;
        oModel.setQuery(QSqlQuery(QString::fromLatin1(kRawQuery), oDb));
        // The model fetches in batches when the driver cannot tell the size of a result, as with
        // SQLite; without this loop only the first batch would be timed and counted.
        while (oModel.canFetchMore())
            oModel.fetchMore();
        cRows = oModel.rowCount();
    }
    QSqlDatabase::removeDatabase(sConnection);
    return cRows;
}

// What the last run of fnWork leaves behind is what the caller finds: RunSize and RunPostgres take
// their row count from it. cRepeat must be at least 1 for a meaningful figure, since Median gives
// 0 for no times.
double MedianOf(int cRepeat, const std::function<void()>& fnWork)
{
    std::vector<double> vTimes;
    for (int i = 0; i < cRepeat; ++i)
        vTimes.push_back(TimeMs(fnWork));
    return Median(vTimes);
}

// What an open keeps and what it needs on the way, from a heap given back to the system.
struct OpenMemory
{
    double dKeptMB = 0.0;
    double dPeakMB = 0.0;
    int cRows = 0;
};

OpenMemory MeasureOpenMemory(clsDataService& oService)
{
    // Free blocks still held by the heap would count in dBefore and could then be filled by the
    // open without the resident size growing, which would make the open look smaller than it is.
    malloc_trim(0);
    const double dBefore = ResidentMB();
    ResetPeakResident();
    const double dPeakBefore = PeakResidentMB();
    OpenMemory oMemory;
    auto pProvider = OpenAllRows(oService, oMemory.cRows);
    // Read before the trim and while the provider is still alive, so it covers the open and
    // nothing after it.
    const double dPeak = PeakResidentMB();
    // Hands back what the open used only in passing. The provider must still exist here, because
    // what remains is taken to be its rows.
    malloc_trim(0);
    oMemory.dKeptMB = ResidentMB() - dBefore;
    // Where the peak could be reset, both start figures are nearly equal. Where it could not,
    // dPeakBefore is an older and higher mark, so the lower one is used: with 80 MB resident, an
    // old peak of 200 and a new one of 260, the result is 180.
    oMemory.dPeakMB = dPeak - std::min(dPeakBefore, dBefore);
    pProvider.reset();
    // Returns the memory of the released rows, so that the measurements that follow do not start
    // with it in the heap.
    malloc_trim(0);
    return oMemory;
}

// Notes when a task grid first paints its rows.
class FirstGridPaint : public QObject
{
public:
    // Watches the whole application, because the grid does not exist yet when the watch begins.
    // The destructor takes the filter off again, so each round's watcher sees only its own round.
    FirstGridPaint() { qApp->installEventFilter(this); }
    ~FirstGridPaint() override { qApp->removeEventFilter(this); }
    // A NowMs value, or below zero as long as nothing has been painted; PressTasksButton waits for
    // that change.
    double dAt = -1.0;

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        // The painted widget is a child of the object named grdTable, as the viewport of a Qt
        // scroll area is, so the name is looked for on the parent. Later paints are ignored once
        // dAt is set.
        if (pEvent->type() == QEvent::Paint && dAt < 0 && pObject->parent()
            && pObject->parent()->objectName() == QLatin1String("grdTable"))
            dAt = NowMs();
        // Passes the event on; returning true would keep the paint from the widget.
        return QObject::eventFilter(pObject, pEvent);
    }
};

// The Tasks button: clsTasks builds the master list over all tasks, until its grid has
// painted the first rows; then, for the record, until the last row is in, and the longest
// the event loop waited for a slice of rows meanwhile.
struct TasksButton
{
    // The first two times run from the same start, just before Show, so dAllRowsMs includes
    // dUsableMs. The pause is counted only after the first paint.
    double dUsableMs = 0.0;
    double dAllRowsMs = 0.0;
    double dLongestPauseMs = 0.0;
};

TasksButton PressTasksButton(const std::shared_ptr<clsDataService>& pService,
                             const std::shared_ptr<clsPickList>& pPickList)
{
    TasksButton oRun;
    clsTasks oTasks;
    oTasks.Init(pService, nullptr, pPickList, nullptr);
    // Must be in place before Show, or a paint during that call would be missed.
    FirstGridPaint oPaint;
    const double dStart = NowMs();
    oTasks.Show(QString());
    // Gives up after 60 seconds, so that a grid that is never painted cannot hang the run. The 10
    // ms limit brings control back often enough to notice the paint soon.
    while (oPaint.dAt < 0 && NowMs() - dStart < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    oRun.dUsableMs = oPaint.dAt - dStart;
    // Starts the pause clock afresh, so the wait for the first paint does not count as a pause.
    double dLast = NowMs();
    // Does not run at all when there is no task data or the rows are already in; the longest pause
    // then stays 0.
    while (oTasks.TaskData() && oTasks.TaskData()->IsLoading()) {
        QCoreApplication::processEvents();
        const double dNow = NowMs();
        // Each pass through the events counts as one pause, from the end of the last pass to the
        // end of this one. Passes ending at 0, 30, 150 and 170 ms give pauses of 30, 120 and 20,
        // so 120 is kept.
        oRun.dLongestPauseMs = std::max(oRun.dLongestPauseMs, dNow - dLast);
        dLast = dNow;
    }
    oRun.dAllRowsMs = NowMs() - dStart;
    return oRun;
}

TasksButton MeasureTasksButton(const std::shared_ptr<clsDataService>& pService, int cRepeat)
{
    // One pick list serves all rounds and is filled before the first, so filling it is not part of
    // the button's time.
    auto pPickList = std::make_shared<clsPickList>();
    pPickList->Init(*pService);
    std::vector<double> vUsable, vAll, vPause;
    for (int i = 0; i < cRepeat; ++i) {
        const TasksButton oRun = PressTasksButton(pService, pPickList);
        vUsable.push_back(oRun.dUsableMs);
        vAll.push_back(oRun.dAllRowsMs);
        vPause.push_back(oRun.dLongestPauseMs);
        // Deletes what the round left to deleteLater; without it windows of earlier rounds could
        // pile up and weigh on the later ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Each median is taken on its own, so the three figures may come from different rounds.
    return {Median(vUsable), Median(vAll), Median(vPause)};
}

// One line of the closing summary: the figures of one size side by side.
struct SizeSummary
{
    int cTasks = 0;
    // This time and the next two are medians in milliseconds, and dRaw is the one that PrintTable
    // and PrintSummary divide by.
    double dRaw = 0.0;
    double dOpen = 0.0;
    double dQtModel = 0.0;
    OpenMemory oMemory;
    TasksButton oButton;
};

// Unlike Within, the limit moves with the raw time that PrintTable passes in: a factor of 1.1 and
// a raw read of 200 ms allow 220 ms.
std::function<bool(double, double)> WithinRaw(double dFactor)
{
    return [dFactor](double d, double dRaw) { return d <= dFactor * dRaw; };
}

void AddOpenRows(const SizeSummary& o, double dConnect, std::vector<ResultRow>& vRows)
{
    // The flag after the value decides whether a ratio to the raw read is printed. It is true for
    // the reads and the connect, and false for memory and the Tasks button.
    vRows.push_back({QStringLiteral("raw read (SQLite C API, %1 rows)").arg(o.oMemory.cRows), o.dRaw, true, QString(),
                     {}});
    vRows.push_back({QStringLiteral("connect (clsDataService::Init)"), dConnect, true, QString(), {}});
    vRows.push_back({QStringLiteral("open provider rsProjectTasks, all %1 rows").arg(o.oMemory.cRows), o.dOpen, true,
                     QStringLiteral("<= 1.1x raw"), WithinRaw(1.1)});
    vRows.push_back({QStringLiteral("Qt QSqlQueryModel on QSQLITE, all rows"), o.dQtModel, true, QString(), {}});
    vRows.push_back({QStringLiteral("memory: kept by the open"), o.oMemory.dKeptMB, false, QString(), {},
                     QStringLiteral("MB")});
    // This limit depends on the memory kept, not on the raw time, so it is worked out here and
    // fixed in Within: 50 MB kept allows a peak of 60 MB.
    const double dPeakLimit = 1.2 * o.oMemory.dKeptMB;
    vRows.push_back({QStringLiteral("memory: peak during the open"), o.oMemory.dPeakMB, false,
                     QStringLiteral("<= 1.2x kept"), Within(dPeakLimit), QStringLiteral("MB")});
    // 30 MB kept for 100,000 rows is 31457280 / 100000, about 314.6 bytes a row and so over the
    // target. An empty set gives 0 instead of a division by zero.
    const double dBytes = o.oMemory.cRows > 0 ? o.oMemory.dKeptMB * 1048576.0 / o.oMemory.cRows : 0.0;
    vRows.push_back({QStringLiteral("memory: kept per row"), dBytes, false, QStringLiteral("<= 300 B"), Within(300),
                     QStringLiteral("B")});
    vRows.push_back({QStringLiteral("Tasks button -> first rows shown"), o.oButton.dUsableMs, false,
                     QStringLiteral("<= 1000 ms"), Within(1000)});
    vRows.push_back({QStringLiteral("Tasks button -> last row in"), o.oButton.dAllRowsMs, false, QString(), {}});
    vRows.push_back({QStringLiteral("longest event-loop pause while rows arrive"), o.oButton.dLongestPauseMs, false,
                     QStringLiteral("<= 200 ms"), Within(200)});
}

// Filter, sort and find on the open set, as the task grids ask for them.
void MeasureGridWork(clsDataProvider& oProvider, const DataFacts& oFacts, int cRepeat, std::vector<ResultRow>& vRows)
{
    // The provider must already be open, since its record set is used without a check. Filter and
    // Sort go through the provider, while counts and positions are read from this set.
    RecordSet& oSet = *oProvider.PrimaryRecordSet();
    const QString sNameFilter = QStringLiteral("Assigned = ") + Quoted(oFacts.sName1);
    // Both values go in with a single arg call, so a name that happens to contain %1 is not taken
    // for a placeholder.
    const QString sDateFilter = QStringLiteral("Complete <= %1 And Assigned = %2")
                                    .arg(JetSyntax::FormatDateLiteral(oFacts.dMiddle), Quoted(oFacts.sName2));
    std::vector<double> vFilterName, vFilterDate, vFilterClear, vSortText, vSortDate, vSortClear, vFind;
    int cNameRows = 0, cDateRows = 0;
    for (int i = 0; i < cRepeat; ++i) {
        // Each filter starts from a cleared set, so neither works on rows already narrowed by the
        // other. Two clears a round give twice as many times for that figure, 10 with a cRepeat of
        // 5.
        vFilterName.push_back(TimeMs([&] { oProvider.Filter(sNameFilter); }));
        // Counted outside the timing, and before the clear puts all rows back.
        cNameRows = oSet.RecordCount();
        vFilterClear.push_back(TimeMs([&] { oProvider.Filter(QString()); }));
        vFilterDate.push_back(TimeMs([&] { oProvider.Filter(sDateFilter); }));
        cDateRows = oSet.RecordCount();
        vFilterClear.push_back(TimeMs([&] { oProvider.Filter(QString()); }));
    }
    for (int i = 0; i < cRepeat; ++i) {
        // The order of these three calls is part of what is measured: the date sort starts from
        // text order, and the clear from date order. Ending on the clear also brings back the
        // query order that the find below relies on.
        vSortText.push_back(TimeMs([&] { oProvider.Sort(QStringLiteral("Description")); }));
        vSortDate.push_back(TimeMs([&] { oProvider.Sort(QStringLiteral("Complete")); }));
        vSortClear.push_back(TimeMs([&] { oProvider.Sort(QString()); }));
    }

    // The last row in query order: the search walks the whole set to reach it.
    oSet.MoveLast();
    const QVariant vLastId = oSet.Value(QStringLiteral("ID"));
    // With 100000 as the last ID the criterion reads "ID =100000".
    const QString sFind = QStringLiteral("ID =") + vLastId.toString();
    bool bFound = true;
    for (int i = 0; i < cRepeat; ++i) {
        // Goes back outside the timing, so that each search begins at the same place and not on
        // the row the last one found.
        oSet.MoveFirst();
        vFind.push_back(TimeMs([&] { oProvider.FindRecord(sFind); }));
        // One miss is enough to mark the line as not found, even if later rounds succeed. Eof is
        // tested first, because past the end there is no current row to read an ID from.
        bFound = bFound && !oSet.Eof() && oSet.Value(QStringLiteral("ID")) == vLastId;
    }
    // Leaves the set on its first row, with filter and sort cleared, for the reports that read it
    // next.
    oSet.MoveFirst();

    vRows.push_back({QStringLiteral("filter name (%1 rows)").arg(cNameRows), Median(vFilterName), true,
                     QStringLiteral("<= 20 ms"), Within(20)});
    vRows.push_back({QStringLiteral("filter date And name (%1 rows)").arg(cDateRows), Median(vFilterDate), true,
                     QStringLiteral("<= 20 ms"), Within(20)});
    vRows.push_back({QStringLiteral("filter cleared"), Median(vFilterClear), true, QStringLiteral("<= 20 ms"),
                     Within(20)});
    vRows.push_back({QStringLiteral("sort Description (text)"), Median(vSortText), true, QStringLiteral("<= 60 ms"),
                     Within(60)});
    vRows.push_back({QStringLiteral("sort Complete (date)"), Median(vSortDate), true, QStringLiteral("<= 60 ms"),
                     Within(60)});
    vRows.push_back({QStringLiteral("sort cleared"), Median(vSortClear), true, QStringLiteral("<= 60 ms"),
                     Within(60)});
    vRows.push_back({QStringLiteral("find ID of last row%1").arg(bFound ? QString() : QStringLiteral(" (NOT FOUND)")),
                     Median(vFind), true, QString(), {}});
    std::printf("filters: [%s]  [%s]\nfind: [%s]\n", qPrintable(sNameFilter), qPrintable(sDateFilter),
                qPrintable(sFind));
}

// The sections other parts of the program measure on the same rows and database: each adds
// its own lines to the table of this size.
void MeasureOtherSections(const RecordSet& oRows, const QString& sDsn, const QString& sDatabase, int cRepeat,
                          std::vector<ResultRow>& vRows)
{
    // Works on the rows already open, whereas the agenda below gets the data source and the
    // database path instead.
    MeasureReports(oRows, cRepeat, vRows);

    MeasureAgenda(sDsn, sDatabase, cRepeat, vRows);
}

QString DatabaseFor(const Options& oOptions, const QTemporaryDir& oTemp, int cTasks)
{
    // A path given for one file wins over a folder, and without either the database goes into the
    // temporary folder and is gone after the run. For 10000 tasks the name is tasks-10000.db.
    if (!oOptions.sDbPath.isEmpty())
        return oOptions.sDbPath;
    const QString sName = QStringLiteral("tasks-%1.db").arg(cTasks);
    return oOptions.sDbDir.isEmpty() ? oTemp.filePath(sName) : QDir(oOptions.sDbDir).filePath(sName);
}

SizeSummary RunSize(const Options& oOptions, const QTemporaryDir& oTemp, int cTasks)
{
    const QString sDatabase = DatabaseFor(oOptions, oTemp, cTasks);
    // The data source file goes into the temporary folder even when the database is kept
    // elsewhere, so nothing but the database stays behind. The count in its name keeps the sizes
    // apart.
    const QString sDsn = WriteSqliteDsn(oTemp.path(), QStringLiteral("Bench-%1.DSN").arg(cTasks), sDatabase);
    // Must come before ReadFacts and RawRead, which open the file read-only and so cannot create
    // it.
    EnsureDatabase(sDsn, sDatabase, cTasks);
    const DataFacts oFacts = ReadFacts(sDatabase);
    const int cRepeat = oOptions.cRepeat;
    SizeSummary oSummary;

    // The first read warms the file cache for every side.
    RawRead(sDatabase);
    oSummary.dRaw = MedianOf(cRepeat, [&] { RawRead(sDatabase); });
    oSummary.dQtModel = MedianOf(cRepeat, [&] { QtModelRead(sDatabase); });

    auto pService = std::make_shared<clsDataService>();
    QString sMsg;
    bool bConnected = false;
    // Timed once and not as a median, because this one connection then serves the opens, the Tasks
    // button and the grid work.
    const double dConnect = TimeMs([&] { bConnected = pService->Init(sDsn, sMsg); });
    if (!bConnected)
        throw AppError(ErrorNumber::General, QStringLiteral("bench"), QStringLiteral("connect failed: ") + sMsg);

    // Memory first, before the timed opens leave freed blocks in the heap to be reused.
    oSummary.oMemory = MeasureOpenMemory(*pService);
    std::unique_ptr<clsDataProvider> pProvider;
    int cRows = 0;
    oSummary.dOpen = MedianOf(cRepeat, [&] {
        // Frees the old rows before new ones are read, so that two full sets are not held at once.
        // From the second round on, this release is part of the time.
        pProvider.reset();
        pProvider = OpenAllRows(*pService, cRows);
    });
    // Gives up these rows before the button is measured, since the task list loads its own.
    pProvider.reset();
    oSummary.oButton = MeasureTasksButton(pService, cRepeat);
    // A reused file may hold another number of tasks than asked for.
    oSummary.cTasks = cRows;

    std::printf("\n=== %d tasks: %d repetitions, medians; database %s\n", cRows, cRepeat, qPrintable(sDatabase));
    std::vector<ResultRow> vRows;
    AddOpenRows(oSummary, dConnect, vRows);
    // Opened again for the filters, sorts and finds, and kept until the table is printed, because
    // the other sections read the same record set.
    pProvider = OpenAllRows(*pService, cRows);
    MeasureGridWork(*pProvider, oFacts, cRepeat, vRows);
    if (oOptions.bOthers)
        MeasureOtherSections(*pProvider->PrimaryRecordSet(), sDsn, sDatabase, cRepeat, vRows);
    // Comes after all sections have added their lines, since it prints the whole table at once and
    // sets it against this size's raw read.
    PrintTable(vRows, oSummary.dRaw);
    // Output to a file or pipe is buffered, so without this a finished size might not show until
    // much later.
    std::fflush(stdout);
    return oSummary;
}

void PrintSummary(const std::vector<SizeSummary>& vSizes)
{
    std::printf("\n=== summary (medians)\n%9s %9s %8s %8s %8s %9s %9s %6s %7s %9s %9s\n", "tasks", "raw ms", "open/raw",
                "Qt/raw", "open/Qt", "kept MB", "peak MB", "peak/k", "B/row", "button ms", "all ms");
    for (const SizeSummary& o : vSizes) {
        const OpenMemory& m = o.oMemory;
        // A raw read of 200 ms, an open of 210 and a Qt read of 300 print as 1.05, 1.50 and 0.70.
        // The memory ratios print 0 when nothing was kept or no rows were read, to avoid dividing
        // by zero.
        std::printf("%9d %9.1f %8.2f %8.2f %8.2f %9.1f %9.1f %6.2f %7.0f %9.1f %9.1f\n", o.cTasks, o.dRaw,
                    o.dOpen / o.dRaw, o.dQtModel / o.dRaw, o.dOpen / o.dQtModel, m.dKeptMB, m.dPeakMB,
                    m.dKeptMB > 0 ? m.dPeakMB / m.dKeptMB : 0.0, m.cRows > 0 ? m.dKeptMB * 1048576.0 / m.cRows : 0.0,
                    o.oButton.dUsableMs, o.oButton.dAllRowsMs);
    }
    std::fflush(stdout);
}

// --- PostgreSQL ---------------------------------------------------------------------------

// psql's \copy of the same rows to nowhere, with the data source's server and login.
double PsqlCopyMs(const QString& sDsnPath, const QString& sSQL)
{
    const QHash<QString, QString> vKeys = FileDsn::Keys(sDsnPath);
    QProcessEnvironment oEnv = QProcessEnvironment::systemEnvironment();
    // Passed in the environment and not as an argument, because arguments show in the process
    // list. Without it psql could stop to ask for a password.
    if (vKeys.contains(QStringLiteral("password")))
        oEnv.insert(QStringLiteral("PGPASSWORD"), vKeys.value(QStringLiteral("password")));
    QProcess oPsql;
    oPsql.setProcessEnvironment(oEnv);
    oPsql.setProcessChannelMode(QProcess::MergedChannels);
    const QString sHost = vKeys.value(QStringLiteral("servername"), QStringLiteral("localhost"));
    // -X keeps the user's own psql start-up file out of the run, so settings there cannot change
    // the timing. Server and port fall back to localhost and 5432 when the data source leaves them
    // out.
    const QStringList vArgs{QStringLiteral("-X"), QStringLiteral("-q"),
                            QStringLiteral("-h"), sHost,
                            QStringLiteral("-p"), vKeys.value(QStringLiteral("port"), QStringLiteral("5432")),
                            QStringLiteral("-U"), vKeys.value(QStringLiteral("username")),
                            QStringLiteral("-d"), vKeys.value(QStringLiteral("database")),
                            QStringLiteral("-c"), QStringLiteral("\\copy (%1) to /dev/null").arg(sSQL)};
    // The clock also covers starting psql and logging in, not just the copy.
    const double dStart = NowMs();
    oPsql.start(QStringLiteral("psql"), vArgs);
    // Waits without a limit. A psql that cannot be started makes waitForFinished return false, so
    // it ends in the same exception as one that fails.
    if (!oPsql.waitForFinished(-1) || oPsql.exitCode() != 0)
        throw AppError(ErrorNumber::General, QStringLiteral("bench"),
                       QStringLiteral("psql failed: ") + QString::fromLocal8Bit(oPsql.readAll()));
    return NowMs() - dStart;
}

void RunPostgres(const Options& oOptions)
{
    clsDataService oService;
    QString sMsg;
    if (!oService.Init(oOptions.sPgDsn, sMsg))
        throw AppError(ErrorNumber::General, QStringLiteral("bench"), QStringLiteral("connect failed: ") + sMsg);
    // Asks for the same catalogue entry, with the same empty second argument, as OpenProvider
    // does, so psql and the provider read the same rows.
    const QString sSQL = oService.CatalogueQuery(rsProjectTasks, QString()).Text;
    // An untimed copy first, so that the server's cache is warm for both sides, as RunSize does
    // with its first raw read.
    PsqlCopyMs(oOptions.sPgDsn, sSQL);
    const double dCopy = MedianOf(oOptions.cRepeat, [&] { PsqlCopyMs(oOptions.sPgDsn, sSQL); });
    // Taken before the timed opens for the same reason as in RunSize: their freed blocks would be
    // reused and hide part of the growth.
    const OpenMemory oMemory = MeasureOpenMemory(oService);
    std::unique_ptr<clsDataProvider> pProvider;
    int cRows = 0;
    const double dOpen = MedianOf(oOptions.cRepeat, [&] {
        pProvider.reset();
        pProvider = OpenAllRows(oService, cRows);
    });
    std::printf("\n=== PostgreSQL %s: %d repetitions, medians\n", qPrintable(oOptions.sPgDsn), oOptions.cRepeat);
    std::vector<ResultRow> vRows;
    vRows.push_back({QStringLiteral("psql \\copy of the same rows"), dCopy, true, QString(), {}});
    vRows.push_back({QStringLiteral("open provider rsProjectTasks, all %1 rows").arg(cRows), dOpen, true,
                     QStringLiteral("<= 1.5x psql"), WithinRaw(1.5)});
    vRows.push_back({QStringLiteral("memory: kept by the open"), oMemory.dKeptMB, false, QString(), {},
                     QStringLiteral("MB")});
    vRows.push_back({QStringLiteral("memory: peak during the open"), oMemory.dPeakMB, false,
                     QStringLiteral("<= 1.2x kept"), Within(1.2 * oMemory.dKeptMB), QStringLiteral("MB")});
    // The psql time takes the place of the raw read here, both in the ratio column and in
    // WithinRaw: a copy of 400 ms allows an open of 600 ms.
    PrintTable(vRows, dCopy);
    std::fflush(stdout);
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: planwright-bench [--tasks N[,N...]] [--db PATH | --db-dir DIR] [--repeat K] [--dsn PGDSN]\n"
                 "                        [--open-only | --calendar-only]\n"
                 "  --tasks N,...  task counts to measure, one after the other (default 100000), e.g.\n"
                 "                 1000,10000,100000,1000000\n"
                 "  --db PATH      SQLite database file to reuse for a single count (generated when missing)\n"
                 "  --db-dir DIR   folder of tasks-N.db files to reuse (generated when missing)\n"
                 "  --repeat K     repetitions per measurement; the median is shown (default 5)\n"
                 "  --dsn PGDSN    also a PostgreSQL data source whose tasks are read and set against\n"
                 "                 psql's \\copy of the same rows\n"
                 "  --open-only    only the open, its memory, the Tasks button and the grid's work, not the\n"
                 "                 reports and the agenda\n"
                 "  --calendar-only  only the iCalendar export and import\n");
    // main returns this value, so wrong arguments end with 0 as well.
    return 0;
}

std::optional<std::vector<int>> ParseCounts(const QString& sList)
{
    std::vector<int> vCounts;
    // Empty entries are skipped, but one bad entry refuses the whole list: "1000,,5000" gives two
    // counts, while "1000,x" and "0" give none.
    for (const QString& sCount : sList.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool bOk = false;
        const int cTasks = sCount.trimmed().toInt(&bOk);
        if (!bOk || cTasks < 1)
            return std::nullopt;
        vCounts.push_back(cTasks);
    }
    // Reached with nothing for a list such as ","; refusing it keeps RunSize from being left
    // without any size.
    if (vCounts.empty())
        return std::nullopt;
    return vCounts;
}

std::optional<Options> ParseOptions(const QStringList& vArgs)
{
    Options oOptions;
    for (qsizetype i = 0; i < vArgs.size(); ++i) {
        const QString& sArg = vArgs.at(i);
        // The switches without a value are handled before the test that a value follows; otherwise
        // one at the end of the line would be refused.
        if (sArg == QLatin1String("--open-only")) {
            oOptions.bOthers = false;
            continue;
        }
        if (sArg == QLatin1String("--calendar-only")) {
            oOptions.bCalendarOnly = true;
            continue;
        }
        if (i + 1 >= vArgs.size())
            return std::nullopt;
        // Moves past the value too, so the loop goes on with the next option and does not take the
        // value for one.
        const QString sValue = vArgs.at(++i);
        bool bOk = true;
        if (sArg == QLatin1String("--tasks")) {
            const auto oCounts = ParseCounts(sValue);
            bOk = oCounts.has_value();
            if (bOk)
                oOptions.vTasks = *oCounts;
        } else if (sArg == QLatin1String("--repeat")) {
            oOptions.cRepeat = sValue.toInt(&bOk);
        } else if (sArg == QLatin1String("--db")) {
            // Made absolute because the path is written into a data source file in another folder,
            // where a relative one could be read differently.
            oOptions.sDbPath = QFileInfo(sValue).absoluteFilePath();
        } else if (sArg == QLatin1String("--db-dir")) {
            oOptions.sDbDir = QFileInfo(sValue).absoluteFilePath();
        } else if (sArg == QLatin1String("--dsn")) {
            oOptions.sPgDsn = QFileInfo(sValue).absoluteFilePath();
        } else {
            return std::nullopt;
        }
        // Tested after each option, so a number that does not parse and a repeat count below 1
        // both lead to the usage text.
        if (!bOk || oOptions.cRepeat < 1)
            return std::nullopt;
    }
    // One file cannot stand for several sizes: the second would find the first one's tasks and
    // reuse them.
    if (!oOptions.sDbPath.isEmpty() && oOptions.vTasks.size() > 1)
        return std::nullopt;
    return oOptions;
}

void Run(const Options& oOptions)
{
    // Lives as long as Run, so data source files and generated databases last through all sizes
    // and are removed at the end, even after an exception.
    QTemporaryDir oTemp;
    if (!oTemp.isValid())
        throw AppError(ErrorNumber::General, QStringLiteral("bench"), QStringLiteral("no temporary folder"));
    if (oOptions.bCalendarOnly) {
        MeasureCalendar(oTemp.path(), oOptions.cRepeat);
        return;
    }
    std::vector<SizeSummary> vSizes;
    for (int cTasks : oOptions.vTasks)
        vSizes.push_back(RunSize(oOptions, oTemp, cTasks));
    PrintSummary(vSizes);
    // Runs once and not for each size, because it makes its own databases and does not depend on
    // the task counts.
    if (oOptions.bOthers)
        MeasureCalendar(oTemp.path(), oOptions.cRepeat);
    if (!oOptions.sPgDsn.isEmpty())
        RunPostgres(oOptions);
}

}

int main(int argc, char** argv)
{
    // The data layer may show message boxes, which need a GUI application even here.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication oApp(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("planwright-bench"));
    // The first argument is the program's own name. The list is read from Qt after the application
    // is built, when Qt has already taken out the options it knows itself.
    const std::optional<Options> oOptions = ParseOptions(QCoreApplication::arguments().mid(1));
    if (!oOptions)
        return Usage();
    // An exception ends the remaining sections but not the exit code, and tables already printed
    // stand.
    try {
        Run(*oOptions);
    } catch (const AppError& e) {
        std::fprintf(stderr, "planwright-bench: %s\n", e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "planwright-bench: %s\n", e.what());
    }
    return 0;
}
