/*
 * Translates a wildcard pattern into a regular expression anchored at both ends and tests the text
 * against it, building the expression anew on each call.
 */
#include "assistant/LikePattern.h"

#include <QRegularExpression>

namespace LikePattern {

namespace {

QString ToExpression(const QString& sPattern)
{
    QString sExpression = QStringLiteral("\\A");
    for (qsizetype i = 0; i < sPattern.size(); ++i) {
        const QChar c = sPattern.at(i);
        if (c == QLatin1Char('*')) {
            sExpression += QStringLiteral(".*");
        } else if (c == QLatin1Char('?')) {
            sExpression += QLatin1Char('.');
        } else if (c == QLatin1Char('#')) {
            sExpression += QStringLiteral("[0-9]");
        } else if (c == QLatin1Char('[')) {
            const qsizetype iClose = sPattern.indexOf(QLatin1Char(']'), i + 1);
            // Without a closing bracket the "[" stands for itself, and the scan goes on with the
            // character after it.
            if (iClose < 0) {
                sExpression += QStringLiteral("\\[");
                continue;
            }
            QString sList = sPattern.mid(i + 1, iClose - i - 1);
            QString sClass = QStringLiteral("[");
            if (sList.startsWith(QLatin1Char('!'))) {
                sClass += QLatin1Char('^');
                sList.remove(0, 1);
            }
            // The hyphen stays unescaped so that ranges work: "[!a-c]" becomes "[^a-c]".
            for (const QChar m : sList)
                sClass += m == QLatin1Char('-') ? QString(m) : QRegularExpression::escape(QString(m));
            // "[]" and "[!]" leave an empty list; (?!) fails at every position, so such a pattern
            // matches nothing.
            sExpression += sList.isEmpty() ? QStringLiteral("(?!)") : sClass + QLatin1Char(']');
            i = iClose;
        } else {
            sExpression += QRegularExpression::escape(QString(c));
        }
    }
    // \z is the very end, whereas $ would also match before a final newline.
    return sExpression + QStringLiteral("\\z");
}

}

bool Matches(const QString& sText, const QString& sPattern)
{
    const QRegularExpression oExpression(ToExpression(sPattern), QRegularExpression::DotMatchesEverythingOption);
    return oExpression.isValid() && oExpression.match(sText).hasMatch();
}

}
