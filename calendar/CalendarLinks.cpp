/*
 * Ties calendar UIDs to table rows through the CalendarLinks table and a cache of it in memory.
 * Look-ups go through LinksOf, which reads a table's links once; after that Find answers from the
 * cache, which Save and Remove keep in step. Changes to links already in the database are sent at
 * once, while new ones wait in m_New until Write inserts them, so Write must run before the
 * commit. Own UIDs need no link: they are built from the database's mark and taken apart again by
 * OwnRow.
 */
#include "calendar/CalendarLinks.h"

#include "data/OdbcConnection.h"
#include "data/OdbcStatement.h"

#include <QUuid>

namespace {

// The mark shares the table with the links. Its row has this LinkTable value, so a query for a
// real table's name leaves it out.
const QString csMarkTable = QStringLiteral("*");

QString Prefix(const QString& sMark, const QString& sTable)
{
    // With mark "m" and table "Tasks" this gives "planwright-m-tasks-", and row 42 becomes
    // "planwright-m-tasks-42". Lower case keeps the prefix the same however a caller writes the
    // table name.
    return QStringLiteral("planwright-%1-%2-").arg(sMark, sTable.toLower());
}

}

CalendarLinks::CalendarLinks(OdbcConnection& oConnection) : m_Connection(oConnection) {}

CalendarLinks::~CalendarLinks() = default;

void CalendarLinks::Forget()
{
    // The mark goes too: its INSERT may have been part of the transaction rolled back, and the
    // next use must then look for it or make it again.
    m_Mark.clear();
    m_Links.clear();
    m_New.clear();
}

OdbcStatement& CalendarLinks::Prepared(std::unique_ptr<OdbcStatement>& pStatement, const QString& sSQL)
{
    // The SQL counts on the first call only, so each pointer must stay with one statement text.
    if (!pStatement) {
        pStatement = m_Connection.NewStatement();
        pStatement->Prepare(sSQL);
    }
    return *pStatement;
}

const QString& CalendarLinks::Mark()
{
    if (!m_Mark.isEmpty())
        return m_Mark;
    auto pStatement = m_Connection.NewStatement();
    pStatement->Execute(QStringLiteral("SELECT UID FROM CalendarLinks WHERE LinkTable = ?"), {csMarkTable});
    std::vector<QVariant> vRow;
    if (pStatement->NextRow(vRow)) {
        m_Mark = vRow.front().toString();
        return m_Mark;
    }
    m_Mark = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_Connection.NewStatement()->Execute(
        QStringLiteral("INSERT INTO CalendarLinks (LinkTable, RowID, UID, LastSequence) VALUES (?, 0, ?, 0)"),
        {csMarkTable, m_Mark});
    return m_Mark;
}

QString CalendarLinks::OwnUid(const QString& sTable, long lRowID)
{
    return OwnPrefix(sTable) + QString::number(lRowID);
}

QString CalendarLinks::OwnPrefix(const QString& sTable)
{
    return Prefix(Mark(), sTable);
}

std::optional<long> CalendarLinks::OwnRow(const QString& sTable, const QString& sUid)
{
    const QString sPrefix = Prefix(Mark(), sTable);
    // Another database's UID carries another mark and fails here. The rest must be a whole number:
    // "42" gives row 42, while "42x" or nothing gives no row. Whether that row still exists is not
    // checked.
    if (!sUid.startsWith(sPrefix))
        return std::nullopt;
    bool bOk = false;
    const long lRowID = sUid.mid(sPrefix.size()).toLong(&bOk);
    return bOk ? std::optional<long>(lRowID) : std::nullopt;
}

QHash<long, std::pair<QString, int>> CalendarLinks::ExportedAs(const QString& sTable)
{
    // Read from the database, not from the cache, so links still waiting in m_New are missing. If
    // two UIDs lead to one row, the one read last stays.
    QHash<long, std::pair<QString, int>> vLinks;
    auto pStatement = m_Connection.NewStatement();
    pStatement->Execute(QStringLiteral("SELECT RowID, UID, LastSequence FROM CalendarLinks WHERE LinkTable = ?"),
                        {sTable});
    std::vector<QVariant> vRow;
    while (pStatement->NextRow(vRow))
        vLinks.insert(vRow.at(0).toLongLong(), {vRow.at(1).toString(), vRow.at(2).toInt()});
    return vLinks;
}

