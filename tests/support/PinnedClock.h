#pragma once

#include "app/ProgramClock.h"

#include <QDateTime>

// Holds the program's clock at one moment for as long as it lives: a second before
// midnight, where a test that read the real clock twice would see two days.
class PinnedClock
{
public:
    explicit PinnedClock(const QDateTime& dtNow = QDateTime(QDate(2026, 3, 16), QTime(23, 59, 59)))
        : m_Now(dtNow)
    {
        ProgramClock::SetSource([dtNow] { return dtNow; });
    }
    ~PinnedClock() { ProgramClock::SetSource({}); }
    PinnedClock(const PinnedClock&) = delete;
    PinnedClock& operator=(const PinnedClock&) = delete;

    QDate Today() const { return m_Now.date(); }

private:
    QDateTime m_Now;
};
