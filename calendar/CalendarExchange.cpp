/*
 * Runs iCalendar export and import from the file dialog to the closing message. The two exports
 * differ in a suggested name and in a callback that fills the CalendarExport; the shared Export
 * builds the whole text before it touches the file. Import reads the file, asks for a range of
 * days when it holds repeating appointments, and hands the bytes to CalendarImport. A cancelled
 * dialog gives false without a message, while a failure shows one first.
 */
#include "calendar/CalendarExchange.h"

#include "app/common/AppError.h"
#include "app/common/FileChooser.h"
#include "app/common/MsgBox.h"
#include "app/common/basMain.h"
#include "calendar/CalendarExport.h"
#include "calendar/CalendarImport.h"
#include "data/FileDsn.h"
#include "data/OdbcConnection.h"
#include "data/SqlDialect.h"
#include "data/clsDataService.h"
#include "reports/ExportFile.h"
#include "reports/ReportFolder.h"
#include "reports/clsReports.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QCoreApplication>

namespace {

// Just marked here, and translated at each use, when a translator can be in place.
const char* const kFilter = QT_TRANSLATE_NOOP("CalendarExchange", "iCalendar files (*.ics);;All files (*)");
const QString kExtension = QStringLiteral(".ics");

void Fail(const QString& sText)
{
    MsgBox::Show(sText, MsgBox::Icon::Error);
}

QString Native(const QString& sPath)
{
    return QDir::toNativeSeparators(sPath);
}

QString Day(const QDate& dDate)
{
    return dDate.toString(Qt::ISODate);
}

}

CalendarExchange::CalendarExchange(const clsDataService& oService) : m_Service(oService) {}

std::pair<QDate, QDate> CalendarExchange::WeekOf(const QDate& dDate)
{
    const int iFirst = QLocale().firstDayOfWeek();
    // Counts the days since the week began. Qt numbers Monday 1 to Sunday 7: with weeks from
    // Sunday, a Wednesday gives (3 - 7 + 7) % 7 = 3 days back. Without the + 7 a Monday would give
    // -6 and land on the following Sunday.
    const QDate dStart = dDate.addDays(-((dDate.dayOfWeek() - iFirst + 7) % 7));
    return {dStart, dStart.addDays(6)};
}

void CalendarExchange::Connect(OdbcConnection& oConnection) const
{
    oConnection.Open(FileDsn::Join(
        {{QStringLiteral("FileDSN"), m_Service.DataSource()}, {QStringLiteral("NoCreat"), QStringLiteral("1")}}));
}

// A report folder that is unset or is not an existing directory gives way to the home folder.
QString CalendarExchange::StartFolder() const
{
    const QString sReports = m_ProgConfig.GetRptOutputPath();
    return !sReports.isEmpty() && QFileInfo(sReports).isDir() ? sReports : QDir::homePath();
}

bool CalendarExchange::ExportAppointments(const QDate& dFrom, const QDate& dTo)
{
    // ISO days hold no slashes or colons, so they can stand in a file name; a single day is named
    // once.
    const QString sDays = dFrom == dTo ? Day(dFrom) : Day(dFrom) + QStringLiteral(" to ") + Day(dTo);
    return Export(QStringLiteral("Appointments ") + sDays,
                  [&](CalendarExport& oExport) { oExport.AddAppointments(dFrom, dTo); });
}

bool CalendarExchange::ExportTasks(const QList<long>& vIDs)
{
    return Export(QStringLiteral("Tasks"), [&](CalendarExport& oExport) { oExport.AddTasks(vIDs); });
}

