#pragma once

#include "tests/bench/BenchSupport.h"

#include <QString>

#include <vector>

namespace bench {

// The agenda as the login builds it: the Today window with its three lists, from Show until
// the event loop is idle, on the day the demo data was made; the time and the memory kept
// and at its peak. sDatabase is the SQLite file behind sDsn.
void MeasureAgenda(const QString& sDsn, const QString& sDatabase, int cRepeat, std::vector<ResultRow>& vRows);

}
