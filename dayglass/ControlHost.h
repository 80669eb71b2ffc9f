#pragma once

#include <QString>

// What a hosted control asks of the host that holds it: consent to change its bound
// property, notices of changed properties, and the data field it is bound to.
class ControlHost
{
public:
    virtual ~ControlHost() = default;

    // Asked before a bound property changes; false refuses the change.
    virtual bool CanPropertyChange(const QString& sProperty) = 0;
    // Told after a property changed, so the host's binding and designer see it.
    virtual void PropertyChanged(const QString& sProperty) = 0;

    virtual QString DataField() const = 0;
    virtual void SetDataField(const QString& sDataField) = 0;
};
