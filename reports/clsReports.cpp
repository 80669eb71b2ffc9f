/*
 * Turns a report request into a viewer window, an exported file or a print job. DoReport finds the
 * template of the report key, loads it, wraps it in a layout and passes that to one of three
 * paths. Showing and printing bind the rows to the layout with Begin before any page is laid out,
 * while exporting hands rows and layout to ReportExporter. Record sets above ProgressThreshold may
 * bring a progress box, and cancelling there ends the work without an error message. An
 * interceptor, when set, receives the request before any of this starts.
 */
#include "reports/clsReports.h"

#include "app/common/FolderOpener.h"
#include "app/common/MsgBox.h"
#include "app/common/ProgramClock.h"
#include "app/common/basMain.h"
#include "data/RecordSet.h"
#include "reports/ExportFile.h"
#include "reports/ReportExporter.h"
#include "reports/ReportFolder.h"
#include "reports/ReportLayout.h"
#include "reports/ReportRenderer.h"
#include "reports/ReportTemplate.h"
#include "reports/frmRptProgress.h"
#include "reports/frmRptViewer.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// Shared by all clsReports objects, since SetInterceptor is static; it stays in force until an
// empty function replaces it.
clsReports::Interceptor goInterceptor;

void Fail(const QString& sText)
{
    MsgBox::Show(sText, MsgBox::Icon::Error);
}

QString Native(const QString& sPath)
{
    return QDir::toNativeSeparators(sPath);
}

// Characters a file name must not hold: separators, what other file systems refuse, controls
// (C0, DEL, C1), and the marks that change the direction text is shown in, which can make a
// name read as another (a ".pdf" shown where the name ends in ".exe").
bool IsUnsafe(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E)
           || (u >= 0x2066 && u <= 0x2069) || QStringLiteral("/\\:*?\"<>|").contains(c);
}

}

clsReports::clsReports(QObject* pParent) : QObject(pParent) {}

clsReports::~clsReports() = default;

// etNone shares the case of etWord, so a request without a type is named ".doc". The extension
// does not tell the content: ExportReport writes RTF for ".doc" and ".rtf" alike.
QString clsReports::Extension(tExpType tExpType)
{
    switch (tExpType) {
    case etNone:
    case etWord: return QStringLiteral(".doc");
    case etRichText: return QStringLiteral(".rtf");
    case etPdf: return QStringLiteral(".pdf");
    case etExcel: return QStringLiteral(".xls");
    default: return QString();
    }
}

QString clsReports::SafeName(const QString& sName)
{
    QString s;
    s.reserve(sName.size());
    for (const QChar c : sName)
        s += IsUnsafe(c) ? QLatin1Char('_') : c;
    // Repeated until no pair is left, since a replacement works through the text only once: "a..b"
    // becomes "a_b", "..." becomes "_." and "...." becomes "__".
    while (s.contains(QLatin1String("..")))
        s.replace(QLatin1String(".."), QLatin1String("_"));
    // Trimming comes before the test for a lone dot, so " . " is caught as well. Tabs and line
    // breaks are already "_" here and stay.
    s = s.trimmed();
    // A name of dots alone would still mean this folder.
    if (s == QLatin1String("."))
        s = QStringLiteral("_");
    return s;
}

// The extension is added after cleaning, so nothing in the name can alter it: "Plan 3/4" as etPdf
// gives "Plan 3_4.pdf", and a name of blanks gives "Report.pdf".
QString clsReports::FileName(const QString& sRptOutputName, tExpType tExpType)
{
    const QString sName = SafeName(sRptOutputName);
    return (sName.isEmpty() ? QStringLiteral("Report") : sName) + Extension(tExpType);
}

void clsReports::SetInterceptor(Interceptor oInterceptor)
{
    goInterceptor = std::move(oInterceptor);
}

