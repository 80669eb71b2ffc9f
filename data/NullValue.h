#pragma once

#include <QVariant>

// A database Null is a QVariant holding std::nullptr_t; "nothing" is an invalid QVariant().
// Every layer makes and tests Null through this pair so the two never collapse.
inline QVariant NullValue()
{
    return QVariant::fromValue(nullptr);
}

inline bool IsNull(const QVariant& vValue)
{
    return vValue.metaType() == QMetaType::fromType<std::nullptr_t>();
}

// Nothing, Null, or text of blanks only: what an edit box shows as empty.
inline bool IsBlank(const QVariant& vValue)
{
    return !vValue.isValid() || IsNull(vValue)
           || (vValue.typeId() == QMetaType::QString && vValue.toString().trimmed().isEmpty());
}
