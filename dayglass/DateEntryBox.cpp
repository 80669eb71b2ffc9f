#include "dayglass/DateEntryBox.h"

#include <QFocusEvent>
#include <QKeyEvent>

DateEntryBox::DateEntryBox(QWidget* pParent)
    : QLineEdit(pParent)
{
}

QString DateEntryBox::TextWithSeparators() const
{
    const QString sMask = inputMask();
    if (sMask.isEmpty())
        return text();
    // text() drops unfilled positions; the displayed text keeps them as the mask's blank.
    const qsizetype iBlankAt = sMask.lastIndexOf(QLatin1Char(';'));
    const QChar cBlank = iBlankAt >= 0 && iBlankAt + 1 < sMask.size() ? sMask.at(iBlankAt + 1)
                                                                       : QLatin1Char(' ');
    QString sText = displayText();
    sText.replace(cBlank, QLatin1Char(' '));
    return sText;
}

void DateEntryBox::focusInEvent(QFocusEvent* pEvent)
{
    // The line edit places its cursor first, so the handler's selection is the one that stays.
    QLineEdit::focusInEvent(pEvent);
    Q_EMIT GotFocus(pEvent->reason());
}

void DateEntryBox::focusOutEvent(QFocusEvent* pEvent)
{
    QLineEdit::focusOutEvent(pEvent);
    Q_EMIT LostFocus(pEvent->reason());
}

void DateEntryBox::keyPressEvent(QKeyEvent* pEvent)
{
    Q_EMIT KeyDown(pEvent->key());

    // Only printable characters and backspace count as typed; Enter, Esc and shortcuts
    // stay with the line edit and the window.
    const QString sText = pEvent->text();
    if (sText.size() == 1 && (sText.at(0).isPrint() || sText.at(0) == QLatin1Char('\b'))) {
        QChar cKey = sText.at(0);
        Q_EMIT KeyPress(cKey);
        if (cKey.isNull()) {
            pEvent->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(pEvent);
}
