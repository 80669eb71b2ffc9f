// planwright-notice-bench: how long after a save on one desk another desk's view goes stale.
// Desk B saves a task through its own data service; desk A's hub, watching for other desks'
// changes, marks its master task list stale. Without --dsn it runs on a SQLite file it makes;
// with --dsn it uses that data source, which must hold the Planwright tables (a scratch
// database: it adds a task there and edits it). A report, not a test: it always exits 0.
#include "app/common/AppError.h"
#include "app/common/MsgBox.h"
#include "app/clsApplication.h"
#include "data/ChangeNotices.h"
#include "data/DatabaseSchema.h"
#include "data/OdbcConnection.h"
#include "data/OdbcStatement.h"
#include "data/RecSource.h"
#include "data/RecordSet.h"
#include "data/SqlDialect.h"
#include "data/clsDataProvider.h"
#include "data/clsDataService.h"
#include "tasks/clsTasks.h"
#include "tests/bench/SqliteDsn.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

// A view that has not gone stale by then counts as never.
constexpr qint64 kGiveUpMs = 20000;

struct Options
{
    int cRounds = 20;
    QString sDsnPath;
};

// The hub with its watch and its master list in reach.
class BenchHub : public clsApplication
{
public:
    using clsApplication::WatchOtherDesks;
    using clsApplication::m_DataService;
    using clsApplication::mo_ChangeNotices;
    using clsApplication::mo_Tasks;
};

void Say(const QString& sText)
{
    std::fprintf(stdout, "%s\n", qPrintable(sText));
    std::fflush(stdout);
}

std::optional<Options> ParseOptions(const QStringList& vArgs)
{
    Options oOptions;
    for (qsizetype i = 0; i < vArgs.size(); ++i) {
        const QString& sArg = vArgs.at(i);
        const QString sValue = i + 1 < vArgs.size() ? vArgs.at(i + 1) : QString();
        if (sArg == QLatin1String("--rounds") && sValue.toInt() > 0)
            oOptions.cRounds = vArgs.at(++i).toInt();
        else if (sArg == QLatin1String("--dsn") && !sValue.isEmpty())
            oOptions.sDsnPath = QFileInfo(vArgs.at(++i)).absoluteFilePath();
        else
            return std::nullopt;
    }
    return oOptions;
}

QString MakeSqliteDatabase(const QTemporaryDir& oDir)
{
    const QString sDsn =
        WriteSqliteDsn(oDir.path(), QStringLiteral("Bench.DSN"), oDir.filePath(QStringLiteral("bench.db")));
    OdbcConnection oConnection;
    oConnection.Open(QStringLiteral("FileDSN=") + sDsn);
    DatabaseSchema::Create(oConnection, SqlDialect(oConnection.DbmsName()));
    return sDsn;
}

std::shared_ptr<clsDataService> OpenDesk(const QString& sDsn)
{
    auto oDesk = std::make_shared<clsDataService>();
    QString sMsg;
    if (!oDesk->Init(sDsn, sMsg))
        throw AppError(ErrorNumber::General, QStringLiteral("bench"), sMsg);
    return oDesk;
}

