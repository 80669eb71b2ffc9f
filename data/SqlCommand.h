#pragma once

#include <QString>
#include <QVariant>

// One SQL statement with the values bound to its "?" marks.
struct SqlCommand
{
    QString Text;
    QVariantList Params;
};
