#pragma once

#include <QString>

class QCommandLineParser;

// The command line as programs have it: -h/--help and -v/--version, answered on standard
// output with exit code 0; a usage line, the options and a description.
namespace ProgramOptions {

// Names the program (sName, its command, as --version shows it) and its version.
void SetProgram(const QString& sName);

// Gives the parser the help and version options and the description.
void Describe(QCommandLineParser& oParser, const QString& sDescription);

// Whether the command line asks for help or the version. Looked at before any application
// object exists, so that the answer needs no window system.
bool AsksForInformation(int argc, char** argv);

// The --version line.
QString VersionLine();

}
