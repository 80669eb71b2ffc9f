/*
 * Turns rows of Appointments and Tasks into iCalendar text with libical. The calling thread does
 * the database work: ReadRows gives the rows their UIDs and passes them on in chunks, and
 * WriteChunk starts a job that builds one component per row and returns the text. These texts
 * gather in m_Items, outside the component tree, until Text puts them inside the calendar. Zone,
 * stamp, categories and priorities are set in the constructor and then just read, so the jobs
 * share them without locks. The public Add methods end with Finish, which must come before Text.
 */
#include "calendar/CalendarExport.h"

#include "app/common/ProgramClock.h"
#include "calendar/CalendarFields.h"
#include "data/NullValue.h"
#include "data/OdbcConnection.h"
#include "data/OdbcStatement.h"
#include "reports/RtfReader.h"

#include <QTextDocument>
#include <QUrl>

using namespace CalendarFields;

namespace {

// IDs go into the SQL as numbers, a bounded number at a time.
constexpr qsizetype kIdsPerQuery = 500;
// Rows a worker thread makes into text at a time.
constexpr size_t kRowsPerChunk = 500;

QString TextOf(const QVariant& vValue)
{
    return IsNull(vValue) ? QString() : vValue.toString();
}

}

struct CalendarExport::Memo
{
    // Each note converted once per distinct text: (plain, HTML).
    QHash<QString, std::pair<QByteArray, QByteArray>> Notes;
    // Each local time once, in the zone and in UTC: the C library converts local time under a
    // lock of its own that the worker threads would queue for.
    QHash<qint64, icaltimetype> Zoned;
    // Kept apart from Zoned because the key carries the wall clock and not the zone. For the same
    // reason one Memo serves a single zone.
    QHash<qint64, icaltimetype> Utc;

    icaltimetype Time(const QDate& dDate, const QTime& tTime, icaltimezone* pZone)
    {
        auto& vValues = pZone ? Zoned : Utc;
        // Milliseconds since day zero. A day has 86400000 of them, so different moments get
        // different keys: one second past midnight on day 2 is 2 * 86400000 + 1000 = 172801000.
        const qint64 iKey = dDate.toJulianDay() * 86400000 + tTime.msecsSinceStartOfDay();
        auto itValue = vValues.constFind(iKey);
        if (itValue == vValues.constEnd())
            itValue = vValues.insert(iKey, DateTimeValue(QDateTime(dDate, tTime), pZone));
        return *itValue;
    }
};

