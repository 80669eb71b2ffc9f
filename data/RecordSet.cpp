#include "data/RecordSet.h"

#include "app/AppError.h"
#include "data/NullValue.h"
#include "data/RecordSource.h"
#include "data/RecordTable.h"

#include <QStringList>
#include <algorithm>

namespace {

const QString kSource = QStringLiteral("RecordSet");

[[noreturn]] void NoCurrentRecord()
{
    throw AppError(ErrorNumber::NoCurrentRecord, kSource,
                   QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested "
                                  "operation requires a current record."));
}

[[noreturn]] void ItemNotFound()
{
    throw AppError(ErrorNumber::ItemNotFound, kSource,
                   QStringLiteral("Item cannot be found in the collection corresponding to the requested name or "
                                  "ordinal."));
}

QString Unbracket(QString sName)
{
    sName = sName.trimmed();
    if (sName.startsWith(QLatin1Char('[')) && sName.endsWith(QLatin1Char(']')))
        sName = sName.mid(1, sName.size() - 2).trimmed();
    return sName;
}

}

RecordSet::RecordSet(QObject* pParent) : QObject(pParent)
{
}

RecordSet::~RecordSet() = default;

void RecordSet::Open(std::shared_ptr<RecordSource> pSource, bool bReadOnly)
{
    auto pTable = std::make_shared<RecordTable>();
    pSource->Load(*pTable);
    m_Table = std::move(pTable);
    m_Source = std::move(pSource);
    m_ReadOnly = bReadOnly;
    m_FilterText.clear();
    m_Filter = Criteria();
    m_SortText.clear();
    m_SortKeys.clear();
    DropPending();
    RebuildView();
    m_Position = 0;
}

void RecordSet::Close()
{
    m_Table.reset();
    m_Source.reset();
    m_View.clear();
    m_Pending.clear();
    m_EditMode = adEditNone;
}

void RecordSet::RequireOpen() const
{
    if (!m_Table)
        throw AppError(3704, kSource, QStringLiteral("Operation is not allowed when the object is closed."));
}

void RecordSet::RequireWritable() const
{
    RequireOpen();
    if (m_ReadOnly)
        throw AppError(ErrorNumber::NotAllowed, kSource,
                       QStringLiteral("Current Recordset does not support updating. This may be a limitation of the "
                                      "provider, or of the selected locktype."));
}

int RecordSet::RequireField(const QString& sField) const
{
    RequireOpen();
    const int iField = m_Table->FieldIndex(sField);
    if (iField < 0)
        ItemNotFound();
    return iField;
}

int RecordSet::FieldCount() const
{
    RequireOpen();
    return m_Table->Fields().size();
}

QString RecordSet::FieldName(int iField) const
{
    RequireOpen();
    return m_Table->Fields().at(iField).Name;
}

FieldType RecordSet::FieldTypeOf(int iField) const
{
    RequireOpen();
    return m_Table->Fields().at(iField).Type;
}

int RecordSet::FieldIndex(const QString& sField) const
{
    RequireOpen();
    return m_Table->FieldIndex(sField);
}

int RecordSet::CurrentRow() const
{
    RequireOpen();
    SyncView();
    if (m_OnDeletedRow || m_Position < 0 || m_Position >= int(m_View.size()))
        NoCurrentRecord();
    return m_View[m_Position];
}

QVariant RecordSet::Value(const QString& sField) const
{
    return Value(RequireField(sField));
}

QVariant RecordSet::Value(int iField) const
{
    RequireOpen();
    if (iField < 0 || iField >= m_Table->Fields().size())
        ItemNotFound();
    const auto it = m_Pending.constFind(iField);
    if (m_EditMode == adEditAdd)
        return it != m_Pending.constEnd() ? it.value() : NullValue();
    const int iRow = CurrentRow();
    return it != m_Pending.constEnd() ? it.value() : m_Table->ValueAt(iRow, iField);
}

