#include "data/JetSyntax.h"

namespace {

bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Reads a run of ASCII digits at iPos; the run must be cMin to cMax digits long.
bool ReadNumber(QStringView sText, qsizetype& iPos, int cMin, int cMax, int& iValue)
{
    const qsizetype iStart = iPos;
    iValue = 0;
    while (iPos < sText.size() && IsAsciiDigit(sText[iPos])) {
        iValue = iValue * 10 + (sText[iPos].unicode() - '0');
        ++iPos;
        if (iPos - iStart > cMax)
            return false;
    }
    return iPos - iStart >= cMin;
}

bool ReadChar(QStringView sText, qsizetype& iPos, QChar c)
{
    if (iPos < sText.size() && sText[iPos] == c) {
        ++iPos;
        return true;
    }
    return false;
}

} // namespace

namespace JetSyntax {

QDate ParseDateLiteral(const QString& sText)
{
    const QStringView sDate = QStringView(sText).trimmed();
    qsizetype iPos = 0;
    int iMonth = 0, iDay = 0, iYear = 0;
    if (!ReadNumber(sDate, iPos, 1, 2, iMonth) || !ReadChar(sDate, iPos, QLatin1Char('/'))
        || !ReadNumber(sDate, iPos, 1, 2, iDay) || !ReadChar(sDate, iPos, QLatin1Char('/')))
        return {};
    const qsizetype iYearStart = iPos;
    if (!ReadNumber(sDate, iPos, 2, 4, iYear) || iPos != sDate.size())
        return {};
    const qsizetype cYearDigits = iPos - iYearStart;
    if (cYearDigits == 3)
        return {};
    if (cYearDigits == 2)
        iYear += iYear < 30 ? 2000 : 1900;
    return QDate(iYear, iMonth, iDay); // invalid when the day does not exist
}

QTime ParseTimeLiteral(const QString& sText)
{
    QStringView sTime = QStringView(sText).trimmed();
    int iHalf = 0; // 0 24-hour clock, 1 AM, 2 PM
    if (sTime.size() > 2) {
        const QStringView sSuffix = sTime.right(2);
        if (sSuffix.compare(u"AM", Qt::CaseInsensitive) == 0)
            iHalf = 1;
        else if (sSuffix.compare(u"PM", Qt::CaseInsensitive) == 0)
            iHalf = 2;
        if (iHalf != 0)
            sTime = sTime.chopped(2).trimmed();
    }
    qsizetype iPos = 0;
    int iHour = 0, iMinute = 0, iSecond = 0;
    if (!ReadNumber(sTime, iPos, 1, 2, iHour) || !ReadChar(sTime, iPos, QLatin1Char(':'))
        || !ReadNumber(sTime, iPos, 2, 2, iMinute))
        return {};
    if (ReadChar(sTime, iPos, QLatin1Char(':')) && !ReadNumber(sTime, iPos, 2, 2, iSecond))
        return {};
    if (iPos != sTime.size())
        return {};
    if (iHalf != 0) {
        if (iHour < 1 || iHour > 12)
            return {};
        iHour = iHour % 12 + (iHalf == 2 ? 12 : 0);
    }
    return QTime(iHour, iMinute, iSecond); // invalid when out of range
}

QString RewriteDateLiterals(const QString& sSQL)
{
    QString sResult;
    sResult.reserve(sSQL.size());
    const qsizetype cChars = sSQL.size();
    qsizetype iPos = 0;
    while (iPos < cChars) {
        const QChar c = sSQL[iPos];
        if (c == QLatin1Char('\'')) {
            // Copy the text literal whole; '' inside it is an apostrophe, not its end.
            qsizetype iEnd = iPos + 1;
            while (iEnd < cChars) {
                if (sSQL[iEnd] == QLatin1Char('\'')) {
                    if (iEnd + 1 < cChars && sSQL[iEnd + 1] == QLatin1Char('\''))
                        iEnd += 2;
                    else
                        break;
                } else {
                    ++iEnd;
                }
            }
            iEnd = qMin(iEnd + 1, cChars);
            sResult += QStringView(sSQL).mid(iPos, iEnd - iPos);
            iPos = iEnd;
        } else if (c == QLatin1Char('[')) {
            qsizetype iEnd = sSQL.indexOf(QLatin1Char(']'), iPos + 1);
            iEnd = iEnd < 0 ? cChars : iEnd + 1;
            sResult += QStringView(sSQL).mid(iPos, iEnd - iPos);
            iPos = iEnd;
        } else if (c == QLatin1Char('#')) {
            const qsizetype iClose = sSQL.indexOf(QLatin1Char('#'), iPos + 1);
            const QDate dDate = iClose < 0 ? QDate()
                : ParseDateLiteral(sSQL.mid(iPos + 1, iClose - iPos - 1));
            if (dDate.isValid()) {
                sResult += QStringLiteral("{d '%1'}").arg(dDate.toString(Qt::ISODate));
                iPos = iClose + 1;
            } else {
                // Not a date: keep the sign and look again from the next character,
                // so a stray # does not swallow the literal after it.
                sResult += c;
                ++iPos;
            }
        } else {
            sResult += c;
            ++iPos;
        }
    }
    return sResult;
}

QString QuoteText(const QString& sValue)
{
    QString sQuoted = sValue;
    sQuoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + sQuoted + QLatin1Char('\'');
}

QString FormatDateLiteral(const QDate& dDate)
{
    if (!dDate.isValid())
        return QStringLiteral("##");
    // Built from numbers, not from a locale's format, so it is month/day/year everywhere; with
    // its century, since a two-digit year reads back as 1930-2029.
    return QStringLiteral("#%1/%2/%3#")
        .arg(dDate.month(), 2, 10, QLatin1Char('0'))
        .arg(dDate.day(), 2, 10, QLatin1Char('0'))
        .arg(dDate.year(), 4, 10, QLatin1Char('0'));
}

} // namespace JetSyntax
