// planwright-bench: times what a task grid does with a large record set (open, filter, sort,
// find, memory) and sets each against the same rows read straight through the SQLite C API.
// A report, not a test: it always exits 0.
#include "app/AppError.h"
#include "app/clsProgConfig.h"
#include "data/RecSource.h"
#include "data/RecordSet.h"
#include "data/clsDataProvider.h"
#include "data/clsDataService.h"
#include "reports/ReportExporter.h"
#include "reports/ReportLayout.h"
#include "reports/ReportTemplate.h"
#include "tests/bench/BenchSupport.h"
#include "tests/bench/SqliteDsn.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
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

struct Options
{
    int cTasks = 100000;
    int cRepeat = 5;
    QString sDbPath;
};

const char* const kRawQuery = "SELECT * FROM Tasks ORDER BY Assigned, Project, Complete";

// --- the database ---------------------------------------------------------------------------

// Counts Tasks rows; nothing when the file holds no Tasks table.
std::optional<qint64> CountTasks(const QString& sDatabase)
{
    if (!QFileInfo::exists(sDatabase))
        return std::nullopt;
    sqlite3* pDb = nullptr;
    std::optional<qint64> oCount;
    if (sqlite3_open_v2(sDatabase.toUtf8().constData(), &pDb, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* pStmt = nullptr;
        if (sqlite3_prepare_v2(pDb, "SELECT COUNT(*) FROM Tasks", -1, &pStmt, nullptr) == SQLITE_OK
            && sqlite3_step(pStmt) == SQLITE_ROW)
            oCount = sqlite3_column_int64(pStmt, 0);
        sqlite3_finalize(pStmt);
    }
    sqlite3_close(pDb);
    return oCount;
}

struct AdminRun
{
    int iExit = -1;
    QString sOutput;
};

AdminRun RunAdmin(const QString& sAdmin, const QStringList& vArgs, const QByteArray& sStdin = {})
{
    QProcess oProcess;
    oProcess.setProcessChannelMode(QProcess::MergedChannels);
    oProcess.start(sAdmin, vArgs);
    AdminRun oRun;
    if (!oProcess.waitForStarted(10000))
        return oRun;
    if (!sStdin.isEmpty())
        oProcess.write(sStdin);
    oProcess.closeWriteChannel();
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
    if (sqlite3_prepare_v2(pDb, "SELECT Assigned FROM Tasks WHERE Assigned IS NOT NULL GROUP BY Assigned "
                                "ORDER BY Assigned = 'Priya Shah' DESC, COUNT(*) DESC LIMIT 2", -1, &pStmt,
                           nullptr) == SQLITE_OK) {
        for (QString* pName : {&oFacts.sName1, &oFacts.sName2})
            if (sqlite3_step(pStmt) == SQLITE_ROW)
                *pName = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(pStmt, 0)));
    }
    sqlite3_finalize(pStmt);
    if (sqlite3_prepare_v2(pDb, "SELECT Complete FROM Tasks WHERE Complete IS NOT NULL ORDER BY Complete "
                                "LIMIT 1 OFFSET (SELECT COUNT(Complete) / 2 FROM Tasks)", -1, &pStmt,
                           nullptr) == SQLITE_OK
        && sqlite3_step(pStmt) == SQLITE_ROW) {
        const QString sDate = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(pStmt, 0)));
        oFacts.dMiddle = QDate::fromString(sDate.left(10), Qt::ISODate);
    }
    sqlite3_finalize(pStmt);
    sqlite3_close(pDb);
    if (oFacts.sName2.isEmpty())
        oFacts.sName2 = oFacts.sName1;
    if (!oFacts.dMiddle.isValid())
        oFacts.dMiddle = QDate(2023, 6, 30);
    return oFacts;
}

// Doubles apostrophes, as the record set's criteria quote text.
QString Quoted(const QString& sText)
{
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
        const QString sError = QString::fromUtf8(sqlite3_errmsg(pDb));
        sqlite3_close(pDb);
        throw AppError(ErrorNumber::General, QStringLiteral("bench"), sError);
    }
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

int Usage()
{
    std::fprintf(stderr, "usage: planwright-bench [--tasks N] [--db PATH] [--repeat K]\n"
                         "  --tasks N    tasks to generate (default 100000)\n"
                         "  --db PATH    SQLite database file to reuse (generated there when missing)\n"
                         "  --repeat K   repetitions per measurement; the median is shown (default 5)\n");
    return 0;
}

