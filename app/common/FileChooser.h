#pragma once

#include <QString>
#include <functional>

// Every file name the program asks the user for goes through here, so tests can answer.
namespace FileChooser {

enum class Purpose { Save, Open };

struct Request
{
    Purpose Kind;
    QString Title;
    // The folder to start in, with a proposed file name when saving.
    QString Start;
    // The file types offered, as QFileDialog takes them ("iCalendar files (*.ics)").
    QString Filter;
};

// The chosen file's path; empty when the user cancelled.
using Responder = std::function<QString(const Request&)>;

QString SaveName(const QString& sTitle, const QString& sStart, const QString& sFilter);
QString OpenName(const QString& sTitle, const QString& sStart, const QString& sFilter);

// Installs the responder that answers instead of a real dialog; an empty one restores real dialogs.
void SetResponder(Responder oResponder);

}
