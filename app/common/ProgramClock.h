#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>

#include <functional>

// The program's one reading of the date and time, so that what depends on "today" can be
// pinned (by tests, or a run that crosses midnight) instead of racing the system clock.
class ProgramClock : public QObject
{
    Q_OBJECT

public:
    using Source = std::function<QDateTime()>;

    static QDateTime Now();
    static QDate Today();
    // An empty source goes back to the system clock.
    static void SetSource(Source fnNow);

    // Where Moved is heard.
    static ProgramClock& Instance();

Q_SIGNALS:
    // The clock has a new source: a moment someone waits for may have come meanwhile.
    void Moved();

private:
    ProgramClock() = default;
};