std::optional<Options> ParseOptions(const QStringList& vArgs)
{
    Options oOptions;
    for (qsizetype i = 0; i < vArgs.size(); ++i) {
        const QString& sArg = vArgs.at(i);
        const bool bHasValue = i + 1 < vArgs.size();
        bool bOk = true;
        if (sArg == QLatin1String("--tasks") && bHasValue)
            oOptions.cTasks = vArgs.at(++i).toInt(&bOk);
        else if (sArg == QLatin1String("--repeat") && bHasValue)
            oOptions.cRepeat = vArgs.at(++i).toInt(&bOk);
        else if (sArg == QLatin1String("--db") && bHasValue)
            oOptions.sDbPath = QFileInfo(vArgs.at(++i)).absoluteFilePath();
        else
            return std::nullopt;
        if (!bOk || oOptions.cTasks < 1 || oOptions.cRepeat < 1)
            return std::nullopt;
    }
    return oOptions;
}

void Run(const Options& oOptions)
{
    QTemporaryDir oTemp;
    if (!oTemp.isValid())
        throw AppError(ErrorNumber::General, QStringLiteral("bench"), QStringLiteral("no temporary folder"));
    const QString sDatabase =
        oOptions.sDbPath.isEmpty() ? oTemp.filePath(QStringLiteral("bench.db")) : oOptions.sDbPath;
    const QString sDsn = WriteSqliteDsn(oTemp.path(), QStringLiteral("Bench.DSN"), sDatabase);
    EnsureDatabase(sDsn, sDatabase, oOptions.cTasks);
    const DataFacts oFacts = ReadFacts(sDatabase);
    const int cRepeat = oOptions.cRepeat;

    // The first read warms the file cache for both sides.
    const size_t cRawRows = RawRead(sDatabase);
    std::vector<double> vRaw;
    for (int i = 0; i < cRepeat; ++i)
        vRaw.push_back(TimeMs([&] { RawRead(sDatabase); }));
    const double dRaw = Median(vRaw);

    clsDataService oService;
    QString sMsg;
    bool bConnected = false;
    const double dConnect = TimeMs([&] { bConnected = oService.Init(sDsn, sMsg); });
    if (!bConnected)
        throw AppError(ErrorNumber::General, QStringLiteral("bench"), QStringLiteral("connect failed: ") + sMsg);

    // Memory first, before the timed opens leave freed blocks in the heap to be reused.
    malloc_trim(0);
    const double dRssBefore = ResidentMB();
    ResetPeakResident();
    const double dPeakBefore = PeakResidentMB();
    auto pProvider = OpenProvider(oService);
    const double dRssOpen = ResidentMB();
    const double dPeakOpen = PeakResidentMB();
    malloc_trim(0);
    const double dRssKept = ResidentMB();
    const int cSetRows = pProvider->PrimaryRecordSet()->RecordCount();
    pProvider.reset();
    malloc_trim(0);

    std::vector<double> vOpen;
    for (int i = 0; i < cRepeat; ++i) {
        pProvider.reset();
        vOpen.push_back(TimeMs([&] { pProvider = OpenProvider(oService); }));
    }
    RecordSet& oSet = *pProvider->PrimaryRecordSet();

    const QString sNameFilter = QStringLiteral("Assigned = ") + Quoted(oFacts.sName1);
    const QString sDateFilter = QStringLiteral("Complete <= #%1# And Assigned = %2")
                                    .arg(oFacts.dMiddle.toString(QStringLiteral("MM/dd/yy")), Quoted(oFacts.sName2));
    std::vector<double> vFilterName, vFilterDate, vFilterClear, vSortText, vSortDate, vSortClear, vFind;
    int cNameRows = 0, cDateRows = 0;
    for (int i = 0; i < cRepeat; ++i) {
        vFilterName.push_back(TimeMs([&] { pProvider->Filter(sNameFilter); }));
        cNameRows = oSet.RecordCount();
        vFilterClear.push_back(TimeMs([&] { pProvider->Filter(QString()); }));
        vFilterDate.push_back(TimeMs([&] { pProvider->Filter(sDateFilter); }));
        cDateRows = oSet.RecordCount();
        vFilterClear.push_back(TimeMs([&] { pProvider->Filter(QString()); }));
    }
    for (int i = 0; i < cRepeat; ++i) {
        vSortText.push_back(TimeMs([&] { pProvider->Sort(QStringLiteral("Description")); }));
        vSortDate.push_back(TimeMs([&] { pProvider->Sort(QStringLiteral("Complete")); }));
        vSortClear.push_back(TimeMs([&] { pProvider->Sort(QString()); }));
    }

    // The last row in query order: the search walks the whole set to reach it.
    oSet.MoveLast();
    const QVariant vLastId = oSet.Value(QStringLiteral("ID"));
    const QString sFind = QStringLiteral("ID =") + vLastId.toString();
    bool bFound = true;
    for (int i = 0; i < cRepeat; ++i) {
        oSet.MoveFirst();
        vFind.push_back(TimeMs([&] { pProvider->FindRecord(sFind); }));
        bFound = bFound && !oSet.Eof() && oSet.Value(QStringLiteral("ID")) == vLastId;
    }

    // The master task list report, grouped by Assigned, of the first 10,000 tasks, to PDF.
    oSet.MoveFirst();
    auto pReportRows = oSet.Clone();
    pReportRows->SetFilter(QStringLiteral("ID <= 10000"));
    const int cReportRows = pReportRows->RecordCount();
    ReportTemplate oTemplate;
    QString sTemplateError;
    const bool bTemplate = ReportTemplate::Load(clsProgConfig().GetTemplate(7, -1), oTemplate, sTemplateError);
    std::vector<double> vReport;
    int cReportPages = 0;
    double dReportPeak = 0.0;
    const QString sReportPdf = oTemp.filePath(QStringLiteral("TaskMaster.pdf"));
    for (int i = 0; bTemplate && i < std::min(cRepeat, 3); ++i) {
        malloc_trim(0);
        const double dBefore = ResidentMB();
        ResetPeakResident();
        vReport.push_back(TimeMs([&] {
            ReportLayout oLayout(oTemplate);
            oLayout.Build(pReportRows.get());
            QString sError;
            if (!ReportExporter::WritePdf(oLayout, sReportPdf, sError))
                Say(sError);
            cReportPages = oLayout.PageCount();
        }));
        dReportPeak = std::max(dReportPeak, PeakResidentMB() - dBefore);
    }
    if (!bTemplate)
        Say(sTemplateError);

    std::vector<ResultRow> vRows;
    vRows.push_back({QStringLiteral("raw read (SQLite C API, %1 rows)").arg(cRawRows), dRaw, true,
                     QString(), {}});
    vRows.push_back({QStringLiteral("connect (clsDataService::Init)"), dConnect, true, QString(), {}});
    vRows.push_back({QStringLiteral("open provider rsProjectTasks (%1 rows)").arg(cSetRows), Median(vOpen), true,
                     QStringLiteral("<= 2x raw"), [](double d, double dR) { return d <= 2.0 * dR; }});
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
    vRows.push_back({QStringLiteral("memory: resident growth, set kept"), dRssKept - dRssBefore, false,
                     QStringLiteral("<= 80 MB"), Within(80), QStringLiteral("MB")});
    vRows.push_back({QStringLiteral("memory: resident right after open"), dRssOpen - dRssBefore, false, QString(),
                     {}, QStringLiteral("MB")});
    vRows.push_back({QStringLiteral("memory: peak during open"), dPeakOpen - std::min(dPeakBefore, dRssBefore),
                     false, QString(), {}, QStringLiteral("MB")});

    if (bTemplate) {
        vRows.push_back({QStringLiteral("report TaskMaster.rpt to PDF (%1 rows, %2 pages)").arg(cReportRows).arg(cReportPages),
                         Median(vReport), false, QStringLiteral("<= 2000 ms"), Within(2000)});
        vRows.push_back({QStringLiteral("memory: peak growth during that report"), dReportPeak, false,
                         QStringLiteral("<= 150 MB"), Within(150), QStringLiteral("MB")});
    }

    std::printf("planwright-bench: %d repetitions, medians; database %s\n", cRepeat, qPrintable(sDatabase));
    std::printf("filters: [%s]  [%s]\nfind: [%s]\n", qPrintable(sNameFilter), qPrintable(sDateFilter),
                qPrintable(sFind));
    PrintTable(vRows, dRaw);
    std::fflush(stdout);
}

}

int main(int argc, char** argv)
{
    // The data layer may show message boxes, which need a GUI application even here.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication oApp(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("planwright-bench"));
    const std::optional<Options> oOptions = ParseOptions(QCoreApplication::arguments().mid(1));
    if (!oOptions)
        return Usage();
    try {
        Run(*oOptions);
    } catch (const AppError& e) {
        std::fprintf(stderr, "planwright-bench: %s\n", e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "planwright-bench: %s\n", e.what());
    }
    return 0;
}