// Runs the event loop, sleeping between events, until fnDone or the time is up.
bool WaitFor(const std::function<bool()>& fnDone, qint64 lMs)
{
    QElapsedTimer oClock;
    oClock.start();
    while (!fnDone()) {
        if (oClock.elapsed() > lMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

double Percentile(std::vector<double> vValues, double dShare)
{
    std::sort(vValues.begin(), vValues.end());
    const size_t i = std::min(vValues.size() - 1, size_t(dShare * double(vValues.size() - 1) + 0.5));
    return vValues[i];
}

void Run(const Options& oOptions)
{
    QTemporaryDir oDir;
    const QString sDsn = oOptions.sDsnPath.isEmpty() ? MakeSqliteDatabase(oDir) : oOptions.sDsnPath;
    const auto oDeskA = OpenDesk(sDsn);
    const auto oDeskB = OpenDesk(sDsn);
    Say(QStringLiteral("planwright-notice-bench: %1 rounds on %2").arg(oOptions.cRounds).arg(
        oDeskA->Dialect().Kind() == SqlDialect::Engine::PostgreSQL ? QStringLiteral("PostgreSQL")
                                                                    : QStringLiteral("SQLite")));
    {
        OdbcConnection oSetup;
        oSetup.Open(QStringLiteral("FileDSN=") + sDsn);
        oSetup.NewStatement()->Execute(QStringLiteral("INSERT INTO Tasks (Project, Assigned, Description, Status) "
                                                      "VALUES ('Bench', 'Bench', 'Round 0', 'Active')"));
    }

    BenchHub oHub;
    oHub.m_DataService = oDeskA;
    oHub.mo_Tasks = std::make_shared<clsTasks>();
    oHub.WatchOtherDesks();
    if (!oHub.mo_ChangeNotices || !WaitFor([&] { return oHub.mo_ChangeNotices->Listening(); }, kGiveUpMs)) {
        Say(QStringLiteral("the desk could not watch for changes"));
        return;
    }
    clsDataProvider oDP;
    oDP.Init(*oDeskB, rsTasksOf, QStringLiteral("Bench"));

    std::vector<double> vLatencies;
    int cMissed = 0;
    for (int iRound = 1; iRound <= oOptions.cRounds; ++iRound) {
        oHub.mo_Tasks = std::make_shared<clsTasks>();
        // Saves fall anywhere in the SQLite desk's look-up cycle.
        const int iPause = QRandomGenerator::global()->bounded(2000);
        WaitFor([] { return false; }, iPause);
        oDP.MoveFirst();
        oDP.PrimaryRecordSet()->SetValue(QStringLiteral("Description"), QStringLiteral("Round %1").arg(iRound));
        QElapsedTimer oClock;
        oClock.start();
        oDP.Update();
        const double dSaveMs = double(oClock.nsecsElapsed()) / 1e6;
        if (!WaitFor([&] { return oHub.mo_Tasks->RefreshPending(); }, kGiveUpMs)) {
            ++cMissed;
            continue;
        }
        const double dMs = double(oClock.nsecsElapsed()) / 1e6;
        vLatencies.push_back(dMs);
        Say(QStringLiteral("  round %1: save %2 ms, stale after %3 ms").arg(iRound).arg(dSaveMs, 0, 'f', 1).arg(dMs, 0, 'f', 1));
    }
    if (vLatencies.empty()) {
        Say(QStringLiteral("no view went stale"));
        return;
    }
    Say(QStringLiteral("save to stale view, ms: min %1, median %2, 90th percentile %3, max %4; missed %5")
            .arg(Percentile(vLatencies, 0), 0, 'f', 1)
            .arg(Percentile(vLatencies, 0.5), 0, 'f', 1)
            .arg(Percentile(vLatencies, 0.9), 0, 'f', 1)
            .arg(Percentile(vLatencies, 1), 0, 'f', 1)
            .arg(cMissed));
    Say(QStringLiteral("own changes seen and skipped: %1").arg(oHub.mo_ChangeNotices->OwnChangesSkipped()));
}

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication oApp(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("planwright-notice-bench"));
    // A failure is printed, never shown in a box nobody would answer.
    MsgBox::SetResponder([](const MsgBox::Request& oRequest) {
        Say(QStringLiteral("message: ") + oRequest.Text);
        return QMessageBox::Ok;
    });
    const std::optional<Options> oOptions = ParseOptions(QCoreApplication::arguments().mid(1));
    if (!oOptions) {
        std::fputs("usage: planwright-notice-bench [--rounds N] [--dsn FILE]\n", stderr);
        return 0;
    }
    try {
        Run(*oOptions);
    } catch (const AppError& e) {
        std::fprintf(stderr, "planwright-notice-bench: %s\n", e.what());
    }
    return 0;
}
