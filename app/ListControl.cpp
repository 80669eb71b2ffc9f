#include "app/ListControl.h"

#include "app/AppError.h"

#include <QAbstractProxyModel>
#include <QComboBox>
#include <QListWidget>
#include <QPersistentModelIndex>
#include <vector>

namespace {

const QString csSource = QStringLiteral("ListControl");

}

ListControl::ListControl(QComboBox* cbo) : m_Combo(cbo)
{
    if (!m_Combo)
        throw AppError(ErrorNumber::General, csSource, QStringLiteral("No combo box given"));
}

ListControl::ListControl(QListWidget* lst) : m_List(lst)
{
    if (!m_List)
        throw AppError(ErrorNumber::General, csSource, QStringLiteral("No list box given"));
}

int ListControl::AddItem(const QString& sText)
{
    if (m_Combo)
        return AddComboItem(sText);
    auto* oItem = new QListWidgetItem(sText);
    m_List->addItem(oItem);
    return m_List->row(oItem);
}

int ListControl::AddComboItem(const QString& sText)
{
    // A sorted combo box sits on a sorting proxy. QComboBox::addItem inserts an empty row
    // through the proxy and then writes to the proxy row it asked for, which by then may
    // hold another entry. So the row goes into the model at the bottom of the proxy chain
    // and is followed back up to the row the combo box shows.
    std::vector<QAbstractProxyModel*> aoProxies;
    QAbstractItemModel* oModel = m_Combo->model();
    QModelIndex oRoot = m_Combo->rootModelIndex();
    while (auto* oProxy = qobject_cast<QAbstractProxyModel*>(oModel)) {
        if (!oProxy->sourceModel())
            break;
        aoProxies.push_back(oProxy);
        oRoot = oProxy->mapToSource(oRoot);
        oModel = oProxy->sourceModel();
    }
    const int iColumn = m_Combo->modelColumn();
    const int iColumns = oModel->columnCount(oRoot);
    // An empty QStandardItemModel has no columns yet, and a row without them has no index.
    if (iColumns <= iColumn)
        oModel->insertColumns(iColumns, iColumn + 1 - iColumns, oRoot);
    const int iRow = oModel->rowCount(oRoot);
    if (!oModel->insertRow(iRow, oRoot))
        throw AppError(ErrorNumber::General, csSource, QStringLiteral("Cannot add an entry"));
    const QPersistentModelIndex oNew(oModel->index(iRow, iColumn, oRoot));
    if (!oNew.isValid() || !oModel->setData(oNew, sText, Qt::DisplayRole))
        throw AppError(ErrorNumber::General, csSource, QStringLiteral("Cannot add an entry"));

    QModelIndex oShown = oNew;
    for (auto it = aoProxies.rbegin(); it != aoProxies.rend() && oShown.isValid(); ++it)
        oShown = (*it)->mapFromSource(oShown);
    return oShown.isValid() ? oShown.row() : -1;
}

void ListControl::SetItemData(int iIndex, const QVariant& vData)
{
    CheckIndex(iIndex);
    if (m_Combo)
        m_Combo->setItemData(iIndex, vData, Qt::UserRole);
    else
        m_List->item(iIndex)->setData(Qt::UserRole, vData);
}

QVariant ListControl::ItemData(int iIndex) const
{
    CheckIndex(iIndex);
    return m_Combo ? m_Combo->itemData(iIndex, Qt::UserRole)
                   : m_List->item(iIndex)->data(Qt::UserRole);
}

QString ListControl::ItemText(int iIndex) const
{
    CheckIndex(iIndex);
    return m_Combo ? m_Combo->itemText(iIndex) : m_List->item(iIndex)->text();
}

int ListControl::Count() const
{
    return m_Combo ? m_Combo->count() : m_List->count();
}

void ListControl::SetCurrentIndex(int iIndex)
{
    if (iIndex != -1)
        CheckIndex(iIndex);
    if (m_Combo)
        m_Combo->setCurrentIndex(iIndex);
    else
        m_List->setCurrentRow(iIndex);
}

int ListControl::CurrentIndex() const
{
    return m_Combo ? m_Combo->currentIndex() : m_List->currentRow();
}

void ListControl::CheckIndex(int iIndex) const
{
    if (iIndex < 0 || iIndex >= Count())
        throw AppError(InvalidIndex, csSource, QStringLiteral("Invalid property array index"));
}
