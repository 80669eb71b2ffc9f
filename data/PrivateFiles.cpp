/*
 * Makes files and folders through system calls instead of Qt, so that the mode is given in the
 * same call that creates them. What was created is then set to its exact mode through an open
 * descriptor, which SetMode also closes. CreateDatabase goes through CreateFile, and system
 * failures reach the caller as an AppError carrying the errno text.
 */
#include "data/PrivateFiles.h"

#include "app/common/AppError.h"
#include "data/ConnectionSettings.h"
#include "data/FileDsn.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFiles {
namespace {

[[noreturn]] void Fail(const QString& sWhat, const QString& sPath, int iErrno)
{
    throw AppError(ErrorNumber::General, QStringLiteral("PrivateFiles"),
                   QStringLiteral("Cannot %1 '%2': %3").arg(sWhat, sPath, QString::fromLocal8Bit(std::strerror(iErrno))));
}

// The umask may have taken bits away: the mode is set again on what was just opened.
void SetMode(int iFd, unsigned iMode, const QString& sPath)
{
    // errno is kept before close, which may overwrite it, and the descriptor is closed before Fail
    // can throw.
    const int iError = ::fchmod(iFd, static_cast<mode_t>(iMode)) == 0 ? 0 : errno;
    ::close(iFd);
    if (iError != 0)
        Fail(QCoreApplication::translate("PrivateFiles", "set the mode of"), sPath, iError);
}

}

bool CreateFile(const QString& sPath, const QByteArray& sContent)
{
    // O_EXCL makes the test and the creation one step: a name already taken, even by a dangling
    // link, gives EEXIST and is left alone.
    const int iFd = ::open(QFile::encodeName(sPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           static_cast<mode_t>(FileMode));
    if (iFd < 0) {
        if (errno == EEXIST)
            return false;
        Fail(QStringLiteral("create"), sPath, errno);
    }
    // write may take fewer bytes than it was given: of 10 bytes with 4 taken, the next call starts
    // at offset 4 and offers 6. Empty content skips the loop.
    for (qsizetype iDone = 0; iDone < sContent.size();) {
        const ssize_t cWritten = ::write(iFd, sContent.constData() + iDone, size_t(sContent.size() - iDone));
        if (cWritten < 0 && errno == EINTR)
            continue;
        if (cWritten < 0) {
            const int iError = errno;
            ::close(iFd);
            Fail(QStringLiteral("write"), sPath, iError);
        }
        iDone += cWritten;
    }
    SetMode(iFd, FileMode, sPath);
    return true;
}

void MakeFolder(const QString& sPath)
{
    const QString sTarget = QDir::cleanPath(QDir(sPath).absolutePath());
    const QStringList vParts = sTarget.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString sFolder;
    for (const QString& sPart : vParts) {
        sFolder += QLatin1Char('/') + sPart;
        const QByteArray vFolder = QFile::encodeName(sFolder);
        // mkdir comes first and the check after it, so a folder another process makes meanwhile is
        // accepted. An existing folder is passed over before SetMode and keeps its mode.
        if (::mkdir(vFolder.constData(), static_cast<mode_t>(FolderMode)) != 0) {
            if (errno == EEXIST && QFileInfo(sFolder).isDir())
                continue;
            Fail(QCoreApplication::translate("PrivateFiles", "create the folder"), sFolder, errno);
        }
        const int iFd = ::open(vFolder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (iFd < 0)
            Fail(QCoreApplication::translate("PrivateFiles", "open the folder"), sFolder, errno);
        SetMode(iFd, FolderMode, sFolder);
    }
}

void CreateDatabase(const QString& sConnect)
{
    const ConnectionSettings oSettings(FileDsn::Expand(sConnect));
    if (oSettings.IsSQLite() && !oSettings.DatabaseFile().isEmpty())
        CreateFile(oSettings.DatabaseFile());
}

}
