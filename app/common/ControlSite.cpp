/*
 * Builds a control from its identifier, acts as its host and keeps its properties as a list of
 * keys and values. Both constructors go through Create, then let the control either set its
 * defaults or read m_Stored back. Save rebuilds that same list by passing this object to the
 * control as the property bag.
 */
#include "app/common/ControlSite.h"

#include "app/common/AppError.h"
#include "app/common/ControlRegistry.h"
#include "app/common/Twips.h"
#include "dayglass/HostedControl.h"

#include <QMetaProperty>
#include <QWidget>

namespace {

const QString kExtentX = QStringLiteral("_ExtentX");
const QString kExtentY = QStringLiteral("_ExtentY");

}

ControlSite::ControlSite(ControlRegistry& oRegistry, const QString& sProgId, QWidget* pParent)
{
    Create(oRegistry, sProgId, pParent);
    m_Hosted->InitProperties();
}

ControlSite::ControlSite(ControlRegistry& oRegistry, const QString& sProgId, QWidget* pParent,
                         const StoredProperties& vStored)
    : m_Stored(vStored)
{
    Create(oRegistry, sProgId, pParent);
    // An invalid variant as the default marks a missing extent, so the control keeps its own size
    // unless both values were stored.
    const QVariant vWidth = ReadProperty(kExtentX, QVariant());
    const QVariant vHeight = ReadProperty(kExtentY, QVariant());
    if (vWidth.isValid() && vHeight.isValid())
        m_Control->resize(Twips::ToPixels(vWidth.toInt(), m_Control->logicalDpiX()),
                          Twips::ToPixels(vHeight.toInt(), m_Control->logicalDpiY()));
    m_Hosted->ReadProperties(*this);
}

ControlSite::~ControlSite()
{
    // m_Hosted is a plain pointer and dangles once the parent deletes the widget; the guarded
    // m_Control turns null then, so it is tested first.
    if (m_Control && m_Hosted)
        m_Hosted->SetControlHost(nullptr);
}

void ControlSite::Create(ControlRegistry& oRegistry, const QString& sProgId, QWidget* pParent)
{
    m_Control = oRegistry.CreateControl(sProgId, pParent);
    m_Hosted = qobject_cast<HostedControl*>(m_Control);
    // A constructor that throws never reaches the destructor, so the widget has to be deleted
    // here.
    if (!m_Hosted) {
        delete m_Control;
        m_Control = nullptr;
        throw AppError(ErrorNumber::CannotCreateObject, QStringLiteral("ControlSite"),
                       tr("The control \"%1\" cannot be hosted.").arg(sProgId));
    }
    m_Hosted->SetControlHost(this);
}

ControlSite::StoredProperties ControlSite::Save()
{
    // Starting from a fresh list drops entries of an earlier save that the control no longer
    // writes.
    m_Stored = {{kExtentX, Twips::FromPixels(m_Control->width(), m_Control->logicalDpiX())},
                {kExtentY, Twips::FromPixels(m_Control->height(), m_Control->logicalDpiY())}};
    m_Hosted->WriteProperties(*this);
    return m_Stored;
}

QVariant ControlSite::Value() const
{
    return m_Control->metaObject()->userProperty().read(m_Control);
}

void ControlSite::SetValue(const QVariant& vValue)
{
    m_Control->metaObject()->userProperty().write(m_Control, vValue);
}

bool ControlSite::CanPropertyChange(const QString& sProperty)
{
    Q_UNUSED(sProperty);
    return !m_Locked;
}

void ControlSite::PropertyChanged(const QString& sProperty)
{
    Q_EMIT ControlPropertyChanged(sProperty);
}

QVariant ControlSite::ReadProperty(const QString& sKey, const QVariant& vDefault) const
{
    for (const auto& [sStoredKey, vValue] : m_Stored)
        if (sStoredKey.compare(sKey, Qt::CaseInsensitive) == 0)
            return vValue;
    return vDefault;
}

void ControlSite::WriteProperty(const QString& sKey, const QVariant& vValue, const QVariant& vDefault)
{
    // The old entry goes even when the new value equals the default: a default is stored as
    // absence, and a later read falls back to vDefault.
    m_Stored.removeIf([&](const QPair<QString, QVariant>& oEntry) {
        return oEntry.first.compare(sKey, Qt::CaseInsensitive) == 0;
    });
    if (vValue != vDefault)
        m_Stored.append({sKey, vValue});
}
