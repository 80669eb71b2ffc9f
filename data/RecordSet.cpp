/*
 * Keeps a cursor over the rows of a RecordTable that several sets may share. The view lists the
 * table row numbers that pass the filter, in sort order, and the position is an index into it.
 * Edited values wait in m_Pending until Update sends them to the source and then to the table;
 * moving, filtering or sorting saves them first. Rows may arrive in blocks, so methods that depend
 * on the whole result call RequireAllRows before they work. The table's generation tells SyncView
 * that another set changed the rows and the view must be rebuilt.
 */
#include "data/RecordSet.h"

#include "app/common/AppError.h"
#include "data/BlockLoader.h"
#include "data/CriteriaSql.h"
#include "data/NullValue.h"
#include "data/RecordSource.h"
#include "data/RecordTable.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QStringList>
#include <algorithm>
#include <numeric>

namespace {

const QString kSource = QStringLiteral("RecordSet");

[[noreturn]] void NoCurrentRecord()
{
    throw AppError(ErrorNumber::NoCurrentRecord, kSource,
                   QCoreApplication::translate("RecordSet", "Either BOF or EOF is True, or the current record has been deleted. Requested "
                                  "operation requires a current record."));
}

[[noreturn]] void ItemNotFound()
{
    throw AppError(ErrorNumber::ItemNotFound, kSource,
                   QCoreApplication::translate("RecordSet", "Item cannot be found in the collection corresponding to the requested name or "
                                  "ordinal."));
}

// Takes one pair of brackets off a field name: " [Due Date] " becomes "Due Date". A name with a
// bracket on one side only is just trimmed.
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
    StopLoading();
    auto pTable = std::make_shared<RecordTable>();
    // The rows go into a new table, so sets sharing the old one keep theirs. If StartReading
    // throws, this set still has its former table and source.
    pSource->StartReading(*pTable);
    m_Table = std::move(pTable);
    m_Source = std::move(pSource);
    m_ReadOnly = bReadOnly;
    m_FilterText.clear();
    m_Filter = Criteria();
    m_SortText.clear();
    m_SortKeys.clear();
    m_OrderKeys.clear();
    DropPending();
    RebuildView();
    m_Position = 0;
    // Loading begins last, because arriving blocks are added to the view and tested against the
    // filter prepared above.
    StartLoading();
}

void RecordSet::Close()
{
    StopLoading();
    m_Table.reset();
    m_Source.reset();
    m_View.clear();
    m_Pending.clear();
    m_EditMode = adEditNone;
}

void RecordSet::RequireOpen() const
{
    if (!m_Table)
        throw AppError(ErrorNumber::ObjectClosed, kSource, QStringLiteral("Operation is not allowed when the object is closed."));
}

void RecordSet::RequireWritable() const
{
    RequireOpen();
    if (m_ReadOnly)
        throw AppError(ErrorNumber::NotAllowed, kSource,
                       tr("Current Recordset does not support updating. This may be a limitation of the "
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

// Turns the position into a table row number. The view is synchronised first, since a change made
// through another set can shift the position. Before the first row, past the last one or on a
// deleted row it throws.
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
    // A record being added has no table row yet, so a field not set so far reads as Null.
    if (m_EditMode == adEditAdd)
        return it != m_Pending.constEnd() ? it.value() : NullValue();
    // The row is looked up even when a pending value will be returned, so that reading without a
    // current record throws.
    const int iRow = CurrentRow();
    return it != m_Pending.constEnd() ? it.value() : m_Table->ValueAt(iRow, iField);
}

// Reads any row of the view without moving. It gives the stored value, not a pending edit, and an
// index out of range gives an invalid QVariant instead of an exception.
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
    RequireAllRows();
    const int iField = RequireField(sField);
    // Conversion comes before the edit mode changes, so a value that Convert refuses by throwing
    // starts no edit.
    const QVariant vStored = FieldValue::Convert(m_Table->Fields().at(iField), vValue);
    if (m_EditMode == adEditNone) {
        // Called for its check alone: an edit cannot begin without a current record.
        CurrentRow();
        m_EditMode = adEditInProgress;
    }
    m_Pending.insert(iField, vStored);
}

bool RecordSet::Eof() const
{
    RequireOpen();
    // While rows are still loading, the end of the view is not yet the end of the set, so the row
    // at the position is asked for first.
    RequireRowsTo(std::max(m_Position, 0));
    // On a just deleted row neither Eof nor Bof is true while other rows remain. Once the view is
    // empty both are.
    if (m_EditMode == adEditAdd || (m_OnDeletedRow && !m_View.empty()))
        return false;
    return m_View.empty() || m_Position >= int(m_View.size());
}

bool RecordSet::Bof() const
{
    RequireOpen();
    RequireRowsTo(0);
    if (m_EditMode == adEditAdd || (m_OnDeletedRow && !m_View.empty()))
        return false;
    return m_View.empty() || m_Position < 0;
}

// Does not check the position; callers do. The values -1 and the size of the view are allowed and
// stand for BOF and EOF.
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
    // The filter may reject every row of the first block, so the first match can lie in rows still
    // to come.
    RequireRowsTo(0);
    if (m_View.empty())
        NoCurrentRecord();
    MoveTo(0, adRsnMoveFirst);
}

