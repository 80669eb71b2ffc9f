#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTime>
#include <QTimer>

#include <memory>

class DesktopNotifications;
class clsDataService;

// Reminds the user of the day: each appointment some minutes before it begins, and once in
// the morning each of the user's open tasks that completes today or is overdue. Timed by the
// program's clock; what another desk changes is read again when its notice comes.
class AgendaReminders : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Appointment, Task };

    struct Reminder
    {
        Kind eKind;
        long lID;
        QDateTime dtAt;
        QString sSummary;
        QString sBody;
    };

    AgendaReminders(std::shared_ptr<clsDataService> oDataService, QString sUser, int iMinutesBefore,
                    QTime tMorning, QObject* pParent = nullptr);
    ~AgendaReminders() override;

    // Reads the day and gives what is due by now.
    void Start();
    // The reminders still to come today, soonest first.
    const QList<Reminder>& Upcoming() const { return m_Upcoming; }
    // Asks for the reminder's appointment or task in its editor.
    void Open(const Reminder& oReminder);

public Q_SLOTS:
    // Another desk changed a table: the day is read again when it holds what is reminded.
    void mo_ChangeNotices_TableChanged(const QString& sTable);

Q_SIGNALS:
    void OpenAppointment(long lID);
    void OpenTask(long lID);
    // Upcoming has changed.
    void UpcomingChanged();

private Q_SLOTS:
    void mo_Timer_timeout();
    void mo_Notices_Opened(uint iNotice);

private:
    void ReadDay();
    void ReadAppointments(const QDateTime& dtNow);
    void ReadTasks(const QDate& dToday);
    void GiveDue();
    void Schedule();
    static QString Key(const Reminder& oReminder);

    std::shared_ptr<clsDataService> m_DataService;
    QString m_sUser;
    int m_iMinutesBefore;
    QTime m_tMorning;
    std::unique_ptr<DesktopNotifications> mo_Notices;
    QTimer m_Timer;
    QList<Reminder> m_Upcoming;
    // Reminders already given, so that a day read again repeats none of them.
    QSet<QString> m_Given;
    // When the day was last read: an appointment whose moment came after it and which has begun
    // by the next reading was missed.
    QDateTime m_dtLooked;
    // What each notice shown opens.
    QMap<uint, Reminder> m_Shown;
};
