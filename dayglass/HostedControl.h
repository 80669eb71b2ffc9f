#pragma once

#include <QtPlugin>

class ControlHost;
class PropertyBag;

// What a host asks of a control that a ControlFactory created for it. The host reaches it
// with qobject_cast<HostedControl*>(pWidget), sets itself, then calls InitProperties on the
// first placement or ReadProperties on every later load.
class HostedControl
{
public:
    virtual ~HostedControl() = default;

    // The host that consents to changes, hears notices and knows the data field. It must
    // outlive the control or be reset first; nullptr: consent always given, notices dropped.
    virtual void SetControlHost(ControlHost* pHost) = 0;

    // A new instance, placed on a host for the first time.
    virtual void InitProperties() = 0;
    // A restored instance: the properties an earlier WriteProperties stored.
    virtual void ReadProperties(const PropertyBag& oBag) = 0;
    virtual void WriteProperties(PropertyBag& oBag) const = 0;
};

#define HostedControl_iid "org.planwright.HostedControl/1.0"
Q_DECLARE_INTERFACE(HostedControl, HostedControl_iid)
