#include "data/OdbcRecordSource.h"

#include "app/AppError.h"
#include "data/NullValue.h"
#include "data/OdbcConnection.h"
#include "data/OdbcStatement.h"
#include "data/RecordTable.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

const QString kSource = QStringLiteral("RecordSet");

[[noreturn]] void RowNotLocated()
{
    throw AppError(ErrorNumber::RowNotLocated, kSource,
                   QStringLiteral("Row cannot be located for updating. Some values may have been changed since it "
                                  "was last read."));
}

// "col = ?" with its parameter, or "col IS NULL" for a Null original.
void AddOriginalCondition(QStringList& vConditions, QVariantList& vParams, const QString& sField,
                          const QVariant& vOriginal)
{
    if (IsNull(vOriginal) || !vOriginal.isValid()) {
        vConditions << sField + QStringLiteral(" IS NULL");
        return;
    }
    vConditions << sField + QStringLiteral(" = ?");
    vParams << vOriginal;
}

}

OdbcRecordSource::OdbcRecordSource(std::shared_ptr<OdbcConnection> pConnection, SqlDialect oDialect, QString sSQL,
                                   QVariantList vParams)
    : m_Connection(std::move(pConnection)), m_Dialect(oDialect), m_SQL(std::move(sSQL)),
      m_Params(std::move(vParams)), m_Table(BaseTable(m_SQL))
{
}

QString OdbcRecordSource::BaseTable(const QString& sSQL)
{
    static const QRegularExpression oFrom(QStringLiteral("^\\s*select\\b.*?\\bfrom\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*"
                                                         "(?:$|\\bwhere\\b|\\border\\b)"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch oMatch = oFrom.match(sSQL);
    return oMatch.hasMatch() ? oMatch.captured(1) : QString();
}

void OdbcRecordSource::Load(RecordTable& oTable)
{
    auto pStatement = m_Connection->NewStatement();
    pStatement->Execute(m_Dialect.Prepare(m_SQL), m_Params);
    QVector<FieldInfo> vFields;
    for (const OdbcColumn& oColumn : pStatement->Columns())
        vFields.append(FieldInfo{oColumn.Name, oColumn.Type, oColumn.MaxLength});
    oTable.Reset(vFields);
    std::vector<QVariant> vRow;
    while (pStatement->NextRow(vRow))
        oTable.AppendRow(vRow);
}

QString OdbcRecordSource::KeyField(const RecordTable& oTable) const
{
    const int iKey = oTable.FieldIndex(QStringLiteral("ID"));
    if (m_Table.isEmpty() || iKey < 0)
        throw AppError(ErrorNumber::NotAllowed, kSource,
                       QStringLiteral("Insufficient key column information for updating or refreshing."));
    return oTable.Fields().at(iKey).Name;
}

QVariant OdbcRecordSource::Insert(const RecordTable& oTable, const QVector<int>& vFields, const QVariantList& vValues)
{
    const QString sKey = KeyField(oTable);
    QStringList vNames;
    QStringList vMarks;
    QVariant vGivenKey;
    for (int i = 0; i < vFields.size(); ++i) {
        const QString& sName = oTable.Fields().at(vFields.at(i)).Name;
        vNames << sName;
        vMarks << QStringLiteral("?");
        if (sName.compare(sKey, Qt::CaseInsensitive) == 0)
            vGivenKey = vValues.at(i);
    }
    const QString sSQL = vNames.isEmpty()
                             ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_Table)
                             : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(m_Table, vNames.join(QStringLiteral(", ")), vMarks.join(QStringLiteral(", ")));
    auto pStatement = m_Connection->NewStatement();
    pStatement->Execute(sSQL, vValues);
    if (vGivenKey.isValid() && !IsNull(vGivenKey))
        return vGivenKey;
    pStatement->Execute(m_Dialect.NewIdQuery());
    std::vector<QVariant> vRow;
    if (!pStatement->NextRow(vRow) || vRow.empty())
        throw AppError(ErrorNumber::DatabaseError, kSource, QStringLiteral("The new row's number could not be read."));
    return vRow.front();
}

SqlCommand OdbcRecordSource::KeyCondition(const RecordTable& oTable, const QVariant& vKey,
                                          const QVector<QPair<int, QVariant>>& vOriginals) const
{
    QStringList vConditions{KeyField(oTable) + QStringLiteral(" = ?")};
    QVariantList vParams{vKey};
    for (const auto& [iField, vOriginal] : vOriginals)
        AddOriginalCondition(vConditions, vParams, oTable.Fields().at(iField).Name, vOriginal);
    return {vConditions.join(QStringLiteral(" AND ")), vParams};
}

void OdbcRecordSource::Update(const RecordTable& oTable, const QVariant& vKey, const QVector<Change>& vChanges)
{
    QStringList vSets;
    QVariantList vParams;
    QVector<QPair<int, QVariant>> vOriginals;
    for (const Change& oChange : vChanges) {
        vSets << oTable.Fields().at(oChange.Field).Name + QStringLiteral(" = ?");
        vParams << oChange.Value;
        vOriginals.append({oChange.Field, oChange.Original});
    }
    const SqlCommand oWhere = KeyCondition(oTable, vKey, vOriginals);
    auto pStatement = m_Connection->NewStatement();
    pStatement->Execute(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(m_Table, vSets.join(QStringLiteral(", ")), oWhere.Text),
        vParams + oWhere.Params);
    if (pStatement->RowsAffected() == 0)
        RowNotLocated();
}

SqlCommand OdbcRecordSource::RowCondition(const RecordTable& oTable, int iRow) const
{
    const int iKey = oTable.FieldIndex(QStringLiteral("ID"));
    QVector<QPair<int, QVariant>> vOriginals;
    for (int iField = 0; iField < oTable.Fields().size(); ++iField)
        if (iField != iKey)
            vOriginals.append({iField, oTable.ValueAt(iRow, iField)});
    return KeyCondition(oTable, iKey < 0 ? QVariant() : oTable.ValueAt(iRow, iKey), vOriginals);
}

void OdbcRecordSource::Delete(const RecordTable& oTable, int iRow)
{
    const SqlCommand oWhere = RowCondition(oTable, iRow);
    auto pStatement = m_Connection->NewStatement();
    pStatement->Execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_Table, oWhere.Text), oWhere.Params);
    if (pStatement->RowsAffected() == 0)
        RowNotLocated();
}
