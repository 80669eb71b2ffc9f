#pragma once

#include "calendar/CalendarFields.h"
#include "calendar/CalendarLinks.h"
#include "calendar/IcalHandle.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QStringList>

class OdbcConnection;

// Writes appointments as VEVENT and tasks as VTODO into one iCalendar file, through libical.
// Notes go as plain text (DESCRIPTION) and as HTML (X-ALT-DESC); times carry the program's
// zone as TZID, with its VTIMEZONE.
class CalendarExport
{
public:
    explicit CalendarExport(OdbcConnection& oConnection);

    // The appointments from dFrom to dTo, both days included.
    void AddAppointments(const QDate& dFrom, const QDate& dTo);
    void AddAllAppointments();
    // The tasks with these IDs, in that order.
    void AddTasks(const QList<long>& vIDs);
    void AddAllTasks();

    int Count() const { return m_Count; }
    QByteArray Text() const;

private:
    void AddAppointmentRows(const QString& sWhere, const QVariantList& vParams);
    void AddTaskRows(const QString& sWhere);
    icalcomponent* NewItem(icalcomponent_kind eKind, const QString& sTable, long lRowID);
    void Finish(icalcomponent* pItem);
    static void AddNotes(icalcomponent* pItem, const QVariant& vNotes);

    OdbcConnection& m_Connection;
    CalendarLinks m_Links;
    IcalHandle m_Calendar;
    CalendarFields::IcalZone m_Zone;
    icaltimetype m_Stamp;
    QHash<QString, QHash<long, std::pair<QString, int>>> m_ExportedAs;
    QList<std::pair<int, QString>> m_Categories;
    QStringList m_Priorities;
    QByteArray m_Items;
    int m_Count = 0;
};
