#pragma once

#include <QCollator>

// Texts ordered as the user's language orders them, without regard to letter case:
// "Álvarez" before "Patel", "apple" beside "Apple". The language is the default locale's
// (QLocale(), the system's unless the program set another).
class TextCollation
{
public:
    // The collator for the default locale as it is now; made again when that changes.
    static const QCollator& Collator();
};
