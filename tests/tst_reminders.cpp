// Reminders reach the desktop through a real notification service (python3-dbusmock's
// notification daemon) on a private session bus: each appointment the set minutes before it
// begins, the user's due and overdue tasks in the morning, at the moments of the program's
// clock; a notice's action opens the editor; an appointment another desk adds is reminded
// too; without a service the program goes on and says so once. The program's own start, from
// the login on, wires them to its main window.
#include "app/common/ControlRegistry.h"
#include "app/common/DesktopNotifications.h"
#include "app/PlanwrightApplication.h"
#include "app/common/clsProgConfig.h"
#include "app/frmLogin.h"
#include "app/mdiManager.h"
#include "data/PasswordHash.h"
#include "data/ChangeNotices.h"
#include "data/clsDataService.h"
#include "data/clsPickList.h"
#include "tasks/frmTask.h"
#include "today/frmToday.h"
#include "today/AgendaReminders.h"
#include "today/ReminderTray.h"
#include "today/clsToday.h"
#include "today/frmAppointment.h"
#include "tests/support/LoginScript.h"
#include "tests/support/MsgBoxRecorder.h"
#include "tests/support/PinnedClock.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestHub.h"
#include "tests/support/TraceRecorder.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QScopeGuard>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

// StartReminders passes this name on, so a task must be assigned to it to be reminded. The login
// test also selects the Resources row by it, so it has to match the name that init inserts.
const QString kUser = QStringLiteral("Bo Chan");
const QString kManager = QStringLiteral("Kate O'Hara");
// The pinned clock starts on this day, and expected texts such as "03/16/2026" and "03/16 10:00"
// spell it out. Changing it means changing those strings too.
const QDate kToday(2026, 3, 16);
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// The mock's control interface lives on the same object path as the notification interface it
// imitates, so CallMock combines this name with kPath.
const QString kMock = QStringLiteral("org.freedesktop.DBus.Mock");
// A SQLite desk looks every couple of seconds; this leaves room for a slow machine.
constexpr int kNoticeTimeoutMs = 15000;

// A session bus of the test's own, in a folder it makes, with no services to start: only
// what the test puts on it answers. Started before the application, whose bus it becomes.
class PrivateBus
{
public:
    // Writes the configuration, starts the daemon and takes its address. Each early return leaves
    // m_Address empty, which is how Up() tells main that there is no bus.
    PrivateBus()
    {
        const QString sConfig = m_Dir.filePath(QStringLiteral("bus.conf"));
        QFile oConfig(sConfig);
        if (!oConfig.open(QIODevice::WriteOnly))
            return;
        oConfig.write(QStringLiteral("<busconfig><type>session</type><listen>unix:path=%1</listen>"
                                     "<auth>EXTERNAL</auth><policy context=\"default\">"
                                     "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                     "<allow own=\"*\"/></policy></busconfig>")
                          .arg(m_Dir.filePath(QStringLiteral("bus")))
                          .toUtf8());
        // Closing flushes the file's buffer. The daemon reads the file as soon as it starts and
        // must not find it empty or cut short.
        oConfig.close();
        // Without forking, the daemon stays this QProcess's own child, so the destructor's
        // terminate() reaches it. The address printed on standard output also serves as the sign
        // that the bus is listening.
        m_Daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + sConfig,
                                                       QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_Daemon.waitForReadyRead(10000))
            return;
        m_Address = QString::fromUtf8(m_Daemon.readLine()).trimmed();
        // Qt and the mock, which inherits this environment, both find the bus through this
        // variable, so it has to be set before either of them connects.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_Address.toUtf8());
    }
    ~PrivateBus()
    {
        m_Daemon.terminate();
        m_Daemon.waitForFinished();
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool Up() const { return !m_Address.isEmpty(); }

private:
    // Declared before m_Daemon and so destroyed after it: the folder with the socket and the
    // configuration outlives the process that uses them.
    QTemporaryDir m_Dir;
    QProcess m_Daemon;
    QString m_Address;
};

// Asks the bus whether the name has an owner and does not call the service itself, so it can be
// polled while the mock is still starting or already on its way out.
bool ServiceUp()
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(DesktopNotifications::Service);
}

