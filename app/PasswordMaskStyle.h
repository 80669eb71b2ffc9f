#pragma once

#include <QProxyStyle>

// Shows every character of a password box as "?".
class PasswordMaskStyle : public QProxyStyle
{
    Q_OBJECT

public:
    int styleHint(StyleHint eHint, const QStyleOption* pOption = nullptr, const QWidget* pWidget = nullptr,
                  QStyleHintReturn* pReturnData = nullptr) const override;
};
