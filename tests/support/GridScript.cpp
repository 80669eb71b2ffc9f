/*
 * Finds the first grid column bound to a field, then collects its cells' display text from the
 * view's model, one entry per row in model order.
 */
#include "tests/support/GridScript.h"

#include "data/DataGrid.h"

#include <QAbstractItemModel>
#include <QTableView>

QStringList GridColumnText(const DataGrid& oGrid, const QString& sField)
{
    const QAbstractItemModel* pModel = oGrid.View()->model();
    int iColumn = 0;
    while (iColumn < oGrid.ColumnCount() && oGrid.ColumnDataField(iColumn) != sField)
        ++iColumn;
    QStringList vValues;
    for (int r = 0; r < pModel->rowCount(); ++r)
        vValues << pModel->index(r, iColumn).data().toString();
    return vValues;
}
