#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

// Every message box of the program goes through here, so tests can answer them.
namespace MsgBox {

enum class Icon { None, Error, Information, Question, Exclamation };

struct Request
{
    QString Text;
    Icon IconKind;
    QMessageBox::StandardButtons Buttons;
    QString Title;
};

using Responder = std::function<QMessageBox::StandardButton(const Request&)>;

// The program's name, the title of a box unless the caller names another.
QString ProgramTitle();

QMessageBox::StandardButton Show(const QString& sText, Icon eIcon = Icon::None,
                                 QMessageBox::StandardButtons eButtons = QMessageBox::Ok,
                                 const QString& sTitle = QString());

// Installs the responder that answers instead of a real box; an empty one restores real boxes.
void SetResponder(Responder oResponder);

// Sounds the system beep (kept here so tests stay silent with a responder installed).
void Beep();

}
