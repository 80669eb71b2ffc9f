/*
 * Turns the day's appointments and the user's dated tasks into timed desktop notices. One cycle
 * does the work: Start reads the rows into m_Upcoming, sorted by moment, GiveDue shows and removes
 * those whose moment has come, and Schedule sets a single-shot timer that begins the cycle again.
 * A changed table, a moved clock and the timer all lead into it, and it may run at any time
 * because m_Given keeps a key for each reminder already given. Notices shown are kept in m_Shown,
 * so that opening one leads to the right editor.
 */
#include "today/AgendaReminders.h"

#include "app/common/AppError.h"
#include "app/common/DesktopNotifications.h"
#include "app/common/ProgramClock.h"
#include "app/common/basMain.h"
#include "data/JetSyntax.h"
#include "data/NullValue.h"
#include "data/RecSource.h"
#include "data/RecordSet.h"
#include "data/clsDataService.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// Long waits are cut short, so that a clock set forward (a machine woken from sleep) is
// noticed within a minute.
constexpr int kLongestWaitMs = 60 * 1000;

// An invalid variant and a database null both give an empty string, so callers can join the result
// without a test.
QString TextOf(const QVariant& vValue)
{
    return !vValue.isValid() || IsNull(vValue) ? QString() : vValue.toString();
}

// A missing value gives an invalid time, which ReadAppointments takes as no time set. Types other
// than time and date-and-time are read from their text as ISO, such as 14:30:00.
QTime TimeOf(const QVariant& vValue)
{
    if (!vValue.isValid() || IsNull(vValue))
        return {};
    if (vValue.metaType().id() == QMetaType::QTime)
        return vValue.toTime();
    if (vValue.metaType().id() == QMetaType::QDateTime)
        return vValue.toDateTime().time();
    return QTime::fromString(vValue.toString(), Qt::ISODate);
}

QDate DateOf(const QVariant& vValue)
{
    if (!vValue.isValid() || IsNull(vValue))
        return {};
    if (vValue.metaType().id() == QMetaType::QDateTime)
        return vValue.toDateTime().date();
    return vValue.toDate();
}

// An empty set has no first row to move to.
void ForEachRow(RecordSet& oRS, const std::function<void()>& fnRow)
{
    if (oRS.RecordCount() == 0)
        return;
    for (oRS.MoveFirst(); !oRS.Eof(); oRS.MoveNext())
        fnRow();
}

}

AgendaReminders::AgendaReminders(std::shared_ptr<clsDataService> oDataService, QString sUser, int iMinutesBefore,
                                 QTime tMorning, QObject* pParent)
    : QObject(pParent), m_DataService(std::move(oDataService)), m_sUser(std::move(sUser)),
      m_iMinutesBefore(iMinutesBefore), m_tMorning(tMorning), mo_Notices(std::make_unique<DesktopNotifications>())
{
    // Each pass works out its own wait in Schedule, so the timer must not repeat an old one.
    m_Timer.setSingleShot(true);
    connect(&m_Timer, &QTimer::timeout, this, &AgendaReminders::mo_Timer_timeout);
    connect(mo_Notices.get(), &DesktopNotifications::Opened, this, &AgendaReminders::mo_Notices_Opened);
    // A clock set anew may have passed a reminder's moment: look at once.
    connect(&ProgramClock::Instance(), &ProgramClock::Moved, this, [this] { m_Timer.start(0); });
}

AgendaReminders::~AgendaReminders() = default;

// The order matters: GiveDue takes from the front of the list ReadDay has sorted, and Schedule
// waits for the first entry left.
void AgendaReminders::Start()
{
    ReadDay();
    GiveDue();
    Schedule();
}

void AgendaReminders::mo_ChangeNotices_TableChanged(const QString& sTable)
{
    if (sTable != QLatin1String("Appointments") && sTable != QLatin1String("Tasks"))
        return;
    Start();
}

void AgendaReminders::mo_Timer_timeout()
{
    // This desk's own changes tell no notice: each wake reads the day again.
    Start();
}

void AgendaReminders::mo_Notices_Opened(uint iNotice)
{
    const auto it = m_Shown.constFind(iNotice);
    if (it != m_Shown.constEnd())
        Open(*it);
}

void AgendaReminders::Open(const Reminder& oReminder)
{
    if (oReminder.eKind == Kind::Appointment)
        Q_EMIT OpenAppointment(oReminder.lID);
    else
        Q_EMIT OpenTask(oReminder.lID);
}

void AgendaReminders::ReadDay()
{
    // One reading of the clock serves both queries and m_dtLooked, so that no moment falls between
    // two of them.
    const QDateTime dtNow = ProgramClock::Now();
    m_Upcoming.clear();
    try {
        ReadAppointments(dtNow);
        ReadTasks(dtNow.date());
        // Set only after both queries succeed, so that missed appointments are judged from the
        // last full reading.
        m_dtLooked = dtNow;
    } catch (const AppError& e) {
        // The next notice or the next day reads again; until then what was read stands.
        basMain::Trace(QStringLiteral("Reminders could not read the day: ") + e.Description());
    }
    // Soonest first, as GiveDue and Schedule look only at the front. Stable, so that tasks, which
    // share one moment, keep the order they were read in.
    std::stable_sort(m_Upcoming.begin(), m_Upcoming.end(),
                     [](const Reminder& a, const Reminder& b) { return a.dtAt < b.dtAt; });
    Q_EMIT UpcomingChanged();
}