void clsReports::DoReport(const RecordSet& oRS, tRptType tRptType, tRptMode tRptMode, const QString& sRptOutputName,
                          long tRptSubType, tExpType tExpType, const QString& sFolderName)
{
    // Comes before the template lookup, so an intercepted request needs no template and opens no
    // window or message box.
    if (goInterceptor) {
        goInterceptor({static_cast<long>(tRptType), static_cast<long>(tRptMode), sRptOutputName, tRptSubType,
                       static_cast<long>(tExpType), sFolderName},
                      oRS);
        return;
    }
    const QString sTemplate = mo_ProgConfig.GetTemplate(static_cast<long>(tRptType), tRptSubType);
    // No template belongs to the key; the configuration has said so where it must.
    if (sTemplate.endsWith(QLatin1Char('/')))
        return;
    ReportTemplate oTemplate;
    QString sError;
    if (!ReportTemplate::Load(sTemplate, oTemplate, sError)) {
        Fail(sError);
        return;
    }
    // An unknown mode ends quietly, but only after the template has loaded; a template that fails
    // to load is reported whatever the mode.
    if (tRptMode != rmView && tRptMode != rmExport && tRptMode != rmPrint)
        return;

    // Shared because a viewer keeps the layout after this call returns. Exporting and printing
    // only borrow it and are done with it before they return.
    auto pReport = std::make_shared<ReportLayout>(oTemplate);
    switch (tRptMode) {
    case rmView:
        ShowReport(oRS, pReport, sTemplate);
        break;
    case rmExport:
        ExportReport(oRS, *pReport, sTemplate, sRptOutputName, tExpType, sFolderName);
        break;
    case rmPrint:
        PrintReport(oRS, *pReport, sTemplate);
        break;
    }
}

// The limit itself still counts as short: 1000 rows give no box, 1001 give one. Callers must
// therefore expect a null result. IsOpen is tested first, so a closed set is never asked for its
// count.
std::unique_ptr<frmRptProgress> clsReports::NewProgress(const RecordSet& oRS, const QString& sTemplate)
{
    if (!oRS.IsOpen() || oRS.RecordCount() <= ProgressThreshold)
        return {};
    return std::make_unique<frmRptProgress>(QFileInfo(sTemplate).completeBaseName());
}

void clsReports::ShowReport(const RecordSet& oRS, std::shared_ptr<ReportLayout> oReport, const QString& sTemplate)
{
    std::unique_ptr<frmRptProgress> pProgress = NewProgress(oRS, sTemplate);
    {
        basMain::Hourglass oBusy;
        // Binds the rows and the report's time; it has to come before either layout call below.
        oReport->Begin(&oRS, ProgramClock::Now());
        // A long report shows its first page at once and is laid out on in the viewer.
        if (pProgress)
            oReport->LayOutPages(1);
        else
            oReport->LayOutAll();
    }
    // Every view opens a window of its own; it lives until the user closes it.
    auto* pViewer = new frmRptViewer;
    // The source must be set before ViewReport, which shows page 1 of it and goes on laying out
    // only if a report is there. The viewer takes over the progress box too, as that work
    // continues after this method returns.
    pViewer->SetReportSource(std::move(oReport));
    pViewer->ViewReport(std::move(pProgress));
    pViewer->SetZoom(85);
    pViewer->ShowWindow();
}

