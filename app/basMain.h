#pragma once

#include <QString>
#include <QVariant>

class QComboBox;

// Small routines that every window and controller shares.
namespace basMain {

// Trace sink: accepts the message and discards it.
void Trace(const QString& sMessage);

// Shows the busy pointer and lets pending events run once, so it is drawn before the work.
void HourglassOn();

// Puts the default pointer back. Only our own busy pointer is taken off the override-cursor
// stack, so a call without HourglassOn leaves any other override in place.
void HourglassOff();

// Selects the first entry whose text equals a text value exactly (letter case included), or
// whose item data equals a number. Without a match the selection stays; errors are ignored.
void SelectComboItem(QComboBox* combo, const QVariant& vValue);

}
