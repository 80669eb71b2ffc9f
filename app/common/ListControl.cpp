/*
 * Forwards each call to whichever widget the handle was built on. The constructors reject null, so
 * exactly one of m_Combo and m_List is set, and testing m_Combo is enough to choose. Methods that
 * take an index check it first and raise an AppError instead of reaching the widget.
 */
#include "app/common/ListControl.h"

#include "app/common/AppError.h"

#include <QComboBox>
#include <QListWidget>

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
    if (m_Combo) {
        m_Combo->addItem(sText);
        return m_Combo->count() - 1;
    }
    // A sorted list box puts the entry in its place, which need not be the last.
    auto* oItem = new QListWidgetItem(sText);
    // The row can only be asked for once the list holds the item, which the list then owns.
    m_List->addItem(oItem);
    return m_List->row(oItem);
}

void ListControl::SetItemData(int iIndex, const QVariant& vData)
{
    // item() returns null for a row outside the list, so the check must come before the
    // dereference.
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
    // -1 means no selection and is let through; other values must name an entry.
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
    // An empty list rejects every index, 0 included.
    if (iIndex < 0 || iIndex >= Count())
        throw AppError(InvalidIndex, csSource, QStringLiteral("Invalid property array index"));
}
