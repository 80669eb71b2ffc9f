#pragma once

#include "app/common/clsProgConfig.h"
#include "reports/ReportKinds.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class RecordSet;
class ReportLayout;
class frmRptProgress;

// One request to DoReport, as its caller put it, in the numbers of the tables.
struct ReportRequest
{
    long tRptType;
    long tRptMode;
    QString sRptOutputName;
    long tRptSubType;
    long tExpType;
    QString sFolderName;
};

// Runs one report: fills the template of a report key with the rows of a record set, then
// shows it in a viewer window, exports it to the report output folder, or prints it.
// Failures (template, folder, printer) are told in a message box and the program goes on; a
// finished export names its file.
class clsReports : public QObject
{
    Q_OBJECT

public:
    explicit clsReports(QObject* pParent = nullptr);
    ~clsReports() override;

    // The set is read through a clone: it is not moved, changed or closed.
    void DoReport(const RecordSet& oRS, tRptType tRptType, tRptMode tRptMode, const QString& sRptOutputName,
                  long tRptSubType, tExpType tExpType, const QString& sFolderName);

    // The extension an export type writes: ".doc" for -1 and 0, empty for unknown types.
    static QString Extension(tExpType tExpType);
    // A folder or file name from user data made safe: no separators, no "..", no characters
    // that the file systems refuse, no control or text direction characters.
    static QString SafeName(const QString& sName);
    // The file name of an export: the safe name ("Report" when nothing is left) and extension.
    static QString FileName(const QString& sRptOutputName, tExpType tExpType);

    // Takes every request instead of running it (tests watch the views' reports this way);
    // an empty one runs reports again.
    using Interceptor = std::function<void(const ReportRequest&, const RecordSet&)>;
    static void SetInterceptor(Interceptor oInterceptor);

    // Names the file an export wrote ("The report was saved as ..."), with a button that
    // opens its folder.
    static void TellSaved(const QString& sPath, const QString& sWhat = QStringLiteral("report"));

    // Reports with more rows than this show a progress box while they are prepared; viewed,
    // they show their first page at once and are laid out on in the viewer.
    static constexpr int ProgressThreshold = 1000;

private:
    // The progress box of a report with many rows; nothing for a short one.
    static std::unique_ptr<frmRptProgress> NewProgress(const RecordSet& oRS, const QString& sTemplate);
    void ShowReport(const RecordSet& oRS, std::shared_ptr<ReportLayout> oReport, const QString& sTemplate);
    void ExportReport(const RecordSet& oRS, ReportLayout& oReport, const QString& sTemplate,
                      const QString& sRptOutputName, tExpType tExpType, const QString& sFolderName);
    void PrintReport(const RecordSet& oRS, ReportLayout& oReport, const QString& sTemplate);

    clsProgConfig mo_ProgConfig;
};
