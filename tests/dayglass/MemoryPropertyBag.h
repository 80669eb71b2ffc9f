#pragma once

#include "dayglass/PropertyBag.h"

#include <QStringList>
#include <QVariantMap>

// A property store in memory that remembers the order keys were written in.
class MemoryPropertyBag : public PropertyBag
{
public:
    QVariant ReadProperty(const QString& sKey, const QVariant& vDefault) const override
    {
        return Values.contains(sKey) ? Values.value(sKey) : vDefault;
    }

    void WriteProperty(const QString& sKey, const QVariant& vValue, const QVariant& vDefault) override
    {
        if (vValue == vDefault) {
            Values.remove(sKey);
            return;
        }
        Values.insert(sKey, vValue);
        Written << sKey;
    }

    QVariantMap Values;
    QStringList Written;
};
