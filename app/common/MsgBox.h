#pragma once

#include <QList>
#include <QMessageBox>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>

// Every message box of the program goes through here, so tests can answer them.
namespace MsgBox {

enum class Icon { None, Error, Information, Question, Exclamation };

// Captions in place of the standard ones of some buttons ("Open Folder" on Open).
using ButtonCaptions = QList<QPair<QMessageBox::StandardButton, QString>>;

struct Request
{
    QString Text;
    Icon IconKind;
    QMessageBox::StandardButtons Buttons;
    QString Title;
    ButtonCaptions Captions = {};
};

using Responder = std::function<QMessageBox::StandardButton(const Request&)>;

// The program's name, the title of a box unless the caller names another.
QString ProgramTitle();

QMessageBox::StandardButton Show(const QString& sText, Icon eIcon = Icon::None,
                                 QMessageBox::StandardButtons eButtons = QMessageBox::Ok,
                                 const QString& sTitle = QString(), const ButtonCaptions& vCaptions = {});

// The box that shows a request, not yet shown: at least as wide as its title bar needs.
std::unique_ptr<QMessageBox> NewBox(const Request& oRequest, QWidget* pParent = nullptr);

// The width a window needs for sTitle in its title bar, beside the window icon and the frame's buttons.
int TitleBarWidth(const QString& sTitle);

// Installs the responder that answers instead of a real box; an empty one restores real boxes.
void SetResponder(Responder oResponder);

// Sounds the system beep (kept here so tests stay silent with a responder installed).
void Beep();

}
