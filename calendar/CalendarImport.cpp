#include "calendar/CalendarImport.h"

#include "app/AppError.h"
#include "app/ProgramClock.h"
#include "calendar/CalendarFields.h"
#include "data/ColumnWidth.h"
#include "data/NullValue.h"
#include "data/OdbcConnection.h"
#include "data/OdbcStatement.h"
#include "data/SqlDialect.h"
#include "reports/RtfReader.h"
#include "reports/RtfWriter.h"

#include <QTextDocument>

using namespace CalendarFields;

namespace {

const QString csSource = QStringLiteral("CalendarImport");

// Properties read into the tables, or that need no place there (an appointment has no end).
const QSet<QByteArray> cvKept{"UID",      "DTSTAMP", "SEQUENCE", "SUMMARY",  "DESCRIPTION", "DTSTART",
                              "DTEND",    "DURATION", "CATEGORIES", "CREATED", "LAST-MODIFIED", "RRULE",
                              "EXDATE",   "DUE",     "STATUS",   "COMPLETED", "PRIORITY",   "ATTENDEE",
                              "TRANSP",   "CLASS",   "X-LIC-ERROR", cszProject, cszScope, cszAssigned,
                              cszStatus,  cszPriority, cszSource, cszAltDesc};

QString Quoted(const QString& sTitle, const QString& sUid)
{
    return QStringLiteral("\"%1\" (%2)").arg(sTitle.isEmpty() ? QStringLiteral("no title") : sTitle, sUid);
}

// Notes arrive as plain text, or as HTML beside it; the table keeps RTF.
QString NotesRtf(icalcomponent* pItem, const QString& sPlain)
{
    const QString sHtml = XValue(pItem, cszAltDesc);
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
    if (IsNull(vStored) || IsNull(vGiven))
        return IsBlank(vStored) && IsBlank(vGiven);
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
    QString sText = QStringLiteral("Added %1, updated %2, unchanged %3, skipped %4.")
                        .arg(Added)
                        .arg(Updated)
                        .arg(Unchanged)
                        .arg(Skipped.size());
    for (const QString& sLine : Skipped)
        sText += QStringLiteral("\nSkipped ") + sLine;
    for (const QString& sLine : Notes)
        sText += QLatin1Char('\n') + sLine;
    if (!Ignored.isEmpty())
        sText += QStringLiteral("\nNot kept (no place for them): ") + Ignored.join(QStringLiteral(", "));
    return sText;
}

CalendarImport::CalendarImport(OdbcConnection& oConnection, const SqlDialect& oDialect)
    : m_Connection(oConnection), m_Dialect(oDialect), m_Links(oConnection)
{
}

IcalHandle CalendarImport::Parse(const QByteArray& baText)
{
    QByteArray baStart = baText.left(64).trimmed();
    if (baStart.startsWith("\xEF\xBB\xBF"))
        baStart = baStart.mid(3).trimmed();
    if (!baStart.toUpper().startsWith("BEGIN:VCALENDAR"))
        throw AppError(ErrorNumber::General, csSource,
                       QStringLiteral("The file is not an iCalendar file: it does not begin with BEGIN:VCALENDAR. "
                                      "Nothing was imported."));
    IcalHandle pRoot(icalparser_parse_string(baText.constData()));
    if (!pRoot)
        throw AppError(ErrorNumber::General, csSource,
                       QStringLiteral("The iCalendar file is incomplete: it ends before END:VCALENDAR, so it was "
                                      "probably cut off. Nothing was imported."));
    return pRoot;
}

QList<icalcomponent*> CalendarImport::Items(icalcomponent* pRoot)
{
    QList<icalcomponent*> vCalendars{pRoot};
    if (icalcomponent_isa(pRoot) == ICAL_XROOT_COMPONENT) {
        vCalendars.clear();
        for (icalcomponent* p = icalcomponent_get_first_component(pRoot, ICAL_VCALENDAR_COMPONENT); p;
             p = icalcomponent_get_next_component(pRoot, ICAL_VCALENDAR_COMPONENT))
            vCalendars << p;
    }
    QList<icalcomponent*> vItems;
    for (icalcomponent* pCalendar : vCalendars)
        for (icalcomponent* p = icalcomponent_get_first_component(pCalendar, ICAL_ANY_COMPONENT); p;
             p = icalcomponent_get_next_component(pCalendar, ICAL_ANY_COMPONENT))
            vItems << p;
    return vItems;
}

int CalendarImport::Repeating(const QByteArray& baText)
{
    const IcalHandle pRoot = Parse(baText);
    int cRepeating = 0;
    for (icalcomponent* pItem : Items(pRoot.get()))
        if (icalcomponent_isa(pItem) == ICAL_VEVENT_COMPONENT
            && icalcomponent_get_first_property(pItem, ICAL_RRULE_PROPERTY))
            ++cRepeating;
    return cRepeating;
}

CalendarImportReport CalendarImport::Run(const QByteArray& baText, const CalendarImportOptions& oOptions)
{
    const IcalHandle pRoot = Parse(baText);
    m_Options = oOptions;
    m_Report = {};
    m_Ignored.clear();
    m_Connection.RunInTransaction([&] {
        m_Categories = Categories(m_Connection);
        m_Priorities = TextsOf(m_Connection, QStringLiteral("Priority"), QStringLiteral("Priority"));
        m_Sources = TextsOf(m_Connection, QStringLiteral("Source"), QStringLiteral("Source"));
        for (icalcomponent* pItem : Items(pRoot.get()))
            TakeItem(pItem);
    });
    m_Report.Ignored = m_Ignored.values();
    m_Report.Ignored.sort();
    return m_Report;
}

void CalendarImport::Skip(const Row& oRow, const QString& sReason)
{
    m_Report.Skipped << Quoted(oRow.Title, oRow.Uid) + QStringLiteral(": ") + sReason;
}

void CalendarImport::NoteIgnored(icalcomponent* pItem)
{
    for (icalproperty* p = icalcomponent_get_first_property(pItem, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(pItem, ICAL_ANY_PROPERTY))
        if (const QByteArray baName = QByteArray(icalproperty_get_property_name(p)).toUpper(); !cvKept.contains(baName))
            m_Ignored << QString::fromUtf8(baName);
    for (icalcomponent* p = icalcomponent_get_first_component(pItem, ICAL_ANY_COMPONENT); p;
         p = icalcomponent_get_next_component(pItem, ICAL_ANY_COMPONENT))
        m_Ignored << FromIcal(icalcomponent_kind_to_string(icalcomponent_isa(p)));
}

QString CalendarImport::Shortened(const QString& sTitle, const QString& sText, int cWidth)
{
    if (sText.size() <= cWidth)
        return sText;
    m_Report.Notes << QStringLiteral("%1: text shortened to %2 characters").arg(Quoted(sTitle, QString()).chopped(3)).arg(cWidth);
    return sText.left(cWidth);
}

bool CalendarImport::TakeDate(const Row& oRow, const QString& sColumn, const QDate& dDate, Fields& vFields)
{
    if (dDate.isValid() && !Holds(dDate)) {
        Skip(oRow, QStringLiteral("its date %1 lies outside the dates the tables hold (%2)")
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
    if (eKind != ICAL_VEVENT_COMPONENT && eKind != ICAL_VTODO_COMPONENT) {
        m_Ignored << FromIcal(icalcomponent_kind_to_string(eKind));
        return;
    }
    if (icalproperty* pError = icalcomponent_get_first_property(pItem, ICAL_XLICERROR_PROPERTY)) {
        Skip(oRow, QStringLiteral("it cannot be read: ") + FromIcal(icalproperty_get_xlicerror(pError)).trimmed());
        return;
    }
    if (oRow.Uid.isEmpty()) {
        Skip(oRow, QStringLiteral("it has no UID"));
        return;
    }
    if (oRow.Title.isEmpty()) {
        Skip(oRow, QStringLiteral("it has no text (SUMMARY)"));
        return;
    }
    NoteIgnored(pItem);
    oRow.PlainNotes = FromIcal(icalcomponent_get_description(pItem));
    const QString sNotes = NotesRtf(pItem, oRow.PlainNotes);
    oRow.Given.append({QStringLiteral("Notes"), sNotes.isEmpty() ? NullValue() : QVariant(sNotes)});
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
        for (const auto& [iType, sName] : m_Categories)
            if (sNames.split(QLatin1Char(',')).contains(sName, Qt::CaseInsensitive))
                vCategory = iType;
        if (IsNull(vCategory))
            m_Report.Notes << QStringLiteral("%1: no category named %2").arg(Quoted(oRow.Title, oRow.Uid), sNames);
    }
    oRow.Given.append({QStringLiteral("Category"), vCategory});

    const icaltimetype tStart = icalcomponent_get_dtstart(pItem);
    if (icaltime_is_null_time(tStart)) {
        Skip(oRow, QStringLiteral("it has no start (DTSTART)"));
        return;
    }
    const auto fnTakeAt = [&](Row oAt, const icaltimetype& tAt) {
        const QDateTime dtAt = LocalOf(tAt);
        if (!TakeDate(oAt, QStringLiteral("AptDate"), dtAt.date(), oAt.Given))
            return;
        oAt.Given.append({QStringLiteral("AptTime"), tAt.is_date ? NullValue() : QVariant(dtAt.time())});
        Take(oAt);
    };
    icalproperty* pRule = icalcomponent_get_first_property(pItem, ICAL_RRULE_PROPERTY);
    if (!pRule) {
        fnTakeAt(oRow, tStart);
        return;
    }
    const QString sRule = FromIcal(icalproperty_get_value_as_string(pRule));
    if (!m_Options.RepeatFrom.isValid() || !m_Options.RepeatTo.isValid()) {
        Skip(oRow, QStringLiteral("it repeats (RRULE:%1); import it with a range of days to take its occurrences")
                       .arg(sRule));
        return;
    }
    QList<icaltimetype> vExcluded;
    for (icalproperty* p = icalcomponent_get_first_property(pItem, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(pItem, ICAL_EXDATE_PROPERTY))
        vExcluded << icalproperty_get_exdate(p);
    icalrecur_iterator* pNext = icalrecur_iterator_new(icalproperty_get_rrule(pRule), tStart);
    if (!pNext) {
        Skip(oRow, QStringLiteral("its rule of repetition cannot be read (RRULE:%1)").arg(sRule));
        return;
    }
    for (icaltimetype tAt = icalrecur_iterator_next(pNext); !icaltime_is_null_time(tAt);
         tAt = icalrecur_iterator_next(pNext)) {
        const QDate dAt = LocalOf(tAt).date();
        if (dAt > m_Options.RepeatTo)
            break;
        const bool bExcluded = std::any_of(vExcluded.cbegin(), vExcluded.cend(), [&](const icaltimetype& tEx) {
            return icaltime_compare_date_only(tEx, tAt) == 0;
        });
        if (dAt < m_Options.RepeatFrom || bExcluded)
            continue;
        Row oAt = oRow;
        oAt.Uid += QLatin1Char('/') + dAt.toString(QStringLiteral("yyyyMMdd"));
        fnTakeAt(oAt, tAt);
    }
    icalrecur_iterator_free(pNext);
}

void CalendarImport::TakeTodo(icalcomponent* pItem, Row oRow)
{
    oRow.Table = csTasks;
    if (icalcomponent_get_first_property(pItem, ICAL_RRULE_PROPERTY)) {
        Skip(oRow, QStringLiteral("it is a repeating task (RRULE), which the task list cannot hold"));
        return;
    }
    QString sProject = XValue(pItem, cszProject);
    if (sProject.isEmpty())
        sProject = m_Options.Project;
    QString sAssigned = XValue(pItem, cszAssigned);
    if (icalproperty* p = icalcomponent_get_first_property(pItem, ICAL_ATTENDEE_PROPERTY); p && sAssigned.isEmpty())
        if (icalparameter* pName = icalproperty_get_first_parameter(p, ICAL_CN_PARAMETER))
            sAssigned = FromIcal(icalparameter_get_cn(pName));
    if (sAssigned.isEmpty())
        sAssigned = m_Options.Assigned;
    if (sProject.isEmpty() || sAssigned.isEmpty()) {
        Skip(oRow, sProject.isEmpty() ? QStringLiteral("it names no project (%1)").arg(QLatin1String(cszProject))
                                      : QStringLiteral("it is assigned to nobody (ATTENDEE)"));
        return;
    }
    oRow.Given.append({QStringLiteral("Description"), Shortened(oRow.Title, oRow.Title, ColumnWidth::TaskDescription)});
    oRow.Given.append({QStringLiteral("Project"), Shortened(oRow.Title, sProject, ColumnWidth::ProjectName)});
    oRow.Given.append({QStringLiteral("Assigned"), sAssigned});
    const QString sScope = XValue(pItem, cszScope);
    oRow.Given.append({QStringLiteral("Scope"), sScope.isNull() ? NullValue() : QVariant(Shortened(oRow.Title, sScope, ColumnWidth::TaskScope))});
    const icaltimetype tStart = icalcomponent_get_dtstart(pItem);
    const icaltimetype tDue = icalcomponent_get_due(pItem);
    if (!TakeDate(oRow, QStringLiteral("Start"), icaltime_is_null_time(tStart) ? QDate() : LocalOf(tStart).date(), oRow.Given)
        || !TakeDate(oRow, QStringLiteral("Complete"), icaltime_is_null_time(tDue) ? QDate() : LocalOf(tDue).date(), oRow.Given))
        return;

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
        if (!TakeDate(oRow, QStringLiteral("Created"), LocalOf(icalproperty_get_created(p)).date(), oRow.Given))
            return;
    } else {
        oRow.Defaults.append({QStringLiteral("Created"), ProgramClock::Today()});
    }
    Take(oRow);
}

std::optional<long> CalendarImport::RowFor(const Row& oRow, std::optional<CalendarLinks::Link>& oLink)
{
    std::optional<long> lRowID = m_Links.OwnRow(oRow.Table, oRow.Uid);
    if (!lRowID && (oLink = m_Links.Find(oRow.Table, oRow.Uid)))
        lRowID = oLink->RowID;
    if (!lRowID)
        return std::nullopt;
    auto pStatement = m_Connection.NewStatement();
    pStatement->Execute(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID = ?").arg(oRow.Table),
                        {static_cast<qlonglong>(*lRowID)});
    std::vector<QVariant> vCount;
    // A row deleted since is made again.
    return pStatement->NextRow(vCount) && vCount.front().toLongLong() > 0 ? lRowID : std::nullopt;
}

void CalendarImport::Take(const Row& oRow)
{
    std::optional<CalendarLinks::Link> oLink;
    const std::optional<long> lRowID = RowFor(oRow, oLink);
    if (!lRowID) {
        m_Links.Save(oRow.Table, oRow.Uid, {Insert(oRow), oRow.Sequence});
        ++m_Report.Added;
        return;
    }
    if (oLink && oRow.Sequence < oLink->Sequence) {
        Skip(oRow, QStringLiteral("it is older (SEQUENCE %1) than the one imported before (SEQUENCE %2)")
                       .arg(oRow.Sequence)
                       .arg(oLink->Sequence));
        return;
    }
    if (!Differs(oRow, *lRowID)) {
        ++m_Report.Unchanged;
    } else {
        Update(oRow, *lRowID);
        ++m_Report.Updated;
    }
    if (oLink && oLink->Sequence != oRow.Sequence)
        m_Links.Save(oRow.Table, oRow.Uid, {*lRowID, oRow.Sequence});
}

bool CalendarImport::Differs(const Row& oRow, long lRowID)
{
    QStringList vColumns;
    for (const auto& oField : oRow.Given)
        vColumns << oField.first;
    auto pStatement = m_Connection.NewStatement();
    pStatement->Execute(QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(vColumns.join(QStringLiteral(", ")), oRow.Table),
                        {static_cast<qlonglong>(lRowID)});
    std::vector<QVariant> vStored;
    if (!pStatement->NextRow(vStored))
        return true;
    for (qsizetype i = 0; i < oRow.Given.size(); ++i) {
        const auto& [sColumn, vGiven] = oRow.Given.at(i);
        // Notes are compared as the text the file carries: RTF has many spellings of one text.
        if (sColumn == QLatin1String("Notes")) {
            if (RtfReader::PlainText(IsNull(vStored.at(i)) ? QString() : vStored.at(i).toString()).trimmed()
                != oRow.PlainNotes.trimmed())
                return true;
        } else if (!Same(sColumn, vStored.at(i), vGiven)) {
            return true;
        }
    }
    return false;
}

long CalendarImport::Insert(const Row& oRow)
{
    const Fields vFields = oRow.Given + oRow.Defaults;
    QStringList vColumns;
    QStringList vMarks;
    QVariantList vValues;
    for (const auto& [sColumn, vValue] : vFields) {
        vColumns << sColumn;
        vMarks << QStringLiteral("?");
        vValues << vValue;
    }
    auto pStatement = m_Connection.NewStatement();
    pStatement->Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(oRow.Table, vColumns.join(QStringLiteral(", ")), vMarks.join(QStringLiteral(", "))),
                        vValues);
    pStatement->Execute(m_Dialect.NewIdQuery());
    std::vector<QVariant> vRow;
    if (!pStatement->NextRow(vRow))
        throw AppError(ErrorNumber::General, csSource, QStringLiteral("The new row's number could not be read back."));
    return static_cast<long>(vRow.front().toLongLong());
}

void CalendarImport::Update(const Row& oRow, long lRowID)
{
    QStringList vSets;
    QVariantList vValues;
    for (const auto& [sColumn, vValue] : oRow.Given) {
        vSets << sColumn + QStringLiteral(" = ?");
        vValues << vValue;
    }
    vValues << static_cast<qlonglong>(lRowID);
    m_Connection.NewStatement()->Execute(
        QStringLiteral("UPDATE %1 SET %2 WHERE ID = ?").arg(oRow.Table, vSets.join(QStringLiteral(", "))), vValues);
}
