#include "app/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

QString ProgramFolder()
{
    const QString sHome = qEnvironmentVariable("PLANWRIGHT_HOME");
    if (!sHome.isEmpty())
        return QDir::cleanPath(sHome);
    // applicationDirPath needs an application object; without one the working folder is the
    // best guess and avoids Qt's warning.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}