// A blocking call to the mock. With no service running, an error message comes back rather than a
// reply, so callers look at the type before they read the arguments.
QDBusMessage CallMock(const QString& sMethod, const QVariantList& vArgs = {})
{
    QDBusMessage oCall = QDBusMessage::createMethodCall(DesktopNotifications::Service, kPath, kMock, sMethod);
    oCall.setArguments(vArgs);
    return QDBusConnection::sessionBus().call(oCall);
}

}

// A test puts rows into a fresh database, starts the mock service and then the reminders, moves
// the pinned clock and reads back which notices the mock logged. init() starts neither service nor
// reminders, because the order in which a test does so, and what is in the tables by then, is part
// of what it checks.
class tst_Reminders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void appointmentRemindedBeforeItBegins_data();
    void appointmentRemindedBeforeItBegins();
    void tasksRemindedInTheMorning();
    void clockMovedPastMoments_data();
    void clockMovedPastMoments();
    void actionOpensTheEditor_data();
    void actionOpensTheEditor();
    void appointmentAnotherDeskAddsIsReminded();
    void withoutServiceTheProgramGoesOn();
    void trayMenuListsWhatIsStillToCome();
    void theProgramRemindsFromItsLogin();

private:
    struct Notice
    {
        QString sSummary;
        QString sBody;
    };

    void StartService();
    void StopService();
    // The notices the service has been asked to show.
    QList<Notice> Notices() const;
    void StartReminders(int iMinutes);
    // Moves the clock on and waits until the reminders have looked at it.
    void Advance(qint64 iSeconds);
    void Advance(AgendaReminders& oReminders, qint64 iSeconds);
    long AddAppointment(const QTime& tTime, const QString& sText, const QDate& dDate = kToday) const;
    long AddTask(const QString& sAssigned, const QDate& dComplete, const QString& sDescription) const;
    // fnWork on the next modal window, which is closed afterwards.
    void OnModal(std::function<void()> fnWork);

    // Optional so that a test can pin another start time: emplace() ends the old pin before it
    // makes the new one.
    std::optional<PinnedClock> m_Clock;
    std::unique_ptr<TestDatabase> m_Db;
    std::shared_ptr<clsDataService> m_Service;
    std::unique_ptr<MsgBoxRecorder> m_Boxes;
    std::unique_ptr<clsToday> m_Today;
    // Null until StartReminders. The login test leaves it null, since there the hub has its own
    // reminders; that is why Advance has an overload that takes the object.
    std::unique_ptr<AgendaReminders> m_Reminders;
    QProcess m_Mock;
};

void tst_Reminders::initTestCase()
{
    // Date boxes come from the test program's folder, whatever folder a test names as the program's.
    ControlRegistry::Program();
}

void tst_Reminders::init()
{
    // The clock is pinned before anything that may read the time is built, so nothing in the test
    // sees the machine's real date.
    m_Clock.emplace(QDateTime(kToday, QTime(9, 0)));
    m_Db = std::make_unique<TestDatabase>();
    m_Db->Exec(QStringLiteral("INSERT INTO Resources (Resource, Authority) VALUES ('Kate O''Hara', 0), ('Bo Chan', 1)"));
    // AddTask and AddAppointment refer to these rows by value: priority Normal, source Meeting,
    // project Apollo and category 1. They go in before the pick lists are initialised from the
    // database.
    m_Db->Exec(QStringLiteral("INSERT INTO Priority (ID, Priority) VALUES (1, 'High'), (2, 'Normal')"));
    m_Db->Exec(QStringLiteral("INSERT INTO Source (ID, Source) VALUES (1, 'Meeting')"));
    m_Db->Exec(QStringLiteral("INSERT INTO Category (ID, CatName, CatType) VALUES (1, 'Meetings', 2)"));
    m_Db->Exec(QStringLiteral("INSERT INTO Projects (Name) VALUES ('Apollo')"));
    m_Service = std::make_shared<clsDataService>();
    QString sMsg;
    QVERIFY2(m_Service->Init(m_Db->DsnPath(), sMsg), qPrintable(sMsg));
    m_Boxes = std::make_unique<MsgBoxRecorder>();
    auto pPick = std::make_shared<clsPickList>();
    pPick->Init(*m_Service);
    m_Today = std::make_unique<clsToday>();
    m_Today->Init(m_Service, std::make_shared<clsProgConfig>(), pPick);
}

