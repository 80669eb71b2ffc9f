#include "data/SqliteChangePoller.h"

#include "app/common/AppError.h"
#include "data/FileDsn.h"

#include <QFile>

#include <utility>

#include <sqlite3.h>

namespace {

const QString kVersionQuery = QStringLiteral("PRAGMA data_version");

}

SqliteChangePoller::SqliteChangePoller(QString sDsnPath, AskOwnConnections fnAskOwn)
    : ChangeNotices(std::move(fnAskOwn)), m_DsnPath(std::move(sDsnPath))
{
    connect(&m_Poll, &QTimer::timeout, this, &SqliteChangePoller::Poll_Timeout);
    m_Poll.start(PollMilliseconds);
    m_bMissed = !Open();
}

SqliteChangePoller::~SqliteChangePoller()
{
    Close();
}

bool SqliteChangePoller::Open()
{
    QString sPath;
    try {
        sPath = FileDsn::Keys(m_DsnPath).value(QStringLiteral("database"));
    } catch (const AppError&) {
        return false;
    }
    // Opened without the create flag: a missing file is never made here.
    if (sPath.isEmpty()
        || sqlite3_open_v2(QFile::encodeName(sPath).constData(), &m_Db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        Close();
        return false;
    }
    // A commit under way holds a look up this long at most; a busy look waits for the next.
    sqlite3_busy_timeout(m_Db, 100);
    const std::optional<qint64> lVersion = DataVersion();
    if (!lVersion) {
        Close();
        return false;
    }
    m_lVersion = *lVersion;
    m_vOwnVersions = AskOwn(kVersionQuery);
    return true;
}

void SqliteChangePoller::Close()
{
    // Closes even a handle whose open failed.
    sqlite3_close(m_Db);
    m_Db = nullptr;
}

std::optional<qint64> SqliteChangePoller::DataVersion() const
{
    sqlite3_stmt* pStatement = nullptr;
    std::optional<qint64> lVersion;
    if (sqlite3_prepare_v2(m_Db, "PRAGMA data_version", -1, &pStatement, nullptr) == SQLITE_OK
        && sqlite3_step(pStatement) == SQLITE_ROW)
        lVersion = sqlite3_column_int64(pStatement, 0);
    sqlite3_finalize(pStatement);
    return lVersion;
}

bool SqliteChangePoller::OnlyOwnWrites(const QVariantList& vNow) const
{
    // Another desk's commit moves every one of the desk's connections; one of the desk's own
    // leaves the connection that made it where it was.
    if (vNow.isEmpty() || vNow.size() != m_vOwnVersions.size())
        return false;
    for (qsizetype i = 0; i < vNow.size(); ++i) {
        if (!vNow.at(i).isValid() || !m_vOwnVersions.at(i).isValid())
            return false;
        if (vNow.at(i).toLongLong() == m_vOwnVersions.at(i).toLongLong())
            return true;
    }
    return false;
}

void SqliteChangePoller::Poll_Timeout()
{
    if (!m_Db) {
        if (Open() && std::exchange(m_bMissed, false))
            AnnounceAll();
        return;
    }
    const std::optional<qint64> lVersion = DataVersion();
    if (!lVersion || *lVersion == m_lVersion)
        return;
    m_lVersion = *lVersion;
    // Asked after the look above, so a commit between the two counts in this round or the next.
    const QVariantList vOwn = AskOwn(kVersionQuery);
    const bool bOwn = OnlyOwnWrites(vOwn);
    m_vOwnVersions = vOwn;
    if (bOwn)
        SkipOwnChange();
    else
        AnnounceAll();
}
