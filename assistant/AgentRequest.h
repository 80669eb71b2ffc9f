#pragma once

#include <QObject>
#include <QSharedPointer>

// One queued request of a character (show, hide, speak); its Status tells how far it is.
class AgentRequest : public QObject
{
    Q_OBJECT

public:
    enum Status : long { Complete = 0, Failed = 1, Pending = 2, Interrupted = 3, InProgress = 4 };

    long Status() const { return m_Status; }
    void SetStatus(long lStatus);
    bool Done() const { return m_Status != Pending && m_Status != InProgress; }

Q_SIGNALS:
    void StatusChanged(long lStatus);

private:
    long m_Status = Pending;
};

using AgentRequestPtr = QSharedPointer<AgentRequest>;
