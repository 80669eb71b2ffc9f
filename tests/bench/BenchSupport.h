#pragma once

// What the benchmark programs share: clocks, medians, memory figures and the result table.
#include <QString>

#include <functional>
#include <vector>

namespace bench {

double NowMs();
double TimeMs(const std::function<void()>& fnWork);
double Median(std::vector<double> vTimes);
double ResidentMB();
double PeakResidentMB();
// Lets PeakResidentMB show the peak of one step only (Linux 4.0 and later; harmless elsewhere).
void ResetPeakResident();
void Say(const QString& sText);

struct ResultRow
{
    QString sOperation;
    double dValue = 0.0;     // milliseconds, or MB for memory
    bool bRatio = true;      // shown against the raw read
    QString sTarget;         // empty: no target
    std::function<bool(double dValue, double dRaw)> fnMeets;
    QString sUnit = QStringLiteral("ms");
};

void PrintTable(const std::vector<ResultRow>& vRows, double dRaw);

// A target of "at most dLimit" for ResultRow::fnMeets.
std::function<bool(double, double)> Within(double dLimit);

}