void clsReports::ExportReport(const RecordSet& oRS, ReportLayout& oReport, const QString& sTemplate,
                              const QString& sRptOutputName, tExpType tExpType, const QString& sFolderName)
{
    // cleanPath drops doubled and trailing separators, so "/out//" is tested as "/out". An unset
    // path stays empty and is refused, as is the root of the file system.
    const QString sRoot = QDir::cleanPath(mo_ProgConfig.GetRptOutputPath());
    if (sRoot.isEmpty() || sRoot == QLatin1String("/")) {
        Fail(tr("No report output folder is set: add \"Reports\" to the \"Paths\" section of "
                            "Planwright.ini."));
        return;
    }
    if (!QFileInfo(sRoot).isDir()) {
        Fail(tr("The report output folder \"%1\" does not exist. Check \"Reports\" in the "
                            "\"Paths\" section of Planwright.ini.")
                 .arg(Native(sRoot)));
        return;
    }
    ReportFolder oFolder;
    QString sError;
    // The cleaned name holds no separators, so "a/b" asks for the single folder "a_b" and not for
    // a folder within another.
    if (!oFolder.Open(sRoot, SafeName(sFolderName), sError)) {
        Fail(sError);
        return;
    }
    ExportFile oFile(oFolder, FileName(sRptOutputName, tExpType));
    // etPdf has no case of its own below: it takes the default branch and keeps this value.
    ReportExporter::Format eFormat = ReportExporter::Pdf;
    switch (tExpType) {
    case etNone:
    case etWord:
    case etRichText: eFormat = ReportExporter::Rtf; break;
    case etExcel: eFormat = ReportExporter::Xls; break;
    default: break;
    }
    // Only the PDF lays out pages, which is what takes a while.
    const std::unique_ptr<frmRptProgress> pProgress =
        eFormat == ReportExporter::Pdf ? NewProgress(oRS, sTemplate) : nullptr;
    basMain::Hourglass oBusy;
    // The progress box may be null here; Steps then supplies a callback that lets the export run
    // to its end.
    const bool bDone = ReportExporter::Export(oRS, oReport, eFormat, oFile, ProgramClock::Now(), sError,
                                              frmRptProgress::Steps(pProgress.get()));
    // Ends the busy state before a message box waits for the user.
    oBusy.Off();
    // Without a fault the user cancelled.
    if (!bDone && !sError.isEmpty())
        Fail(sError);
    if (bDone)
        TellSaved(oFile.Path());
}

void clsReports::TellSaved(const QString& sPath, const QString& sWhat)
{
    const QString sFolder = QFileInfo(sPath).absolutePath();
    // Both values go into one arg call, which fills the places in a single pass; a path that
    // itself contains "%1" is left as it is. The standard Open button is relabelled because it
    // opens the folder, not the file.
    const auto eAnswer = MsgBox::Show(tr("The %1 was saved as %2.").arg(sWhat, Native(sPath)),
                                      MsgBox::Icon::Information, QMessageBox::Open | QMessageBox::Ok, QString(),
                                      {{QMessageBox::Open, tr("Open Folder")}});
    if (eAnswer == QMessageBox::Open && !FolderOpener::Open(sFolder))
        Fail(tr("The folder \"%1\" could not be opened.").arg(Native(sFolder)));
}

void clsReports::PrintReport(const RecordSet& oRS, ReportLayout& oReport, const QString& sTemplate)
{
    const QString sName = QFileInfo(sTemplate).fileName();
    const QPrinterInfo oInfo = QPrinterInfo::defaultPrinter();
    // A missing default printer is no failure as long as another is installed: the first available
    // one is used instead.
    if (oInfo.isNull() && QPrinterInfo::availablePrinters().isEmpty()) {
        Fail(tr("No printer is installed, so the report \"%1\" cannot be printed.").arg(sName));
        return;
    }
    QPrinter oPrinter(oInfo.isNull() ? QPrinterInfo::availablePrinters().first() : oInfo, QPrinter::HighResolution);
    oPrinter.setDocName(oReport.Template().Title);
    basMain::Hourglass oBusy;
    {
        // The block removes the progress box before rendering starts. If the layout is cancelled,
        // the method returns without a message and nothing is sent to the printer.
        const std::unique_ptr<frmRptProgress> pProgress = NewProgress(oRS, sTemplate);
        oReport.Begin(&oRS, ProgramClock::Now());
        if (!oReport.LayOutAll(frmRptProgress::Steps(pProgress.get())))
            return;
    }
    // The printer's state is read after rendering, so a job that ends in the error state counts as
    // failed even when Render returns true.
    const bool bDone = ReportRenderer(oReport).Render(&oPrinter) && oPrinter.printerState() != QPrinter::Error;
    oBusy.Off();
    if (!bDone)
        Fail(tr("The report \"%1\" could not be printed on \"%2\".").arg(sName, oPrinter.printerName()));
}
