#pragma once

#include "data/ChangeNotices.h"

#include <QTimer>

#include <optional>

struct sqlite3;

// Change notices from a SQLite file, which sends none: every couple of seconds a connection
// of its own reads PRAGMA data_version, which moves when any other connection has committed.
// The desk's own connections are such others too, so a move counts as another desk's only
// when the desk's every connection saw it as well. The file does not say which table
// changed: each of them is told.
class SqliteChangePoller : public ChangeNotices
{
    Q_OBJECT

public:
    static constexpr int PollMilliseconds = 2000;

    SqliteChangePoller(QString sDsnPath, AskOwnConnections fnAskOwn);
    ~SqliteChangePoller() override;

    bool Listening() const override { return m_Db != nullptr; }

private Q_SLOTS:
    void Poll_Timeout();

private:
    bool Open();
    void Close();
    std::optional<qint64> DataVersion() const;
    // Whether the versions the desk's connections give now show that only they wrote.
    bool OnlyOwnWrites(const QVariantList& vNow) const;

    QString m_DsnPath;
    sqlite3* m_Db = nullptr;
    QTimer m_Poll;
    qint64 m_lVersion = 0;
    QVariantList m_vOwnVersions;
    bool m_bMissed = false;
};
