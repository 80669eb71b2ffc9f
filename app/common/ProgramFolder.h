#pragma once

#include <QString>

// Where the running copy keeps its files, found in this order:
// 1. the folder PLANWRIGHT_HOME names (tests, an office's shared folder);
// 2. the executable's folder when it holds a "Planwright.ini" (the build's program folder, a
//    portable copy), which then holds everything;
// 3. else the user's own folders, as an installed copy uses them: settings and data sources
//    in $XDG_CONFIG_HOME/Planwright (~/.config/Planwright), databases and exported reports in
//    $XDG_DATA_HOME/Planwright (~/.local/share/Planwright).
// Read afresh every call, so a changed environment takes effect at once.

// The folder that holds the INI file and the data sources.
QString ProgramFolder();

// The same rule for a given executable folder.
QString ProgramFolderFor(const QString& sExecutableFolder);

// Whether the program runs from the user's own folders (rule 3).
bool UsesUserFolders();

// The folder of databases and exported reports: the user's data folder under rule 3, else the
// program folder.
QString DataFolder();

// A folder of read-only parts ("Templates", "Chars", "plugins"): the program folder's when it
// has one, else the one the installation put under its prefix.
QString PartFolder(const QString& sPart);