QVariant RecordSet::ValueAt(int iIndex, int iField) const
{
    if (!m_Table || iField < 0 || iField >= m_Table->Fields().size())
        return {};
    SyncView();
    if (iIndex < 0 || iIndex >= int(m_View.size()))
        return {};
    return m_Table->ValueAt(m_View[iIndex], iField);
}

void RecordSet::SetValue(const QString& sField, const QVariant& vValue)
{
    RequireWritable();
    const int iField = RequireField(sField);
    const QVariant vStored = FieldValue::Convert(m_Table->Fields().at(iField), vValue);
    if (m_EditMode == adEditNone) {
        CurrentRow();
        m_EditMode = adEditInProgress;
    }
    m_Pending.insert(iField, vStored);
}

bool RecordSet::Eof() const
{
    RequireOpen();
    SyncView();
    if (m_EditMode == adEditAdd || (m_OnDeletedRow && !m_View.empty()))
        return false;
    return m_View.empty() || m_Position >= int(m_View.size());
}

bool RecordSet::Bof() const
{
    RequireOpen();
    SyncView();
    if (m_EditMode == adEditAdd || (m_OnDeletedRow && !m_View.empty()))
        return false;
    return m_View.empty() || m_Position < 0;
}

void RecordSet::MoveTo(int iPosition, int adReason)
{
    m_Position = iPosition;
    m_OnDeletedRow = false;
    Q_EMIT MoveComplete(adReason, this);
}

void RecordSet::MoveFirst()
{
    RequireOpen();
    CommitPending();
    SyncView();
    if (m_View.empty())
        NoCurrentRecord();
    MoveTo(0, adRsnMoveFirst);
}

void RecordSet::MoveLast()
{
    RequireOpen();
    CommitPending();
    SyncView();
    if (m_View.empty())
        NoCurrentRecord();
    MoveTo(int(m_View.size()) - 1, adRsnMoveLast);
}

void RecordSet::MoveToPosition(int iIndex)
{
    RequireOpen();
    CommitPending();
    SyncView();
    if (iIndex < 0 || iIndex >= int(m_View.size()))
        NoCurrentRecord();
    MoveTo(iIndex, adRsnMove);
}

void RecordSet::MoveNext()
{
    RequireOpen();
    CommitPending();
    SyncView();
    if (m_OnDeletedRow) {
        // The row after the deleted one already sits at the current index.
        MoveTo(m_Position, adRsnMoveNext);
        return;
    }
    if (Eof())
        NoCurrentRecord();
    MoveTo(m_Position + 1, adRsnMoveNext);
}

void RecordSet::MovePrevious()
{
    RequireOpen();
    CommitPending();
    SyncView();
    if (!m_OnDeletedRow && Bof())
        NoCurrentRecord();
    MoveTo(m_Position - 1, adRsnMovePrevious);
}

int RecordSet::RecordCount() const
{
    RequireOpen();
    SyncView();
    return int(m_View.size());
}

int RecordSet::AbsolutePosition() const
{
    RequireOpen();
    SyncView();
    if (m_EditMode == adEditAdd || m_OnDeletedRow)
        return adPosUnknown;
    if (Bof())
        return adPosBOF;
    if (Eof())
        return adPosEOF;
    return m_Position + 1;
}

void RecordSet::SetFilter(const QString& sCriteria)
{
    RequireOpen();
    CommitPending();
    m_Filter = sCriteria.trimmed().isEmpty() ? Criteria() : Criteria::Parse(sCriteria, *m_Table);
    m_FilterText = sCriteria;
    RebuildView();
    MoveTo(0, adRsnMove);
}

