/*
 * Takes the events and tasks of an iCalendar text into Appointments and Tasks, in one transaction.
 * Read hands each item to TakeItem, which turns it into a Row of column values; Queue gathers
 * these, and Flush looks up their links and stored rows together before Take inserts, updates,
 * deletes or skips each. Repeating appointments are held back until the whole text is read, since
 * a changed occurrence has to displace the one its rule yields. Links tie a UID to the row it
 * became, so that a later import finds that row again. Counts and messages collect in m_Report.
 */
#include "calendar/CalendarImport.h"

#include "app/common/AppError.h"
#include "app/common/ProgramClock.h"
#include "calendar/CalendarFields.h"
#include "calendar/IcalItemReader.h"
#include "data/ColumnWidth.h"
#include "data/NullValue.h"
#include "data/OdbcConnection.h"
#include "data/OdbcStatement.h"
#include "data/SqlDialect.h"
#include "reports/RtfReader.h"
#include "reports/RtfWriter.h"

#include <QScopeGuard>
#include <QTextDocument>
#include <QCoreApplication>

using namespace CalendarFields;

namespace {

const QString csSource = QStringLiteral("CalendarImport");

// Properties read into the tables, or that need no place there (an appointment has no end).
const QSet<QByteArray> cvKept{"UID",      "DTSTAMP", "SEQUENCE", "SUMMARY",  "DESCRIPTION", "DTSTART",
                              "DTEND",    "DURATION", "CATEGORIES", "CREATED", "LAST-MODIFIED", "RRULE",
                              "EXDATE",   "DUE",     "STATUS",   "COMPLETED", "PRIORITY",   "ATTENDEE",
                              "TRANSP",   "CLASS",   "X-LIC-ERROR", "RECURRENCE-ID", cszProject, cszScope,
                              cszAssigned, cszStatus, cszPriority, cszSource, cszAltDesc, cszEmpty};

// Rows are looked up, compared and written this many at a time.
constexpr qsizetype kRowsPerBatch = 500;

// The columns an item can give, read from the stored rows to compare.
const QHash<QString, QString> cvStoredColumns{
    {csAppointments, QStringLiteral("Notes, Appointment, Category, AptDate, AptTime")},
    {csTasks, QStringLiteral("Notes, Description, Project, Assigned, Scope, Start, Complete, Status, Priority, Source, Created")}};

// Each occurrence of a series has a link of its own, under the series' UID and its day.
QString OccurrenceUid(const QString& sUid, const QDate& dDay)
{
    // "abc" on 9 March 2024 gives "abc/20240309". The day is the program's local day wherever this
    // is called, so an occurrence from the rule and the change that replaces it arrive at the same
    // UID.
    return sUid + QLatin1Char('/') + dDay.toString(QStringLiteral("yyyyMMdd"));
}

// The day of the occurrence a changed one (RECURRENCE-ID) stands for; invalid for others.
QDate OccurrenceDay(icalcomponent* pItem, const QTimeZone& oZone)
{
    icalproperty* p = icalcomponent_get_first_property(pItem, ICAL_RECURRENCEID_PROPERTY);
    if (!p)
        return QDate();
    // Its TZID is looked up as DTSTART's is: in the file's zones, then among libical's own.
    icaltimetype tAt = icalproperty_get_recurrenceid(p);
    if (icalparameter* pZoneId = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER)) {
        const char* szZone = icalparameter_get_tzid(pZoneId);
        // The search climbs from the item through its parents, so the item must already hang in
        // m_Calendar beside the file's VTIMEZONEs. If neither place knows the zone, the time keeps
        // what libical gave it.
        icaltimezone* pZone = nullptr;
        for (icalcomponent* c = pItem; c && !pZone; c = icalcomponent_get_parent(c))
            pZone = icalcomponent_get_timezone(c, szZone);
        if (!pZone)
            pZone = icaltimezone_get_builtin_timezone(szZone);
        if (pZone)
            tAt = icaltime_set_timezone(&tAt, pZone);
    }
    return LocalOf(tAt, oZone).date();
}

// A changed occurrence counts too, though it has no rule itself, so that it is held back with its
// series. A repeating task does not: it goes straight to TakeTodo, which skips it.
bool IsSeries(icalcomponent* pItem)
{
    return icalcomponent_isa(pItem) == ICAL_VEVENT_COMPONENT
           && (icalcomponent_get_first_property(pItem, ICAL_RRULE_PROPERTY)
               || icalcomponent_get_first_property(pItem, ICAL_RECURRENCEID_PROPERTY));
}

// Only numbers are joined, so the result can stand in SQL text: 3 and 17 give "3,17". An empty
// list would give an empty IN (), which ReadStored avoids by running no query for it.
QString IdList(const QList<long>& vIDs)
{
    QStringList vNumbers;
    for (const long lID : vIDs)
        vNumbers << QString::number(lID);
    return vNumbers.join(QLatin1Char(','));
}

