#pragma once

#include "dayglass/ControlHost.h"
#include "dayglass/PropertyBag.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QWidget>
#include <QVariant>

class ControlRegistry;
class HostedControl;

// The host side of one control created by identifier: its stored properties, consent to
// changes of its bound property, the change notices, and the data field it is bound to.
class ControlSite : public QObject, public ControlHost, public PropertyBag
{
    Q_OBJECT

public:
    // What a host keeps of one instance between loads: the control's size in twips
    // ("_ExtentX", "_ExtentY") and the properties the control wrote, in its order.
    using StoredProperties = QList<QPair<QString, QVariant>>;

    // A control placed for the first time: every property at its default.
    ControlSite(ControlRegistry& oRegistry, const QString& sProgId, QWidget* pParent);
    // A control loaded again from what an earlier instance stored.
    ControlSite(ControlRegistry& oRegistry, const QString& sProgId, QWidget* pParent, const StoredProperties& vStored);
    ~ControlSite() override;

    QWidget* Control() const { return m_Control; }
    StoredProperties Save();

    // The control's bound property (its Qt user property, "Value").
    QVariant Value() const;
    void SetValue(const QVariant& vValue);

    // While locked, the host refuses changes of the bound property.
    void SetLocked(bool bLocked) { m_Locked = bLocked; }

    bool CanPropertyChange(const QString& sProperty) override;
    void PropertyChanged(const QString& sProperty) override;
    QString DataField() const override { return m_DataField; }
    void SetDataField(const QString& sDataField) override { m_DataField = sDataField; }

    QVariant ReadProperty(const QString& sKey, const QVariant& vDefault) const override;
    void WriteProperty(const QString& sKey, const QVariant& vValue, const QVariant& vDefault) override;

Q_SIGNALS:
    void ControlPropertyChanged(const QString& sProperty);

private:
    void Create(ControlRegistry& oRegistry, const QString& sProgId, QWidget* pParent);

    QPointer<QWidget> m_Control; // the parent window may delete the control first
    HostedControl* m_Hosted = nullptr;
    StoredProperties m_Stored;
    QString m_DataField;
    bool m_Locked = false;
};
