#pragma once

#include "dayglass/ControlHost.h"

#include <QStringList>
#include <stdexcept>

// A host that records notices, can refuse a change of "Value" and can fail a notice.
class RecordingHost : public ControlHost
{
public:
    bool CanPropertyChange(const QString& sProperty) override
    {
        Asked << sProperty;
        return !RefuseValue;
    }

    void PropertyChanged(const QString& sProperty) override
    {
        if (sProperty == FailNoticeOf) {
            FailNoticeOf.clear();
            throw std::runtime_error("host failure");
        }
        Notices << sProperty;
    }

    QString DataField() const override { return Field; }
    void SetDataField(const QString& sDataField) override { Field = sDataField; }

    bool RefuseValue = false;
    QString FailNoticeOf;
    QString Field;
    QStringList Asked;
    QStringList Notices;
};