// Shortened cuts the last three characters off this text when the UID is empty, so the space and
// brackets at the end must keep that length.
QString Quoted(const QString& sTitle, const QString& sUid)
{
    return QStringLiteral("\"%1\" (%2)").arg(sTitle.isEmpty() ? QCoreApplication::translate("CalendarImport", "no title") : sTitle, sUid);
}

// Notes arrive as plain text, or as HTML beside it; the table keeps RTF.
QString NotesRtf(const QString& sHtml, const QString& sPlain)
{
    // The null result for an item without notes is what makes Written store Null. Otherwise HTML
    // wins over plain text, as it carries the formatting.
    if (sPlain.isEmpty() && sHtml.isEmpty())
        return QString();
    QTextDocument oDocument;
    if (sHtml.isEmpty())
        oDocument.setPlainText(sPlain);
    else
        oDocument.setHtml(sHtml);
    return RtfWriter::ToRtf(oDocument);
}

bool Same(const QString& sColumn, const QVariant& vStored, const QVariant& vGiven)
{
    // Null is settled before the typed comparison, whose conversions would turn it into 0 or an
    // invalid date. Two blank sides count as equal, so a stored empty text is not rewritten just
    // to become Null.
    if (IsNull(vStored) || IsNull(vGiven))
        return IsBlank(vStored) && IsBlank(vGiven);
    // The given value's type decides, since the database may return a column in another type. Text
    // is compared exactly, upper and lower case included.
    switch (vGiven.typeId()) {
    case QMetaType::QDate:
        return vStored.toDate() == vGiven.toDate();
    case QMetaType::QTime:
        return vStored.toTime() == vGiven.toTime();
    case QMetaType::Int:
        return vStored.toInt() == vGiven.toInt();
    default:
        Q_UNUSED(sColumn);
        return vStored.toString() == vGiven.toString();
    }
}

}

QString CalendarImportReport::Summary() const
{
    QString sText = QCoreApplication::translate("CalendarImport", "Added %1, updated %2, unchanged %3, skipped %4.")
                        .arg(Added)
                        .arg(Updated)
                        .arg(Unchanged)
                        .arg(Skipped.size());
    if (Removed > 0)
        sText += QCoreApplication::translate("CalendarImport", "\nRemoved %1 cancelled occurrence(s).").arg(Removed);
    for (const QString& sLine : Skipped)
        sText += QCoreApplication::translate("CalendarImport", "\nSkipped ") + sLine;
    for (const QString& sLine : Notes)
        sText += QLatin1Char('\n') + sLine;
    if (!Ignored.isEmpty())
        sText += QCoreApplication::translate("CalendarImport", "\nNot kept (no place for them): ") + Ignored.join(QStringLiteral(", "));
    return sText;
}

CalendarImport::CalendarImport(OdbcConnection& oConnection, const SqlDialect& oDialect)
    : m_Connection(oConnection), m_Dialect(oDialect), m_Links(oConnection)
{
}

CalendarImport::~CalendarImport() = default;

// Counts UIDs, not items, and leaves the database alone. A file with the rule of A, a change to A
// and a change to B gives {A} and {A, B} less {A}, so 2.
int CalendarImport::Repeating(const QByteArray& baText)
{
    // A changed occurrence counts where its series is not in the file.
    QSet<QString> vSeries;
    QSet<QString> vChanged;
    IcalItemReader::Read(baText, [&](IcalHandle pItem) {
        if (!IsSeries(pItem.get()))
            return;
        const QString sUid = FromIcal(icalcomponent_get_uid(pItem.get()));
        (icalcomponent_get_first_property(pItem.get(), ICAL_RRULE_PROPERTY) ? vSeries : vChanged) << sUid;
    });
    return static_cast<int>(vSeries.size() + (vChanged - vSeries).size());
}

CalendarImportReport CalendarImport::Run(const QByteArray& baText, const CalendarImportOptions& oOptions)
{
    m_Options = oOptions;
    // Report and ignored names start afresh, so one object can run several imports without adding
    // up their counts.
    m_Report = {};
    m_Ignored.clear();
    m_Zone = QTimeZone::systemTimeZone();
    m_Connection.RunInTransaction([&] {
        m_Links.Forget();
        m_Categories = Categories(m_Connection);
        m_Priorities = TextsOf(m_Connection, QStringLiteral("Priority"), QStringLiteral("Priority"));
        m_Sources = TextsOf(m_Connection, QStringLiteral("Source"), QStringLiteral("Source"));
        // The statements go before the transaction ends, whichever way it ends.
        const auto oRelease = qScopeGuard([&] {
            m_Statements.clear();
            m_Links.Forget();
            // Frees the file's zones and the held series, which all hang in this calendar. The
            // pointers left in m_Series are stale from here on; Read clears them before the next
            // use.
            m_Calendar.reset();
        });
        Read(baText);
    });
    // The set lists a name once however many items carry it; sorting gives a fixed order, which a
    // hash set does not.
    m_Report.Ignored = m_Ignored.values();
    m_Report.Ignored.sort();
    return m_Report;
}

