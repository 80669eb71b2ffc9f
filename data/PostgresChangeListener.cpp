/*
 * Keeps a libpq connection that listens for table changes in PostgreSQL and announces them,
 * without blocking the event loop while it connects. The state runs from Connecting through
 * Subscribing to Listening; socket signals drive it forward, and a failure goes through Lose to
 * Waiting, from where the timer connects again. One timer serves both as the limit on an attempt
 * and as the pause before the next. After a gap everything is announced as changed, since notices
 * sent meanwhile are gone. The SQL for the triggers that send the notices is built here too.
 */
#include "data/PostgresChangeListener.h"

#include "app/common/AppError.h"
#include "data/FileDsn.h"

#include <QSocketNotifier>

#include <algorithm>
#include <utility>
#include <vector>

#include <libpq-fe.h>

namespace {

// libpq's keyword for each psqlODBC data source key that says where and as whom; the first
// key found for a keyword counts.
const std::pair<const char*, const char*> kDsnKeys[] = {
    {"servername", "host"}, {"server", "host"},  {"port", "port"},         {"database", "dbname"},
    {"username", "user"},   {"uid", "user"},     {"user", "user"},         {"password", "password"},
    {"pwd", "password"},    {"sslmode", "sslmode"}};

// Keep-alive probes notice a server that went away without a word within about a minute.
const std::pair<const char*, const char*> kFixedKeys[] = {{"application_name", "planwright-notices"},
                                                          {"keepalives", "1"},
                                                          {"keepalives_idle", "30"},
                                                          {"keepalives_interval", "10"},
                                                          {"keepalives_count", "3"}};

// Starts a connection without waiting for it. A password, should the file hold one, is
// handed over in memory only and wiped here afterwards.
PGconn* StartConnection(const QString& sDsnPath)
{
    const QHash<QString, QString> vDsn = FileDsn::Keys(sDsnPath);
    std::vector<QByteArray> vKeys;
    std::vector<QByteArray> vValues;
    // Keeps the first value given for a keyword. As kDsnKeys lists "servername" before "server", a
    // file with both connects to the first.
    const auto Add = [&](const char* szKey, const QByteArray& vValue) {
        if (std::find(vKeys.begin(), vKeys.end(), QByteArray(szKey)) == vKeys.end()) {
            vKeys.emplace_back(szKey);
            vValues.push_back(vValue);
        }
    };
    for (const auto& [szOdbc, szLibpq] : kDsnKeys)
        if (const auto it = vDsn.constFind(QLatin1String(szOdbc)); it != vDsn.cend() && !it->isEmpty())
            Add(szLibpq, it->toUtf8());
    // Added after the file's keys.
    for (const auto& [szKey, szValue] : kFixedKeys)
        Add(szKey, szValue);
    // Pointers are gathered only once both lists are complete, and the null entries below mark
    // their end for libpq.
    std::vector<const char*> vKeyPointers;
    std::vector<const char*> vValuePointers;
    for (size_t i = 0; i < vKeys.size(); ++i) {
        vKeyPointers.push_back(vKeys[i].constData());
        vValuePointers.push_back(vValues[i].constData());
    }
    vKeyPointers.push_back(nullptr);
    vValuePointers.push_back(nullptr);
    // The final 0 makes libpq take dbname as a plain name, not as a connection string. libpq
    // copies the values, so they can be wiped straight after.
    PGconn* pConn = PQconnectStartParams(vKeyPointers.data(), vValuePointers.data(), 0);
    for (QByteArray& vValue : vValues)
        vValue.fill('\0');
    return pConn;
}

// A sender of 0 means the notice held no readable process number; it matches nothing and so counts
// as someone else's change.
bool IsOneOf(qint64 lSender, const QVariantList& vOwn)
{
    return lSender != 0 && std::any_of(vOwn.begin(), vOwn.end(), [lSender](const QVariant& vPid) {
               return vPid.isValid() && vPid.toLongLong() == lSender;
           });
}

}

QString PostgresChangeListener::Channel()
{
    return QStringLiteral("planwright_changes");
}

