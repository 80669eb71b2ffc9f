#include "data/TextCollation.h"

#include <QLocale>

namespace {

// The C locale names no language and would order by character code, case apart; its texts
// take the root order, which is English's.
QLocale CollatedLocale()
{
    const QLocale oLocale;
    return oLocale.language() == QLocale::C ? QLocale(QLocale::English) : oLocale;
}

}

const QCollator& TextCollation::Collator()
{
    static QCollator oCollator;
    static bool bMade = false;
    if (const QLocale oLocale = CollatedLocale(); !bMade || oCollator.locale() != oLocale) {
        oCollator.setLocale(oLocale);
        oCollator.setCaseSensitivity(Qt::CaseInsensitive);
        bMade = true;
    }
    return oCollator;
}