void CalendarImport::Read(const QByteArray& baText)
{
    m_Calendar.reset(icalcomponent_new_vcalendar());
    m_Series.clear();
    m_Overridden.clear();
    m_Pending.clear();
    m_Stored.clear();
    m_Looked.clear();
    // Each item hangs in the calendar while it is taken, so that its TZIDs find the file's zones.
    IcalItemReader::Read(baText, [&](IcalHandle pItem) {
        // The calendar takes over ownership from the handle. Zones and series stay in it until Run
        // resets it, while other items are removed and freed as soon as they are taken, so a long
        // file does not pile up in memory.
        icalcomponent* p = pItem.release();
        icalcomponent_add_component(m_Calendar.get(), p);
        if (icalcomponent_isa(p) == ICAL_VTIMEZONE_COMPONENT)
            return;
        if (IsSeries(p)) {
            m_Series << p;
            return;
        }
        TakeItem(p);
        icalcomponent_remove_component(m_Calendar.get(), p);
        icalcomponent_free(p);
    });
    // Series are queued after everything else, and the Flush that follows writes the last batch,
    // which is usually not full. Without it those rows would be lost.
    TakeSeries();
    Flush();
}

void CalendarImport::TakeSeries()
{
    // All changes are noted before any rule is unrolled, so their place in the file does not
    // matter. If the occurrence of 9 March moves to 10 March, the UID ending in /20240309 is
    // noted: TakeOccurrences passes over 9 March, and the changed item alone writes under that
    // link. Cancelled occurrences are noted in the same way.
    for (icalcomponent* p : std::as_const(m_Series))
        if (const QDate dDay = OccurrenceDay(p, m_Zone); dDay.isValid())
            m_Overridden << OccurrenceUid(FromIcal(icalcomponent_get_uid(p)), dDay);
    // The series first, then their changed occurrences over them.
    for (const bool bChanges : {false, true})
        for (icalcomponent* p : std::as_const(m_Series))
            if (OccurrenceDay(p, m_Zone).isValid() == bChanges)
                TakeItem(p);
}

// Both ends count. An invalid RepeatTo sorts before every real date, so without a range no day
// lies in it and cancelled occurrences are passed over.
bool CalendarImport::InRange(const QDate& dDate) const
{
    return dDate >= m_Options.RepeatFrom && dDate <= m_Options.RepeatTo;
}

// Only adds the line to the report; the caller has to return so that the row is not queued after
// all.
void CalendarImport::Skip(const Row& oRow, const QString& sReason)
{
    m_Report.Skipped << Quoted(oRow.Title, oRow.Uid) + QStringLiteral(": ") + sReason;
}

