/*
 * Times one master task list report four ways, as a bare layout and as PDF, RTF and .xls files,
 * then opens it in a viewer to time its pages and weigh its memory. A new ReportLayout is built
 * for each timed round over the shared template and the caller's rows, so no round profits from
 * pages laid out before. The viewer comes last, and its memory figures are differences from one
 * resident size taken just before it opens. Result lines are added only at the end, so a template
 * or folder that cannot be opened leaves the caller's table as it was.
 */
#include "tests/bench/BenchReports.h"

#include "app/common/clsProgConfig.h"
#include "data/RecordSet.h"
#include "reports/ExportFile.h"
#include "reports/ReportExporter.h"
#include "reports/ReportFolder.h"
#include "reports/ReportLayout.h"
#include "reports/ReportTemplate.h"
#include "reports/clsReports.h"
#include "reports/frmRptViewer.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>

#include <malloc.h>

namespace bench {

namespace {

// vMs gets one time per round, failed rounds included; cPages is whatever the last round set, and
// bDone stays true only if no round failed.
struct Timing
{
    std::vector<double> vMs;
    int cPages = 0;
    bool bDone = true;
    QString sError;
};

// cRounds runs of fnRun, which returns whether it succeeded and sets the page count.
Timing Rounds(int cRounds, const std::function<bool(Timing&)>& fnRun)
{
    Timing o;
    // fnRun stands to the left of && so that a round after a failed one still does its work; the
    // other order would skip it and record a time near zero.
    for (int i = 0; i < cRounds; ++i)
        o.vMs.push_back(TimeMs([&] { o.bDone = fnRun(o) && o.bDone; }));
    if (!o.sError.isEmpty())
        Say(o.sError);
    return o;
}

frmRptViewer* OpenViewer()
{
    // The viewer is looked for among the top-level windows, and the first match wins; null means
    // that none is open, which the caller checks before each use.
    for (QWidget* p : QApplication::topLevelWidgets())
        if (auto* pViewer = qobject_cast<frmRptViewer*>(p))
            return pViewer;
    return nullptr;
}

void LetEventsRun()
{
    // processEvents does not carry out deleteLater when no event loop is running, so those
    // deletions are sent by hand; otherwise closed windows would still count in the memory
    // figures.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

}

void MeasureReports(const RecordSet& oRows, int cRepeat, std::vector<ResultRow>& vRows)
{
    ReportTemplate oTemplate;
    QString sError;
    if (!ReportTemplate::Load(clsProgConfig().GetTemplate(long(rtTaskMaster), -1), oTemplate, sError)) {
        Say(sError);
        return;
    }
    QTemporaryDir oTemp;
    const int cRounds = std::clamp(cRepeat, 1, 3);
    const int cRows = oRows.RecordCount();
    const QString sRows = QStringLiteral("%1 rows").arg(cRows);

    const Timing oLayout = Rounds(cRounds, [&](Timing& o) {
        ReportLayout oReport(oTemplate);
        const bool bDone = oReport.Build(&oRows);
        o.cPages = oReport.PageCount();
        return bDone;
    });
    ReportFolder oFolder;
    if (!oFolder.Open(oTemp.path(), QString(), sError)) {
        Say(sError);
        return;
    }
    const auto Export = [&](ReportExporter::Format eFormat, const QString& sExtension) {
        return Rounds(cRounds, [&](Timing& o) {
            ReportLayout oReport(oTemplate);
            ExportFile oFile(oFolder, QStringLiteral("TaskMaster") + sExtension);
            const bool bDone = ReportExporter::Export(oRows, oReport, eFormat, oFile, QDateTime::currentDateTime(),
                                                      o.sError);
            o.cPages = oReport.PageCount();
            return bDone;
        });
    };
    const Timing oPdf = Export(ReportExporter::Pdf, QStringLiteral(".pdf"));
    const Timing oRtf = Export(ReportExporter::Rtf, QStringLiteral(".rtf"));
    const Timing oXls = Export(ReportExporter::Xls, QStringLiteral(".xls"));

    // The viewer as the program opens it, with nothing of the rounds above left in the heap.
    malloc_trim(0);
    const double dBefore = ResidentMB();
    const double dStart = NowMs();
    clsReports().DoReport(oRows, rtTaskMaster, rmView, QString(), -1, etNone, QString());
    const double dFirstPage = NowMs() - dStart;
    frmRptViewer* pViewer = OpenViewer();
    while (pViewer && pViewer->LayingOut())
        QCoreApplication::processEvents();
    // Counted from the same dStart as the first page, so this figure includes that one.
    const double dLaidOut = NowMs() - dStart;
    LetEventsRun();
    const double dOpen = ResidentMB() - dBefore;
    const int cViewerPages = pViewer ? pViewer->PageCount() : 0;
    if (pViewer)
        pViewer->close();
    LetEventsRun();
    const double dClosed = ResidentMB() - dBefore;

    const auto Row = [&](const QString& sWhat, const Timing& o, const QString& sTarget, double dLimit) {
        // A failed export shows "refused" in place of its page count, yet its median is still
        // listed.
        QString sState = o.bDone ? QStringLiteral("%1 pages").arg(o.cPages) : QStringLiteral("refused");
        if (o.bDone && o.cPages == 0)
            sState = QStringLiteral("no pages");
        vRows.push_back({QStringLiteral("report %1 (%2, %3)").arg(sWhat, sRows, sState), Median(o.vMs), false,
                         sTarget, dLimit > 0 ? Within(dLimit) : std::function<bool(double, double)>()});
    };
    Row(QStringLiteral("layout alone"), oLayout, QString(), 0);
    Row(QStringLiteral("to PDF"), oPdf, QStringLiteral("<= 5000 ms"), 5000);
    Row(QStringLiteral("to RTF"), oRtf, QStringLiteral("<= 5000 ms"), 5000);
    Row(QStringLiteral("to .xls"), oXls, QString(), 0);
    vRows.push_back({QStringLiteral("report viewer: first page shown"), dFirstPage, false, QString(), {}});
    vRows.push_back({QStringLiteral("report viewer: all %1 pages laid out").arg(cViewerPages), dLaidOut, false,
                     QString(), {}});
    vRows.push_back({QStringLiteral("memory: report viewer open"), dOpen, false, QStringLiteral("<= 150 MB"),
                     Within(150), QStringLiteral("MB")});
    vRows.push_back({QStringLiteral("memory: report viewer closed"), dClosed, false, QString(), {},
                     QStringLiteral("MB")});
}

}
