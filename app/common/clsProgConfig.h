#pragma once

#include <QString>
#include <QTime>

// Answers where the report templates are and which one belongs to which report, where
// exported reports go, and who the manager is, from "Planwright.ini" in the program folder.
// It keeps nothing: every question reads the file again. Without the file the templates are
// the program's own and reports go into the "Reports" folder of its data; folders the file
// names relative lie in the program folder.
class clsProgConfig
{
public:
    // Full path of the template for a report type (0-11) and sub-type (-1 when the report
    // has none). An unknown type gives the templates folder followed by "/".
    QString GetTemplate(long tRptType, long tRptSubType) const;

    // The report output folder followed by "/".
    QString GetRptOutputPath() const;

    // The Resource name of the office manager.
    QString GetManager() const;

    // Section "Reminders": how many minutes before an appointment it is reminded
    // ("Minutes", 15), and when in the morning the day's tasks are ("Morning", 08:00).
    // A value that is no number or no time gives the default.
    int GetReminderMinutes() const;
    QTime GetMorningReminder() const;

    // The INI file the questions read.
    static QString IniPath();

private:
    // A folder of section "Paths"; sDefault when there is no INI file.
    QString ReadFolder(const QString& sKey, const QString& sDefault) const;
    QString ReadIniValue(const QString& sSection, const QString& sKey,
                         const QString& sDefault) const;
};
