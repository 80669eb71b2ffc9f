#include "calendar/CalendarExport.h"

#include "app/ProgramClock.h"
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

QString TextOf(const QVariant& vValue)
{
    return IsNull(vValue) ? QString() : vValue.toString();
}

}

CalendarExport::CalendarExport(OdbcConnection& oConnection)
    : m_Connection(oConnection), m_Links(oConnection), m_Calendar(icalcomponent_new_vcalendar()),
      m_Zone(ProgramZone()), m_Stamp(UtcValue(ProgramClock::Now()))
{
    icalcomponent_add_property(m_Calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(m_Calendar.get(), icalproperty_new_prodid("-//Planwright//Planwright//EN"));
    if (m_Zone)
        icalcomponent_add_component(m_Calendar.get(),
                                    icalcomponent_new_clone(icaltimezone_get_component(m_Zone.get())));
    m_Categories = Categories(oConnection);
    m_Priorities = TextsOf(oConnection, QStringLiteral("Priority"), QStringLiteral("Priority"));
}

void CalendarExport::AddAppointments(const QDate& dFrom, const QDate& dTo)
{
    AddAppointmentRows(QStringLiteral(" WHERE AptDate >= ? AND AptDate <= ?"), {dFrom, dTo});
}

void CalendarExport::AddAllAppointments()
{
    AddAppointmentRows(QString(), {});
}

void CalendarExport::AddTasks(const QList<long>& vIDs)
{
    for (qsizetype i = 0; i < vIDs.size(); i += kIdsPerQuery) {
        QStringList vNumbers;
        for (const long lID : vIDs.mid(i, kIdsPerQuery))
            vNumbers << QString::number(lID);
        AddTaskRows(QStringLiteral(" WHERE ID IN (%1)").arg(vNumbers.join(QLatin1Char(','))));
    }
}

void CalendarExport::AddAllTasks()
{
    AddTaskRows(QString());
}

icalcomponent* CalendarExport::NewItem(icalcomponent_kind eKind, const QString& sTable, long lRowID)
{
    auto& vExported = m_ExportedAs[sTable];
    if (vExported.isEmpty())
        vExported = m_Links.ExportedAs(sTable);
    const auto itLink = vExported.constFind(lRowID);
    const QString sUid = itLink != vExported.constEnd() ? itLink->first : m_Links.OwnUid(sTable, lRowID);
    icalcomponent* pItem = icalcomponent_new(eKind);
    icalcomponent_set_uid(pItem, sUid.toUtf8().constData());
    icalcomponent_set_dtstamp(pItem, m_Stamp);
    icalcomponent_set_sequence(pItem, itLink != vExported.constEnd() ? itLink->second : 0);
    ++m_Count;
    return pItem;
}

void CalendarExport::Finish(icalcomponent* pItem)
{
    // Written out one item at a time: a tree of every item costs far more than its text.
    const IcalHandle pOwned(pItem);
    char* szText = icalcomponent_as_ical_string_r(pItem);
    m_Items.append(szText);
    icalmemory_free_buffer(szText);
}

void CalendarExport::AddNotes(icalcomponent* pItem, const QVariant& vNotes)
{
    const QString sNotes = TextOf(vNotes);
    if (sNotes.trimmed().isEmpty())
        return;
    QTextDocument oDocument;
    RtfReader::Read(sNotes, &oDocument);
    const QString sPlain = oDocument.toPlainText();
    if (sPlain.trimmed().isEmpty())
        return;
    icalcomponent_set_description(pItem, sPlain.toUtf8().constData());
    icalproperty* pHtml = icalproperty_new_x(oDocument.toHtml().toUtf8().constData());
    icalproperty_set_x_name(pHtml, cszAltDesc);
    icalproperty_add_parameter(pHtml, icalparameter_new_fmttype("text/html"));
    icalcomponent_add_property(pItem, pHtml);
}

void CalendarExport::AddAppointmentRows(const QString& sWhere, const QVariantList& vParams)
{
    auto pStatement = m_Connection.NewStatement();
    pStatement->Execute(QStringLiteral("SELECT ID, AptDate, AptTime, Appointment, Notes, Category FROM Appointments")
                            + sWhere + QStringLiteral(" ORDER BY AptDate, AptTime, ID"),
                        vParams);
    std::vector<QVariant> vRow;
    while (pStatement->NextRow(vRow)) {
        icalcomponent* pItem = NewItem(ICAL_VEVENT_COMPONENT, csAppointments, vRow.at(0).toLongLong());
        const QDate dDate = vRow.at(1).toDate();
        if (dDate.isValid()) {
            // An appointment without a time lasts the whole day.
            if (IsNull(vRow.at(2)))
                icalcomponent_set_dtstart(pItem, DateValue(dDate));
            else
                icalcomponent_set_dtstart(pItem, DateTimeValue(QDateTime(dDate, vRow.at(2).toTime()), m_Zone.get()));
        }
        icalcomponent_set_summary(pItem, TextOf(vRow.at(3)).toUtf8().constData());
        AddNotes(pItem, vRow.at(4));
        for (const auto& [iType, sName] : m_Categories)
            if (!IsNull(vRow.at(5)) && iType == vRow.at(5).toInt()) {
                icalcomponent_add_property(pItem, icalproperty_new_categories(sName.toUtf8().constData()));
                break;
            }
        Finish(pItem);
    }
}

void CalendarExport::AddTaskRows(const QString& sWhere)
{
    auto pStatement = m_Connection.NewStatement();
    pStatement->Execute(QStringLiteral("SELECT ID, Project, Assigned, Description, Scope, Start, Complete, Status,"
                                       " Priority, Source, Notes, Created FROM Tasks")
                        + sWhere + QStringLiteral(" ORDER BY ID"));
    std::vector<QVariant> vRow;
    while (pStatement->NextRow(vRow)) {
        icalcomponent* pItem = NewItem(ICAL_VTODO_COMPONENT, csTasks, vRow.at(0).toLongLong());
        icalcomponent_set_summary(pItem, TextOf(vRow.at(3)).toUtf8().constData());
        AddX(pItem, cszProject, TextOf(vRow.at(1)));
        AddXText(pItem, cszScope, vRow.at(4));
        const QString sAssigned = TextOf(vRow.at(2));
        if (!sAssigned.isEmpty()) {
            // Resources have no mail address: the name travels as the attendee's CN.
            const QByteArray baUri = "urn:x-planwright:resource:" + QUrl::toPercentEncoding(sAssigned);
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
        if (sStatus == QLatin1String("Terminated") && dComplete.isValid())
            icalcomponent_add_property(pItem, icalproperty_new_completed(UtcValue(QDateTime(dComplete, QTime(0, 0)))));
        const QString sPriority = TextOf(vRow.at(8));
        if (const qsizetype iRank = m_Priorities.indexOf(sPriority); iRank >= 0)
            icalcomponent_add_property(pItem, icalproperty_new_priority(static_cast<int>(std::min<qsizetype>(iRank + 1, 9))));
        AddX(pItem, cszPriority, sPriority);
        AddX(pItem, cszSource, TextOf(vRow.at(9)));
        AddNotes(pItem, vRow.at(10));
        if (const QDate dCreated = vRow.at(11).toDate(); dCreated.isValid())
            icalcomponent_add_property(pItem, icalproperty_new_created(UtcValue(QDateTime(dCreated, QTime(0, 0)))));
        Finish(pItem);
    }
}

QByteArray CalendarExport::Text() const
{
    char* szText = icalcomponent_as_ical_string_r(m_Calendar.get());
    QByteArray baText(szText);
    icalmemory_free_buffer(szText);
    // The items go in before the calendar's closing line.
    const qsizetype iEnd = baText.lastIndexOf("END:VCALENDAR");
    return baText.left(iEnd) + m_Items + baText.mid(iEnd);
}
