#pragma once

#include "app/common/clsProgConfig.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <utility>

class CalendarExport;
class OdbcConnection;
class clsDataService;

// The iCalendar files of the program's windows: asks for the file, writes or reads it, and
// tells the user what came of it. It works on a connection of its own to the data service's
// database, so that the import stays one transaction of its own.
class CalendarExchange
{
public:
    // Asked when the file holds repeating appointments: the days to bring their occurrences
    // in, given a proposal; false when the user declines, and they are skipped.
    using RangeQuestion = std::function<bool(int cRepeating, QDate& dFrom, QDate& dTo)>;

    explicit CalendarExchange(const clsDataService& oService);

    // True when the file was written.
    bool ExportAppointments(const QDate& dFrom, const QDate& dTo);
    bool ExportTasks(const QList<long>& vIDs);
    // True when the import changed rows (the views then read again).
    bool Import(const QDate& dProposed, const RangeQuestion& fnAskRange);

    // Monday to Sunday, or as the locale begins its week, around dDate.
    static std::pair<QDate, QDate> WeekOf(const QDate& dDate);

private:
    bool Export(const QString& sName, const std::function<void(CalendarExport&)>& fnFill);
    void Connect(OdbcConnection& oConnection) const;
    QString StartFolder() const;

    const clsDataService& m_Service;
    clsProgConfig m_ProgConfig;
};
