/*
 * Turns one field value into display text. Format looks at the value's type and widens a date or a
 * time to a QDateTime, with two flags telling FormatDateTime which halves are real. FormatDateTime
 * tries the named formats first and treats what is left as a picture, which QtPicture translates
 * and CachedQtPicture remembers for each thread. The system locale shapes the short and long named
 * dates and the long time, while pictures and fixed time forms use English. Other types skip the
 * format text altogether.
 */
#include "data/DisplayFormat.h"

#include "data/NullValue.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QTime>
#include <QTimeZone>

namespace {

// Explicit pictures name days and months in English, as the office's reports always did.
// One for each thread: the pages of a long report are drawn in several at once.
const QLocale& PictureLocale()
{
    thread_local const QLocale oLocale(QLocale::English, QLocale::UnitedStates);
    return oLocale;
}

// Rewrites a picture such as "ddd d mmm yy" or "h:nn AM/PM" into a Qt date-time format.
QString QtPicture(const QString& sPicture)
{
    // Works through runs of one repeated letter: "ddd d mmm yy" becomes "ddd' 'd' 'MMM' 'yy" and
    // "h:nn AM/PM" becomes "h':'mm' 'AP".
    QString sOut;
    QString sLiteral;
    bool bAfterHour = false;
    // Literal text goes out in quotes, because Qt would read bare letters such as "t" or "z" as
    // format codes. It must be flushed before each code to keep the order.
    const auto Flush = [&] {
        if (!sLiteral.isEmpty()) {
            sOut += QLatin1Char('\'') + QString(sLiteral).replace(QLatin1Char('\''), QStringLiteral("''"))
                    + QLatin1Char('\'');
            sLiteral.clear();
        }
    };
    for (qsizetype i = 0; i < sPicture.size();) {
        // Tested ahead of the single letters, or the "M" in it would be taken for a month.
        if (sPicture.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            Flush();
            sOut += QStringLiteral("AP");
            i += 5;
            continue;
        }
        // Case is folded only to recognise codes; literal text is copied from sPicture and keeps
        // its case.
        const QChar c = sPicture.at(i).toLower();
        qsizetype n = 1;
        while (i + n < sPicture.size() && sPicture.at(i + n).toLower() == c)
            ++n;
        switch (c.unicode()) {
        case 'd':
            Flush();
            sOut += QString(qMin<qsizetype>(n, 4), QLatin1Char('d'));
            break;
        case 'm':
            Flush();
            // The flag outlasts literals such as ":" and is used up by one run of "m": in "h:mm
            // mm/dd/yy" the first "mm" is minutes and the second is the month.
            sOut += bAfterHour ? QString(qMin<qsizetype>(n, 2), QLatin1Char('m'))
                               : QString(qMin<qsizetype>(n, 4), QLatin1Char('M'));
            bAfterHour = false;
            break;
        case 'n':
            Flush();
            sOut += QString(qMin<qsizetype>(n, 2), QLatin1Char('m'));
            break;
        case 'y':
            Flush();
            sOut += n <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            break;
        case 'h':
            Flush();
            sOut += QString(qMin<qsizetype>(n, 2), QLatin1Char('h'));
            bAfterHour = true;
            break;
        case 's':
            Flush();
            sOut += QString(qMin<qsizetype>(n, 2), QLatin1Char('s'));
            break;
        default:
            sLiteral += sPicture.mid(i, n);
            break;
        }
        i += n;
    }
    Flush();
    return sOut;
}

// The same few pictures come back cell after cell.
const QString& CachedQtPicture(const QString& sPicture)
{
    // The returned reference points into the hash and may dangle after the next insertion, so use
    // it at once and don't store it.
    thread_local QHash<QString, QString> mapPictures;
    auto it = mapPictures.constFind(sPicture);
    if (it == mapPictures.cend())
        it = mapPictures.insert(sPicture, QtPicture(sPicture));
    return *it;
}

QString FormatDateTime(const QDateTime& oValue, bool bHasDate, bool bHasTime, const QString& sFormat)
{
    // Names match whatever their case or outer blanks; the picture at the end still gets sFormat
    // as it was given.
    const QString sName = sFormat.trimmed().toLower();
    const QLocale oSystem = QLocale::system();
    if (sName == QLatin1String("medium time"))
        return PictureLocale().toString(oValue.time(), QStringLiteral("hh:mm AP"));
    if (sName == QLatin1String("short time"))
        return PictureLocale().toString(oValue.time(), QStringLiteral("HH:mm"));
    if (sName == QLatin1String("long time"))
        return oSystem.toString(oValue.time(), QLocale::LongFormat);
    if (sName == QLatin1String("short date"))
        return oSystem.toString(oValue.date(), QLocale::ShortFormat);
    if (sName == QLatin1String("long date"))
        return oSystem.toString(oValue.date(), QLocale::LongFormat);
    if (sName.isEmpty() || sName == QLatin1String("general date")) {
        QStringList asParts;
        if (bHasDate)
            asParts << oSystem.toString(oValue.date(), QLocale::ShortFormat);
        // Midnight beside a date counts as no time and is left out; a time without a date is shown
        // even then, as "12:00:00 AM".
        if (bHasTime && (!bHasDate || oValue.time() != QTime(0, 0)))
            asParts << PictureLocale().toString(oValue.time(), QStringLiteral("h:mm:ss AP"));
        return asParts.join(QLatin1Char(' '));
    }
    return PictureLocale().toString(oValue, CachedQtPicture(sFormat));
}

}

QString DisplayFormat::Format(const QVariant& vValue, const QString& sFormat)
{
    if (!vValue.isValid() || IsNull(vValue))
        return QString();
    switch (vValue.metaType().id()) {
    case QMetaType::QDate: {
        const QDate d = vValue.toDate();
        // A date or a time alone is no moment of any time zone: UTC spares the local time rules.
        return d.isValid() ? FormatDateTime(QDateTime(d, QTime(0, 0), QTimeZone::utc()), true, false, sFormat)
                           : QString();
    }
    case QMetaType::QTime: {
        const QTime t = vValue.toTime();
        // The day only fills the QDateTime. General Date leaves it out because bHasDate is false,
        // but a picture with day or month codes would print it.
        return t.isValid() ? FormatDateTime(QDateTime(QDate(1899, 12, 30), t, QTimeZone::utc()), false, true, sFormat)
                           : QString();
    }
    case QMetaType::QDateTime: {
        const QDateTime o = vValue.toDateTime();
        return o.isValid() ? FormatDateTime(o, true, true, sFormat) : QString();
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3, not
        // 0.30000000000000004.
        return QString::number(vValue.toDouble(), 'g', 15);
    default:
        return vValue.toString();
    }
}
