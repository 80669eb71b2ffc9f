/*
 * Works out which folders the running copy reads from and writes to. ProgramFolderFor makes the
 * choice, and the other questions build on its answer: UsesUserFolders compares paths with it,
 * DataFolder follows that comparison, and PartFolder looks there first.
 */
#include "app/common/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString csIniFileName = QStringLiteral("Planwright.ini");
const QString csUserFolderName = QStringLiteral("Planwright");

QString ExecutableFolder()
{
    // applicationDirPath needs an application object; without one the working folder is the
    // best guess and avoids Qt's warning.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString UserFolder(QStandardPaths::StandardLocation eLocation)
{
    return QDir(QStandardPaths::writableLocation(eLocation)).filePath(csUserFolderName);
}

// Where `cmake --install` puts a part, relative to the installed executable.
QString InstalledPartFolder(const QString& sPart)
{
    const QDir oBin(ExecutableFolder());
    if (sPart == QLatin1String("plugins"))
        return QDir::cleanPath(oBin.filePath(QStringLiteral(PLANWRIGHT_PLUGINDIR_FROM_BINDIR)));
    return QDir::cleanPath(oBin.filePath(QStringLiteral(PLANWRIGHT_DATADIR_FROM_BINDIR) + QLatin1Char('/') + sPart));
}

}

QString ProgramFolderFor(const QString& sExecutableFolder)
{
    // A variable that is set but empty counts as unset.
    const QString sHome = qEnvironmentVariable("PLANWRIGHT_HOME");
    if (!sHome.isEmpty())
        return QDir::cleanPath(sHome);
    // Only the presence of the INI file counts here; its content is not read.
    if (QFileInfo::exists(QDir(sExecutableFolder).filePath(csIniFileName)))
        return sExecutableFolder;
    return UserFolder(QStandardPaths::GenericConfigLocation);
}

QString ProgramFolder()
{
    return ProgramFolderFor(ExecutableFolder());
}

bool UsesUserFolders()
{
    // Compares paths, not rules: a PLANWRIGHT_HOME that names the user's own config folder also
    // counts, and databases then go to the data folder.
    return ProgramFolder() == UserFolder(QStandardPaths::GenericConfigLocation);
}

QString DataFolder()
{
    return UsesUserFolders() ? UserFolder(QStandardPaths::GenericDataLocation) : ProgramFolder();
}

QString PartFolder(const QString& sPart)
{
    const QString sBeside = QDir(ProgramFolder()).filePath(sPart);
    if (QFileInfo(sBeside).isDir())
        return sBeside;
    const QString sInstalled = InstalledPartFolder(sPart);
    // With neither folder there, the answer is the path beside the INI file, so a caller can get a
    // folder that does not exist.
    return QFileInfo(sInstalled).isDir() ? sInstalled : sBeside;
}
