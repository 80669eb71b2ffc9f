#pragma once

#include "dayglass/DayglassExport.h"

#include <QLineEdit>

// The date control's entry: a line edit, masked or not, that reports focus and keys before
// it acts on them and reads its text with the mask's separators.
class DAYGLASS_EXPORT DateEntryBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit DateEntryBox(QWidget* pParent = nullptr);

    // The text with its separators; under a mask unfilled positions read as blanks.
    QString TextWithSeparators() const;

Q_SIGNALS:
    void GotFocus(Qt::FocusReason eReason);
    void LostFocus(Qt::FocusReason eReason);
    // Any key, before the entry acts on it.
    void KeyDown(int iKey);
    // A typed character; a handler that sets it to QChar() discards it.
    void KeyPress(QChar& cKey);

protected:
    void focusInEvent(QFocusEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
};
