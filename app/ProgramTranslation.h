#pragma once

#include <QLocale>
#include <QString>

class QCoreApplication;

// The texts of the program in the user's language: planwright_<language>.qm from the
// "translations" part folder, and Qt's own for its standard buttons. Without a file for the
// language the English source texts show.
namespace ProgramTranslation {

// The folder the .qm files are looked for in.
QString Folder();

// Installs the translators for the locale; true when the program's own file was found.
bool Install(QCoreApplication& oApp, const QLocale& oLocale = QLocale::system());

}
