#pragma once

#include "data/Criteria.h"
#include "data/FieldValue.h"
#include "data/SqlCommand.h"

#include <QHash>
#include <QObject>
#include <memory>
#include <vector>

class BlockLoader;
class RecordSource;
class RecordTable;

// An in-memory, client-side record set: rows loaded from a query, moved through, filtered,
// sorted and searched locally, and changed row by row with optimistic saves to the database.
// Clones share the rows and keep their own position, filter and sort.
//
// A very large set reads its rows in blocks: Open reads the first for a moment, the rest
// arrive between events (RowsArrived). Whatever depends on every row (RecordCount, Filter,
// Sort, Find, MoveLast, moving past the rows in, changes, Requery, Clone) first reads the
// rest, so it answers as if Open had read them all.
class RecordSet : public QObject
{
    Q_OBJECT

public:
    enum EditModeEnum { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2 };
    enum PositionEnum { adPosUnknown = -1, adPosBOF = -2, adPosEOF = -3 };
    enum EventReasonEnum {
        adRsnAddNew = 1, adRsnDelete = 2, adRsnUpdate = 3, adRsnUndoUpdate = 4, adRsnUndoAddNew = 5,
        adRsnUndoDelete = 6, adRsnRequery = 7, adRsnResynch = 8, adRsnClose = 9, adRsnMove = 10,
        adRsnFirstChange = 11, adRsnMoveFirst = 12, adRsnMoveNext = 13, adRsnMovePrevious = 14, adRsnMoveLast = 15
    };

    explicit RecordSet(QObject* pParent = nullptr);
    ~RecordSet() override;

    // Loads the rows from oSource; a read-only set refuses every change.
    void Open(std::shared_ptr<RecordSource> pSource, bool bReadOnly);
    // Opens with sFilter as its filter, as SetFilter sets it but without a move. When the
    // source takes the filter as SQL, only the rows it can match are read; a later filter
    // that needs others (or none) reads the query again. Criteria it cannot read are not
    // applied: Filter() then stays empty.
    void Open(std::shared_ptr<RecordSource> pSource, bool bReadOnly, const QString& sFilter);
    // Opens over the rows oOther holds, as its clone does, with sFilter as Open takes it and
    // in the order sOrderBy gives (fields, ascending, Null first, texts by character code)
    // while no sort is set. False, and nothing opened, for an order it cannot follow or rows
    // that do not hold every row sFilter can match.
    bool OpenSharing(const RecordSet& oOther, bool bReadOnly, const QString& sFilter, const QString& sOrderBy);
    // Whether the rows read include every row sFilter can match.
    bool ReadsRowsFor(const QString& sFilter) const;
    bool IsOpen() const { return m_Table != nullptr; }
    void Close();
    bool IsReadOnly() const { return m_ReadOnly; }

    int FieldCount() const;
    QString FieldName(int iField) const;
    FieldType FieldTypeOf(int iField) const;
    int FieldIndex(const QString& sField) const; // -1 when there is no such field

    QVariant Value(const QString& sField) const;
    QVariant Value(int iField) const;
    // A field of the row at iIndex (0 for the first) of the rows seen through the filter and
    // sort, read without moving; nothing outside them. For grids that draw rows by position.
    QVariant ValueAt(int iIndex, int iField) const;
    void SetValue(const QString& sField, const QVariant& vValue);

    bool Eof() const;
    bool Bof() const;
    void MoveFirst();
    void MoveNext();
    void MovePrevious();
    void MoveLast();
    // Makes the row at iIndex (0 for the first) current, with MoveComplete(adRsnMove).
    void MoveToPosition(int iIndex);

    int RecordCount() const;
    // The rows seen so far, without waiting for the rest: RecordCount once all are in.
    int LoadedCount() const;
    bool IsLoading() const;
    int AbsolutePosition() const;
    int EditMode() const { return m_EditMode; }

