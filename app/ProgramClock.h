#pragma once

#include <QDate>
#include <QDateTime>

#include <functional>

// The program's one reading of the date and time, so that what depends on "today" can be
// pinned (by tests, or a run that crosses midnight) instead of racing the system clock.
class ProgramClock
{
public:
    using Source = std::function<QDateTime()>;

    static QDateTime Now();
    static QDate Today();
    // An empty source goes back to the system clock.
    static void SetSource(Source fnNow);
};
