/*
 * Opens the folder of an export and keeps it as file descriptors, so later work need not resolve
 * the path again. Open takes the output folder first and lets its descriptor serve as the target
 * too; with a subfolder name, OpenSubFolder then replaces the target with a descriptor opened
 * relative to the first. The path kept for messages moves along with the target. A failure in the
 * second step makes Open release whatever was opened so far.
 */
#include "reports/ReportFolder.h"

#include "app/common/AppError.h"
#include "data/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Native(const QString& sPath)
{
    return QDir::toNativeSeparators(sPath);
}

QString Why(int iErrno)
{
    return QString::fromLocal8Bit(std::strerror(iErrno));
}

QString LinkRefused(const QString& sFolder, const QString& sRoot)
{
    return QCoreApplication::translate("ReportFolder", "The report folder \"%1\" is a link. Reports are saved only inside the report output "
                          "folder \"%2\"; remove the link and export again.")
        .arg(Native(sFolder), Native(sRoot));
}

QString OutsideRefused(const QString& sFolder, const QString& sRoot)
{
    return QCoreApplication::translate("ReportFolder", "The report folder \"%1\" lies outside the report output folder \"%2\".")
        .arg(Native(sFolder), Native(sRoot));
}

// Compares the paths with links resolved. The added slash makes "/out/may" count as inside "/out",
// but not "/out-old". A path that does not exist resolves to an empty string, which counts as
// outside.
bool Inside(const QString& sFolder, const QString& sRoot)
{
    const QString sReal = QFileInfo(sFolder).canonicalFilePath();
    const QString sRealRoot = QFileInfo(sRoot).canonicalFilePath();
    return !sReal.isEmpty() && !sRealRoot.isEmpty()
           && (sReal == sRealRoot || sReal.startsWith(sRealRoot + QLatin1Char('/')));
}

}

ReportFolder::~ReportFolder()
{
    Close();
}

void ReportFolder::Close()
{
    // Without a subfolder both members hold the same descriptor, which must be closed only once: a
    // second close could hit a number already reused elsewhere in the process.
    if (m_Folder >= 0 && m_Folder != m_Root)
        ::close(m_Folder);
    if (m_Root >= 0)
        ::close(m_Root);
    m_Root = m_Folder = -1;
}

QString ReportFolder::FilePath(const QString& sName) const
{
    return m_Path + QLatin1Char('/') + sName;
}

bool ReportFolder::Open(const QString& sRoot, const QString& sSubFolder, QString& sError)
{
    Close();
    m_Path = QDir::cleanPath(sRoot);
    // The output folder itself is the one configured, wherever it lies.
    m_Root = ::open(QFile::encodeName(m_Path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_Root < 0) {
        sError = QCoreApplication::translate("ReportFolder", "The report output folder \"%1\" cannot be opened: %2").arg(Native(m_Path), Why(errno));
        return false;
    }
    m_Folder = m_Root;
    if (sSubFolder.isEmpty())
        return true;
    if (!OpenSubFolder(sSubFolder, sError)) {
        // OpenSubFolder can fail after it has opened its folder, so both descriptors are released
        // here and Descriptor() gives -1 again.
        Close();
        return false;
    }
    return true;
}

bool ReportFolder::OpenSubFolder(const QString& sSubFolder, QString& sError)
{
    const QString sRoot = m_Path;
    const QString sFolder = sRoot + QLatin1Char('/') + sSubFolder;
    const QByteArray vName = QFile::encodeName(sSubFolder);
    // Exactly one name is accepted: "a/b", "." and ".." are refused before the file system is
    // touched.
    if (sSubFolder.contains(QLatin1Char('/')) || sSubFolder == QLatin1String(".")
        || sSubFolder == QLatin1String("..")) {
        sError = OutsideRefused(sFolder, sRoot);
        return false;
    }
    struct stat oStat {};
    // Looks at the entry itself, not at what a link points to, so a link is recognised even when
    // its target is missing.
    const bool bExists = ::fstatat(m_Root, vName.constData(), &oStat, AT_SYMLINK_NOFOLLOW) == 0;
    if (bExists && S_ISLNK(oStat.st_mode)) {
        sError = LinkRefused(sFolder, sRoot);
        return false;
    }
    try {
        if (!bExists)
            PrivateFiles::MakeFolder(sFolder);
    } catch (const AppError& e) {
        sError = QCoreApplication::translate("ReportFolder", "The report folder \"%1\" could not be created: %2").arg(Native(sFolder), e.Description());
        return false;
    }
    // A link put there meanwhile is refused here, not followed.
    m_Folder = ::openat(m_Root, vName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (m_Folder < 0) {
        // Kept at once, since the calls that build the message may change errno.
        const int iError = errno;
        sError = iError == ELOOP ? LinkRefused(sFolder, sRoot)
                                 : QCoreApplication::translate("ReportFolder", "The report folder \"%1\" cannot be opened: %2")
                                       .arg(Native(sFolder), Why(iError));
        return false;
    }
    m_Path = sFolder;
    if (!Inside(sFolder, sRoot)) {
        sError = OutsideRefused(sFolder, sRoot);
        return false;
    }
    return true;
}
