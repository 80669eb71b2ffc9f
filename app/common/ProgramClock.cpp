/*
 * Gives the program its date and time from a replaceable source, with the system clock as
 * fallback.
 */
#include "app/common/ProgramClock.h"

namespace {

ProgramClock::Source& CurrentSource()
{
    static ProgramClock::Source fnSource;
    return fnSource;
}

}

QDateTime ProgramClock::Now()
{
    const Source& fnNow = CurrentSource();
    return fnNow ? fnNow() : QDateTime::currentDateTime();
}

QDate ProgramClock::Today()
{
    return Now().date();
}

void ProgramClock::SetSource(Source fnNow)
{
    // The source is replaced before Moved goes out, so a listener that asks Now() already gets the
    // new time.
    CurrentSource() = std::move(fnNow);
    Q_EMIT Instance().Moved();
}

ProgramClock& ProgramClock::Instance()
{
    static ProgramClock oClock;
    return oClock;
}
