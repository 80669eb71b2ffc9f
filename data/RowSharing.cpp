#include "data/RowSharing.h"

#include "data/NullValue.h"
#include "data/OdbcRecordSource.h"
#include "data/RecordSet.h"

RowSharing::RowSharing() : m_Changes(std::make_shared<quint64>(0))
{
}

QString RowSharing::Key(const QString& sQuery, const QVariantList& vParams, const QString& sFilter)
{
    QString sKey = sQuery;
    for (const QVariant& vParam : vParams)
        sKey += QLatin1Char('\0') + QString::number(vParam.typeId()) + QLatin1Char(':')
                + (IsNull(vParam) ? QStringLiteral("<null>") : vParam.toString());
    return sKey + QLatin1Char('\0') + sFilter.trimmed();
}

bool RowSharing::OpenShared(RecordSet& oRS, bool bReadOnly, const SqlCommand& oCommand, const QString& sFilter)
{
    const auto [sQuery, sOrderBy] = OdbcRecordSource::SplitOrderBy(oCommand.Text);
    const auto it = m_Rows.constFind(Key(sQuery, oCommand.Params, sFilter));
    if (it == m_Rows.constEnd() || !it->Set || it->Changes != *m_Changes || it->Set == &oRS)
        return false;
    // The same query in the same order again is a view reopened or refreshed, which wants
    // the rows as stored now. In another order texts must sort as the engine sorts them.
    if (it->OrderBy == sOrderBy || !m_bTextOrderFollowed)
        return false;
    return oRS.OpenSharing(*it->Set, bReadOnly, sFilter, sOrderBy);
}

void RowSharing::Remember(RecordSet& oRS, const SqlCommand& oCommand, const QString& sFilter)
{
    const auto [sQuery, sOrderBy] = OdbcRecordSource::SplitOrderBy(oCommand.Text);
    m_Rows.insert(Key(sQuery, oCommand.Params, sFilter), {&oRS, *m_Changes, sOrderBy});
    // Sets that are gone leave nothing behind.
    for (auto it = m_Rows.begin(); it != m_Rows.end();)
        it = it->Set ? std::next(it) : m_Rows.erase(it);
}
