#pragma once

#include <QString>

// Reads values from a private-profile INI file the way GetPrivateProfileString does:
// "[Section]" headers, "key=value" lines, ";" comment lines, section and key names matched
// without regard to letter case, blanks around names and values trimmed, one pair of
// enclosing double quotes removed. QSettings is case-sensitive here, hence this reader.
// The file is read afresh on every call, so an edited file counts at the next question.
class IniFile
{
public:
    // A value comes back through a 256-character buffer, so at most this many characters.
    static constexpr int MaxValueLength = 255;

    // Puts the value of sKey in sSection into sValue, or sDefault when the file, the section
    // or the key is missing (a present key with an empty value gives empty text).
    // Returns false, with sValue empty, only when the file exists but cannot be read.
    static bool ReadValue(const QString& sFile, const QString& sSection, const QString& sKey,
                          const QString& sDefault, QString& sValue);
};