void RecordSet::MoveLast()
{
    RequireOpen();
    CommitPending();
    RequireAllRows();
    SyncView();
    if (m_View.empty())
        NoCurrentRecord();
    MoveTo(int(m_View.size()) - 1, adRsnMoveLast);
}

void RecordSet::MoveToPosition(int iIndex)
{
    RequireOpen();
    CommitPending();
    RequireRowsTo(iIndex);
    if (iIndex < 0 || iIndex >= int(m_View.size()))
        NoCurrentRecord();
    MoveTo(iIndex, adRsnMove);
}

void RecordSet::MoveNext()
{
    RequireOpen();
    // Saving comes before the position is used, because saving a new record moves to it. MoveNext
    // during an add therefore ends at EOF, past the record just added.
    CommitPending();
    RequireRowsTo(m_Position + 1);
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
    // From index 0 this gives -1, which is BOF. After a deletion at index 2 it gives 1, the row
    // before the deleted one.
    MoveTo(m_Position - 1, adRsnMovePrevious);
}

int RecordSet::RecordCount() const
{
    RequireOpen();
    RequireAllRows();
    SyncView();
    return int(m_View.size());
}

// Counts the rows in the view so far, where RecordCount waits for all of them.
int RecordSet::LoadedCount() const
{
    RequireOpen();
    SyncView();
    return int(m_View.size());
}

// Counts from 1, so index 0 gives 1. In an empty set Bof is tested first, and the answer is
// adPosBOF.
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
    // Criteria it cannot read leave the set as it was.
    Criteria oFilter = sCriteria.trimmed().isEmpty() ? Criteria() : Criteria::Parse(sCriteria, *m_Table);
    const bool bSameFilter = sCriteria == m_FilterText && m_SortKeys.empty() && m_OrderKeys.empty();
    // A source narrowed to another filter may lack rows that this one matches, so the query runs
    // again. ReadRowsFor puts the former filter back, which is why the new one is assigned after
    // it.
    if (!ReadsRowsFor(sCriteria))
        ReadRowsFor(sCriteria);
    m_Filter = std::move(oFilter);
    m_FilterText = sCriteria;
    RebuildView();
    // Rows still to come are filtered as they arrive by the filter the set had: the move then
    // needs only the first of them.
    if (bSameFilter)
        RequireRowsTo(0);
    else
        RequireAllRows();
    MoveTo(0, adRsnMove);
}

RecordSet::SortedBy RecordSet::FirstSortKey() const
{
    if (m_SortKeys.empty())
        return {};
    return {FieldName(m_SortKeys.front().Field), m_SortKeys.front().Descending};
}