void RecordSet::SetSort(const QString& sSort)
{
    RequireOpen();
    CommitPending();
    std::vector<SortKey> vKeys;
    for (const QString& sPart : sSort.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QString sName = sPart.trimmed();
        bool bDescending = false;
        const qsizetype iBlank = sName.lastIndexOf(QLatin1Char(' '));
        if (iBlank > 0) {
            const QString sOrder = sName.mid(iBlank + 1);
            const bool bDesc = sOrder.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
            if (bDesc || sOrder.compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0) {
                bDescending = bDesc;
                sName = sName.left(iBlank);
            }
        }
        vKeys.push_back({RequireField(Unbracket(sName)), bDescending});
    }
    m_SortKeys = std::move(vKeys);
    m_SortText = sSort;
    RebuildView();
    MoveTo(0, adRsnMove);
}

void RecordSet::Find(const QString& sCriteria)
{
    RequireOpen();
    CommitPending();
    const Criteria oCriteria = Criteria::Parse(sCriteria, *m_Table);
    SyncView();
    const int cRows = int(m_View.size());
    for (int i = std::max(m_Position, 0); i < cRows; ++i) {
        if (oCriteria.Matches(*m_Table, m_View[i])) {
            MoveTo(i, adRsnMove);
            return;
        }
    }
    MoveTo(cRows, adRsnMove);
}

void RecordSet::AddNew()
{
    RequireWritable();
    CommitPending();
    SyncView();
    m_PositionBeforeAdd = m_Position;
    m_Pending.clear();
    m_EditMode = adEditAdd;
    m_OnDeletedRow = false;
    Q_EMIT RecordChangeComplete(adRsnAddNew, 1, this);
}

void RecordSet::Update()
{
    RequireOpen();
    if (m_EditMode == adEditAdd)
        SaveAdd();
    else if (m_EditMode == adEditInProgress)
        SaveEdit();
}

void RecordSet::UpdateBatch()
{
    Update();
}

void RecordSet::SaveAdd()
{
    QVector<int> vFields;
    QVariantList vValues;
    std::vector<QVariant> vRow(m_Table->Fields().size(), NullValue());
    QList<int> vKeys = m_Pending.keys();
    std::sort(vKeys.begin(), vKeys.end());
    for (int iField : vKeys) {
        const QVariant& vValue = m_Pending.value(iField);
        vRow[iField] = vValue;
        if (!IsNull(vValue)) {
            vFields << iField;
            vValues << vValue;
        }
    }
    const QVariant vKey = m_Source->Insert(*m_Table, vFields, vValues);
    const int iKey = m_Table->FieldIndex(QStringLiteral("ID"));
    if (iKey >= 0)
        vRow[iKey] = FieldValue::Convert(m_Table->Fields().at(iKey), vKey);
    SyncView();
    m_Table->AppendRow(vRow);
    m_View.push_back(m_Table->RowCount() - 1);
    m_ViewGeneration = m_Table->Generation();
    m_Position = int(m_View.size()) - 1;
    DropPending();
    Q_EMIT RecordChangeComplete(adRsnUpdate, 1, this);
}

void RecordSet::SaveEdit()
{
    const int iRow = CurrentRow();
    QVector<RecordSource::Change> vChanges;
    for (auto it = m_Pending.constBegin(); it != m_Pending.constEnd(); ++it)
        vChanges.append({it.key(), m_Table->ValueAt(iRow, it.key()), it.value()});
    std::sort(vChanges.begin(), vChanges.end(),
              [](const RecordSource::Change& a, const RecordSource::Change& b) { return a.Field < b.Field; });
    m_Source->Update(*m_Table, m_Table->ValueAt(iRow, m_Table->FieldIndex(QStringLiteral("ID"))), vChanges);
    for (const RecordSource::Change& oChange : vChanges)
        m_Table->SetValueAt(iRow, oChange.Field, oChange.Value);
    DropPending();
    Q_EMIT RecordChangeComplete(adRsnUpdate, 1, this);
}

void RecordSet::CancelUpdate()
{
    RequireOpen();
    const int eMode = m_EditMode;
    DropPending();
    if (eMode == adEditAdd) {
        m_Position = m_PositionBeforeAdd;
        Q_EMIT RecordChangeComplete(adRsnUndoAddNew, 1, this);
    } else if (eMode == adEditInProgress) {
        Q_EMIT RecordChangeComplete(adRsnUndoUpdate, 1, this);
    }
}