QString PostgresChangeListener::TriggerFunctionName()
{
    return QStringLiteral("planwright_table_changed");
}

// The function body is itself a quoted string, so quotes inside it are doubled. The payload is the
// table name, a blank and the sender's process number, such as "tasks 4711", which TakeNotices
// splits again.
QString PostgresChangeListener::TriggerFunctionStatement()
{
    return QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS "
                          "'BEGIN PERFORM pg_notify(''%2'', TG_TABLE_NAME || '' '' || pg_backend_pid()); "
                          "RETURN NULL; END'")
        .arg(TriggerFunctionName(), Channel());
}

QString PostgresChangeListener::TriggerName(const QString& sTable)
{
    return sTable.toLower() + QStringLiteral("_changed");
}

QString PostgresChangeListener::TriggerStatement(const QString& sTable)
{
    // Once a statement, not once a row: bulk archiving sends one notice, not thousands.
    return QStringLiteral("CREATE TRIGGER %1 AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON %2 "
                          "FOR EACH STATEMENT EXECUTE FUNCTION %3()")
        .arg(TriggerName(sTable), sTable, TriggerFunctionName());
}

PostgresChangeListener::PostgresChangeListener(QString sDsnPath, AskOwnConnections fnAskOwn)
    : ChangeNotices(std::move(fnAskOwn)), m_DsnPath(std::move(sDsnPath))
{
    m_Clock.setSingleShot(true);
    connect(&m_Clock, &QTimer::timeout, this, &PostgresChangeListener::Clock_Timeout);
    Connect();
}

// The socket notifier goes first, as PQfinish closes the socket it watches.
PostgresChangeListener::~PostgresChangeListener()
{
    DropSocketWatch();
    if (m_Conn)
        PQfinish(m_Conn);
}

// Begins one attempt and returns at once; the rest happens in ContinueConnect as the socket
// becomes ready.
void PostgresChangeListener::Connect()
{
    ++m_cAttempts;
    m_eState = State::Connecting;
    try {
        m_Conn = StartConnection(m_DsnPath);
    } catch (const AppError&) {
        // The data source file cannot be read just now: tried again like a refused connection.
        m_Conn = nullptr;
    }
    if (!m_Conn || PQstatus(m_Conn) == CONNECTION_BAD || PQsocket(m_Conn) < 0) {
        Lose();
        return;
    }
    // The server's words at a shutdown are not for the terminal.
    PQsetNoticeProcessor(m_Conn, [](void*, const char*) {}, nullptr);
    // This limit covers the subscription as well: it runs until TakeSubscription stops it or
    // Clock_Timeout gives the attempt up.
    m_Clock.start(AttemptSeconds * 1000);
    // libpq asks that a new connection be treated as if it had last wanted to write, so the first
    // poll waits for that.
    WatchSocket(true);
}

// Takes the handshake one step further and waits for what libpq wants next. The watch is made anew
// each time because the socket may change between polls, for instance when another address is
// tried.
void PostgresChangeListener::ContinueConnect()
{
    switch (PQconnectPoll(m_Conn)) {
    case PGRES_POLLING_READING:
        WatchSocket(false);
        break;
    case PGRES_POLLING_WRITING:
        WatchSocket(true);
        break;
    case PGRES_POLLING_OK:
        Subscribe();
        break;
    default:
        Lose();
        break;
    }
}

void PostgresChangeListener::Subscribe()
{
    m_eState = State::Subscribing;
    const QByteArray vListen = QStringLiteral("LISTEN %1").arg(Channel()).toUtf8();
    if (!PQsendQuery(m_Conn, vListen.constData())) {
        Lose();
        return;
    }
    WatchSocket(false);
}

// Reads what has arrived and handles it by state. The two tests are not alternatives: notices can
// come in with the reply to LISTEN, and no further socket signal would fetch them once they are
// read in.
void PostgresChangeListener::Read()
{
    if (!PQconsumeInput(m_Conn)) {
        Lose();
        return;
    }
    if (m_eState == State::Subscribing)
        TakeSubscription();
    if (m_eState == State::Listening)
        TakeNotices();
    // Either step above may have called Lose already, which leaves m_Conn null.
    if (m_Conn && PQstatus(m_Conn) == CONNECTION_BAD)
        Lose();
}

