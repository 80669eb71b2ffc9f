#pragma once

#include "app/common/MsgBox.h"

#include <QList>
#include <QStringList>

// Answers every message box while it lives and remembers what was asked.
class MsgBoxRecorder
{
public:
    MsgBoxRecorder();
    ~MsgBoxRecorder();

    // Queues the answers to the next boxes; without one a box gets its first button (OK, Yes).
    void Answer(QMessageBox::StandardButton eButton);

    const QList<MsgBox::Request>& Requests() const { return m_Requests; }
    QStringList Texts() const;
    void Clear() { m_Requests.clear(); }

private:
    QList<MsgBox::Request> m_Requests;
    QList<QMessageBox::StandardButton> m_Answers;
};
