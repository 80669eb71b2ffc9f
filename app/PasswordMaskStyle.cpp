/*
 * Answers the style hint for the password character with a question mark and leaves other hints to
 * the base style.
 */
#include "app/PasswordMaskStyle.h"

int PasswordMaskStyle::styleHint(StyleHint eHint, const QStyleOption* pOption, const QWidget* pWidget,
                                 QStyleHintReturn* pReturnData) const
{
    if (eHint == SH_LineEdit_PasswordCharacter)
        return u'?';
    return QProxyStyle::styleHint(eHint, pOption, pWidget, pReturnData);
}
