#pragma once

#include <QVariant>

// "No date" is a QVariant holding std::nullptr_t, apart from "nothing" (an invalid QVariant).
// Hosts that keep Null the same way exchange it with the control unchanged.
namespace Dayglass {

inline QVariant MakeNull()
{
    return QVariant::fromValue(nullptr);
}

inline bool IsNull(const QVariant& vValue)
{
    return vValue.metaType() == QMetaType::fromType<std::nullptr_t>();
}

}
