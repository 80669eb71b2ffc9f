#pragma once

#include <QString>
#include <QVariant>

// Turns a field value into the text a grid or report shows, by a named or pictured format:
// "M/dd/yy", "MM/dd/yy", "mm/dd/yyyy", "ddd d mmm yy", "Medium Time" ("09:30 AM"),
// "Short Date" and "Long Date" (the user's locale), "General Date". In pictures "m" is the
// month unless it follows an hour, "n" is minutes. Null and nothing show as empty text.
namespace DisplayFormat {

QString Format(const QVariant& vValue, const QString& sFormat = QString());

}
