#include "data/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace PrivateFiles {

bool MakeFolder(const QString& sPath)
{
    const QFileInfo oInfo(QDir::cleanPath(QDir(sPath).absolutePath()));
    if (oInfo.isDir())
        return true;
    if (oInfo.isRoot() || !MakeFolder(oInfo.absolutePath()))
        return false;
    return QDir().mkdir(oInfo.absoluteFilePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool CreateFile(const QString& sPath, const QByteArray& sContent)
{
    QFile oFile(sPath);
    // NewOnly: a file that appeared meanwhile, or a link put in its place, is never written.
    if (!oFile.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        return false;
    return oFile.write(sContent) == sContent.size() && oFile.flush();
}

}
