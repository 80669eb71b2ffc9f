#pragma once

#include <libical/ical.h>

#include <QByteArray>
#include <QString>
#include <memory>

// Owns one libical component tree, freed with its root.
struct IcalFree
{
    void operator()(icalcomponent* pComponent) const { icalcomponent_free(pComponent); }
};
using IcalHandle = std::unique_ptr<icalcomponent, IcalFree>;

// libical's texts are UTF-8 and may be null.
inline QString FromIcal(const char* szText)
{
    return szText ? QString::fromUtf8(szText) : QString();
}
