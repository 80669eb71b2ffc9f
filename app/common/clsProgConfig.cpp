/*
 * Turns entries of the INI file into template paths, output folders and reminder times. The public
 * questions go through ReadIniValue, the folder ones by way of ReadFolder, which adds the default
 * for a missing file and resolves relative folders. The reminder questions read text and fall back
 * to their own defaults when it does not parse.
 */
#include "app/common/clsProgConfig.h"

#include "app/common/IniFile.h"
#include "app/common/MsgBox.h"
#include "app/common/ProgramFolder.h"
#include "app/common/basMain.h"

#include <QDir>
#include <QFileInfo>
#include <QCoreApplication>

namespace {

// Whether the INI file is missing; traced once for each missing file, not at every question.
bool IsMissing(const QString& sFile)
{
    // Holds just the last missing path, so a change of program folder is traced again.
    static QString sTraced;
    if (QFileInfo::exists(sFile))
        return false;
    if (sFile != sTraced)
        basMain::Trace(QStringLiteral("No %1: the default template and report folders are used").arg(sFile));
    sTraced = sFile;
    return true;
}

const QString csIniFileName = QStringLiteral("Planwright.ini");
const QString csSeparator = QStringLiteral("/");

// Type 0 is the one that looks at the sub-type: 0 and 1 have templates, while another value, such
// as -1, shows a message and gives an empty name.
QString TemplateFileName(long tRptType, long tRptSubType)
{
    switch (tRptType) {
    case 0:
        if (tRptSubType == 0)
            return QStringLiteral("Assign_Projects.rpt");
        if (tRptSubType == 1)
            return QStringLiteral("Assign_Dates.rpt");
        MsgBox::Show(QCoreApplication::translate("clsProgConfig", "Report not defined"), MsgBox::Icon::None, QMessageBox::Ok);
        return QString();
    case 1: return QStringLiteral("Task.rpt");
    case 2: return QStringLiteral("Today.rpt");
    case 3: return QStringLiteral("Apt.rpt");
    case 4: return QStringLiteral("ProjectReport.rpt");
    case 5: return QStringLiteral("Today_Asg.rpt");
    case 6: return QStringLiteral("AptSum.rpt");
    case 7: return QStringLiteral("TaskMaster.rpt");
    case 8: return QStringLiteral("Source.rpt");
    case 9: return QStringLiteral("ProjectMasterStatus.rpt");
    case 10: return QStringLiteral("ProjectMasterAssigned.rpt");
    case 11: return QStringLiteral("ProjectList.rpt");
    default: return QString();
    }
}

}

QString clsProgConfig::GetTemplate(long tRptType, long tRptSubType) const
{
    const QString sFileName = TemplateFileName(tRptType, tRptSubType);
    return ReadFolder(QStringLiteral("Templates"), PartFolder(QStringLiteral("Templates"))) + csSeparator + sFileName;
}

QString clsProgConfig::GetRptOutputPath() const
{
    return ReadFolder(QStringLiteral("Reports"), QDir(DataFolder()).filePath(QStringLiteral("Reports")))
           + csSeparator;
}

QString clsProgConfig::GetManager() const
{
    return ReadIniValue(QStringLiteral("Security"), QStringLiteral("Manager"), QString());
}

int clsProgConfig::GetReminderMinutes() const
{
    bool bNumber = false;
    const int iMinutes = ReadIniValue(QStringLiteral("Reminders"), QStringLiteral("Minutes"), QString()).toInt(&bNumber);
    // An absent entry reads as empty text, which is no number, so it gives 15, as "-5" does; "0"
    // is kept.
    return bNumber && iMinutes >= 0 ? iMinutes : 15;
}

QTime clsProgConfig::GetMorningReminder() const
{
    // "7:30" gives half past seven; "25:00" or empty text gives an invalid time and so 8:00.
    const QTime tMorning = QTime::fromString(
        ReadIniValue(QStringLiteral("Reminders"), QStringLiteral("Morning"), QString()), QStringLiteral("H:mm"));
    return tMorning.isValid() ? tMorning : QTime(8, 0);
}

QString clsProgConfig::ReadFolder(const QString& sKey, const QString& sDefault) const
{
    if (IsMissing(IniPath()))
        return sDefault;
    const QString sValue = ReadIniValue(QStringLiteral("Paths"), sKey, QString());
    // A relative folder lies in the program folder, so that a copied program folder works.
    if (sValue.isEmpty() || QDir::isAbsolutePath(sValue))
        return sValue;
    // With the program folder /opt/pw, "../shared" becomes /opt/shared.
    return QDir::cleanPath(QDir(ProgramFolder()).filePath(sValue));
}

QString clsProgConfig::IniPath()
{
    return QDir(ProgramFolder()).filePath(csIniFileName);
}

QString clsProgConfig::ReadIniValue(const QString& sSection, const QString& sKey,
                                    const QString& sDefault) const
{
    const QString sFile = IniPath();
    // Called for its trace alone; whether the read works is decided by ReadValue below.
    IsMissing(sFile);
    QString sValue;
    // A failed read gives empty text, not sDefault; the reminder questions turn that into their
    // own defaults.
    if (!IniFile::ReadValue(sFile, sSection, sKey, sDefault, sValue))
        return QString();
    return sValue;
}