void tst_Reminders::cleanup()
{
    // Taken down from the users to what they use: reminders and agenda first, then the
    // notification service, then the data service, its database and last the clock.
    m_Reminders.reset();
    m_Today.reset();
    StopService();
    // Windows released with deleteLater may still be waiting for the event loop. Delivering these
    // events now destroys them while the data service and the database still exist.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_Boxes.reset();
    m_Service.reset();
    m_Db.reset();
    m_Clock.reset();
    qunsetenv("PLANWRIGHT_HOME");
}

void tst_Reminders::StartService()
{
    m_Mock.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
                  QStringLiteral("notification_daemon")});
    // The wait ends when the name appears or when the process has died, so a missing python module
    // fails at once instead of after fifteen seconds. The next line tells the two apart and prints
    // what python said.
    QTRY_VERIFY_WITH_TIMEOUT(ServiceUp() || m_Mock.state() == QProcess::NotRunning, 15000);
    QVERIFY2(ServiceUp(), m_Mock.readAllStandardError().constData());
}

void tst_Reminders::StopService()
{
    // Tests that started no service come through here too, by way of cleanup.
    if (m_Mock.state() == QProcess::NotRunning)
        return;
    m_Mock.terminate();
    m_Mock.waitForFinished();
    // The name can outlast the process for a moment. If it were still registered, the next
    // StartService would take the old owner for the new one, and the test without a service would
    // fail its first check.
    QTRY_VERIFY(!ServiceUp());
}

// Reads the mock's call log, which grows from the service's start, so the result holds the notices
// in the order they were asked for. Without a service the call fails and the list is empty.
QList<tst_Reminders::Notice> tst_Reminders::Notices() const
{
    QList<Notice> vNotices;
    const QDBusMessage oReply = CallMock(QStringLiteral("GetCalls"));
    if (oReply.type() != QDBusMessage::ReplyMessage)
        return vNotices;
    // The log is an array of structures with a time, a method name and an argument list. QtDBus
    // hands such a nested type over undecoded, so it is taken apart by hand, and the begin and end
    // calls must match that shape exactly.
    const QDBusArgument oCalls = oReply.arguments().value(0).value<QDBusArgument>();
    oCalls.beginArray();
    while (!oCalls.atEnd()) {
        qulonglong iTime = 0;
        QString sMethod;
        QVariantList vArgs;
        oCalls.beginStructure();
        oCalls >> iTime >> sMethod >> vArgs;
        oCalls.endStructure();
        // Other calls to the service are logged as well and are passed over. In Notify's arguments
        // the summary is at index 3 and the body at 4, after the program name, the replaced id and
        // the icon.
        if (sMethod == QLatin1String("Notify"))
            vNotices << Notice{vArgs.value(3).toString(), vArgs.value(4).toString()};
    }
    oCalls.endArray();
    return vNotices;
}

void tst_Reminders::StartReminders(int iMinutes)
{
    // Eight o'clock is the hour of the morning's tasks. With init's clock at 9:00 that moment has
    // passed, so due tasks are reminded at the start; a test that wants to watch it arrive pins an
    // earlier time.
    m_Reminders = std::make_unique<AgendaReminders>(m_Service, kUser, iMinutes, QTime(8, 0));
    m_Reminders->Start();
}

void tst_Reminders::Advance(qint64 iSeconds)
{
    Advance(*m_Reminders, iSeconds);
}

void tst_Reminders::Advance(AgendaReminders& oReminders, qint64 iSeconds)
{
    // wait() runs the event loop until the reminders report their next look, five seconds at most
    // by default, however far the clock was moved. A negative iSeconds sets the clock back.
    QSignalSpy oLooked(&oReminders, &AgendaReminders::UpcomingChanged);
    m_Clock->Advance(iSeconds);
    QVERIFY(oLooked.wait());
}

