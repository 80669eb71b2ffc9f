#pragma once

#include <QList>
#include <QStringList>
#include <QtGlobal>

// Every message while it lives, in place of Qt's own handler. Switched on, it also turns the
// trace on, and the logging rules back to none when it goes.
class TraceRecorder
{
public:
    static inline const QString Category = QStringLiteral("planwright.trace");

    struct Message
    {
        QtMsgType Type;
        QString Category;
        QString Text;
    };

    explicit TraceRecorder(bool bSwitchOn = true);
    ~TraceRecorder();
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    // Messages of every category.
    const QList<Message>& Messages() const { return m_Messages; }
    // The trace's texts.
    QStringList Texts() const;

private:
    static void Handle(QtMsgType eType, const QMessageLogContext& oContext, const QString& sText);

    bool m_bSwitchedOn;
    QtMessageHandler m_Previous = nullptr;
    QList<Message> m_Messages;
};
