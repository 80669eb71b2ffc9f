#pragma once

#include <QString>

// The folder that holds the INI file, the data sources and the templates: the folder of the
// executable, unless PLANWRIGHT_HOME names another (tests and installed copies use that).
// Read afresh every call, so a changed environment takes effect at once.
QString ProgramFolder();