// fnFill runs before this returns, so the callers' lambdas may hold their arguments by reference.
bool CalendarExchange::Export(const QString& sName, const std::function<void(CalendarExport&)>& fnFill)
{
    QString sPath = FileChooser::SaveName(QCoreApplication::translate("CalendarExchange", "Export iCalendar File"),
                                          QDir(StartFolder()).filePath(sName + kExtension),
                                          QCoreApplication::translate("CalendarExchange", kFilter));
    if (sPath.isEmpty())
        return false;
    // A name typed without a suffix gets one: plan becomes plan.ics, while plan.txt stays.
    if (QFileInfo(sPath).suffix().isEmpty())
        sPath += kExtension;
    basMain::Hourglass oBusy;
    QByteArray baText;
    try {
        OdbcConnection oConnection;
        Connect(oConnection);
        CalendarExport oExport(oConnection);
        fnFill(oExport);
        baText = oExport.Text();
    } catch (const AppError& e) {
        // Ended by hand before the message, since oBusy lives outside the try block and would
        // outlast it.
        oBusy.Off();
        Fail(QCoreApplication::translate("CalendarExchange", "The calendar could not be exported: %1").arg(e.Description()));
        return false;
    }
    // Written beside the chosen name and renamed into place: a failure leaves no partial file.
    const QFileInfo oInfo(sPath);
    // Write is tried once Open has succeeded. An empty sError is what marks success below, so a
    // failed write must put its reason there.
    ReportFolder oFolder;
    QString sError;
    ExportFile oFile(oFolder, oInfo.fileName());
    if (oFolder.Open(oInfo.absolutePath(), QString(), sError) && !oFile.Write(baText))
        sError = oFile.ErrorString();
    oBusy.Off();
    if (!sError.isEmpty()) {
        Fail(QCoreApplication::translate("CalendarExchange", "The file %1 could not be written: %2").arg(Native(sPath), sError));
        return false;
    }
    clsReports::TellSaved(oFile.Path(), QStringLiteral("calendar"));
    return true;
}

bool CalendarExchange::Import(const QDate& dProposed, const RangeQuestion& fnAskRange)
{
    const QString sPath =
        FileChooser::OpenName(QCoreApplication::translate("CalendarExchange", "Import iCalendar File"), StartFolder(),
                              QCoreApplication::translate("CalendarExchange", kFilter));
    if (sPath.isEmpty())
        return false;
    QFile oFile(sPath);
    if (!oFile.open(QIODevice::ReadOnly)) {
        Fail(QCoreApplication::translate("CalendarExchange", "The file %1 cannot be read: %2").arg(Native(sPath), oFile.errorString()));
        return false;
    }
    const QByteArray baText = oFile.readAll();
    CalendarImportReport oReport;
    try {
        CalendarImportOptions oOptions;
        // Tasks that name nobody become the manager's.
        oOptions.Assigned = m_ProgConfig.GetManager();
        if (const int cRepeating = CalendarImport::Repeating(baText); cRepeating > 0) {
            QDate dFrom = dProposed;
            // The proposal is a month with both ends included, such as the 10th to the 9th of the
            // next month.
            QDate dTo = dProposed.addMonths(1).addDays(-1);
            // A missing callback counts as a refusal: the range keeps the options' defaults.
            if (fnAskRange && fnAskRange(cRepeating, dFrom, dTo)) {
                oOptions.RepeatFrom = dFrom;
                oOptions.RepeatTo = dTo;
            }
        }
        // Starts after the question, so that the user does not answer it under a busy cursor. An
        // exception destroys it before the handler shows its message.
        basMain::Hourglass oBusy;
        OdbcConnection oConnection;
        Connect(oConnection);
        oReport = CalendarImport(oConnection, SqlDialect(oConnection.DbmsName())).Run(baText, oOptions);
    } catch (const AppError& e) {
        Fail(QCoreApplication::translate("CalendarExchange", "Importing %1 failed, nothing was changed: %2").arg(Native(sPath), e.Description()));
        return false;
    }
    MsgBox::Show(QCoreApplication::translate("CalendarExchange", "Imported %1.\n%2").arg(Native(sPath), oReport.Summary()), MsgBox::Icon::Information);
    // Counts changed rows, not items read: a file that brings nothing new returns false and spares
    // the views a reading.
    return oReport.Added + oReport.Updated + oReport.Removed > 0;
}
