#pragma once

#include <QString>
#include <QVariant>

// The host's store of one control instance's properties, kept between loads.
class PropertyBag
{
public:
    virtual ~PropertyBag() = default;

    // The stored value, or vDefault when the key was never written.
    virtual QVariant ReadProperty(const QString& sKey, const QVariant& vDefault) const = 0;
    // Stores the value; a value equal to vDefault is not written (an earlier one is removed).
    virtual void WriteProperty(const QString& sKey, const QVariant& vValue, const QVariant& vDefault) = 0;
};
