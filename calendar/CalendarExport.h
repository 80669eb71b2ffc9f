#pragma once

#include "calendar/CalendarFields.h"
#include "calendar/CalendarLinks.h"
#include "calendar/IcalHandle.h"
#include "calendar/ParallelTexts.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QStringList>

#include <functional>
#include <vector>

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
    // A row as read, with the UID and SEQUENCE it goes out under.
    struct Item
    {
        QString Uid;
        int Sequence = 0;
        std::vector<QVariant> Row;
    };
    using Items = std::vector<Item>;
    // What one chunk has converted already.
    struct Memo;
    using Writer = icalcomponent* (CalendarExport::*)(const Item&, Memo&) const;

    void AddAppointmentRows(const QString& sWhere, const QVariantList& vParams);
    void AddTaskRows(const QString& sWhere);
    void AddRows(const QString& sTable, const QString& sSelect, const QVariantList& vParams, Writer fnWriter);
    // Reads the rows of sSelect with their UIDs, handing them on a chunk at a time.
    void ReadRows(const QString& sTable, const QString& sSelect, const QVariantList& vParams,
                  const std::function<void(Items)>& fnChunk);
    static QString TaskSelect(const QString& sWhere);
    static long RowID(const Item& oItem);
    void WriteChunk(Items vChunk, Writer fnWriter);
    icalcomponent* Appointment(const Item& oItem, Memo& oMemo) const;
    icalcomponent* Task(const Item& oItem, Memo& oMemo) const;
    icalcomponent* NewItem(icalcomponent_kind eKind, const Item& oItem) const;
    const std::pair<QString, int>* ExportedAs(const QString& sTable, long lRowID);
    static void AddNotes(icalcomponent* pItem, const QVariant& vNotes, Memo& oMemo);
    static std::pair<QByteArray, QByteArray> NotesTexts(const QString& sNotes);

    OdbcConnection& m_Connection;
    CalendarLinks m_Links;
    IcalHandle m_Calendar;
    CalendarFields::IcalZone m_Zone;
    icaltimetype m_Stamp;
    QHash<QString, QHash<long, std::pair<QString, int>>> m_ExportedAs;
    QList<std::pair<int, QString>> m_Categories;
    QStringList m_Priorities;
    QByteArray m_Items;
    // Items are made and written out on worker threads, a chunk each, joined in row order.
    ParallelTexts m_Writing;
    int m_Count = 0;
};
