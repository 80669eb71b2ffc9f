#pragma once

#include "calendar/IcalHandle.h"

#include <QByteArray>
#include <functional>

// Reads an iCalendar text one item (VEVENT, VTODO, VTIMEZONE, ...) at a time through libical's
// parser, so that only the item at hand is held as a tree, not the whole calendar.
class IcalItemReader
{
public:
    // Hands each item to fnItem as it is read. Throws AppError when the text is not
    // iCalendar, or when it ends before its calendar does (after the items read so far).
    static void Read(const QByteArray& baText, const std::function<void(IcalHandle)>& fnItem);
};
