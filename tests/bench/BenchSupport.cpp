/*
 * Takes times from a steady clock and memory figures from Linux's /proc, and prints collected
 * results with a verdict against their targets. Times are in milliseconds and memory in units of
 * 1024 * 1024 bytes. The table goes to standard output and messages to standard error, so the two
 * can be redirected apart.
 */
#include "tests/bench/BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

namespace bench {

double NowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double TimeMs(const std::function<void()>& fnWork)
{
    const double dStart = NowMs();
    fnWork();
    return NowMs() - dStart;
}

double Median(std::vector<double> vTimes)
{
    if (vTimes.empty())
        return 0.0;
    std::sort(vTimes.begin(), vTimes.end());
    const size_t n = vTimes.size();
    // An even count has no middle value, so the two nearest are averaged: 4, 8, 10, 20 gives 9.
    return n % 2 ? vTimes[n / 2] : (vTimes[n / 2 - 1] + vTimes[n / 2]) / 2.0;
}

double ResidentMB()
{
    // The second field counts resident pages: 25600 pages of 4096 bytes make 100 MB.
    std::ifstream oStatm("/proc/self/statm");
    long lPages = 0, lResident = 0;
    oStatm >> lPages >> lResident;
    return double(lResident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double PeakResidentMB()
{
    std::ifstream oStatus("/proc/self/status");
    std::string sKey;
    while (oStatus >> sKey) {
        if (sKey == "VmHWM:") {
            long lKb = 0;
            oStatus >> lKb;
            return double(lKb) / 1024.0;
        }
        // Drops the rest of the line, so that the next word read is a key again.
        oStatus.ignore(4096, '\n');
    }
    return 0.0;
}

void ResetPeakResident()
{
    // Sets the kernel's high-water mark back to the present resident size.
    std::ofstream("/proc/self/clear_refs") << "5";
}

void Say(const QString& sText)
{
    std::fprintf(stderr, "%s\n", qPrintable(sText));
}

void PrintTable(const std::vector<ResultRow>& vRows, double dRaw)
{
    std::printf("\n%-46s %12s %9s  %-16s %s\n", "operation", "median", "x raw", "target", "verdict");
    std::printf("%s\n", std::string(96, '-').c_str());
    for (const ResultRow& o : vRows) {
        const QString sValue = QStringLiteral("%1 %2").arg(o.dValue, 0, 'f', o.dValue < 10 ? 2 : 1).arg(o.sUnit);
        const QString sRatio = o.bRatio && dRaw > 0 ? QStringLiteral("%1").arg(o.dValue / dRaw, 0, 'f', 2)
                                                     : QStringLiteral("-");
        // fnMeets is called only when there is a target, so a row without one may leave it empty.
        const QString sVerdict = o.sTarget.isEmpty() ? QStringLiteral("-")
                                 : o.fnMeets(o.dValue, dRaw) ? QStringLiteral("PASS")
                                                              : QStringLiteral("OVER");
        std::printf("%-46s %12s %9s  %-16s %s\n", qPrintable(o.sOperation), qPrintable(sValue), qPrintable(sRatio),
                    qPrintable(o.sTarget.isEmpty() ? QStringLiteral("-") : o.sTarget), qPrintable(sVerdict));
    }
}


std::function<bool(double, double)> Within(double dLimit)
{
    return [dLimit](double d, double) { return d <= dLimit; };
}

}
