#pragma once

#include <QString>

namespace bench {

// iCalendar export and import of 10,000 appointments and 100,000 tasks, against reading the
// same task rows, with time and memory; the databases are made in sFolder.
void MeasureCalendar(const QString& sFolder, int cRepeat);

}
