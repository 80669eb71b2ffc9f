#pragma once

#include <QDate>
#include <QString>
#include <QTime>

// Helpers for the Jet/Access dialect that queries and record-set filters are written in.
// Dates in that dialect are always month/day/year, whatever the user's locale.
namespace JetSyntax {

// "m/d/y" with one- or two-digit month and day and a two- or four-digit year; a two-digit
// year reads as 2000-2029 for 00-29 and 1930-1999 for 30-99. Anything else: invalid QDate.
QDate ParseDateLiteral(const QString& sText);

// "h:mm" or "h:mm:ss", 24-hour or followed by AM/PM ("09:30 AM"). Anything else: invalid QTime.
QTime ParseTimeLiteral(const QString& sText);

// Every #m/d/y# outside quoted text and bracketed names becomes the ODBC escape
// {d 'yyyy-mm-dd'}, so that engines other than Jet read the statement. A #...# that is
// not a date is left as it is.
QString RewriteDateLiterals(const QString& sSQL);

// The value between apostrophes, each apostrophe inside it doubled: O'Brien -> 'O''Brien'.
QString QuoteText(const QString& sValue);

// "#MM/dd/yyyy#" for building filters; an invalid date gives "##", which no filter accepts.
QString FormatDateLiteral(const QDate& dDate);

} // namespace JetSyntax