long tst_Reminders::AddAppointment(const QTime& tTime, const QString& sText, const QDate& dDate) const
{
    // Written straight into the table and not through the program's data service, just as a change
    // from another desk would arrive. The new row has the highest ID, which is returned for
    // comparison with what an editor shows.
    m_Db->Exec(QStringLiteral("INSERT INTO Appointments (AptDate, AptTime, Appointment, Category) VALUES (?, ?, ?, 1)"),
               {dDate, tTime, sText});
    return long(m_Db->Scalar(QStringLiteral("SELECT MAX(ID) FROM Appointments")).toLongLong());
}

long tst_Reminders::AddTask(const QString& sAssigned, const QDate& dComplete, const QString& sDescription) const
{
    // The start and creation dates are fixed in January, so dComplete alone decides whether the
    // task is overdue, due today or still ahead. The project turns up in the notice as "(Apollo)".
    m_Db->Exec(QStringLiteral("INSERT INTO Tasks (Project, Assigned, Description, Scope, Start, Complete, Status, "
                              "Priority, Source, Created) VALUES ('Apollo', ?, ?, 'Alpha', ?, ?, 'Active', 'Normal', "
                              "'Meeting', ?)"),
               {sAssigned, sDescription, QDate(2026, 1, 2), dComplete, QDate(2026, 1, 2)});
    return long(m_Db->Scalar(QStringLiteral("SELECT MAX(ID) FROM Tasks")).toLongLong());
}

void tst_Reminders::OnModal(std::function<void()> fnWork)
{
    // A modal window blocks the code that opens it, so this is called before the step that opens
    // one. The timer fires again on every pass of the event loop, the dialog's own loop included,
    // until a visible modal window is there. What fnWork captures by reference must live that
    // long.
    QTimer::singleShot(0, this, [this, fnWork] {
        QWidget* pModal = QApplication::activeModalWidget();
        if (!pModal || !pModal->isVisible()) {
            OnModal(fnWork);
            return;
        }
        fnWork();
        if (auto* pDialog = qobject_cast<QDialog*>(pModal))
            pDialog->reject();
    });
}

void tst_Reminders::appointmentRemindedBeforeItBegins_data()
{
    QTest::addColumn<int>("iMinutes");
    QTest::newRow("the default quarter of an hour") << 15;
    QTest::newRow("five minutes") << 5;
    QTest::newRow("as it begins") << 0;
}

void tst_Reminders::appointmentRemindedBeforeItBegins()
{
    QFETCH(int, iMinutes);
    StartService();
    AddAppointment(QTime(10, 0), QStringLiteral("Call with Boston"));
    AddAppointment(QTime(10, 30), QStringLiteral("Board meeting"));
    // Same time, next day: a reminder that compared times and forgot the date would give a notice
    // for this one and upset the counts below.
    m_Db->Exec(QStringLiteral("INSERT INTO Appointments (AptDate, AptTime, Appointment) VALUES (?, ?, ?)"),
               {kToday.addDays(1), QTime(10, 0), QStringLiteral("Tomorrow's call")});
    StartReminders(iMinutes);
    QVERIFY(Notices().isEmpty());

    // A second before its moment: nothing yet; at the moment: the notice.
    Advance(3600 - 60 * iMinutes - 1);
    // With 15 minutes the step is 3600 - 900 - 1 = 2699 seconds, which makes it 9:44:59; with 0 it
    // is 9:59:59. One second more reaches the moment itself.
    QVERIFY(Notices().isEmpty());
    Advance(1);
    QTRY_COMPARE(Notices().size(), 1);
    QCOMPARE(Notices().at(0).sSummary, QStringLiteral("Appointment at 10:00 AM on 03/16/2026"));
    QCOMPARE(Notices().at(0).sBody, QStringLiteral("Call with Boston"));

    // Once: a later look repeats nothing; the next one comes at its own moment.
    Advance(60);
    QCOMPARE(Notices().size(), 1);
    // Together with the 60 seconds before, this makes the half hour between the two appointments,
    // so the clock stands exactly at the second one's moment for any lead time: 10:15 with 15
    // minutes, 10:30 with 0.
    Advance(29 * 60);
    QTRY_COMPARE(Notices().size(), 2);
    QCOMPARE(Notices().at(1).sBody, QStringLiteral("Board meeting"));
}