void RecordSet::SetSort(const QString& sSort)
{
    RequireOpen();
    CommitPending();
    RequireAllRows();
    // The keys are collected aside, so an unknown field name throws while the old sort is still in
    // place. "[Due] DESC, Name" gives Due descending, then Name ascending; an empty text removes
    // the sort.
    std::vector<SortKey> vKeys;
    for (const QString& sPart : sSort.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QString sName = sPart.trimmed();
        bool bDescending = false;
        // The last word is an order only if it is ASC or DESC. In "Due Date" it is part of the
        // name and stays there.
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
    RequireAllRows();
    const Criteria oCriteria = Criteria::Parse(sCriteria, *m_Table);
    SyncView();
    const int cRows = int(m_View.size());
    // The search includes the current row, so to reach the next match the caller has to move on
    // first. From BOF it starts at index 0, and without a match it ends at EOF.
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
    RequireAllRows();
    SyncView();
    // Taken after the earlier edit is saved, which may itself have moved the position.
    // CancelUpdate returns here. The table gets no row until Update.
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
    // Sorted so that the insert names its fields in the same order whatever order they were set
    // in.
    std::sort(vKeys.begin(), vKeys.end());
    for (int iField : vKeys) {
        const QVariant& vValue = m_Pending.value(iField);
        vRow[iField] = vValue;
        // Null fields are left out of the insert, while the row kept in memory holds Null for
        // them.
        if (!IsNull(vValue)) {
            vFields << iField;
            vValues << vValue;
        }
    }
    // The source comes first: if the insert throws, table and view are unchanged and the record is
    // still being added, with its values pending.
    const QVariant vKey = m_Source->Insert(*m_Table, vFields, vValues);
    const int iKey = m_Table->FieldIndex(QStringLiteral("ID"));
    // The key returned by the insert is stored as the row's ID, which a later SaveEdit uses to
    // name the row.
    if (iKey >= 0)
        vRow[iKey] = FieldValue::Convert(m_Table->Fields().at(iKey), vKey);
    // Changes by other sets are taken in now, because below the view is marked as up to date
    // without being rebuilt.
    SyncView();
    m_Table->AppendRow(vRow);
    // The new row goes to the end of the view even if the filter or sort would place it elsewhere.
    // The next rebuild applies both.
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
    // Each change carries the old value along with the new one, read before the table is altered.
    for (auto it = m_Pending.constBegin(); it != m_Pending.constEnd(); ++it)
        vChanges.append({it.key(), m_Table->ValueAt(iRow, it.key()), it.value()});
    std::sort(vChanges.begin(), vChanges.end(),
              [](const RecordSource::Change& a, const RecordSource::Change& b) { return a.Field < b.Field; });
    // The table is changed only after the source has accepted the update. If it throws, the edit
    // stays pending.
    m_Source->Update(*m_Table, m_Table->ValueAt(iRow, m_Table->FieldIndex(QStringLiteral("ID"))), vChanges);
    for (const RecordSource::Change& oChange : vChanges)
        m_Table->SetValueAt(iRow, oChange.Field, oChange.Value);
    DropPending();
    Q_EMIT RecordChangeComplete(adRsnUpdate, 1, this);
}

void RecordSet::CancelUpdate()
{
    RequireOpen();
    // DropPending resets the mode, so it is kept here to tell which change was undone.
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
    // Deleting a record that is still being added just abandons it; the source has nothing to
    // delete.
    if (m_EditMode == adEditAdd) {
        CancelUpdate();
        return;
    }
    RequireAllRows();
    m_Source->Delete(*m_Table, CurrentRow());
    Forget();
}

SqlCommand RecordSet::CurrentRowCondition() const
{
    RequireAllRows();
    const int iRow = CurrentRow();
    return m_Source->RowCondition(*m_Table, iRow);
}

// Takes the current row out of the table and view without asking the source, as Delete does once
// the source has deleted it. Pending edits of the row are dropped.
void RecordSet::Forget()
{
    RequireAllRows();
    const int iRow = CurrentRow();
    DropPending();
    m_Table->MarkDeleted(iRow);
    // The position stays: with view {4, 7, 9} at index 1, removing 7 leaves {4, 9}, and index 1
    // now holds 9. m_OnDeletedRow keeps that row from counting as current until the next move.
    m_View.erase(m_View.begin() + m_Position);
    // Without this SyncView would see a newer generation and rebuild, which clears m_OnDeletedRow.
    m_ViewGeneration = m_Table->Generation();
    m_OnDeletedRow = true;
    Q_EMIT RecordChangeComplete(adRsnDelete, 1, this);
}

void RecordSet::Requery()
{
    RequireOpen();
    // Stopped first, so that no further block is added to a table about to be filled again.
    StopLoading();
    CommitPending();
    m_Source->Load(*m_Table);
    // The same query gives the same columns, so the compiled filter and sort stay valid.
    RebuildView();
    MoveTo(0, adRsnRequery);
}

// The copy shares table and source, so rows added or deleted through one set show in the other.
// Filter, sort and pending edits are not taken over, but the query's order is. All rows are read
// first because the copy has no loader of its own.
std::unique_ptr<RecordSet> RecordSet::Clone() const
{
    RequireOpen();
    RequireAllRows();
    auto pClone = std::make_unique<RecordSet>();
    pClone->m_Table = m_Table;
    pClone->m_Source = m_Source;
    pClone->m_ReadOnly = m_ReadOnly;
    pClone->m_OrderKeys = m_OrderKeys;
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

// Fills the view from the table and clears the deleted-row mark. The position is left alone, so
// callers set or check it afterwards.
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
    m_ViewedRows = cRows;
    m_OnDeletedRow = false;
}

void RecordSet::ApplySort() const
{
    // Without a sort of its own the set keeps its query's order, which rows read by another
    // query have only when this set puts them in it.
    const bool bOwnSort = !m_SortKeys.empty();
    const std::vector<SortKey>& vKeys = bOwnSort ? m_SortKeys : m_OrderKeys;
    if (vKeys.empty())
        return;
    const RecordTable& oTable = *m_Table;
    // Text keys become ranks first, so that comparing rows compares numbers (Null is -1).
    std::vector<std::vector<int>> vRanks(vKeys.size());
    // The set's own sort uses the table's text order. The query's order has to match what the
    // database would return, so there text is ranked by code point.
    for (size_t k = 0; k < vKeys.size(); ++k)
        if (oTable.TypeOf(vKeys[k].Field) == FieldType::Text)
            vRanks[k] = bOwnSort ? oTable.TextRanks(vKeys[k].Field, m_View) : CodePointRanks(vKeys[k].Field);
    // A stable sort, so rows equal in every key keep the order they have in the table.
    std::stable_sort(m_View.begin(), m_View.end(), [&](int a, int b) {
        for (size_t k = 0; k < vKeys.size(); ++k) {
            const std::vector<int>& vRank = vRanks[k];
            // Ranks 2 and 5 give 0 - 1 = -1, so a comes first, or last when the key is descending.
            // Keys that are not text have no ranks and are compared in the table.
            const int iOrder = vRank.empty() ? oTable.Compare(a, b, vKeys[k].Field)
                                             : (vRank[a] > vRank[b]) - (vRank[a] < vRank[b]);
            if (iOrder != 0)
                return vKeys[k].Descending ? iOrder > 0 : iOrder < 0;
        }
        return false;
    });
}

void RecordSet::SyncView() const
{
    // A clone starts unfiltered: over rows read for its origin's filter, it reads its own
    // when they are first looked at.
    if (m_Source && !m_bReadingRows && !ReadsRowsFor(m_FilterText))
        const_cast<RecordSet*>(this)->ReadRowsFor(m_FilterText);
    if (!m_Table || m_ViewGeneration == m_Table->Generation())
        return;
    // Rows came or went through another set over the same table: rebuild, staying on our row.
    const bool bOnRow = !m_OnDeletedRow && m_Position >= 0 && m_Position < int(m_View.size());
    // The table row number is remembered because its index in the view may change.
    const int iRow = bOnRow ? m_View[m_Position] : -1;
    RebuildView();
    const auto it = std::find(m_View.begin(), m_View.end(), iRow);
    // If the row is gone the position stays, at most at the end: position 5 in a view shrunk to 3
    // rows becomes 3, which is EOF. A position of -1 remains BOF.
    m_Position = it != m_View.end() ? int(it - m_View.begin()) : std::min(m_Position, int(m_View.size()));
}

bool RecordSet::IsLoading() const
{
    return m_Loader && m_Loader->IsLoading();
}

void RecordSet::StartLoading()
{
    m_Loader = std::make_unique<BlockLoader>(*m_Source, [this](bool bDone) { LoadedRowsArrived(bDone); });
    try {
        m_Loader->Start();
    } catch (const AppError&) {
        // A set whose first rows cannot be read is not open.
        Close();
        throw;
    }
}

void RecordSet::StopLoading()
{
    if (m_Loader)
        m_Loader->Stop();
    m_Loader.reset();
}

// Does nothing once loading has ended. Otherwise the remaining rows arrive through
// LoadedRowsArrived, so the view may grow during the call.
void RecordSet::RequireAllRows() const
{
    if (IsLoading())
        m_Loader->ReadAll();
}

// Reads everything that is left if the index is not in the view yet. With 200 rows loaded, index
// 150 costs nothing and index 200 loads the rest. The index may still be out of range afterwards,
// so callers check it.
void RecordSet::RequireRowsTo(int iIndex) const
{
    SyncView();
    if (IsLoading() && iIndex >= int(m_View.size()))
        RequireAllRows();
}

void RecordSet::LoadedRowsArrived(bool bDone)
{
    if (!m_Table)
        return;
    const int cRows = m_Table->RowCount();
    // Rows came and nothing else changed: each row appended bumps the generation once.
    const bool bOnlyAppended =
        m_ViewedRows <= cRows && m_ViewGeneration + quint64(cRows - m_ViewedRows) == m_Table->Generation();
    // A view of 100 rows at generation 100 with 150 rows now expects generation 150. A deletion in
    // between makes it 151, and the view is rebuilt. A sort also needs a rebuild, as new rows may
    // belong among the old.
    if (!m_SortKeys.empty() || !bOnlyAppended) {
        RebuildView();
    } else {
        // The rows come in the query's order: the new ones go after those already seen.
        for (int iRow = m_ViewedRows; iRow < cRows; ++iRow)
            if (!m_Table->IsDeleted(iRow) && (m_Filter.IsEmpty() || m_Filter.Matches(*m_Table, iRow)))
                m_View.push_back(iRow);
        m_ViewedRows = cRows;
        m_ViewGeneration = m_Table->Generation();
    }
    Q_EMIT RowsArrived(int(m_View.size()), bDone);
}

// ---- reading only the rows a filter can match --------------------------------------------

void RecordSet::Open(std::shared_ptr<RecordSource> pSource, bool bReadOnly, const QString& sFilter)
{
    // The source is narrowed where the filter can be put into SQL. TakeFilter applies the filter
    // in memory as well, which covers the case where every row is read.
    std::shared_ptr<RecordSource> pRead = SourceFor(pSource, sFilter, nullptr);
    Open(std::move(pRead), bReadOnly);
    TakeFilter(sFilter);
}

bool RecordSet::OpenSharing(const RecordSet& oOther, bool bReadOnly, const QString& sFilter, const QString& sOrderBy)
{
    // Accepts plain ascending keys with Nulls first, the order ApplySort can reproduce: "DueDate,
    // [Title] ASC" gives two keys. DESC, NULLS LAST or an expression makes the call return false,
    // with this set unchanged.
    static const QRegularExpression oKey(QStringLiteral("^\\s*\\[?(\\w+)\\]?(?:\\s+ASC)?(?:\\s+NULLS\\s+FIRST)?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (!oOther.IsOpen() || !oOther.ReadsRowsFor(sFilter))
        return false;
    std::vector<SortKey> vOrder;
    for (const QString& sKey : sOrderBy.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch oMatch = oKey.match(sKey);
        const int iField = oMatch.hasMatch() ? oOther.m_Table->FieldIndex(oMatch.captured(1)) : -1;
        if (iField < 0)
            return false;
        vOrder.push_back({iField, false});
    }
    // This set gets no loader, so the shared table must be complete before it is taken over.
    oOther.RequireAllRows();
    StopLoading();
    m_Table = oOther.m_Table;
    m_Source = oOther.m_Source;
    m_ReadOnly = bReadOnly;
    m_SortText.clear();
    m_SortKeys.clear();
    m_OrderKeys = std::move(vOrder);
    DropPending();
    TakeFilter(sFilter);
    return true;
}

// A source that is not narrowed has the rows for any filter. A narrowed one serves only its own
// filter text, compared without outer blanks; another wording of the same condition counts as
// different.
bool RecordSet::ReadsRowsFor(const QString& sFilter) const
{
    const QString sRead = m_Source ? m_Source->NarrowedFor() : QString();
    return sRead.isEmpty() || sRead.trimmed() == sFilter.trimmed();
}

std::shared_ptr<RecordSource> RecordSet::SourceFor(const std::shared_ptr<RecordSource>& pSource,
                                                   const QString& sFilter, const RecordTable* pFields)
{
    const SqlDialect* pDialect = pSource->ConditionDialect();
    // A source already narrowed for an earlier filter is widened again, so that the new filter
    // does not run over too few rows.
    const auto fnEveryRow = [&] { return pSource->NarrowedFor().isEmpty() ? pSource : pSource->Narrowed({}, {}); };
    if (!pDialect || sFilter.trimmed().isEmpty())
        return fnEveryRow();
    RecordTable oDescribed;
    if (!pFields) {
        // The columns, without a row, are what the filter is read against.
        pSource->Narrowed({}, {QStringLiteral("1 = 0"), {}})->Load(oDescribed);
        pFields = &oDescribed;
    }
    std::optional<SqlCommand> oCondition;
    try {
        QStringList vColumns;
        for (const FieldInfo& oField : pFields->Fields())
            vColumns << oField.Name;
        oCondition = CriteriaSql::Compile(Criteria::Parse(sFilter, *pFields), *pDialect, vColumns);
    } catch (const AppError&) {
        // Criteria the set cannot read are refused where they are set.
    }
    return oCondition ? pSource->Narrowed(sFilter, *oCondition) : fnEveryRow();
}

void RecordSet::ReadRowsFor(const QString& sFilter)
{
    // Other sets over the rows read so far keep them; the source stays the same query.
    const QScopedValueRollback oReading(m_bReadingRows, true);
    // Open clears filter and sort, so they are copied here and put back after it. The field
    // numbers in them stay valid because the columns are the same.
    const QString sFilterText = m_FilterText, sSort = m_SortText;
    const Criteria oFilter = m_Filter;
    const std::vector<SortKey> vSortKeys = m_SortKeys, vOrderKeys = m_OrderKeys;
    Open(SourceFor(m_Source, sFilter, m_Table.get()), m_ReadOnly);
    m_FilterText = sFilterText;
    m_Filter = oFilter;
    m_SortText = sSort;
    m_SortKeys = vSortKeys;
    m_OrderKeys = vOrderKeys;
    // Sorted rows cannot be shown in the order they arrive.
    if (!m_SortKeys.empty() || !m_OrderKeys.empty())
        RequireAllRows();
    RebuildView();
}

// Unlike SetFilter, criteria that cannot be read do not throw here: the set then shows every row
// it has. No move is announced.
void RecordSet::TakeFilter(const QString& sFilter)
{
    try {
        m_Filter = sFilter.trimmed().isEmpty() ? Criteria() : Criteria::Parse(sFilter, *m_Table);
        m_FilterText = sFilter;
    } catch (const AppError&) {
        m_Filter = Criteria();
        m_FilterText.clear();
    }
    RebuildView();
    m_Position = 0;
}

// Returns one rank per table row, indexed by row number. Nulls and rows outside the view stay at
// -1, so Nulls come first in ascending order.
std::vector<int> RecordSet::CodePointRanks(int iField) const
{
    // As SQLite's BINARY and PostgreSQL's C collation order them; each distinct text once.
    QHash<QString, int> vSlots;
    std::vector<QList<uint>> vDistinct;
    std::vector<int> vRanks(m_Table->RowCount(), -1);
    for (int iRow : m_View) {
        if (m_Table->IsNullAt(iRow, iField))
            continue;
        const QString sText = m_Table->ValueAt(iRow, iField).toString();
        auto it = vSlots.constFind(sText);
        if (it == vSlots.constEnd()) {
            it = vSlots.insert(sText, int(vDistinct.size()));
            // UTF-16 units would order some texts differently: U+1F600 begins with the unit D83D,
            // below FFFD, though its code point is higher.
            vDistinct.push_back(sText.toUcs4());
        }
        vRanks[iRow] = it.value();
    }
    std::vector<int> vOrder(vDistinct.size());
    std::iota(vOrder.begin(), vOrder.end(), 0);
    std::sort(vOrder.begin(), vOrder.end(), [&](int a, int b) { return vDistinct[a] < vDistinct[b]; });
    std::vector<int> vRankOf(vDistinct.size());
    // Texts are numbered as they are met, then renumbered by order: "b", "a", "b" get 0, 1, 0;
    // sorting gives {1, 0}, and the final ranks are 1, 0, 1.
    for (size_t k = 0; k < vOrder.size(); ++k)
        vRankOf[vOrder[k]] = int(k);
    for (int iRow : m_View)
        if (vRanks[iRow] >= 0)
            vRanks[iRow] = vRankOf[vRanks[iRow]];
    return vRanks;
}
