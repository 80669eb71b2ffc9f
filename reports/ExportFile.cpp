/*
 * Writes a file under a random temporary name and renames it over the final one. The order is
 * Open, writing to Device, then Commit; Write runs all three. m_Temporary carries the state: while
 * it holds a name there is something for Commit to rename and for Cancel to delete. Failures go
 * through Refused, which keeps the reason and cancels.
 */
#include "reports/ExportFile.h"

#include "reports/ReportFolder.h"

#include <QRandomGenerator>
#include <QCoreApplication>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Why(int iErrno)
{
    return QString::fromLocal8Bit(std::strerror(iErrno));
}

QString LinkRefused()
{
    return QCoreApplication::translate("ExportFile", "it is a link, and reports are saved only inside the report output folder; remove the "
                          "link and export again");
}

}

ExportFile::ExportFile(const ReportFolder& oFolder, const QString& sName) : m_Folder(oFolder), m_Name(sName) {}

ExportFile::~ExportFile()
{
    Cancel();
}

QString ExportFile::Path() const
{
    return m_Folder.FilePath(m_Name);
}

// The caller's message is made before Cancel closes the file, so closing cannot change the error
// it was taken from.
bool ExportFile::Refused(const QString& sWhy)
{
    m_Error = sWhy;
    Cancel();
    return false;
}

// When nothing can be examined at the name, the answer is false and *piMode stays as the caller
// set it.
bool ExportFile::IsLink(unsigned* piMode) const
{
    struct stat oStat {};
    if (::fstatat(m_Folder.Descriptor(), QFile::encodeName(m_Name).constData(), &oStat, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (piMode && S_ISREG(oStat.st_mode))
        *piMode = oStat.st_mode & 07777;
    return S_ISLNK(oStat.st_mode);
}

bool ExportFile::Open()
{
    Cancel();
    m_Error.clear();
    if (m_Name.isEmpty() || m_Name.contains(QLatin1Char('/')) || m_Name == QLatin1String(".")
        || m_Name == QLatin1String(".."))
        return Refused(QCoreApplication::translate("ExportFile", "the name is not a file name of the report folder"));
    // A file there keeps its mode, as with QSaveFile; a new one gets the umask's.
    unsigned iMode = 0;
    if (IsLink(&iMode))
        return Refused(LinkRefused());
    int iFd = -1;
    // Only a name already taken is worth another random number; other errors end the loop at once.
    for (int iTry = 0; iFd < 0 && iTry < 100; ++iTry) {
        m_Temporary = QFile::encodeName(m_Name)
                      + QByteArray::number(QRandomGenerator::global()->generate(), 16).prepend(".").append(".tmp");
        iFd = ::openat(m_Folder.Descriptor(), m_Temporary.constData(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(0666));
        if (iFd < 0 && errno != EEXIST)
            break;
    }
    if (iFd < 0) {
        const int iError = errno;
        // Cleared before Refused, or Cancel would delete a file of that name which this object did
        // not create.
        m_Temporary.clear();
        return Refused(Why(iError));
    }
    // The umask does not apply to fchmod, so the old mode is restored exactly.
    if (iMode != 0)
        ::fchmod(iFd, static_cast<mode_t>(iMode));
    if (!m_File.open(iFd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(iFd);
        return Refused(m_File.errorString());
    }
    return true;
}

bool ExportFile::Commit()
{
    if (m_Temporary.isEmpty())
        return Refused(QCoreApplication::translate("ExportFile", "the file was not opened"));
    // Qt's buffer goes to the system first and then to the disk, before the rename, so the final
    // name does not come to stand for unwritten data.
    const bool bWritten = m_File.flush() && m_File.error() == QFileDevice::NoError && ::fsync(m_File.handle()) == 0;
    if (!bWritten)
        return Refused(m_File.error() != QFileDevice::NoError ? m_File.errorString() : Why(errno));
    m_File.close();
    // A link put there meanwhile would be replaced, not followed; it is refused all the same.
    if (IsLink())
        return Refused(LinkRefused());
    if (::renameat(m_Folder.Descriptor(), m_Temporary.constData(), m_Folder.Descriptor(),
                   QFile::encodeName(m_Name).constData()) != 0)
        return Refused(Why(errno));
    // The temporary name is gone now, and the destructor's Cancel must find nothing to delete.
    m_Temporary.clear();
    return true;
}

void ExportFile::Cancel()
{
    m_File.close();
    if (!m_Temporary.isEmpty())
        ::unlinkat(m_Folder.Descriptor(), m_Temporary.constData(), 0);
    m_Temporary.clear();
}

bool ExportFile::Write(const QByteArray& baContents)
{
    if (!Open())
        return false;
    if (m_File.write(baContents) != baContents.size())
        return Refused(m_File.errorString());
    return Commit();
}