void tst_Reminders::tasksRemindedInTheMorning()
{
    // Pinned again at 7:00, an hour before the morning's moment, so that 3599 seconds lead to
    // 7:59:59 and one more to 8:00.
    m_Clock.emplace(QDateTime(kToday, QTime(7, 0)));
    StartService();
    AddTask(kUser, kToday, QStringLiteral("Fix the printer"));
    AddTask(kUser, QDate(2026, 3, 12), QStringLiteral("Order the badges"));
    // This task and the next must stay silent: one is due tomorrow, the other is due today but
    // assigned to someone else.
    AddTask(kUser, kToday.addDays(1), QStringLiteral("Plan the party"));
    AddTask(kManager, kToday, QStringLiteral("Sign the lease"));
    StartReminders(15);
    Advance(3599);
    QVERIFY(Notices().isEmpty());
    Advance(1);
    QTRY_COMPARE(Notices().size(), 2);
    QStringList vSeen;
    for (const Notice& oNotice : Notices())
        vSeen << oNotice.sSummary + QStringLiteral(": ") + oNotice.sBody;
    // Sorted because the order of the two notices is not what this test is about.
    vSeen.sort();
    QCOMPARE(vSeen, (QStringList{QStringLiteral("Task overdue since 03/12/2026: Order the badges (Apollo)"),
                                 QStringLiteral("Task to complete today: Fix the printer (Apollo)")}));
    // Once a day, however often the day is read again.
    Advance(3600);
    QCOMPARE(Notices().size(), 2);
}

void tst_Reminders::clockMovedPastMoments_data()
{
    // Each appointment's text is its date and time; the task is due today.
    QTest::addColumn<QDateTime>("dtStart");
    QTest::addColumn<QList<QDateTime>>("vAppointments");
    QTest::addColumn<bool>("bTask");
    // Seconds to move the clock by, one step after another; a negative step sets it back.
    QTest::addColumn<QList<qint64>>("vMoves");
    QTest::addColumn<QStringList>("vGiven");
    QTest::addColumn<QStringList>("vMissed");

    const auto At = [](int iHour, int iMinute, int iDays = 0) {
        return QDateTime(kToday.addDays(iDays), QTime(iHour, iMinute));
    };
    const QString sTask = QStringLiteral("Fix the printer (Apollo)");
    // The clock jumps from 9:00 to 9:58. The moments 9:45 and 9:55 have passed and neither
    // appointment has begun, so both are given; the third one's moment is 10:25.
    QTest::newRow("asleep past several moments: each at once")
        << At(9, 0) << QList<QDateTime>{At(10, 0), At(10, 10), At(10, 40)} << false << QList<qint64>{58 * 60}
        << QStringList{"03/16 10:00", "03/16 10:10"} << QStringList{};
    // At 9:55 the 9:30 appointment has begun, so it is traced as missed instead of shown. The
    // 10:00 one is past its moment but not begun, and the 11:00 one waits until 10:45.
    QTest::newRow("one begun while asleep is missed")
        << At(9, 0) << QList<QDateTime>{At(9, 30), At(10, 0), At(11, 0)} << false << QList<qint64>{55 * 60}
        << QStringList{"03/16 10:00"} << QStringList{"03/16 09:30"};
    // From 7:00 to 8:50 the clock passes 8:00 for the task and 8:45 for the appointment, and the
    // notices come in that order.
    QTest::newRow("the morning's tasks on waking")
        << At(7, 0) << QList<QDateTime>{At(9, 0)} << true << QList<qint64>{110 * 60}
        << QStringList{sTask, "03/16 09:00"} << QStringList{};
    // The start at 9:00 gives the task and the 9:10 appointment, and 9:50 gives the 10:00 one.
    // Back at 7:50 and then on to 9:55, the clock passes all three moments again, and none may be
    // repeated.
    QTest::newRow("set back: nothing a second time")
        << At(9, 0) << QList<QDateTime>{At(9, 10), At(10, 0)} << true
        << QList<qint64>{50 * 60, -2 * 3600, 125 * 60} << QStringList{sTask, "03/16 09:10", "03/16 10:00"}
        << QStringList{};
    // The moment, 23:55, lies on the day before the appointment. At 0:05 it has passed and the
    // appointment is five minutes off; in the next row it is 0:30 and the appointment has begun.
    QTest::newRow("over midnight, before it begins")
        << At(23, 0) << QList<QDateTime>{At(0, 10, 1)} << false << QList<qint64>{65 * 60}
        << QStringList{"03/17 00:10"} << QStringList{};
    QTest::newRow("over midnight, begun meanwhile")
        << At(23, 0) << QList<QDateTime>{At(0, 10, 1)} << false << QList<qint64>{90 * 60} << QStringList{}
        << QStringList{"03/17 00:10"};
}

