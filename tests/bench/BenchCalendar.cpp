#include "tests/bench/BenchCalendar.h"

#include "calendar/CalendarExport.h"
#include "calendar/CalendarImport.h"
#include "data/DatabaseSchema.h"
#include "data/DemoData.h"
#include "data/OdbcConnection.h"
#include "data/OdbcStatement.h"
#include "data/SqlDialect.h"
#include "tests/bench/BenchSupport.h"
#include "tests/bench/SqliteDsn.h"

#include <QDate>
#include <QDir>
#include <QTime>

#include <cstdio>
#include <memory>
#include <vector>

namespace bench {
namespace {

constexpr int kAppointments = 10000;
constexpr int kTasks = 100000;

std::unique_ptr<OdbcConnection> EmptyDatabase(const QString& sFolder, const QString& sName)
{
    const QString sDsn = WriteSqliteDsn(sFolder, sName + QStringLiteral(".DSN"), QDir(sFolder).filePath(sName + QStringLiteral(".db")));
    auto pConnection = std::make_unique<OdbcConnection>();
    pConnection->Open(QStringLiteral("FileDSN=") + sDsn);
    DatabaseSchema::Create(*pConnection, SqlDialect(pConnection->DbmsName()));
    pConnection->RunInTransaction([&] {
        auto pInsert = pConnection->NewStatement();
        pInsert->Execute(QStringLiteral("INSERT INTO Priority (ID, Priority) VALUES (1, 'High'), (2, 'Normal')"));
        pInsert->Execute(QStringLiteral("INSERT INTO Source (ID, Source) VALUES (1, 'Phone')"));
        pInsert->Execute(QStringLiteral("INSERT INTO Category (ID, CatName, CatType) VALUES (1, 'Meetings', 1)"));
    });
    return pConnection;
}

void Fill(OdbcConnection& oConnection)
{
    const QDate dFirst(2026, 1, 1);
    const QString sNotes = DemoData::Rtf(QStringLiteral("Bring the figures of the last quarter."));
    oConnection.RunInTransaction([&] {
        auto pInsert = oConnection.NewStatement();
        for (int i = 0; i < kAppointments; ++i)
            pInsert->Execute(QStringLiteral("INSERT INTO Appointments (AptDate, AptTime, Appointment, Notes, Category)"
                                            " VALUES (?, ?, ?, ?, 1)"),
                             {dFirst.addDays(i % 365), QTime(8 + i % 9, 0), QStringLiteral("Meeting %1").arg(i), sNotes});
        for (int i = 0; i < kTasks; ++i)
            pInsert->Execute(QStringLiteral("INSERT INTO Tasks (Project, Assigned, Description, Start, Complete, Status,"
                                            " Priority, Source, Notes, Created) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                             {QStringLiteral("Project %1").arg(i % 50), QStringLiteral("Person %1").arg(i % 20),
                              QStringLiteral("Task number %1").arg(i), dFirst.addDays(i % 300), dFirst.addDays(i % 300 + 14),
                              i % 4 == 0 ? QStringLiteral("Terminated") : QStringLiteral("Active"), QStringLiteral("Normal"),
                              QStringLiteral("Phone"), i % 10 == 0 ? QVariant(sNotes) : QVariant(), dFirst});
    });
}

// The columns the export reads, read to the end.
void ReadTasks(OdbcConnection& oConnection)
{
    auto pStatement = oConnection.NewStatement();
    pStatement->Execute(QStringLiteral("SELECT ID, Project, Assigned, Description, Scope, Start, Complete, Status,"
                                       " Priority, Source, Notes, Created FROM Tasks ORDER BY ID"));
    std::vector<QVariant> vRow;
    while (pStatement->NextRow(vRow)) {
    }
}

struct Measured
{
    double dMs = 0.0;
    double dPeakMB = 0.0;
};

Measured Measure(const std::function<void()>& fnWork)
{
    ResetPeakResident();
    const double dBefore = ResidentMB();
    Measured o;
    o.dMs = TimeMs(fnWork);
    o.dPeakMB = PeakResidentMB() - dBefore;
    return o;
}

// The median time of cRepeat runs, and the highest peak among them.
Measured MeasureMedian(int cRepeat, const std::function<void()>& fnWork)
{
    std::vector<double> vMs;
    Measured oMost;
    for (int i = 0; i < cRepeat; ++i) {
        const Measured o = Measure(fnWork);
        vMs.push_back(o.dMs);
        oMost.dPeakMB = std::max(oMost.dPeakMB, o.dPeakMB);
    }
    oMost.dMs = Median(vMs);
    return oMost;
}

}

void MeasureCalendar(const QString& sFolder, int cRepeat)
{
    Say(QStringLiteral("calendar: filling %1 appointments and %2 tasks").arg(kAppointments).arg(kTasks));
    auto pFrom = EmptyDatabase(sFolder, QStringLiteral("calendar-from"));
    Fill(*pFrom);
    ReadTasks(*pFrom); // warms the file cache
    std::vector<double> vRead;
    for (int i = 0; i < cRepeat; ++i)
        vRead.push_back(TimeMs([&] { ReadTasks(*pFrom); }));
    const double dRead = Median(vRead);

    QByteArray baTasks;
    QByteArray baAppointments;
    const Measured oExportTasks = MeasureMedian(cRepeat, [&] {
        CalendarExport oExport(*pFrom);
        oExport.AddAllTasks();
        baTasks = oExport.Text();
    });
    const Measured oExportApts = MeasureMedian(cRepeat, [&] {
        CalendarExport oExport(*pFrom);
        oExport.AddAllAppointments();
        baAppointments = oExport.Text();
    });
    auto pTo = EmptyDatabase(sFolder, QStringLiteral("calendar-to"));
    CalendarImportReport oTasksIn;
    CalendarImportReport oAptsIn;
    const Measured oImportTasks = Measure([&] { oTasksIn = CalendarImport(*pTo, SqlDialect(pTo->DbmsName())).Run(baTasks, {}); });
    const Measured oImportApts = Measure([&] { oAptsIn = CalendarImport(*pTo, SqlDialect(pTo->DbmsName())).Run(baAppointments, {}); });
    const Measured oAgain = Measure([&] { CalendarImport(*pTo, SqlDialect(pTo->DbmsName())).Run(baTasks, {}); });

    std::printf("\n=== iCalendar: %d appointments, %d tasks (SQLite)\n", kAppointments, kTasks);
    std::printf("%-46s %10.1f ms\n", "read the tasks' rows (median)", dRead);
    std::printf("%-46s %10.1f ms %8.1f MB peak  %.2fx read (target <= 2x)  %.1f MB file\n", "export 100,000 tasks (median)",
                oExportTasks.dMs, oExportTasks.dPeakMB, oExportTasks.dMs / dRead, baTasks.size() / 1048576.0);
    std::printf("%-46s %10.1f ms %8.1f MB peak\n", "export 10,000 appointments (median)", oExportApts.dMs, oExportApts.dPeakMB);
    std::printf("%-46s %10.1f ms %8.1f MB peak  (%d added)\n", "import 100,000 tasks into an empty database",
                oImportTasks.dMs, oImportTasks.dPeakMB, oTasksIn.Added);
    std::printf("%-46s %10.1f ms %8.1f MB peak  (%d added)\n", "import 10,000 appointments", oImportApts.dMs,
                oImportApts.dPeakMB, oAptsIn.Added);
    std::printf("%-46s %10.1f ms %8.1f MB peak\n", "import the 100,000 tasks again (no change)", oAgain.dMs,
                oAgain.dPeakMB);
    std::fflush(stdout);
}

}
