#pragma once

#include "data/FieldType.h"

#include <QVariant>

// One column of a record set: its name, how its values are held, and for text its width.
struct FieldInfo
{
    QString Name;
    FieldType Type = FieldType::Text;
    int MaxLength = 0; // characters; 0 when unlimited
};

namespace FieldValue {

// Converts a value assigned to a field the way the database client does: "mm/dd/yyyy" text
// into a date, "09:30 AM" into a time, numeric text into a number. Null stays Null. A value
// that cannot be stored throws AppError -2147217887.
QVariant Convert(const FieldInfo& oField, const QVariant& vValue);

}