void tst_Reminders::clockMovedPastMoments()
{
    QFETCH(QDateTime, dtStart);
    QFETCH(QList<QDateTime>, vAppointments);
    QFETCH(bool, bTask);
    QFETCH(QList<qint64>, vMoves);
    QFETCH(QStringList, vGiven);
    QFETCH(QStringList, vMissed);
    m_Clock.emplace(dtStart);
    StartService();
    for (const QDateTime& dtAt : vAppointments)
        AddAppointment(dtAt.time(), dtAt.toString(QStringLiteral("MM/dd hh:mm")), dtAt.date());
    if (bTask)
        AddTask(kUser, kToday, QStringLiteral("Fix the printer"));
    // Recording begins before the reminders start, so what they trace at their very first look is
    // included.
    const TraceRecorder oTrace;
    StartReminders(15);
    for (const qint64 iSeconds : vMoves)
        Advance(iSeconds);

    QStringList vBodies;
    for (const Notice& oNotice : Notices())
        vBodies << oNotice.sBody;
    QCOMPARE(vBodies, vGiven);
    // A trace line about a missed appointment ends with the appointment's text, which here is its
    // date and time, so the end of the line shows which one was meant.
    const QStringList vSaid = oTrace.Texts().filter(QStringLiteral("missed"));
    QCOMPARE(vSaid.size(), vMissed.size());
    for (int i = 0; i < vMissed.size(); ++i)
        QVERIFY2(vSaid.at(i).endsWith(vMissed.at(i)), qPrintable(vSaid.at(i)));
}

void tst_Reminders::actionOpensTheEditor_data()
{
    QTest::addColumn<bool>("bTask");
    QTest::newRow("appointment") << false;
    QTest::newRow("task") << true;
}

void tst_Reminders::actionOpensTheEditor()
{
    QFETCH(bool, bTask);
    StartService();
    // Others before it, so that the editor shows the row it was asked for and not the first.
    AddAppointment(QTime(9, 5), QStringLiteral("Team stand-up"));
    const long lApt = AddAppointment(QTime(9, 10), QStringLiteral("Dentist"));
    AddTask(kUser, QDate(2026, 3, 10), QStringLiteral("Read the contract"));
    AddTask(kUser, kToday, QStringLiteral("Fix the printer"));
    StartReminders(15);
    // All four are due at the start: the appointments since 8:50 and 8:55, the tasks since 8:00.
    QTRY_COMPARE(Notices().size(), 4);
    // No program start runs in this test, so it makes these two connections itself.
    connect(m_Reminders.get(), &AgendaReminders::OpenAppointment, m_Today.get(), &clsToday::EditAppointment);
    connect(m_Reminders.get(), &AgendaReminders::OpenTask, m_Today.get(), &clsToday::EditTask);

    // The service numbers its notices from 1 in the order they were shown.
    QList<Notice> vNotices = Notices();
    const QString sWanted = bTask ? QStringLiteral("Fix the printer (Apollo)") : QStringLiteral("Dentist");
    uint iNotice = 0;
    for (int i = 0; i < vNotices.size(); ++i)
        if (vNotices.at(i).sBody == sWanted)
            iNotice = uint(i + 1);
    QVERIFY(iNotice != 0);

    QString sShown;
    long lShown = 0;
    // Set up before the signal is sent, because the editor that opens is modal and has to be read
    // from inside its own event loop.
    OnModal([&] {
        if (frmTask* pTask = m_Today->TaskEditor())
            sShown = pTask->txtDescription()->toPlainText();
        if (frmAppointment* pAppt = m_Today->AppointmentEditor()) {
            sShown = pAppt->txtAppointment()->text();
            lShown = pAppt->ID();
        }
    });
    // Makes the mock send the signal that a real service sends when a notice is clicked. "us" is
    // the D-Bus signature of the two arguments, an unsigned number and a string, and iNotice is a
    // uint to match it.
    const QDBusMessage oEmit = CallMock(
        QStringLiteral("EmitSignal"),
        {DesktopNotifications::Service, QStringLiteral("ActionInvoked"), QStringLiteral("us"),
         QVariantList{iNotice, QStringLiteral("default")}});
    QCOMPARE(oEmit.type(), QDBusMessage::ReplyMessage);
    QTRY_VERIFY(!sShown.isEmpty());
    QCOMPARE(sShown, bTask ? QStringLiteral("Fix the printer") : QStringLiteral("Dentist"));
    if (!bTask)
        QCOMPARE(lShown, lApt);
}

