/*
 * Builds report paths and reads the manager setting from an INI file in the program folder. The
 * getters all go through ReadIniValue, which asks for the value again on each call, so this code
 * keeps no copy of a setting. A template path joins the configured folder with a file name chosen
 * by report type.
 */
#include "app/clsProgConfig.h"

#include "app/IniFile.h"
#include "app/MsgBox.h"
#include "app/ProgramFolder.h"

#include <QDir>

namespace {

const QString csIniFileName = QStringLiteral("Planwright.ini");
const QString csSeparator = QStringLiteral("/");

// The subtype counts only for type 0: (0, 1) gives Assign_Dates.rpt, while (4, 1) gives
// ProjectReport.rpt. An unknown subtype of 0 shows a message; an unknown type returns an empty
// name silently.
QString TemplateFileName(long tRptType, long tRptSubType)
{
    switch (tRptType) {
    case 0:
        if (tRptSubType == 0)
            return QStringLiteral("Assign_Projects.rpt");
        if (tRptSubType == 1)
            return QStringLiteral("Assign_Dates.rpt");
        MsgBox::Show(QStringLiteral("Report not defined"), MsgBox::Icon::None, QMessageBox::Ok);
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
    return ReadIniValue(QStringLiteral("Paths"), QStringLiteral("Templates"), QString())
           + csSeparator + sFileName;
}

QString clsProgConfig::GetRptOutputPath() const
{
    // The result ends in the separator, so a file name can be appended directly.
    return ReadIniValue(QStringLiteral("Paths"), QStringLiteral("Reports"), QString()) + csSeparator;
}

QString clsProgConfig::GetManager() const
{
    return ReadIniValue(QStringLiteral("Security"), QStringLiteral("Manager"), QString());
}

QString clsProgConfig::ReadIniValue(const QString& sSection, const QString& sKey,
                                    const QString& sDefault) const
{
    const QString sFile = QDir(ProgramFolder()).filePath(csIniFileName);
    QString sValue;
    // A failed read gives an empty string, even when sDefault is not empty.
    if (!IniFile::ReadValue(sFile, sSection, sKey, sDefault, sValue))
        return QString();
    return sValue;
}