    QString Filter() const { return m_FilterText; }
    // Setting again the filter it has (unsorted) waits only for the first of the rows still
    // being read. A filter the rows read cannot serve (ReadsRowsFor) reads the query again.
    void SetFilter(const QString& sCriteria);
    QString Sort() const { return m_SortText; }
    // The field the set's own sort puts first, and whether downwards; no field without a sort.
    struct SortedBy
    {
        QString Field;
        bool Descending = false;
    };
    SortedBy FirstSortKey() const;
    void SetSort(const QString& sSort);
    // Searches forward from the current row (included) for the first row that matches.
    void Find(const QString& sCriteria);

    void AddNew();
    void Update();
    void UpdateBatch();
    void CancelUpdate();
    // Deletes the current row, provided it still holds the values read (RowNotLocated if not).
    void Delete();
    void Requery();

    // The condition (SQL, no WHERE) that names the current row as Delete does: by its ID and
    // every value read. For changes of several statements that must find the row as read.
    SqlCommand CurrentRowCondition() const;
    // Lets go of the current row as Delete does but leaves the database alone: for a row
    // that one of those changes has just deleted there.
    void Forget();

    // A clone over rows read for this set's filter (Open with a filter) reads its own rows,
    // once it is looked at, when its filter needs others.
    std::unique_ptr<RecordSet> Clone() const;

Q_SIGNALS:
    void MoveComplete(int adReason, RecordSet* pRecordset);
    void RecordChangeComplete(int adReason, int cRecords, RecordSet* pRecordset);
    // More rows have been read (LoadedCount of them seen); bDone once the last is in.
    void RowsArrived(int cLoaded, bool bDone);

private:
    struct SortKey
    {
        int Field;
        bool Descending;
    };

    void RequireOpen() const;
    void RequireWritable() const;
    int RequireField(const QString& sField) const;
    int CurrentRow() const; // table row of the current record; throws when there is none
    void SyncView() const;
    void RebuildView() const;
    void ApplySort() const;
    void MoveTo(int iPosition, int adReason);
    void SaveAdd();
    void SaveEdit();
    void CommitPending();
    void DropPending();

    // Reading the rows in blocks.
    void StartLoading();
    void StopLoading();
    // The rest of the rows, now: for whatever depends on every row.
    void RequireAllRows() const;
    // ... or at least the row at iIndex of the view, when it exists.
    void RequireRowsTo(int iIndex) const;
    void LoadedRowsArrived(bool bDone);

    // Reading only the rows the filter can match.
    // The source that reads every row sFilter can match: pSource narrowed to them when the
    // engine takes the filter as SQL, else pSource reading every row. pFields gives the
    // columns; without it they are asked of the source.
    static std::shared_ptr<RecordSource> SourceFor(const std::shared_ptr<RecordSource>& pSource,
                                                   const QString& sFilter, const RecordTable* pFields);
    // Reads the query again, into a table of this set's own, for the rows sFilter can match;
    // the filter, sort and order stay.
    void ReadRowsFor(const QString& sFilter);
    // Takes sFilter as the filter without a move, or none when it cannot be read.
    void TakeFilter(const QString& sFilter);
    // The rank of each row's text in field iField by character code, indexed by table row;
    // -1 for Null.
    std::vector<int> CodePointRanks(int iField) const;

    std::shared_ptr<RecordTable> m_Table;
    std::shared_ptr<RecordSource> m_Source;
    bool m_ReadOnly = true;
    std::unique_ptr<BlockLoader> m_Loader;

    // The rows this set shows, as table rows, after its filter and sort.
    mutable std::vector<int> m_View;
    mutable quint64 m_ViewGeneration = 0;
    mutable int m_ViewedRows = 0; // table rows the view has looked at
    mutable int m_Position = -1; // index into m_View; -1 before the first, size() after the last
    // After a delete the removed row stays current until the next move.
    mutable bool m_OnDeletedRow = false;

    QString m_FilterText;
    Criteria m_Filter;
    QString m_SortText;
    std::vector<SortKey> m_SortKeys;
    // The query's own order, for a set over rows read in another query's order.
    std::vector<SortKey> m_OrderKeys;
    bool m_bReadingRows = false; // ReadRowsFor is at work

    int m_EditMode = adEditNone;
    QHash<int, QVariant> m_Pending; // field -> new value of the current or new row
    int m_PositionBeforeAdd = -1;
};
