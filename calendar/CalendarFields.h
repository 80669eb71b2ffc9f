#pragma once

#include "calendar/IcalHandle.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

class OdbcConnection;

// How the columns of Appointments and Tasks meet iCalendar properties, both ways. Fields that
// iCalendar has no word for travel as X-PLANWRIGHT-... properties.
namespace CalendarFields {

inline const QString csAppointments = QStringLiteral("Appointments");
inline const QString csTasks = QStringLiteral("Tasks");

inline constexpr const char* cszProject = "X-PLANWRIGHT-PROJECT";
inline constexpr const char* cszScope = "X-PLANWRIGHT-SCOPE";
inline constexpr const char* cszAssigned = "X-PLANWRIGHT-ASSIGNED";
inline constexpr const char* cszStatus = "X-PLANWRIGHT-STATUS";
inline constexpr const char* cszPriority = "X-PLANWRIGHT-PRIORITY";
inline constexpr const char* cszSource = "X-PLANWRIGHT-SOURCE";
inline constexpr const char* cszAltDesc = "X-ALT-DESC";
// Names a property whose text is empty (not Null): iCalendar has no empty value.
inline constexpr const char* cszEmpty = "X-PLANWRIGHT-EMPTY";

// "Active" is under way, "Pending" and "Suspense" wait, "Terminated" is done.
icalproperty_status StatusFor(const QString& sStatus);
QString StatusFrom(icalproperty_status eStatus);

// The dates a date column takes: years 100 to 9999, as the office database holds them.
bool Holds(const QDate& dDate);
QString RangeText();

icaltimetype DateValue(const QDate& dDate);
// A day and time of the program's clock, in its zone (nullptr: UTC).
icaltimetype DateTimeValue(const QDateTime& dtLocal, icaltimezone* pZone);
icaltimetype UtcValue(const QDateTime& dtLocal);
// A value as the program's local date and time; a date alone has no time.
QDateTime LocalOf(const icaltimetype& tValue);
// The same through a zone looked up once (the program's, QTimeZone::systemTimeZone()): for
// many values, as libc's local time reads the zone's file again for each.
QDateTime LocalOf(const icaltimetype& tValue, const QTimeZone& oLocalZone);

struct IcalZoneFree
{
    void operator()(icaltimezone* pZone) const { icaltimezone_free(pZone, 1); }
};
using IcalZone = std::unique_ptr<icaltimezone, IcalZoneFree>;

// The zone the program's clock runs in, named as the system names it ("Europe/Berlin"),
// with its rules from 1970 on; none when it is UTC or unknown to libical.
IcalZone ProgramZone();

// The texts of a pick table in ID order (Priority.Priority, Source.Source), and the
// categories as (CatType, CatName).
QStringList TextsOf(OdbcConnection& oConnection, const QString& sTable, const QString& sColumn);
QList<std::pair<int, QString>> Categories(OdbcConnection& oConnection);

// The value of the first X- property so named, or a null string.
QString XValue(icalcomponent* pItem, const char* szName);
void AddX(icalcomponent* pItem, const char* szName, const QString& sValue);
// A nullable text column both ways: nothing for Null, the text, or an empty text.
void AddXText(icalcomponent* pItem, const char* szName, const QVariant& vValue);
QVariant XText(icalcomponent* pItem, const char* szName);

}