CalendarExport::CalendarExport(OdbcConnection& oConnection)
    : m_Connection(oConnection), m_Links(oConnection), m_Calendar(icalcomponent_new_vcalendar()),
      m_Zone(ProgramZone()), m_Stamp(UtcValue(ProgramClock::Now())), m_Writing(m_Items)
{
    icalcomponent_add_property(m_Calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(m_Calendar.get(), icalproperty_new_prodid("-//Planwright//Planwright//EN"));
    // Times that name a zone need its definition in the file. The calendar frees its children, so
    // it gets a clone and m_Zone keeps its own. Without a zone, times go out in UTC and need no
    // definition.
    if (m_Zone)
        icalcomponent_add_component(m_Calendar.get(),
                                    icalcomponent_new_clone(icaltimezone_get_component(m_Zone.get())));
    // Read now, on this thread, so that the jobs can do without the connection.
    m_Categories = Categories(oConnection);
    m_Priorities = TextsOf(oConnection, QStringLiteral("Priority"), QStringLiteral("Priority"));
}

// Both days are included. An appointment without a date matches no range and goes out through
// AddAllAppointments.
void CalendarExport::AddAppointments(const QDate& dFrom, const QDate& dTo)
{
    AddAppointmentRows(QStringLiteral(" WHERE AptDate >= ? AND AptDate <= ?"), {dFrom, dTo});
    // The jobs hold this object and the text is not whole until they end, so the wait belongs here
    // and not with the caller.
    m_Writing.Finish();
}

void CalendarExport::AddAllAppointments()
{
    AddAppointmentRows(QString(), {});
    m_Writing.Finish();
}

// Works in blocks: 1200 IDs make queries of 500, 500 and 200. An ID without a row is left out, and
// an empty list runs no query.
void CalendarExport::AddTasks(const QList<long>& vIDs)
{
    for (qsizetype i = 0; i < vIDs.size(); i += kIdsPerQuery) {
        QHash<long, qsizetype> vPlace;
        QStringList vNumbers;
        for (const long lID : vIDs.mid(i, kIdsPerQuery)) {
            vPlace.insert(lID, vPlace.size());
            vNumbers << QString::number(lID);
        }
        // Sorting needs the block in one piece, so its rows are gathered first, however many
        // chunks ReadRows makes of them.
        Items vBlock;
        ReadRows(csTasks, TaskSelect(QStringLiteral(" WHERE ID IN (%1)").arg(vNumbers.join(QLatin1Char(',')))), {},
                 [&](Items vRows) { std::move(vRows.begin(), vRows.end(), std::back_inserter(vBlock)); });
        // The database gives them in its own order; they go out in the list's.
        std::ranges::sort(vBlock, {}, [&](const Item& oItem) { return vPlace.value(RowID(oItem)); });
        WriteChunk(std::move(vBlock), &CalendarExport::Task);
    }
    m_Writing.Finish();
}

void CalendarExport::AddAllTasks()
{
    AddTaskRows(QString());
    m_Writing.Finish();
}

// Belongs to the reading thread, as it may query the database and fills m_ExportedAs. The pointer
// leads into that cache and is not the caller's to delete; null means that the row has no link.
const std::pair<QString, int>* CalendarExport::ExportedAs(const QString& sTable, long lRowID)
{
    // Read once per table, even when it holds no links at all.
    auto itTable = m_ExportedAs.find(sTable);
    if (itTable == m_ExportedAs.end())
        itTable = m_ExportedAs.insert(sTable, m_Links.ExportedAs(sTable));
    const auto itLink = itTable->constFind(lRowID);
    return itLink != itTable->constEnd() ? &*itLink : nullptr;
}

// Appointment reads the columns by position, from ID at 0 to Category at 5, so this list and those
// indexes change together. ID ends the ordering to settle equal days and times.
void CalendarExport::AddAppointmentRows(const QString& sWhere, const QVariantList& vParams)
{
    AddRows(csAppointments,
            QStringLiteral("SELECT ID, AptDate, AptTime, Appointment, Notes, Category FROM Appointments") + sWhere
                + QStringLiteral(" ORDER BY AptDate, AptTime, ID"),
            vParams, &CalendarExport::Appointment);
}

void CalendarExport::AddTaskRows(const QString& sWhere)
{
    AddRows(csTasks, TaskSelect(sWhere), {}, &CalendarExport::Task);
}

// Task reads these by position, 0 to 11, and RowID needs ID to stay first.
QString CalendarExport::TaskSelect(const QString& sWhere)
{
    return QStringLiteral("SELECT ID, Project, Assigned, Description, Scope, Start, Complete, Status,"
                          " Priority, Source, Notes, Created FROM Tasks")
        + sWhere + QStringLiteral(" ORDER BY ID");
}

long CalendarExport::RowID(const Item& oItem)
{
    return static_cast<long>(oItem.Row.at(0).toLongLong());
}

void CalendarExport::AddRows(const QString& sTable, const QString& sSelect, const QVariantList& vParams,
                             Writer fnWriter)
{
    ReadRows(sTable, sSelect, vParams, [&](Items vChunk) { WriteChunk(std::move(vChunk), fnWriter); });
}

// Hands over full chunks, then the rest: 1050 rows give 500, 500 and 50, and no rows give no call.
void CalendarExport::ReadRows(const QString& sTable, const QString& sSelect, const QVariantList& vParams,
                              const std::function<void(Items)>& fnChunk)
{
    const QString sOwnPrefix = m_Links.OwnPrefix(sTable);
    auto pStatement = m_Connection.NewStatement();
    pStatement->Execute(sSelect, vParams);
    Items vChunk;
    Item oItem;
    while (pStatement->NextRow(oItem.Row)) {
        const long lRowID = RowID(oItem);
        const auto* pLink = ExportedAs(sTable, lRowID);
        // A linked row keeps the UID and sequence of its link, because calendars recognise an item
        // by its UID. Row 12 without a link gets the table's prefix followed by 12, and sequence
        // 0.
        oItem.Uid = pLink ? pLink->first : sOwnPrefix + QString::number(lRowID);
        oItem.Sequence = pLink ? pLink->second : 0;
        vChunk.push_back(std::move(oItem));
        // The move left oItem without a defined content, so the next row starts from a fresh one.
        oItem = Item();
        ++m_Count;
        if (vChunk.size() == kRowsPerChunk)
            fnChunk(std::exchange(vChunk, {}));
    }
    if (!vChunk.empty())
        fnChunk(std::move(vChunk));
}

// The job owns its rows through the move, and its Memo is a local, so jobs share no changing
// state. In return, a note found in two chunks is converted twice.
void CalendarExport::WriteChunk(Items vChunk, Writer fnWriter)
{
    m_Writing.Start([this, vChunk = std::move(vChunk), fnWriter] {
        QByteArray baText;
        Memo oMemo;
        for (const Item& oItem : vChunk) {
            // Written out one item at a time: a tree of every item costs far more than its text.
            const IcalHandle pItem((this->*fnWriter)(oItem, oMemo));
            // The _r form returns a buffer that belongs to the caller, hence the free below.
            char* szText = icalcomponent_as_ical_string_r(pItem.get());
            baText.append(szText);
            icalmemory_free_buffer(szText);
        }
        return baText;
    });
}

// The caller owns the result. iCalendar requires UID and DTSTAMP, and one stamp serves the whole
// export.
icalcomponent* CalendarExport::NewItem(icalcomponent_kind eKind, const Item& oItem) const
{
    icalcomponent* pItem = icalcomponent_new(eKind);
    icalcomponent_set_uid(pItem, oItem.Uid.toUtf8().constData());
    icalcomponent_set_dtstamp(pItem, m_Stamp);
    icalcomponent_set_sequence(pItem, oItem.Sequence);
    return pItem;
}

// Markup may hold no visible words; it then gives an empty pair, which AddNotes takes as no notes.
std::pair<QByteArray, QByteArray> CalendarExport::NotesTexts(const QString& sNotes)
{
    QTextDocument oDocument;
    RtfReader::Read(sNotes, &oDocument);
    const QString sPlain = oDocument.toPlainText();
    if (sPlain.trimmed().isEmpty())
        return {};
    return {sPlain.toUtf8(), oDocument.toHtml().toUtf8()};
}

void CalendarExport::AddNotes(icalcomponent* pItem, const QVariant& vNotes, Memo& oMemo)
{
    const QString sNotes = TextOf(vNotes);
    if (sNotes.trimmed().isEmpty())
        return;
    auto itTexts = oMemo.Notes.constFind(sNotes);
    if (itTexts == oMemo.Notes.constEnd())
        itTexts = oMemo.Notes.insert(sNotes, NotesTexts(sNotes));
    const auto& [baPlain, baHtml] = *itTexts;
    if (baPlain.isEmpty())
        return;
    icalcomponent_set_description(pItem, baPlain.constData());
    // Travels beside the plain description, for programs that can show it. icalproperty_new_x
    // takes the value alone, so the name is set separately.
    icalproperty* pHtml = icalproperty_new_x(baHtml.constData());
    icalproperty_set_x_name(pHtml, cszAltDesc);
    icalproperty_add_parameter(pHtml, icalparameter_new_fmttype("text/html"));
    icalcomponent_add_property(pItem, pHtml);
}

icalcomponent* CalendarExport::Appointment(const Item& oItem, Memo& oMemo) const
{
    const std::vector<QVariant>& vRow = oItem.Row;
    icalcomponent* pItem = NewItem(ICAL_VEVENT_COMPONENT, oItem);
    const QDate dDate = vRow.at(1).toDate();
    if (dDate.isValid()) {
        // An appointment without a time lasts the whole day.
        if (IsNull(vRow.at(2)))
            icalcomponent_set_dtstart(pItem, DateValue(dDate));
        else
            icalcomponent_set_dtstart(pItem, oMemo.Time(dDate, vRow.at(2).toTime(), m_Zone.get()));
    }
    icalcomponent_set_summary(pItem, TextOf(vRow.at(3)).toUtf8().constData());
    AddNotes(pItem, vRow.at(4), oMemo);
    // The null test matters because a null converts to 0 and would match a category numbered 0.
    // The first match ends the search.
    for (const auto& [iType, sName] : m_Categories)
        if (!IsNull(vRow.at(5)) && iType == vRow.at(5).toInt()) {
            icalcomponent_add_property(pItem, icalproperty_new_categories(sName.toUtf8().constData()));
            break;
        }
    return pItem;
}

// Status, priority and assigned name go out twice: in the standard property and, with the
// program's own text, as an X property. The standard forms can hold less, as with priorities
// beyond the ninth.
icalcomponent* CalendarExport::Task(const Item& oItem, Memo& oMemo) const
{
    const std::vector<QVariant>& vRow = oItem.Row;
    icalcomponent* pItem = NewItem(ICAL_VTODO_COMPONENT, oItem);
    icalcomponent_set_summary(pItem, TextOf(vRow.at(3)).toUtf8().constData());
    AddX(pItem, cszProject, TextOf(vRow.at(1)));
    AddXText(pItem, cszScope, vRow.at(4));
    const QString sAssigned = TextOf(vRow.at(2));
    if (!sAssigned.isEmpty()) {
        // Resources have no mail address: the name travels as the attendee's CN.
        const QByteArray baUri = "urn:x-planwright:resource:" + QUrl::toPercentEncoding(sAssigned);
        // Percent-encoding keeps the URI valid: Room 2 becomes Room%202, while CN carries the name
        // as written.
        icalproperty* pAttendee = icalproperty_new_attendee(baUri.constData());
        icalproperty_add_parameter(pAttendee, icalparameter_new_cn(sAssigned.toUtf8().constData()));
        icalcomponent_add_property(pItem, pAttendee);
        AddX(pItem, cszAssigned, sAssigned);
    }
    if (const QDate dStart = vRow.at(5).toDate(); dStart.isValid())
        icalcomponent_set_dtstart(pItem, DateValue(dStart));
    const QDate dComplete = vRow.at(6).toDate();
    if (dComplete.isValid())
        icalcomponent_set_due(pItem, DateValue(dComplete));
    const QString sStatus = TextOf(vRow.at(7));
    icalcomponent_set_status(pItem, StatusFor(sStatus));
    AddX(pItem, cszStatus, sStatus);
    // iCalendar wants COMPLETED and CREATED in UTC, hence the null zone. The columns are read as
    // days, so midnight is taken as the time.
    if (sStatus == QLatin1String("Terminated") && dComplete.isValid())
        icalcomponent_add_property(pItem, icalproperty_new_completed(oMemo.Time(dComplete, QTime(0, 0), nullptr)));
    const QString sPriority = TextOf(vRow.at(8));
    // iCalendar ranks from 1 to 9. The first listed priority gives 1 and the twelfth min(12, 9) =
    // 9; a text not in the list has index -1 and gets no PRIORITY.
    if (const qsizetype iRank = m_Priorities.indexOf(sPriority); iRank >= 0)
        icalcomponent_add_property(pItem, icalproperty_new_priority(static_cast<int>(std::min<qsizetype>(iRank + 1, 9))));
    AddX(pItem, cszPriority, sPriority);
    AddX(pItem, cszSource, TextOf(vRow.at(9)));
    AddNotes(pItem, vRow.at(10), oMemo);
    if (const QDate dCreated = vRow.at(11).toDate(); dCreated.isValid())
        icalcomponent_add_property(pItem, icalproperty_new_created(oMemo.Time(dCreated, QTime(0, 0), nullptr)));
    return pItem;
}

// m_Calendar is written with its header and zone but no items, so the last END:VCALENDAR is its
// closing line. When nothing was added, the result is a calendar without items.
QByteArray CalendarExport::Text() const
{
    char* szText = icalcomponent_as_ical_string_r(m_Calendar.get());
    QByteArray baText(szText);
    icalmemory_free_buffer(szText);
    // The items go in before the calendar's closing line.
    const qsizetype iEnd = baText.lastIndexOf("END:VCALENDAR");
    QByteArray baFile;
    baFile.reserve(baText.size() + m_Items.size());
    baFile.append(QByteArrayView(baText).first(iEnd)).append(m_Items).append(QByteArrayView(baText).sliced(iEnd));
    return baFile;
}
