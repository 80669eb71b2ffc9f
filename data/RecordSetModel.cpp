/*
 * Presents a record set to Qt's item views as a flat table, taking each cell from the set when a
 * view asks for it. What it does store is the shape: row count, filter, sort and the field behind
 * each column, read together by ReadShape between the begin and end of a model reset. Rows that
 * arrive later extend that shape without a reset. IsStale compares it with the set, so a caller
 * can choose between Refresh and Repaint.
 */
#include "data/RecordSetModel.h"

#include "data/RecordSet.h"
#include "data/DisplayFormat.h"

RecordSetModel::RecordSetModel(QObject* pParent) : QAbstractTableModel(pParent)
{
}

bool RecordSetModel::SetUsable() const
{
    // The guarded pointer turns null when the set is destroyed, so a destroyed set and a closed
    // one are handled alike.
    return m_Set && m_Set->IsOpen();
}

void RecordSetModel::SetRecordSet(RecordSet* pSet)
{
    beginResetModel();
    // Without this the previous set would go on adding its rows to the model.
    disconnect(m_Arrivals);
    m_Set = pSet;
    if (pSet)
        m_Arrivals = connect(pSet, &RecordSet::RowsArrived, this, [this](int cLoaded, bool) { RowsArrived(cLoaded); });
    ReadShape();
    endResetModel();
}

void RecordSetModel::RowsArrived(int cLoaded)
{
    // A set that filters or sorts anew has read every row and is reset by its grid.
    if (cLoaded <= m_cRows || m_Set->Filter() != m_Filter || m_Set->Sort() != m_Sort)
        return;
    // With 400 rows shown and 1000 loaded, rows 400 to 999 are inserted; the count may change only
    // after this call.
    beginInsertRows(QModelIndex(), m_cRows, cLoaded - 1);
    m_cRows = cLoaded;
    endInsertRows();
}

void RecordSetModel::SetColumns(const QList<GridColumn>& vColumns)
{
    beginResetModel();
    m_Designed = vColumns;
    ReadShape();
    endResetModel();
}

const QList<GridColumn>& RecordSetModel::Columns() const
{
    return m_Designed.isEmpty() ? m_FieldColumns : m_Designed;
}

void RecordSetModel::SetColumnVisible(int iColumn, bool bVisible)
{
    // A hidden column still counts in columnCount and keeps its index.
    QList<GridColumn>& vColumns = m_Designed.isEmpty() ? m_FieldColumns : m_Designed;
    if (iColumn >= 0 && iColumn < vColumns.size())
        vColumns[iColumn].Visible = bVisible;
}

void RecordSetModel::Refresh()
{
    beginResetModel();
    ReadShape();
    endResetModel();
}

bool RecordSetModel::IsStale() const
{
    // Without a usable set the model is stale only while it still shows rows.
    if (!SetUsable())
        return m_cRows != 0;
    return m_Set->LoadedCount() != m_cRows || m_Set->Filter() != m_Filter || m_Set->Sort() != m_Sort;
}

void RecordSetModel::Repaint()
{
    // An empty model has no corner cells to name in the signal.
    if (m_cRows > 0 && !m_Fields.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(m_cRows - 1, int(m_Fields.size()) - 1), {Qt::DisplayRole});
}

void RecordSetModel::ReadShape()
{
    m_Fields.clear();
    m_cRows = 0;
    m_Filter.clear();
    m_Sort.clear();
    if (!SetUsable()) {
        m_FieldColumns.clear();
        // Designed columns stay, with headers, though no field backs them.
        m_Fields.fill(-1, m_Designed.size());
        return;
    }
    const RecordSet& oSet = *m_Set;
    if (m_Designed.isEmpty()) {
        // Keep the fields' columns (and their visibility) while the set has the same fields.
        bool bSame = m_FieldColumns.size() == oSet.FieldCount();
        for (int i = 0; bSame && i < m_FieldColumns.size(); ++i)
            bSame = m_FieldColumns.at(i).DataField == oSet.FieldName(i);
        if (!bSame) {
            m_FieldColumns.clear();
            for (int i = 0; i < oSet.FieldCount(); ++i)
                m_FieldColumns.append({oSet.FieldName(i), oSet.FieldName(i), QString(), true});
        }
    }
    // Names are resolved once here, so data only indexes by column.
    for (const GridColumn& oColumn : Columns())
        m_Fields.append(oSet.FieldIndex(oColumn.DataField));
    // RecordCount would first wait for all remaining rows.
    m_cRows = oSet.LoadedCount();
    m_Filter = oSet.Filter();
    m_Sort = oSet.Sort();
}

int RecordSetModel::rowCount(const QModelIndex& oParent) const
{
    return oParent.isValid() ? 0 : m_cRows;
}

int RecordSetModel::columnCount(const QModelIndex& oParent) const
{
    return oParent.isValid() ? 0 : int(m_Fields.size());
}

QVariant RecordSetModel::data(const QModelIndex& oIndex, int iRole) const
{
    if (iRole != Qt::DisplayRole || !oIndex.isValid() || !SetUsable())
        return {};
    const int iField = m_Fields.value(oIndex.column(), -1);
    if (iField < 0)
        return QString();
    return DisplayFormat::Format(m_Set->ValueAt(oIndex.row(), iField), Columns().at(oIndex.column()).Format);
}

QVariant RecordSetModel::headerData(int iSection, Qt::Orientation eOrientation, int iRole) const
{
    if (eOrientation == Qt::Horizontal && iRole == Qt::DisplayRole && iSection >= 0 && iSection < Columns().size())
        return Columns().at(iSection).ShownCaption();
    return QAbstractTableModel::headerData(iSection, eOrientation, iRole);
}

Qt::ItemFlags RecordSetModel::flags(const QModelIndex& oIndex) const
{
    return oIndex.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
