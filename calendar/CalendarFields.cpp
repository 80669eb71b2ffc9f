/*
 * Converts single values between the database's columns and libical: status words, dates, times,
 * the program's zone and X- properties. The functions keep no state, and the ones that query a
 * table run a statement of their own on the connection given. Times go out as clock time with a
 * zone attached, or as UTC where there is no zone, and come back through LocalOf as local date and
 * time. AddXText and XText are a pair that keeps Null, empty and filled text apart.
 */
#include "calendar/CalendarFields.h"

#include "data/NullValue.h"
#include "data/OdbcConnection.h"
#include "data/OdbcStatement.h"

#include <QTimeZone>

namespace CalendarFields {

// "Pending", "Suspense" and unknown words share NEEDS-ACTION, so STATUS alone cannot bring them
// all back: "Suspense" would return from StatusFrom as "Pending". The import therefore reads the
// exact word from cszStatus first.
icalproperty_status StatusFor(const QString& sStatus)
{
    if (sStatus == QLatin1String("Active"))
        return ICAL_STATUS_INPROCESS;
    if (sStatus == QLatin1String("Terminated"))
        return ICAL_STATUS_COMPLETED;
    return ICAL_STATUS_NEEDSACTION;
}

QString StatusFrom(icalproperty_status eStatus)
{
    switch (eStatus) {
    case ICAL_STATUS_INPROCESS:
        return QStringLiteral("Active");
    case ICAL_STATUS_COMPLETED:
    case ICAL_STATUS_CANCELLED:
        return QStringLiteral("Terminated");
    default:
        return QStringLiteral("Pending");
    }
}

// The bounds go by year alone, so the first day of year 100 and the last of 9999 both pass.
// RangeText words the same bounds for messages and has to change with them.
bool Holds(const QDate& dDate)
{
    return dDate.isValid() && dDate.year() >= 100 && dDate.year() <= 9999;
}

QString RangeText()
{
    return QStringLiteral("01/01/0100 to 12/31/9999");
}

// The null date has is_date set, so the value stands for a whole day until a caller clears the
// flag, as ProgramZone does.
icaltimetype DateValue(const QDate& dDate)
{
    icaltimetype tValue = icaltime_null_date();
    tValue.year = dDate.year();
    tValue.month = dDate.month();
    tValue.day = dDate.day();
    return tValue;
}

icaltimetype DateTimeValue(const QDateTime& dtLocal, icaltimezone* pZone)
{
    if (!pZone)
        return UtcValue(dtLocal);
    icaltimetype tValue = icaltime_null_time();
    const QDate dDate = dtLocal.date();
    const QTime tTime = dtLocal.time();
    tValue.year = dDate.year();
    tValue.month = dDate.month();
    tValue.day = dDate.day();
    tValue.hour = tTime.hour();
    tValue.minute = tTime.minute();
    tValue.second = tTime.second();
    // Attaches the zone without converting: 09:30 stays 09:30, and the zone says where that is.
    return icaltime_set_timezone(&tValue, pZone);
}

icaltimetype UtcValue(const QDateTime& dtLocal)
{
    return icaltime_from_timet_with_zone(static_cast<time_t>(dtLocal.toSecsSinceEpoch()), 0,
                                         icaltimezone_get_utc_timezone());
}

QDateTime LocalOf(const icaltimetype& tValue)
{
    const QDate dDate(tValue.year, tValue.month, tValue.day);
    // A whole day goes through no zone, so it cannot slip to the day before or after. Qt makes
    // midnight of the invalid time, so a caller has to look at is_date to tell the two apart.
    if (tValue.is_date)
        return QDateTime(dDate, QTime());
    // A time with no zone ("floating") is the program's own local time.
    if (!tValue.zone && !icaltime_is_utc(tValue))
        return QDateTime(dDate, QTime(tValue.hour, tValue.minute, tValue.second));
    const auto lSecs = icaltime_as_timet_with_zone(tValue, tValue.zone ? tValue.zone : icaltimezone_get_utc_timezone());
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(lSecs)).toLocalTime();
}

QDateTime LocalOf(const icaltimetype& tValue, const QTimeZone& oLocalZone)
{
    if (tValue.is_date || (!tValue.zone && !icaltime_is_utc(tValue)) || !oLocalZone.isValid())
        return LocalOf(tValue);
    const auto lSecs = icaltime_as_timet_with_zone(tValue, tValue.zone ? tValue.zone : icaltimezone_get_utc_timezone());
    const QDateTime dtThere = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(lSecs), oLocalZone);
    // Built from date and time alone, so the result is a plain local time like the other
    // overload's. With Europe/Berlin, 08:00 UTC in July becomes 10:00.
    return QDateTime(dtThere.date(), dtThere.time());
}

