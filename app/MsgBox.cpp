/*
 * Show hands each request either to an installed responder or to a modal Qt box, and returns the
 * button chosen. Show, Beep and SetResponder share one responder slot, and whether it is empty
 * decides between the two paths.
 */
#include "app/MsgBox.h"

#include <QApplication>

namespace MsgBox {
namespace {

// A local static is built on first use, so the slot is ready even for a call made while other
// static objects are still being set up.
Responder& CurrentResponder()
{
    static Responder oResponder;
    return oResponder;
}

QMessageBox::Icon ToQtIcon(Icon eIcon)
{
    switch (eIcon) {
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

}

QString ProgramTitle()
{
    return QStringLiteral("Planwright");
}

QMessageBox::StandardButton Show(const QString& sText, Icon eIcon,
                                 QMessageBox::StandardButtons eButtons, const QString& sTitle)
{
    const Request oRequest{sText, eIcon, eButtons, sTitle.isEmpty() ? ProgramTitle() : sTitle};
    if (CurrentResponder())
        return CurrentResponder()(oRequest);
    QMessageBox oBox(ToQtIcon(eIcon), oRequest.Title, sText, eButtons, QApplication::activeWindow());
    oBox.setAccessibleName(oRequest.Title);
    return static_cast<QMessageBox::StandardButton>(oBox.exec());
}

void SetResponder(Responder oResponder)
{
    CurrentResponder() = std::move(oResponder);
}

void Beep()
{
    if (!CurrentResponder())
        QApplication::beep();
}

}
