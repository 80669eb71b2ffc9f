#include "calendar/CalendarLinks.h"

#include "data/OdbcConnection.h"
#include "data/OdbcStatement.h"

#include <QUuid>

namespace {

const QString csMarkTable = QStringLiteral("*");

QString Prefix(const QString& sMark, const QString& sTable)
{
    return QStringLiteral("planwright-%1-%2-").arg(sMark, sTable.toLower());
}

}

CalendarLinks::CalendarLinks(OdbcConnection& oConnection) : m_Connection(oConnection) {}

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
    if (!sUid.startsWith(sPrefix))
        return std::nullopt;
    bool bOk = false;
    const long lRowID = sUid.mid(sPrefix.size()).toLong(&bOk);
    return bOk ? std::optional<long>(lRowID) : std::nullopt;
}

QHash<long, std::pair<QString, int>> CalendarLinks::ExportedAs(const QString& sTable)
{
    QHash<long, std::pair<QString, int>> vLinks;
    auto pStatement = m_Connection.NewStatement();
    pStatement->Execute(QStringLiteral("SELECT RowID, UID, LastSequence FROM CalendarLinks WHERE LinkTable = ?"),
                        {sTable});
    std::vector<QVariant> vRow;
    while (pStatement->NextRow(vRow))
        vLinks.insert(vRow.at(0).toLongLong(), {vRow.at(1).toString(), vRow.at(2).toInt()});
    return vLinks;
}

std::optional<CalendarLinks::Link> CalendarLinks::Find(const QString& sTable, const QString& sUid)
{
    auto pStatement = m_Connection.NewStatement();
    pStatement->Execute(
        QStringLiteral("SELECT RowID, LastSequence FROM CalendarLinks WHERE LinkTable = ? AND UID = ?"),
        {sTable, sUid});
    std::vector<QVariant> vRow;
    if (!pStatement->NextRow(vRow))
        return std::nullopt;
    return Link{static_cast<long>(vRow.at(0).toLongLong()), vRow.at(1).toInt()};
}

void CalendarLinks::Save(const QString& sTable, const QString& sUid, const Link& oLink)
{
    auto pStatement = m_Connection.NewStatement();
    pStatement->Execute(QStringLiteral("DELETE FROM CalendarLinks WHERE LinkTable = ? AND UID = ?"), {sTable, sUid});
    pStatement->Execute(
        QStringLiteral("INSERT INTO CalendarLinks (LinkTable, RowID, UID, LastSequence) VALUES (?, ?, ?, ?)"),
        {sTable, static_cast<qlonglong>(oLink.RowID), sUid, oLink.Sequence});
}
