#pragma once

#include "calendar/CalendarLinks.h"
#include "calendar/IcalHandle.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QTimeZone>
#include <QVariant>
#include <functional>
#include <memory>

class OdbcConnection;
class OdbcStatement;
class SqlDialect;

// What an import did, and why it left items out.
struct CalendarImportReport
{
    int Added = 0;
    int Updated = 0;
    int Unchanged = 0;
    int Removed = 0; // occurrences the file cancels
    QStringList Skipped; // one line an item: which, and why
    QStringList Notes;   // what was changed on the way in
    QStringList Ignored; // properties and parts the tables have no place for

    QString Summary() const;
};

struct CalendarImportOptions
{
    // Repeating appointments (RRULE) bring their occurrences within these days, each one as
    // changed or cancelled (RECURRENCE-ID) where the file says so; without them they are skipped.
    QDate RepeatFrom;
    QDate RepeatTo;
    // What a task that names no person or project goes to; without them it is skipped.
    QString Assigned;
    QString Project;
};

// Reads an iCalendar file through libical into Appointments (VEVENT) and Tasks (VTODO), in
// one transaction. An item seen before (by its UID in CalendarLinks, or one of this
// database's own UIDs) updates its row when it differs and is not older than the last one.
// Rows are written a batch at a time, their stored values read for the whole batch at once.
class CalendarImport
{
public:
    CalendarImport(OdbcConnection& oConnection, const SqlDialect& oDialect);
    ~CalendarImport();

    // Throws AppError when the file cannot be read as a calendar or the database fails;
    // nothing is written then.
    CalendarImportReport Run(const QByteArray& baText, const CalendarImportOptions& oOptions);

    // How many repeating appointments the file holds, to ask for a range first.
    static int Repeating(const QByteArray& baText);

private:
    using Fields = QList<std::pair<QString, QVariant>>;
    using Stored = QHash<QString, QVariant>;
    struct Row
    {
        QString Table;
        QString Uid;
        int Sequence = 0;
        QString Title;
        QString PlainNotes;
        QString HtmlNotes;
        Fields Given;    // what the file says
        Fields Defaults; // what a new row gets where the file says nothing
        bool Cancelled = false; // an occurrence the file takes away
    };

    void Read(const QByteArray& baText);
    void TakeSeries();
    void TakeItem(icalcomponent* pItem);
    void TakeEvent(icalcomponent* pItem, const Row& oBase);
    void TakeOccurrences(icalcomponent* pItem, const Row& oRow, const icaltimetype& tStart,
                         const std::function<void(Row, const icaltimetype&)>& fnTakeAt);
    void TakeTodo(icalcomponent* pItem, Row oRow);
    void Queue(Row oRow);
    void Flush();
    void Take(const Row& oRow);
    std::optional<long> RowIdOf(const Row& oRow, const std::optional<CalendarLinks::Link>& oLink);
    void ReadStored(const QString& sTable, const QList<long>& vIDs);
    const Stored* StoredRow(const QString& sTable, long lRowID);
    bool Differs(const Row& oRow, const Stored& vStored) const;
    static Fields Written(const Row& oRow, bool bNew);
    long Insert(const QString& sTable, const Fields& vFields);
    void Update(const QString& sTable, const Fields& vFields, long lRowID);
    void Remove(const Row& oRow, long lRowID);
    OdbcStatement& Statement(const QString& sSQL);
    bool InRange(const QDate& dDate) const;
    void NoteIgnored(icalcomponent* pItem);
    QString Shortened(const QString& sTitle, const QString& sText, int cWidth);
    void Skip(const Row& oRow, const QString& sReason);
    bool TakeDate(const Row& oRow, const QString& sColumn, const QDate& dDate, Fields& vFields);

    OdbcConnection& m_Connection;
    const SqlDialect& m_Dialect;
    CalendarLinks m_Links;
    CalendarImportOptions m_Options;
    QTimeZone m_Zone;
    CalendarImportReport m_Report;
    QSet<QString> m_Ignored;
    QList<std::pair<int, QString>> m_Categories;
    QStringList m_Priorities;
    QStringList m_Sources;
    // The file's zones, and its repeating appointments and changed occurrences, which are
    // taken after the rest, once every change to a series is known.
    IcalHandle m_Calendar;
    QList<icalcomponent*> m_Series;
    QSet<QString> m_Overridden;
    QList<Row> m_Pending;
    QHash<QString, QHash<long, Stored>> m_Stored;
    QHash<QString, QSet<long>> m_Looked;
    QHash<QString, std::shared_ptr<OdbcStatement>> m_Statements;
};