void tst_Reminders::appointmentAnotherDeskAddsIsReminded()
{
    StartService();
    const std::unique_ptr<ChangeNotices> pNotices = ChangeNotices::Watch(m_Service);
    QVERIFY(pNotices);
    // A row added before the watcher listens might go unnoticed, so the test waits here first.
    QTRY_VERIFY_WITH_TIMEOUT(pNotices->Listening(), kNoticeTimeoutMs);
    StartReminders(15);
    connect(pNotices.get(), &ChangeNotices::TableChanged, m_Reminders.get(),
            &AgendaReminders::mo_ChangeNotices_TableChanged);
    // Separates the two halves of the path: if this spy stays empty the change was not noticed,
    // and if it fills but no notice follows, the reminders did not act on it.
    QSignalSpy oChanged(pNotices.get(), &ChangeNotices::TableChanged);
    // Another desk adds one in ten minutes: its moment has come already.
    AddAppointment(QTime(9, 10), QStringLiteral("Courier at the door"));
    QVERIFY(oChanged.wait(kNoticeTimeoutMs));
    QTRY_COMPARE(Notices().size(), 1);
    QCOMPARE(Notices().at(0).sBody, QStringLiteral("Courier at the door"));
}

void tst_Reminders::withoutServiceTheProgramGoesOn()
{
    QVERIFY(!ServiceUp());
    AddAppointment(QTime(9, 10), QStringLiteral("Call with Boston"));
    AddAppointment(QTime(9, 40), QStringLiteral("Board meeting"));
    const TraceRecorder oTrace;
    StartReminders(15);
    // At 9:00 the moment of the 9:10 appointment, 8:55, is already behind, so the 9:40 one alone
    // is still to come. Half an hour later its moment, 9:25, has passed too.
    QCOMPARE(m_Reminders->Upcoming().size(), 1);
    Advance(30 * 60);
    QVERIFY(m_Reminders->Upcoming().isEmpty());
    const QStringList vSaid = oTrace.Texts().filter(QStringLiteral("No desktop notification service"));
    // Two notices could not be shown, yet the trace holds a single line about it.
    QCOMPARE(vSaid.size(), 1);
    // The agenda still opens.
    m_Today->Show();
    QVERIFY(m_Today->Window());
}

void tst_Reminders::trayMenuListsWhatIsStillToCome()
{
    StartService();
    AddAppointment(QTime(9, 10), QStringLiteral("Call with Boston"));
    const long lLater = AddAppointment(QTime(11, 0), QStringLiteral("Harper & Co: fee schedule"));
    StartReminders(15);
    const ReminderTray oTray(*m_Reminders);
    QMenu* pMenu = oTray.Menu();
    QVERIFY(!pMenu->accessibleName().isEmpty());
    const auto fnTexts = [pMenu] {
        QStringList vTexts;
        for (const QAction* pAction : pMenu->actions())
            vTexts << pAction->text();
        return vTexts;
    };
    // The time shown is the moment of the reminder, 10:45, not the appointment's 11:00. A menu
    // takes a single ampersand as a shortcut mark, so the one in the text is doubled. The 9:10
    // appointment has been reminded already and is not listed.
    QCOMPARE(fnTexts(), (QStringList{QStringLiteral("Open Today"), QStringLiteral("Still to remind today"),
                                     QStringLiteral("10:45 AM  Harper && Co: fee schedule")}));
    QSignalSpy oOpened(m_Reminders.get(), &AgendaReminders::OpenAppointment);
    pMenu->actions().last()->trigger();
    QCOMPARE(oOpened.size(), 1);
    QCOMPARE(oOpened.at(0).at(0).toLongLong(), qlonglong(lLater));

    Advance(2 * 3600);
    QCOMPARE(fnTexts(), (QStringList{QStringLiteral("Open Today"), QStringLiteral("Nothing more to remind today")}));
}