void CalendarImport::NoteIgnored(icalcomponent* pItem)
{
    for (icalproperty* p = icalcomponent_get_first_property(pItem, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(pItem, ICAL_ANY_PROPERTY))
    {
        // By kind where it has one: the property's name as text is made anew on each call.
        const icalproperty_kind eKind = icalproperty_isa(p);
        const char* szName = eKind == ICAL_X_PROPERTY ? icalproperty_get_x_name(p) : icalproperty_kind_to_string(eKind);
        // cvKept holds its names in upper case, while a file may write them in any case.
        if (const QByteArray baName = QByteArray(szName).toUpper(); !cvKept.contains(baName))
            m_Ignored << QString::fromUtf8(baName);
    }
    // Components nested in an item, such as a VALARM, have no column to go to, so each is listed
    // by its kind.
    for (icalcomponent* p = icalcomponent_get_first_component(pItem, ICAL_ANY_COMPONENT); p;
         p = icalcomponent_get_next_component(pItem, ICAL_ANY_COMPONENT))
        m_Ignored << FromIcal(icalcomponent_kind_to_string(icalcomponent_isa(p)));
}

// The cut text is what goes into Given. The next import of the same file cuts it the same way,
// compares it with the stored text and finds the row unchanged, though the note appears again.
QString CalendarImport::Shortened(const QString& sTitle, const QString& sText, int cWidth)
{
    if (sText.size() <= cWidth)
        return sText;
    // Without a UID, Quoted gives "Lunch" () and chopping three characters leaves "Lunch" in its
    // quotes.
    m_Report.Notes << QCoreApplication::translate("CalendarImport", "%1: text shortened to %2 characters").arg(Quoted(sTitle, QString()).chopped(3)).arg(cWidth);
    return sText.left(cWidth);
}

// A missing date is stored as Null, and a date in range as it is. One outside, such as a day in
// the year 99, skips the item and returns false, upon which the caller must drop the row.
bool CalendarImport::TakeDate(const Row& oRow, const QString& sColumn, const QDate& dDate, Fields& vFields)
{
    if (dDate.isValid() && !Holds(dDate)) {
        Skip(oRow, QCoreApplication::translate("CalendarImport", "its date %1 lies outside the dates the tables hold (%2)")
                       .arg(dDate.toString(QStringLiteral("MM/dd/yyyy")), RangeText()));
        return false;
    }
    vFields.append({sColumn, dDate.isValid() ? QVariant(dDate) : NullValue()});
    return true;
}

void CalendarImport::TakeItem(icalcomponent* pItem)
{
    const icalcomponent_kind eKind = icalcomponent_isa(pItem);
    if (eKind == ICAL_VTIMEZONE_COMPONENT)
        return;
    Row oRow;
    oRow.Uid = FromIcal(icalcomponent_get_uid(pItem));
    oRow.Title = FromIcal(icalcomponent_get_summary(pItem));
    oRow.Sequence = icalcomponent_get_sequence(pItem);
    // Other kinds go by name to the ignored list and not to Skipped, so they do not count as
    // failed items.
    if (eKind != ICAL_VEVENT_COMPONENT && eKind != ICAL_VTODO_COMPONENT) {
        m_Ignored << FromIcal(icalcomponent_kind_to_string(eKind));
        return;
    }
    // libical leaves this property in an item where it could not parse something. The whole item
    // is refused, so that no row is written from half of it.
    if (icalproperty* pError = icalcomponent_get_first_property(pItem, ICAL_XLICERROR_PROPERTY)) {
        Skip(oRow, QCoreApplication::translate("CalendarImport", "it cannot be read: ") + FromIcal(icalproperty_get_xlicerror(pError)).trimmed());
        return;
    }
    if (oRow.Uid.isEmpty()) {
        Skip(oRow, QCoreApplication::translate("CalendarImport", "it has no UID"));
        return;
    }
    if (const QDate dDay = OccurrenceDay(pItem, m_Zone); dDay.isValid() && icalcomponent_get_status(pItem) == ICAL_STATUS_CANCELLED) {
        // A cancelled occurrence needs no text: it only takes away the row it made.
        if (InRange(dDay)) {
            // It goes through the queue like any other row, so Take handles it in turn after the
            // rows queued before it and checks its SEQUENCE before deleting. Outside the range it
            // is passed over without a line in the report.
            oRow.Table = csAppointments;
            oRow.Uid = OccurrenceUid(oRow.Uid, dDay);
            oRow.Cancelled = true;
            Queue(oRow);
        }
        return;
    }
    if (oRow.Title.isEmpty()) {
        Skip(oRow, QCoreApplication::translate("CalendarImport", "it has no text (SUMMARY)"));
        return;
    }
    // Reached only once the item has passed the checks above, so an item refused there adds no
    // names to the ignored list.
    NoteIgnored(pItem);
    oRow.PlainNotes = FromIcal(icalcomponent_get_description(pItem));
    oRow.HtmlNotes = XValue(pItem, cszAltDesc);
    if (eKind == ICAL_VEVENT_COMPONENT)
        TakeEvent(pItem, oRow);
    else
        TakeTodo(pItem, oRow);
}

void CalendarImport::TakeEvent(icalcomponent* pItem, const Row& oBase)
{
    Row oRow = oBase;
    oRow.Table = csAppointments;
    oRow.Given.append({QStringLiteral("Appointment"), Shortened(oRow.Title, oRow.Title, ColumnWidth::Appointment)});
    QVariant vCategory = NullValue();
    if (icalproperty* p = icalcomponent_get_first_property(pItem, ICAL_CATEGORIES_PROPERTY)) {
        const QString sNames = FromIcal(icalproperty_get_categories(p));
        // The loop does not stop at a match, so the last matching category in ID order wins. For
        // "Travel,Meeting", with Meeting before Travel in the table, the type of Travel is stored.
        for (const auto& [iType, sName] : m_Categories)
            if (sNames.split(QLatin1Char(',')).contains(sName, Qt::CaseInsensitive))
                vCategory = iType;
        if (IsNull(vCategory))
            m_Report.Notes << QCoreApplication::translate("CalendarImport", "%1: no category named %2").arg(Quoted(oRow.Title, oRow.Uid), sNames);
    }
    // Given even when Null, so an event that no longer names a known category clears the stored
    // one.
    oRow.Given.append({QStringLiteral("Category"), vCategory});

    const icaltimetype tStart = icalcomponent_get_dtstart(pItem);
    if (icaltime_is_null_time(tStart)) {
        Skip(oRow, QCoreApplication::translate("CalendarImport", "it has no start (DTSTART)"));
        return;
    }
    // The row comes by value: each occurrence adds its date and time to a copy of its own, and the
    // shared base stays without them.
    const auto fnTakeAt = [&](Row oAt, const icaltimetype& tAt) {
        const QDateTime dtAt = LocalOf(tAt, m_Zone);
        if (!TakeDate(oAt, QStringLiteral("AptDate"), dtAt.date(), oAt.Given))
            return;
        // A whole-day event gets a Null time. Its local value reads as midnight, which would
        // otherwise be stored as a real appointment at 00:00.
        oAt.Given.append({QStringLiteral("AptTime"), tAt.is_date ? NullValue() : QVariant(dtAt.time())});
        Queue(oAt);
    };
    const QDate dOccurrence = OccurrenceDay(pItem, m_Zone);
    icalproperty* pRule = icalcomponent_get_first_property(pItem, ICAL_RRULE_PROPERTY);
    if (!pRule && !dOccurrence.isValid()) {
        fnTakeAt(oRow, tStart);
        return;
    }
    // A rule may have no end, so it is unrolled only between two given days. TakeOccurrences
    // relies on this check, as RepeatTo is what stops its loop.
    if (!m_Options.RepeatFrom.isValid() || !m_Options.RepeatTo.isValid()) {
        Skip(oRow, pRule ? QCoreApplication::translate("CalendarImport", "it repeats (RRULE:%1); import it with a range of days to take its occurrences")
                               .arg(FromIcal(icalproperty_get_value_as_string(pRule)))
                         : QCoreApplication::translate("CalendarImport", "it changes one occurrence (RECURRENCE-ID) of a repeating appointment; "
                                          "import it with a range of days to take it"));
        return;
    }
    if (dOccurrence.isValid()) {
        // A changed occurrence takes the place of the one it stands for, under its link.
        if (InRange(dOccurrence)) {
            oRow.Uid = OccurrenceUid(oRow.Uid, dOccurrence);
            fnTakeAt(oRow, tStart);
        }
        return;
    }
    TakeOccurrences(pItem, oRow, tStart, fnTakeAt);
}

void CalendarImport::TakeOccurrences(icalcomponent* pItem, const Row& oRow, const icaltimetype& tStart,
                                     const std::function<void(Row, const icaltimetype&)>& fnTakeAt)
{
    icalproperty* pRule = icalcomponent_get_first_property(pItem, ICAL_RRULE_PROPERTY);
    QList<icaltimetype> vExcluded;
    for (icalproperty* p = icalcomponent_get_first_property(pItem, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(pItem, ICAL_EXDATE_PROPERTY))
        vExcluded << icalproperty_get_exdate(p);
    icalrecur_iterator* pNext = icalrecur_iterator_new(icalproperty_get_rrule(pRule), tStart);
    if (!pNext) {
        Skip(oRow, QCoreApplication::translate("CalendarImport", "its rule of repetition cannot be read (RRULE:%1)")
                       .arg(FromIcal(icalproperty_get_value_as_string(pRule))));
        return;
    }
    // The times come in rising order, so the first day past RepeatTo ends the loop, which is the
    // only end for a rule without COUNT or UNTIL. Days before RepeatFrom are still stepped through
    // one by one, because the rule counts from DTSTART.
    for (icaltimetype tAt = icalrecur_iterator_next(pNext); !icaltime_is_null_time(tAt);
         tAt = icalrecur_iterator_next(pNext)) {
        const QDate dAt = LocalOf(tAt, m_Zone).date();
        if (dAt > m_Options.RepeatTo)
            break;
        // The time of day plays no part, so an EXDATE written as a date alone can match an
        // occurrence that has a time.
        const bool bExcluded = std::any_of(vExcluded.cbegin(), vExcluded.cend(), [&](const icaltimetype& tEx) {
            return icaltime_compare_date_only(tEx, tAt) == 0;
        });
        Row oAt = oRow;
        oAt.Uid = OccurrenceUid(oRow.Uid, dAt);
        if (!InRange(dAt) || bExcluded || m_Overridden.contains(oAt.Uid))
            continue;
        fnTakeAt(oAt, tAt);
    }
    icalrecur_iterator_free(pNext);
}

// Sorts the columns into two lists. Given holds what is compared with the stored row and written
// to it; Defaults holds fallbacks for columns the file says nothing about, which go only into new
// rows. So a file without STATUS does not reset the status of a task already in the table.
void CalendarImport::TakeTodo(icalcomponent* pItem, Row oRow)
{
    oRow.Table = csTasks;
    if (icalcomponent_get_first_property(pItem, ICAL_RRULE_PROPERTY)) {
        Skip(oRow, QCoreApplication::translate("CalendarImport", "it is a repeating task (RRULE), which the task list cannot hold"));
        return;
    }
    QString sProject = XValue(pItem, cszProject);
    if (sProject.isEmpty())
        sProject = m_Options.Project;
    // The program's own property comes first, then the name (CN) of the first ATTENDEE, then the
    // option. An ATTENDEE without CN falls through to the option.
    QString sAssigned = XValue(pItem, cszAssigned);
    if (icalproperty* p = icalcomponent_get_first_property(pItem, ICAL_ATTENDEE_PROPERTY); p && sAssigned.isEmpty())
        if (icalparameter* pName = icalproperty_get_first_parameter(p, ICAL_CN_PARAMETER))
            sAssigned = FromIcal(icalparameter_get_cn(pName));
    if (sAssigned.isEmpty())
        sAssigned = m_Options.Assigned;
    if (sProject.isEmpty() || sAssigned.isEmpty()) {
        Skip(oRow, sProject.isEmpty() ? QCoreApplication::translate("CalendarImport", "it names no project (%1)").arg(QLatin1String(cszProject))
                                      : QCoreApplication::translate("CalendarImport", "it is assigned to nobody (ATTENDEE)"));
        return;
    }
    oRow.Given.append({QStringLiteral("Description"), Shortened(oRow.Title, oRow.Title, ColumnWidth::TaskDescription)});
    oRow.Given.append({QStringLiteral("Project"), Shortened(oRow.Title, sProject, ColumnWidth::ProjectName)});
    oRow.Given.append({QStringLiteral("Assigned"), sAssigned});
    // Null passes as Null and is not turned into text, so a Null scope and an empty one stay apart
    // after export and import.
    const QVariant vScope = XText(pItem, cszScope);
    oRow.Given.append({QStringLiteral("Scope"), IsNull(vScope) ? vScope : QVariant(Shortened(oRow.Title, vScope.toString(), ColumnWidth::TaskScope))});
    const icaltimetype tStart = icalcomponent_get_dtstart(pItem);
    const icaltimetype tDue = icalcomponent_get_due(pItem);
    // A task without DTSTART or DUE gives Null and so clears a stored date. The second date is not
    // looked at once the first has failed, so the task is reported once.
    if (!TakeDate(oRow, QStringLiteral("Start"), icaltime_is_null_time(tStart) ? QDate() : LocalOf(tStart, m_Zone).date(), oRow.Given)
        || !TakeDate(oRow, QStringLiteral("Complete"), icaltime_is_null_time(tDue) ? QDate() : LocalOf(tDue, m_Zone).date(), oRow.Given))
        return;

    // The exact word wins if it is one of the four the table knows; otherwise STATUS is
    // translated, and with neither the status stays a default.
    QString sStatus = XValue(pItem, cszStatus);
    if (!QStringList{"Active", "Pending", "Suspense", "Terminated"}.contains(sStatus))
        sStatus = icalcomponent_get_first_property(pItem, ICAL_STATUS_PROPERTY)
                      ? StatusFrom(icalcomponent_get_status(pItem))
                      : QString();
    (sStatus.isEmpty() ? oRow.Defaults : oRow.Given).append({QStringLiteral("Status"), sStatus.isEmpty() ? QStringLiteral("Active") : sStatus});

    QString sPriority = XValue(pItem, cszPriority);
    if (!m_Priorities.contains(sPriority)) {
        sPriority.clear();
        if (icalproperty* p = icalcomponent_get_first_property(pItem, ICAL_PRIORITY_PROPERTY); p && !m_Priorities.isEmpty())
            if (const int iRank = icalproperty_get_priority(p); iRank > 0)
                sPriority = m_Priorities.at(std::min<qsizetype>(iRank, m_Priorities.size()) - 1);
    }
    // The default is the middle of the list, index 1 of three. An empty list gives an empty text,
    // as value() does not fail on a missing index.
    if (!sPriority.isEmpty())
        oRow.Given.append({QStringLiteral("Priority"), sPriority});
    else
        oRow.Defaults.append({QStringLiteral("Priority"), m_Priorities.value(m_Priorities.size() / 2)});

    const QString sSource = XValue(pItem, cszSource);
    if (!sSource.isEmpty())
        oRow.Given.append({QStringLiteral("Source"), sSource});
    else
        oRow.Defaults.append({QStringLiteral("Source"), m_Sources.value(0)});

    if (icalproperty* p = icalcomponent_get_first_property(pItem, ICAL_CREATED_PROPERTY)) {
        if (!TakeDate(oRow, QStringLiteral("Created"), LocalOf(icalproperty_get_created(p), m_Zone).date(), oRow.Given))
            return;
    } else {
        // Today is a default only, so importing a file without CREATED again does not move the
        // creation date of a stored task.
        oRow.Defaults.append({QStringLiteral("Created"), ProgramClock::Today()});
    }
    Queue(oRow);
}

// May write to the database: the row that fills the batch sets off Flush.
void CalendarImport::Queue(Row oRow)
{
    m_Pending.append(std::move(oRow));
    if (m_Pending.size() >= kRowsPerBatch)
        Flush();
}

// Works in two passes. The first gathers the row numbers the batch leads to, so that each table is
// read with few queries; the second takes the rows in the order they were queued, which keeps
// changed occurrences after their series. The stored rows are dropped at the end, so the cache
// never outgrows a batch.
void CalendarImport::Flush()
{
    QHash<QString, QList<long>> vIDs;
    for (const Row& oRow : std::as_const(m_Pending))
        if (const std::optional<long> lRowID = RowIdOf(oRow, m_Links.Find(oRow.Table, oRow.Uid)))
            vIDs[oRow.Table] << *lRowID;
    for (auto it = vIDs.cbegin(); it != vIDs.cend(); ++it)
        ReadStored(it.key(), *it);
    for (const Row& oRow : std::as_const(m_Pending))
        Take(oRow);
    m_Links.Write();
    m_Pending.clear();
    m_Stored.clear();
    m_Looked.clear();
}

std::optional<long> CalendarImport::RowIdOf(const Row& oRow, const std::optional<CalendarLinks::Link>& oLink)
{
    // A link wins over the own UID: it leads to the row made again after the first was deleted.
    return oLink ? std::optional<long>(oLink->RowID) : m_Links.OwnRow(oRow.Table, oRow.Uid);
}

void CalendarImport::ReadStored(const QString& sTable, const QList<long>& vIDs)
{
    const QString sColumns = cvStoredColumns.value(sTable);
    const QStringList vColumns = sColumns.split(QStringLiteral(", "));
    QHash<long, Stored>& vStored = m_Stored[sTable];
    // Notes the numbers asked for, found or not. StoredRow can then tell a row that is gone from
    // one not read yet, and does not query for the missing one again.
    m_Looked[sTable].unite(QSet<long>(vIDs.cbegin(), vIDs.cend()));
    auto pStatement = m_Connection.NewStatement();
    for (qsizetype i = 0; i < vIDs.size(); i += kRowsPerBatch) {
        pStatement->Execute(QStringLiteral("SELECT ID, %1 FROM %2 WHERE ID IN (%3)")
                                .arg(sColumns, sTable, IdList(vIDs.mid(i, kRowsPerBatch))));
        std::vector<QVariant> vRow;
        while (pStatement->NextRow(vRow)) {
            // ID stands first in the SELECT, so the column at c in the list is at c + 1 in the
            // row. The split above relies on the comma and space used in cvStoredColumns.
            Stored& vValues = vStored[static_cast<long>(vRow.front().toLongLong())];
            for (qsizetype c = 0; c < vColumns.size(); ++c)
                vValues.insert(vColumns.at(c), vRow.at(c + 1));
        }
    }
}

// The pointer leads into m_Stored and holds only until that table's entries change, so Take has to
// finish comparing before it writes. Numbers Flush did not gather are read here singly.
const CalendarImport::Stored* CalendarImport::StoredRow(const QString& sTable, long lRowID)
{
    if (!m_Looked.value(sTable).contains(lRowID))
        ReadStored(sTable, {lRowID});
    const QHash<long, Stored>& vStored = m_Stored[sTable];
    const auto it = vStored.constFind(lRowID);
    // A row deleted since is made again.
    return it != vStored.constEnd() ? &*it : nullptr;
}

void CalendarImport::Take(const Row& oRow)
{
    // Looked up again although Flush has done so, because an earlier row of the same batch may
    // have saved or removed this link.
    const std::optional<CalendarLinks::Link> oLink = m_Links.Find(oRow.Table, oRow.Uid);
    const std::optional<long> lRowID = RowIdOf(oRow, oLink);
    const Stored* pStored = lRowID ? StoredRow(oRow.Table, *lRowID) : nullptr;
    // Only a lower SEQUENCE is refused: after 3 was imported, 2 is skipped and 3 is compared as
    // usual. If the row itself is gone, an older copy may still make it again.
    if (pStored && oLink && oRow.Sequence < oLink->Sequence) {
        Skip(oRow, QCoreApplication::translate("CalendarImport", "it is older (SEQUENCE %1) than the one imported before (SEQUENCE %2)")
                       .arg(oRow.Sequence)
                       .arg(oLink->Sequence));
        return;
    }
    if (oRow.Cancelled) {
        if (pStored) {
            Remove(oRow, *lRowID);
            ++m_Report.Removed;
        }
        // The link goes even when its row was already deleted, so it does not stay behind pointing
        // at nothing.
        m_Links.Remove(oRow.Table, oRow.Uid);
        return;
    }
    if (!pStored) {
        const Fields vFields = Written(oRow, true);
        const long lNewID = Insert(oRow.Table, vFields);
        m_Links.Save(oRow.Table, oRow.Uid, {lNewID, oRow.Sequence});
        // The new row enters the cache as if it had been read, so a later item of the batch that
        // leads to it is compared with these values.
        Stored& vValues = m_Stored[oRow.Table][lNewID];
        for (const auto& [sColumn, vValue] : vFields)
            vValues.insert(sColumn, vValue);
        m_Looked[oRow.Table] << lNewID;
        ++m_Report.Added;
        return;
    }
    // An unchanged row costs no UPDATE and no RTF, so importing the same file again mostly reads.
    if (!Differs(oRow, *pStored)) {
        ++m_Report.Unchanged;
    } else {
        const Fields vFields = Written(oRow, false);
        Update(oRow.Table, vFields, *lRowID);
        Stored& vValues = m_Stored[oRow.Table][*lRowID];
        for (const auto& [sColumn, vValue] : vFields)
            vValues.insert(sColumn, vValue);
        ++m_Report.Updated;
    }
    // This database's own items get a link too, so that an older copy is known later.
    if (!oLink || oLink->Sequence != oRow.Sequence)
        m_Links.Save(oRow.Table, oRow.Uid, {*lRowID, oRow.Sequence});
}

// Goes through Given alone: a column the file leaves to a default does not count as a difference.
bool CalendarImport::Differs(const Row& oRow, const Stored& vStored) const
{
    for (const auto& [sColumn, vGiven] : oRow.Given)
        if (!Same(sColumn, vStored.value(sColumn), vGiven))
            return true;
    // Notes are compared as the text the file carries: RTF has many spellings of one text.
    const QVariant vNotes = vStored.value(QStringLiteral("Notes"));
    // Spaces and line ends around the text are left out, as the way through RTF may add some.
    // Notes that differ only in formatting count as the same.
    return RtfReader::PlainText(IsNull(vNotes) ? QString() : vNotes.toString()).trimmed() != oRow.PlainNotes.trimmed();
}

CalendarImport::Fields CalendarImport::Written(const Row& oRow, bool bNew)
{
    // Made only for rows written: the RTF of a note costs more than the rest of a row.
    const QString sNotes = NotesRtf(oRow.HtmlNotes, oRow.PlainNotes);
    Fields vFields = bNew ? oRow.Given + oRow.Defaults : oRow.Given;
    // Notes are written each time, and Null replaces them when the file has none, so notes emptied
    // elsewhere are emptied here too.
    vFields.append({QStringLiteral("Notes"), sNotes.isEmpty() ? NullValue() : QVariant(sNotes)});
    return vFields;
}

// Keeps one prepared statement for each SQL text, so rows with the same columns share it. The
// reference holds until Run clears the map, which happens before the transaction ends.
OdbcStatement& CalendarImport::Statement(const QString& sSQL)
{
    std::shared_ptr<OdbcStatement>& pStatement = m_Statements[sSQL];
    if (!pStatement) {
        pStatement = m_Connection.NewStatement();
        pStatement->Prepare(sSQL);
    }
    return *pStatement;
}

long CalendarImport::Insert(const QString& sTable, const Fields& vFields)
{
    QStringList vColumns;
    QStringList vMarks;
    QVariantList vValues;
    for (const auto& [sColumn, vValue] : vFields) {
        vColumns << sColumn;
        vMarks << QStringLiteral("?");
        vValues << vValue;
    }
    Statement(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(sTable, vColumns.join(QStringLiteral(", ")), vMarks.join(QStringLiteral(", "))))
        .ExecutePrepared(vValues);
    // Asked on the same connection straight after the INSERT, before any other statement could
    // make a new number. If no row comes back the import stops with an error, as the link could
    // not be saved without the ID.
    OdbcStatement& oNewId = Statement(m_Dialect.NewIdQuery());
    oNewId.ExecutePrepared({});
    std::vector<QVariant> vRow;
    if (!oNewId.NextRow(vRow))
        throw AppError(ErrorNumber::General, csSource, QStringLiteral("The new row's number could not be read back."));
    return static_cast<long>(vRow.front().toLongLong());
}

void CalendarImport::Update(const QString& sTable, const Fields& vFields, long lRowID)
{
    QStringList vSets;
    QVariantList vValues;
    for (const auto& [sColumn, vValue] : vFields) {
        vSets << sColumn + QStringLiteral(" = ?");
        vValues << vValue;
    }
    // The ID comes last because its mark follows those of the SET list: SET Start = ?, Notes = ?
    // WHERE ID = ?.
    vValues << static_cast<qlonglong>(lRowID);
    Statement(QStringLiteral("UPDATE %1 SET %2 WHERE ID = ?").arg(sTable, vSets.join(QStringLiteral(", "))))
        .ExecutePrepared(vValues);
}

void CalendarImport::Remove(const Row& oRow, long lRowID)
{
    Statement(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(oRow.Table)).ExecutePrepared({static_cast<qlonglong>(lRowID)});
    // The number stays in m_Looked, so the row now counts as looked up and missing: a later item
    // that leads to it is inserted as new without another query.
    m_Stored[oRow.Table].remove(lRowID);
}
