/*
 * Sends each message or beep to the installed responder if there is one, and otherwise to a modal
 * box or the system beep. The responder is shared by the whole process.
 */
#include "dayglass/DayglassMessages.h"

#include <QApplication>
#include <QMessageBox>

namespace {

DayglassMessages::Responder& CurrentResponder()
{
    // Created on first use, so it is ready even for calls made during static initialisation.
    static DayglassMessages::Responder oResponder;
    return oResponder;
}

QMessageBox::Icon ToQtIcon(DayglassMessages::Icon eIcon)
{
    switch (eIcon) {
    case DayglassMessages::Icon::Error: return QMessageBox::Critical;
    case DayglassMessages::Icon::Information: return QMessageBox::Information;
    case DayglassMessages::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

}

void DayglassMessages::Show(const QString& sText, Icon eIcon, const QString& sTitle)
{
    if (CurrentResponder()) {
        // The responder runs synchronously; Show returns when it does, just as it waits for a real
        // box to close.
        CurrentResponder()(Request{false, sText, eIcon, sTitle});
        return;
    }
    QMessageBox oBox(ToQtIcon(eIcon), sTitle, sText, QMessageBox::Ok, QApplication::activeWindow());
    oBox.setAccessibleName(sTitle);
    oBox.exec();
}

void DayglassMessages::Beep()
{
    if (CurrentResponder()) {
        CurrentResponder()(Request{true, QString(), Icon::None, QString()});
        return;
    }
    QApplication::beep();
}

void DayglassMessages::SetResponder(Responder oResponder)
{
    CurrentResponder() = std::move(oResponder);
}
