#pragma once

#include <QString>

// File-name wildcards, letter case significant: * any run of characters, ? one character,
// # one digit, [list] one character of the list ([a-z] ranges, [!list] any other character).
namespace LikePattern {

bool Matches(const QString& sText, const QString& sPattern);

}
