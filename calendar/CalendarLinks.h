#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

class OdbcConnection;
class OdbcStatement;

// The CalendarLinks table: which row an imported calendar item became, under its UID, and
// the SEQUENCE last taken over. A row that came from no file is exported under a UID made
// of the database's own mark, its table and its ID, so it stays the same from one export
// to the next and leads back to the same row.
class CalendarLinks
{
public:
    struct Link
    {
        long RowID = 0;
        int Sequence = 0;
    };

    explicit CalendarLinks(OdbcConnection& oConnection);
    ~CalendarLinks();

    // The UID and SEQUENCE a row is exported under, for every row of sTable.
    QHash<long, std::pair<QString, int>> ExportedAs(const QString& sTable);
    QString OwnUid(const QString& sTable, long lRowID);
    // What every own UID of sTable begins with: the row ID follows.
    QString OwnPrefix(const QString& sTable);
    // The row an own UID names, when it is one of this database's.
    std::optional<long> OwnRow(const QString& sTable, const QString& sUid);
    // A table's links are read once, on the first look-up in it.
    std::optional<Link> Find(const QString& sTable, const QString& sUid);
    // New links are written a batch at a time, by Write, before the transaction ends.
    void Save(const QString& sTable, const QString& sUid, const Link& oLink);
    void Remove(const QString& sTable, const QString& sUid);
    void Write();
    // Drops what was read and made so far, as after a transaction rolled back.
    void Forget();

private:
    // Made on first use and kept in the table under its own name.
    const QString& Mark();
    QHash<QString, Link>& LinksOf(const QString& sTable);
    OdbcStatement& Prepared(std::unique_ptr<OdbcStatement>& pStatement, const QString& sSQL);

    OdbcConnection& m_Connection;
    QString m_Mark;
    QHash<QString, QHash<QString, Link>> m_Links;
    QHash<QString, QHash<QString, Link>> m_New; // saved, not yet written
    std::unique_ptr<OdbcStatement> m_Update;
    std::unique_ptr<OdbcStatement> m_Delete;
};