void tst_Reminders::theProgramRemindsFromItsLogin()
{
    StartService();
    AddAppointment(QTime(9, 5), QStringLiteral("Team stand-up"));
    const long lApt = AddAppointment(QTime(9, 40), QStringLiteral("Call with Boston"));
    m_Db->Exec(QStringLiteral("UPDATE Resources SET Password = ? WHERE Resource = ?"),
               {PasswordHash::Hash(QStringLiteral("demo")), kUser});
    // The minutes before come from the program folder's settings.
    QFile oIni(QDir(m_Db->Folder()).filePath(QStringLiteral("Planwright.ini")));
    QVERIFY(oIni.open(QIODevice::WriteOnly));
    // Ten minutes instead of fifteen shows that the setting is read: the 9:40 appointment is then
    // due at 9:30, where fifteen would make it 9:25.
    oIni.write("[Reminders]\nMinutes=10\n");
    oIni.close();
    qputenv("PLANWRIGHT_HOME", m_Db->Folder().toLocal8Bit());

    // Arranged before StartApplication, which brings up the login and comes back after it.
    WhenLoginShows([](frmLogin& oLogin) { TryLogin(oLogin, kUser, QStringLiteral("demo")); });
    TestHub oHub;
    SetGApp(&oHub);
    // Declared after the hub and therefore run before the hub is destroyed, so the global pointer
    // does not outlive what it points to.
    const auto oForget = qScopeGuard([] { SetGApp(nullptr); });
    oHub.StartApplication();
    QVERIFY(oHub.Running());
    QVERIFY(oHub.mo_Reminders);
    // The stand-up's moment had come by the login; the call's comes a second after 9:30.
    QTRY_COMPARE(Notices().size(), 1);
    Advance(*oHub.mo_Reminders, 30 * 60 - 1);
    // The clock stands at 9:29:59, one second short of the second notice.
    QCOMPARE(Notices().size(), 1);
    Advance(*oHub.mo_Reminders, 1);
    QTRY_COMPARE(Notices().size(), 2);
    QCOMPARE(Notices().at(1).sBody, QStringLiteral("Call with Boston"));

    // The editor is the agenda's, and the agenda a child of the main window.
    long lShown = 0;
    QWidget* pOwner = nullptr;
    OnModal([&] {
        if (frmAppointment* pAppt = oHub.mo_Today->AppointmentEditor()) {
            lShown = pAppt->ID();
            pOwner = pAppt->parentWidget();
        }
    });
    // Notice 2 is the second one shown, the call.
    const QDBusMessage oEmit = CallMock(QStringLiteral("EmitSignal"),
                                        {DesktopNotifications::Service, QStringLiteral("ActionInvoked"),
                                         QStringLiteral("us"), QVariantList{2u, QStringLiteral("default")}});
    QCOMPARE(oEmit.type(), QDBusMessage::ReplyMessage);
    QTRY_VERIFY(lShown != 0);
    QCOMPARE(lShown, lApt);
    frmToday* pAgenda = oHub.mo_Today->Window();
    QVERIFY(pAgenda);
    QCOMPARE(pOwner, pAgenda);
    QVERIFY(oHub.mf_Parent->isAncestorOf(pAgenda));
}

int main(int argc, char** argv)
{
    // The bus first: the application's session bus is the one named when it is first used.
    PrivateBus oBus;
    PlanwrightApplication app(argc, argv);
    if (!oBus.Up()) {
        qWarning("tst_reminders: dbus-daemon did not start (package dbus-daemon)");
        return 1;
    }
    // A result other than zero ends the run here and becomes the exit code.
    if (const int iSkip = TestDatabase::CheckEngine())
        return iSkip;
    tst_Reminders tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_reminders.moc"
