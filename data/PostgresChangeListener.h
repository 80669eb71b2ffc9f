#pragma once

#include "data/ChangeNotices.h"

#include <QTimer>

#include <memory>

class QSocketNotifier;
struct pg_conn;

// Change notices from PostgreSQL. A statement-level trigger on each watched table sends
// NOTIFY with the table's name and the sending session's process number. One connection of
// its own (libpq, built from the data source's keys; the password from ~/.pgpass or
// PGPASSFILE) LISTENs, woken by its socket. A lost connection is made again at growing
// intervals, and once it is back everything counts as changed.
class PostgresChangeListener : public ChangeNotices
{
    Q_OBJECT

public:
    // The channel; a notice's payload is "table backend-pid".
    static QString Channel();
    // What sends the notices: the trigger function, and the trigger of one watched table.
    static QString TriggerFunctionName();
    static QString TriggerFunctionStatement();
    static QString TriggerName(const QString& sTable);
    static QString TriggerStatement(const QString& sTable);

    static constexpr int MaxRetrySeconds = 30;
    // An attempt that has not reached LISTEN by then is given up and tried again.
    static constexpr int AttemptSeconds = 15;

    PostgresChangeListener(QString sDsnPath, AskOwnConnections fnAskOwn);
    ~PostgresChangeListener() override;

    bool Listening() const override { return m_eState == State::Listening; }
    // Connections begun so far, the first included.
    int Attempts() const { return m_cAttempts; }

private Q_SLOTS:
    void Socket_Activated();
    void Clock_Timeout();

private:
    enum class State { Waiting, Connecting, Subscribing, Listening };

    void Connect();
    void ContinueConnect();
    void Subscribe();
    void Read();
    void TakeSubscription();
    void TakeNotices();
    void Lose();
    void WatchSocket(bool bWrite);
    void DropSocketWatch();

    QString m_DsnPath;
    pg_conn* m_Conn = nullptr;
    QSocketNotifier* m_Notifier = nullptr;
    QTimer m_Clock;
    State m_eState = State::Waiting;
    int m_iRetrySeconds = 1;
    int m_cAttempts = 0;
    bool m_bMissed = false;
};
