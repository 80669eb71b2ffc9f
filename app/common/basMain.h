#pragma once

#include <QSize>
#include <QString>
#include <QVariant>

class QComboBox;
class QWidget;

// Small routines that every window and controller shares.
namespace basMain {

// Trace sink: an info message of the logging category "planwright.trace", which is off
// unless the logging rules switch it on (QT_LOGGING_RULES="planwright.trace=true"). The
// values of password keys (PWD=, Password=) are masked: a trace never holds a secret.
void Trace(const QString& sMessage);

// Shows the busy pointer and lets pending events run once, so it is drawn before the work.
void HourglassOn();

// Puts the default pointer back. Only our own busy pointer is taken off the override-cursor
// stack, so a call without HourglassOn leaves any other override in place.
void HourglassOff();

// HourglassOn for the lifetime of the guard, so the pointer comes back even when the work
// throws. KeepOn leaves it on for a caller further up to take off.
class Hourglass
{
public:
    Hourglass() { HourglassOn(); }
    ~Hourglass()
    {
        if (m_bOn)
            HourglassOff();
    }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;

    void Off()
    {
        if (m_bOn)
            HourglassOff();
        m_bOn = false;
    }
    void KeepOn() { m_bOn = false; }

private:
    bool m_bOn = true;
};

// Moves a window, without resizing it, to the middle of its area: the main window's
// remembered client area for a child window inside it; the main window, within the screen,
// for a window of its own while the main window is open; otherwise the screen.
void CenterForm(QWidget* pForm);

// The main window's client area in pixels, kept up to date by the main window.
void SetMainClientSize(const QSize& oSize);
QSize MainClientSize();

// Selects the first entry whose text equals a text value exactly (letter case included), or
// whose item data equals a number. Without a match the selection stays; errors are ignored.
void SelectComboItem(QComboBox* combo, const QVariant& vValue);

// Gives a control its name and the accessible name of its caption; "&&" in a caption
// shows one ampersand, and so does the accessible name.
template <typename Control>
Control* Named(Control* pControl, const QString& sName, const QString& sCaption)
{
    pControl->setObjectName(sName);
    pControl->setAccessibleName(QString(sCaption).replace(QStringLiteral("&&"), QStringLiteral("&")));
    return pControl;
}

}