void PostgresChangeListener::TakeSubscription()
{
    // PQgetResult would block while a reply is incomplete, so the loop stops there and goes on at
    // the next Read. A null result marks the end of the command, and only then is the subscription
    // in force.
    while (!PQisBusy(m_Conn)) {
        PGresult* pResult = PQgetResult(m_Conn);
        if (!pResult) {
            m_eState = State::Listening;
            m_Clock.stop();
            m_iRetrySeconds = 1;
            // The flag is cleared before announcing, so one gap is announced once.
            if (std::exchange(m_bMissed, false))
                AnnounceAll();
            return;
        }
        const bool bDone = PQresultStatus(pResult) == PGRES_COMMAND_OK;
        PQclear(pResult);
        if (!bDone) {
            Lose();
            return;
        }
    }
}

// Empties libpq's queue, then announces each table once, however many notices named it. Changes
// made by this program's own connections are reported through SkipOwnChange instead.
void PostgresChangeListener::TakeNotices()
{
    QList<std::pair<QString, qint64>> vNotices;
    while (PGnotify* pNotify = PQnotifies(m_Conn)) {
        const QString sPayload = QString::fromUtf8(pNotify->extra);
        PQfreemem(pNotify);
        // "tasks 4711" gives the table "tasks" and the sender 4711; without a number the sender
        // becomes 0.
        vNotices.append({sPayload.section(QLatin1Char(' '), 0, 0),
                         sPayload.section(QLatin1Char(' '), 1, 1).toLongLong()});
    }
    if (vNotices.isEmpty())
        return;
    // Asked now, not kept: a connection made again has another process, and a number let go
    // of may come back as another desk's.
    const QVariantList vOwn = AskOwn(QStringLiteral("SELECT pg_backend_pid()"));
    QStringList vChanged;
    for (const auto& [sTable, lSender] : vNotices) {
        if (IsOneOf(lSender, vOwn))
            SkipOwnChange();
        else if (!vChanged.contains(sTable))
            vChanged << sTable;
    }
    for (const QString& sTable : vChanged)
        Announce(sTable);
}

// Ends the connection or the attempt and sets the timer for the next. Waits double from 1 second
// to 2, 4 and so on up to MaxRetrySeconds, and a completed subscription takes them back to 1.
void PostgresChangeListener::Lose()
{
    DropSocketWatch();
    if (m_Conn) {
        PQfinish(m_Conn);
        m_Conn = nullptr;
    }
    m_eState = State::Waiting;
    m_bMissed = true;
    m_Clock.start(m_iRetrySeconds * 1000);
    m_iRetrySeconds = std::min(m_iRetrySeconds * 2, MaxRetrySeconds);
}

// Watches for one direction at a time, replacing any earlier watch. Needs an open connection with
// a valid socket.
void PostgresChangeListener::WatchSocket(bool bWrite)
{
    DropSocketWatch();
    m_Notifier = new QSocketNotifier(PQsocket(m_Conn), bWrite ? QSocketNotifier::Write : QSocketNotifier::Read, this);
    connect(m_Notifier, &QSocketNotifier::activated, this, &PostgresChangeListener::Socket_Activated);
}

void PostgresChangeListener::DropSocketWatch()
{
    if (!m_Notifier)
        return;
    // Deleted later: it may be the notifier whose signal is running now.
    m_Notifier->setEnabled(false);
    disconnect(m_Notifier, nullptr, this, nullptr);
    m_Notifier->deleteLater();
    m_Notifier = nullptr;
}

void PostgresChangeListener::Socket_Activated()
{
    if (!m_Conn)
        return;
    if (m_eState == State::Connecting)
        ContinueConnect();
    else
        Read();
}

// In Waiting the pause is over and a new attempt starts. In Connecting or Subscribing the attempt
// took too long and is dropped.
void PostgresChangeListener::Clock_Timeout()
{
    if (m_eState == State::Waiting)
        Connect();
    else if (m_eState != State::Listening)
        Lose();
}
