/*
 * Stores the program's name and version in the Qt application, equips a parser with the standard
 * options, and scans raw arguments for them. VersionLine reads back what SetProgram stored, so
 * SetProgram has to run first.
 */
#include "app/ProgramOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace ProgramOptions {

void SetProgram(const QString& sName)
{
    QCoreApplication::setApplicationName(sName);
    QCoreApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                                .arg(PLANWRIGHT_VERSION_MAJOR)
                                                .arg(PLANWRIGHT_VERSION_MINOR)
                                                .arg(PLANWRIGHT_VERSION_PATCH));
}

void Describe(QCommandLineParser& oParser, const QString& sDescription)
{
    oParser.setApplicationDescription(sDescription);
    oParser.addHelpOption();
    oParser.addVersionOption();
}

bool AsksForInformation(int argc, char** argv)
{
    // Starts at 1 to pass over the program's name. For "prog -- -v" the scan ends at "--", so -v
    // counts as a plain argument and the answer is false.
    for (int i = 1; i < argc; ++i) {
        const QByteArray sArg(argv[i]);
        if (sArg == "--")
            return false;
        for (const char* szOption : {"-h", "--help", "-?", "--help-all", "-v", "--version"})
            if (sArg == szOption)
                return true;
    }
    return false;
}

QString VersionLine()
{
    return QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion();
}

}
