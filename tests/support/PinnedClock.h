#pragma once

#include "app/common/ProgramClock.h"

#include <QDateTime>

// Holds the program's clock at one moment for as long as it lives: a second before
// midnight, where a test that read the real clock twice would see two days. Advance moves
// the moment on at once, without waiting, as if that time had passed.
class PinnedClock
{
public:
    explicit PinnedClock(const QDateTime& dtNow = QDateTime(QDate(2026, 3, 16), QTime(23, 59, 59)))
    {
        Set(dtNow);
    }
    ~PinnedClock() { ProgramClock::SetSource({}); }
    PinnedClock(const PinnedClock&) = delete;
    PinnedClock& operator=(const PinnedClock&) = delete;

    QDate Today() const { return m_Now.date(); }
    QDateTime Now() const { return m_Now; }
    void Advance(qint64 iSeconds) { Set(m_Now.addSecs(iSeconds)); }

private:
    void Set(const QDateTime& dtNow)
    {
        m_Now = dtNow;
        ProgramClock::SetSource([dtNow] { return dtNow; });
    }

    QDateTime m_Now;
};