void RecordSet::Delete()
{
    RequireWritable();
    if (m_EditMode == adEditAdd) {
        CancelUpdate();
        return;
    }
    m_Source->Delete(*m_Table, CurrentRow());
    Forget();
}

SqlCommand RecordSet::CurrentRowCondition() const
{
    const int iRow = CurrentRow();
    return m_Source->RowCondition(*m_Table, iRow);
}

void RecordSet::Forget()
{
    const int iRow = CurrentRow();
    DropPending();
    m_Table->MarkDeleted(iRow);
    m_View.erase(m_View.begin() + m_Position);
    m_ViewGeneration = m_Table->Generation();
    m_OnDeletedRow = true;
    Q_EMIT RecordChangeComplete(adRsnDelete, 1, this);
}

void RecordSet::Requery()
{
    RequireOpen();
    CommitPending();
    m_Source->Load(*m_Table);
    // The same query gives the same columns, so the compiled filter and sort stay valid.
    RebuildView();
    MoveTo(0, adRsnRequery);
}

std::unique_ptr<RecordSet> RecordSet::Clone() const
{
    RequireOpen();
    auto pClone = std::make_unique<RecordSet>();
    pClone->m_Table = m_Table;
    pClone->m_Source = m_Source;
    pClone->m_ReadOnly = m_ReadOnly;
    pClone->RebuildView();
    pClone->m_Position = 0;
    return pClone;
}

void RecordSet::CommitPending()
{
    if (m_EditMode != adEditNone)
        Update();
}

void RecordSet::DropPending()
{
    m_Pending.clear();
    m_EditMode = adEditNone;
}

void RecordSet::RebuildView() const
{
    m_View.clear();
    const int cRows = m_Table->RowCount();
    m_View.reserve(cRows);
    for (int iRow = 0; iRow < cRows; ++iRow)
        if (!m_Table->IsDeleted(iRow) && (m_Filter.IsEmpty() || m_Filter.Matches(*m_Table, iRow)))
            m_View.push_back(iRow);
    ApplySort();
    m_ViewGeneration = m_Table->Generation();
    m_OnDeletedRow = false;
}

void RecordSet::ApplySort() const
{
    if (m_SortKeys.empty())
        return;
    const RecordTable& oTable = *m_Table;
    // Text keys become ranks first, so that comparing rows compares numbers (Null is -1).
    std::vector<std::vector<int>> vRanks(m_SortKeys.size());
    for (size_t k = 0; k < m_SortKeys.size(); ++k)
        if (oTable.TypeOf(m_SortKeys[k].Field) == FieldType::Text)
            vRanks[k] = oTable.TextRanks(m_SortKeys[k].Field, m_View);
    std::stable_sort(m_View.begin(), m_View.end(), [&](int a, int b) {
        for (size_t k = 0; k < m_SortKeys.size(); ++k) {
            const std::vector<int>& vRank = vRanks[k];
            const int iOrder = vRank.empty() ? oTable.Compare(a, b, m_SortKeys[k].Field)
                                             : (vRank[a] > vRank[b]) - (vRank[a] < vRank[b]);
            if (iOrder != 0)
                return m_SortKeys[k].Descending ? iOrder > 0 : iOrder < 0;
        }
        return false;
    });
}

void RecordSet::SyncView() const
{
    if (!m_Table || m_ViewGeneration == m_Table->Generation())
        return;
    // Rows came or went through another set over the same table: rebuild, staying on our row.
    const bool bOnRow = !m_OnDeletedRow && m_Position >= 0 && m_Position < int(m_View.size());
    const int iRow = bOnRow ? m_View[m_Position] : -1;
    RebuildView();
    const auto it = std::find(m_View.begin(), m_View.end(), iRow);
    m_Position = it != m_View.end() ? int(it - m_View.begin()) : std::min(m_Position, int(m_View.size()));
}
