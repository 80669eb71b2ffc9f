#pragma once

#include "data/DataGrid.h"
#include "data/RecordSet.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVector>

// The rows of a record set, as its filter and sort show them, in a grid's columns. Reads
// rows by position and never moves the set; keeps no copy of the values, so a reset costs
// the same on ten rows as on a hundred thousand. Rows a set is still reading are shown as
// they arrive, without waiting for the rest.
class RecordSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit RecordSetModel(QObject* pParent = nullptr);

    // Resets the model onto pSet (nullptr shows nothing).
    void SetRecordSet(RecordSet* pSet);
    RecordSet* Set() const { return m_Set; }

    // Designed columns; without any, every field of the set shows under its own name.
    void SetColumns(const QList<GridColumn>& vColumns);
    const QList<GridColumn>& Columns() const;
    void SetColumnVisible(int iColumn, bool bVisible);

    // Reads the shape of the set again (rows, fields): a reset, the columns stay.
    void Refresh();
    // True when the set's rows, filter or sort differ from what the model last read.
    bool IsStale() const;
    // The values may have changed or moved between rows of the same count.
    void Repaint();

    int rowCount(const QModelIndex& oParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& oParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& oIndex, int iRole = Qt::DisplayRole) const override;
    QVariant headerData(int iSection, Qt::Orientation eOrientation, int iRole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& oIndex) const override;

private:
    void ReadShape();
    bool SetUsable() const;
    void RowsArrived(int cLoaded);

    QPointer<RecordSet> m_Set;
    QMetaObject::Connection m_Arrivals;
    QList<GridColumn> m_Designed;
    QList<GridColumn> m_FieldColumns; // shown when nothing is designed
    QVector<int> m_Fields;            // field index of each column, -1 when the set lacks it
    int m_cRows = 0;
    QString m_Filter;
    QString m_Sort;
};