void AgendaReminders::ReadAppointments(const QDateTime& dtNow)
{
    // Tomorrow's first hour is reminded today when the minutes before reach back over midnight.
    const QDate dToday = dtNow.date();
    RecordSet oRS;
    m_DataService->GetDataProviderRS(oRS, rsAppointments, QString(),
                                     QStringLiteral("AptDate >= ") + JetSyntax::FormatDateLiteral(dToday)
                                         + QStringLiteral(" And AptDate <= ")
                                         + JetSyntax::FormatDateLiteral(dToday.addDays(1)));
    ForEachRow(oRS, [&] {
        const QTime tTime = TimeOf(oRS.Value(QStringLiteral("AptTime")));
        if (!tTime.isValid())
            return;
        const QDateTime dtStart(DateOf(oRS.Value(QStringLiteral("AptDate"))), tTime);
        // With 30 minutes before, an appointment tomorrow at 00:15 has its moment today at 23:45
        // and is kept; one tomorrow at 9:00 has it at 8:30 tomorrow and is left out.
        const QDateTime dtAt = dtStart.addSecs(-60 * qint64(m_iMinutesBefore));
        // A moment passed before midnight while asleep still counts until the appointment begins.
        if (dtAt.date() > dToday)
            return;
        Reminder oReminder{Kind::Appointment, long(oRS.Value(QStringLiteral("ID")).toLongLong()), dtAt,
                           tr("Appointment at ") + tTime.toString(QStringLiteral("h:mm AP")),
                           TextOf(oRS.Value(QStringLiteral("Appointment")))};
        oReminder.sSummary += tr(" on ") + dtStart.date().toString(QStringLiteral("MM/dd/yyyy"));
        // Tested before the start time, so that an appointment already reminded is not traced as
        // missed once it begins.
        if (m_Given.contains(Key(oReminder)))
            return;
        // Say the last reading was at 9:00 and it is now 10:05, with 30 minutes before. An
        // appointment at 10:30 is kept and given at once, though its moment was 10:00; one at
        // 10:00 is traced as missed. One whose moment lay before 9:00 is dropped silently.
        if (dtStart >= dtNow)
            m_Upcoming << oReminder;
        else if (m_dtLooked.isValid() && dtAt > m_dtLooked)
            // Its moment came while the clock jumped or the machine slept: too late now.
            basMain::Trace(QStringLiteral("Reminder missed, the appointment had begun: ") + oReminder.sSummary
                           + QStringLiteral(": ") + oReminder.sBody);
    });
}

void AgendaReminders::ReadTasks(const QDate& dToday)
{
    RecordSet oRS;
    m_DataService->GetDataProviderRS(oRS, rsOpenDatedTasksOf, m_sUser,
                                     QStringLiteral("Complete <= ") + JetSyntax::FormatDateLiteral(dToday));
    const QDateTime dtMorning(dToday, m_tMorning);
    ForEachRow(oRS, [&] {
        const QDate dComplete = DateOf(oRS.Value(QStringLiteral("Complete")));
        // The query lets through nothing later than today, so a date that is not earlier is today.
        const QString sSummary = dComplete < dToday ? tr("Task overdue since ")
                                                          + dComplete.toString(QStringLiteral("MM/dd/yyyy"))
                                                    : tr("Task to complete today");
        const QString sProject = TextOf(oRS.Value(QStringLiteral("Project")));
        const Reminder oReminder{Kind::Task, long(oRS.Value(QStringLiteral("ID")).toLongLong()), dtMorning, sSummary,
                                 TextOf(oRS.Value(QStringLiteral("Description")))
                                     + (sProject.isEmpty() ? QString() : QStringLiteral(" (") + sProject + ')')};
        if (!m_Given.contains(Key(oReminder)))
            m_Upcoming << oReminder;
    });
}

void AgendaReminders::GiveDue()
{
    const QDateTime dtNow = ProgramClock::Now();
    bool bGiven = false;
    while (!m_Upcoming.isEmpty() && m_Upcoming.first().dtAt <= dtNow) {
        const Reminder oReminder = m_Upcoming.takeFirst();
        // Marked whether or not a notice appears: when Show returns 0, the reminder is not tried
        // again and has nothing to open.
        m_Given.insert(Key(oReminder));
        if (const uint iNotice = mo_Notices->Show(oReminder.sSummary, oReminder.sBody))
            m_Shown.insert(iNotice, oReminder);
        bGiven = true;
    }
    if (bGiven)
        Q_EMIT UpcomingChanged();
}

void AgendaReminders::Schedule()
{
    const QDateTime dtNow = ProgramClock::Now();
    QDateTime dtNext(dtNow.date().addDays(1), QTime(0, 0));
    if (!m_Upcoming.isEmpty())
        dtNext = std::min(dtNext, m_Upcoming.first().dtAt);
    // Waits for the first reminder or midnight, whichever is sooner. At 9:00 with a reminder at
    // 9:45 the timer runs 60000 ms; at 9:44:30 it runs 30000 ms. A moment passed since GiveDue
    // gives 0 instead of a negative wait.
    m_Timer.start(int(std::clamp<qint64>(dtNow.msecsTo(dtNext), 0, kLongestWaitMs)));
}

// The letter keeps appointment 12 and task 12 apart, as A12 and T12, each followed by its moment.
QString AgendaReminders::Key(const Reminder& oReminder)
{
    // An appointment moved to another time is reminded anew; a task once a day.
    return (oReminder.eKind == Kind::Appointment ? QStringLiteral("A") : QStringLiteral("T")) + QString::number(oReminder.lID)
           + QLatin1Char('@') + oReminder.dtAt.toString(Qt::ISODate);
}
