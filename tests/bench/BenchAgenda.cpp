#include "tests/bench/BenchAgenda.h"

#include "app/common/AppError.h"
#include "app/common/clsProgConfig.h"
#include "data/RecordSet.h"
#include "data/clsDataProvider.h"
#include "data/clsDataService.h"
#include "data/clsPickList.h"
#include "today/clsToday.h"

#include <QCoreApplication>
#include <QDate>
#include <QEventLoop>
#include <QTimer>

#include <malloc.h>
#include <memory>
#include <sqlite3.h>

namespace bench {
namespace {

QDate DateOf(const QString& sDatabase, const char* szQuery)
{
    QDate dDay;
    sqlite3* pDb = nullptr;
    sqlite3_stmt* pStmt = nullptr;
    if (sqlite3_open_v2(sDatabase.toUtf8().constData(), &pDb, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(pDb, szQuery, -1, &pStmt, nullptr) == SQLITE_OK && sqlite3_step(pStmt) == SQLITE_ROW
        && sqlite3_column_text(pStmt, 0)) {
        const QString sDate = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(pStmt, 0)));
        dDay = QDate::fromString(sDate.left(10), Qt::ISODate);
    }
    sqlite3_finalize(pStmt);
    sqlite3_close(pDb);
    return dDay.isValid() ? dDay : QDate::currentDate();
}

// The day the demo was made: it starts work up to 29 days after it. Most open tasks are then
// due, as in an office that keeps its finished tasks open.
QDate DemoDay(const QString& sDatabase)
{
    return DateOf(sDatabase, "SELECT MAX(Start) FROM Tasks").addDays(-29);
}

// A day early in the demo's history, when few tasks were due yet.
QDate QuietDay(const QString& sDatabase)
{
    return DateOf(sDatabase, "SELECT MIN(Complete) FROM Tasks").addDays(10);
}

// Returns once the events the build left behind have been handled.
void RunToIdle()
{
    QEventLoop oLoop;
    QTimer::singleShot(0, &oLoop, &QEventLoop::quit);
    oLoop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct AgendaBuild
{
    double dUsableMs = 0.0; // the window shown and the event loop free for input
    double dLoadedMs = 0.0; // every row of the three lists in
    int cMngRows = 0;
    int cAsgRows = 0;
    int cAptRows = 0;
};

class Agenda
{
public:
    Agenda(const std::shared_ptr<clsDataService>& oService, const QDate& dDay)
    {
        auto pPickList = std::make_shared<clsPickList>();
        pPickList->Init(*oService);
        m_Today.Init(oService, std::make_shared<clsProgConfig>(), std::move(pPickList));
        m_Today.SetClock([dDay] { return dDay; });
    }

    AgendaBuild Build()
    {
        AgendaBuild oBuild;
        const double dStart = NowMs();
        m_Today.Show();
        RunToIdle();
        oBuild.dUsableMs = NowMs() - dStart;
        while (Loading())
            RunToIdle();
        oBuild.dLoadedMs = NowMs() - dStart;
        oBuild.cMngRows = m_Today.MngTasks()->PrimaryRecordSet()->RecordCount();
        oBuild.cAsgRows = m_Today.AsgTasks()->PrimaryRecordSet()->RecordCount();
        oBuild.cAptRows = m_Today.ApptDP()->PrimaryRecordSet()->RecordCount();
        return oBuild;
    }

private:
    bool Loading() const
    {
        for (const auto& pProvider : {m_Today.MngTasks(), m_Today.AsgTasks(), m_Today.ApptDP()})
            if (pProvider->PrimaryRecordSet()->IsLoading())
                return true;
        return false;
    }

    clsToday m_Today;
};

void MeasureDay(const std::shared_ptr<clsDataService>& oService, const QDate& dDay, int cRepeat,
                std::vector<ResultRow>& vRows)
{
    std::vector<double> vUsable, vLoaded;
    AgendaBuild oBuild;
    for (int i = 0; i < cRepeat; ++i) {
        oBuild = Agenda(oService, dDay).Build();
        vUsable.push_back(oBuild.dUsableMs);
        vLoaded.push_back(oBuild.dLoadedMs);
    }
    const QString sAgenda = QStringLiteral("agenda at login, %1 (%2 + %3 due)")
                                .arg(dDay.toString(Qt::ISODate))
                                .arg(oBuild.cMngRows)
                                .arg(oBuild.cAsgRows);
    vRows.push_back({sAgenda + QStringLiteral(", usable"), Median(vUsable), false, QStringLiteral("<= 1000 ms"),
                     Within(1000)});
    vRows.push_back({sAgenda + QStringLiteral(", all in"), Median(vLoaded), false, QString(), {}});
}

}

void MeasureAgenda(const QString& sDsn, const QString& sDatabase, int cRepeat, std::vector<ResultRow>& vRows)
{
    auto oService = std::make_shared<clsDataService>();
    QString sMsg;
    if (!oService->Init(sDsn, sMsg))
        throw AppError(ErrorNumber::General, QStringLiteral("bench"), QStringLiteral("connect failed: ") + sMsg);
    const QDate dDay = DemoDay(sDatabase);

    // Memory first, before the timed builds leave freed blocks in the heap to be reused.
    malloc_trim(0);
    const double dRssBefore = ResidentMB();
    ResetPeakResident();
    const double dPeakBefore = PeakResidentMB();
    double dRssKept = 0.0;
    {
        Agenda oAgenda(oService, dDay);
        oAgenda.Build();
        malloc_trim(0);
        dRssKept = ResidentMB();
    }
    const double dPeak = PeakResidentMB();
    malloc_trim(0);

    MeasureDay(oService, dDay, cRepeat, vRows);
    MeasureDay(oService, QuietDay(sDatabase), cRepeat, vRows);
    vRows.push_back({QStringLiteral("memory: agenda kept"), dRssKept - dRssBefore, false, QString(), {},
                     QStringLiteral("MB")});
    vRows.push_back({QStringLiteral("memory: peak during agenda build"), dPeak - std::min(dPeakBefore, dRssBefore),
                     false, QString(), {}, QStringLiteral("MB")});
}

}
