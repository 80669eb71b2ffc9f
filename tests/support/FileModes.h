#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>

// The permission bits of sPath itself (a link is not followed), 0 when it is not there.
inline unsigned ModeOf(const QString& sPath)
{
    struct stat oStat {};
    if (::lstat(QFile::encodeName(sPath).constData(), &oStat) != 0)
        return 0;
    return oStat.st_mode & 07777;
}

// A umask of its own while it lives (0 by default: what is made then shows the mode asked
// for), the old one back afterwards.
class ScopedUmask
{
public:
    explicit ScopedUmask(mode_t iMask = 0) : m_Old(::umask(iMask)) {}
    ~ScopedUmask() { ::umask(m_Old); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_Old;
};