IcalZone ProgramZone()
{
    const QByteArray baId = QTimeZone::systemTimeZoneId();
    // Without a zone DateTimeValue writes UTC, so a clock that runs in UTC needs no VTIMEZONE.
    if (baId.isEmpty() || QTimeZone(baId) == QTimeZone::utc() || baId == "UTC" || baId == "Etc/UTC")
        return nullptr;
    icaltimezone* pBuiltin = icaltimezone_get_builtin_timezone(baId.constData());
    if (!pBuiltin)
        return nullptr;
    // libical's own TZID carries a prefix that other readers do not know, and its full
    // history has rules (local-time offsets of the 1890s) that some readers refuse.
    icalcomponent* pRules = icalcomponent_new_clone(icaltimezone_get_component(pBuiltin));
    icaltimetype tFrom = DateValue(QDate(1970, 1, 1));
    tFrom.is_date = 0;
    icaltimezone_truncate_vtimezone(pRules, tFrom, icaltime_null_time(), 0);
    // The name is set before the component goes into the zone, because libical reads the zone's
    // TZID from the component at that moment. From then on the zone owns pRules, and IcalZoneFree
    // frees both.
    icalproperty_set_tzid(icalcomponent_get_first_property(pRules, ICAL_TZID_PROPERTY), baId.constData());
    IcalZone pZone(icaltimezone_new());
    icaltimezone_set_component(pZone.get(), pRules);
    return pZone;
}

// Names cannot be bound as parameters, so table and column go into the SQL text and must come from
// the program's code. The ID order matters to callers: the import takes a PRIORITY number as a
// position in this list.
QStringList TextsOf(OdbcConnection& oConnection, const QString& sTable, const QString& sColumn)
{
    QStringList vTexts;
    auto pStatement = oConnection.NewStatement();
    pStatement->Execute(QStringLiteral("SELECT %1 FROM %2 ORDER BY ID").arg(sColumn, sTable));
    std::vector<QVariant> vRow;
    while (pStatement->NextRow(vRow))
        vTexts << vRow.front().toString();
    return vTexts;
}

QList<std::pair<int, QString>> Categories(OdbcConnection& oConnection)
{
    QList<std::pair<int, QString>> vCategories;
    auto pStatement = oConnection.NewStatement();
    pStatement->Execute(QStringLiteral("SELECT CatType, CatName FROM Category ORDER BY ID"));
    std::vector<QVariant> vRow;
    while (pStatement->NextRow(vRow))
        vCategories.append({vRow.at(0).toInt(), vRow.at(1).toString()});
    return vCategories;
}

// The loop moves the component's own property cursor, so it must not be called from within a walk
// over the same component's properties.
QString XValue(icalcomponent* pItem, const char* szName)
{
    for (icalproperty* p = icalcomponent_get_first_property(pItem, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(pItem, ICAL_X_PROPERTY))
        if (qstricmp(icalproperty_get_x_name(p), szName) == 0)
            return FromIcal(icalproperty_get_x(p));
    return {};
}

void AddX(icalcomponent* pItem, const char* szName, const QString& sValue)
{
    // An empty value is not iCalendar: readers drop the property, and so the field is left out.
    if (sValue.isEmpty())
        return;
    icalproperty* p = icalproperty_new_x(sValue.toUtf8().constData());
    icalproperty_set_x_name(p, szName);
    icalcomponent_add_property(pItem, p);
}

void AddXText(icalcomponent* pItem, const char* szName, const QVariant& vValue)
{
    if (IsNull(vValue))
        return;
    const QString sValue = vValue.toString();
    // An empty text swaps the roles: an empty Scope goes out as X-PLANWRIGHT-EMPTY with the value
    // X-PLANWRIGHT-SCOPE, which XText looks for.
    AddX(pItem, sValue.isEmpty() ? cszEmpty : szName, sValue.isEmpty() ? QString::fromLatin1(szName) : sValue);
}

QVariant XText(icalcomponent* pItem, const char* szName)
{
    // A null string means the property is absent; only then are the markers for empty text
    // searched, and without one the column is Null.
    if (const QString sValue = XValue(pItem, szName); !sValue.isNull())
        return sValue;
    for (icalproperty* p = icalcomponent_get_first_property(pItem, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(pItem, ICAL_X_PROPERTY))
        if (qstricmp(icalproperty_get_x_name(p), cszEmpty) == 0 && qstricmp(icalproperty_get_x(p), szName) == 0)
            return QString(QLatin1String(""));
    return NullValue();
}

}