QHash<QString, CalendarLinks::Link>& CalendarLinks::LinksOf(const QString& sTable)
{
    const auto it = m_Links.find(sTable);
    if (it != m_Links.end())
        return *it;
    // The entry is made even when the table has no links, so an empty result is remembered as
    // well.
    QHash<QString, Link>& vLinks = m_Links[sTable];
    auto pStatement = m_Connection.NewStatement();
    pStatement->Execute(QStringLiteral("SELECT UID, RowID, LastSequence FROM CalendarLinks WHERE LinkTable = ?"),
                        {sTable});
    std::vector<QVariant> vRow;
    while (pStatement->NextRow(vRow))
        vLinks.insert(vRow.at(0).toString(), {static_cast<long>(vRow.at(1).toLongLong()), vRow.at(2).toInt()});
    return vLinks;
}

std::optional<CalendarLinks::Link> CalendarLinks::Find(const QString& sTable, const QString& sUid)
{
    const QHash<QString, Link>& vLinks = LinksOf(sTable);
    const auto it = vLinks.constFind(sUid);
    return it != vLinks.constEnd() ? std::optional<Link>(*it) : std::nullopt;
}

void CalendarLinks::Save(const QString& sTable, const QString& sUid, const Link& oLink)
{
    QHash<QString, Link>& vLinks = LinksOf(sTable);
    QHash<QString, Link>& vNew = m_New[sTable];
    // Only a link the database already holds can be updated. One still in m_New is replaced there:
    // saving a UID with sequence 0 and then 2 before Write leads to one INSERT, with 2.
    if (vLinks.contains(sUid) && !vNew.contains(sUid))
        Prepared(m_Update, QStringLiteral("UPDATE CalendarLinks SET RowID = ?, LastSequence = ? WHERE LinkTable = ? AND UID = ?"))
            .ExecutePrepared({static_cast<qlonglong>(oLink.RowID), oLink.Sequence, sTable, sUid});
    else
        vNew.insert(sUid, oLink);
    vLinks.insert(sUid, oLink);
}

void CalendarLinks::Remove(const QString& sTable, const QString& sUid)
{
    // An unknown UID ends here, and so does one still in m_New, which has no database row to
    // delete. The order matters: the cache entry goes in both cases.
    if (!LinksOf(sTable).remove(sUid) || m_New[sTable].remove(sUid))
        return;
    Prepared(m_Delete, QStringLiteral("DELETE FROM CalendarLinks WHERE LinkTable = ? AND UID = ?")).ExecutePrepared({sTable, sUid});
}

void CalendarLinks::Write()
{
    // Many rows an INSERT, well within the engines' limits on "?" marks.
    constexpr qsizetype kRowsPerInsert = 200;
    const QString sRow = QStringLiteral("(?, ?, ?, ?)");
    auto pStatement = m_Connection.NewStatement();
    for (auto itTable = m_New.cbegin(); itTable != m_New.cend(); ++itTable) {
        QStringList vRows;
        QVariantList vValues;
        for (auto it = itTable->cbegin(); it != itTable->cend(); ++it) {
            vRows << sRow;
            vValues << itTable.key() << static_cast<qlonglong>(it->RowID) << it.key() << it->Sequence;
            // A batch goes out when full or at the table's last link, so none is left over: 450
            // links become INSERTs of 200, 200 and 50 rows, the largest with 800 marks.
            if (vRows.size() == kRowsPerInsert || std::next(it) == itTable->cend()) {
                pStatement->Execute(QStringLiteral("INSERT INTO CalendarLinks (LinkTable, RowID, UID, LastSequence) VALUES ")
                                        + vRows.join(QStringLiteral(", ")),
                                    vValues);
                vRows.clear();
                vValues.clear();
            }
        }
    }
    m_New.clear();
}
