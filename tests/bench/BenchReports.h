#pragma once

#include "tests/bench/BenchSupport.h"

#include <vector>

class RecordSet;

namespace bench {

// The master task list report (TaskMaster.rpt, grouped by Assigned) of oRows: its layout
// alone, to PDF, RTF and .xls, and the resident memory of a viewer open on it and after it
// closed. Medians of at most cRepeat rounds (three at most: the report is the slow part).
void MeasureReports(const RecordSet& oRows, int cRepeat, std::vector<ResultRow>& vRows);

}
