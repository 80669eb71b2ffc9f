#pragma once

#include <QString>
#include <QVariant>

class QComboBox;
class QListWidget;

// The one face that list boxes (QListWidget) and combo boxes (QComboBox) show to the code
// that fills them: entry texts with item data under Qt::UserRole. A light handle: it does
// not own the widget and must not outlive it.
class ListControl
{
public:
    // An index outside the entries raises this error number, as an array property would.
    static constexpr long InvalidIndex = 381;

    explicit ListControl(QComboBox* cbo);
    explicit ListControl(QListWidget* lst);

    // Adds an entry and returns its index: in a list box with sorting enabled that is where
    // the entry landed, not necessarily the last index.
    int AddItem(const QString& sText);

    void SetItemData(int iIndex, const QVariant& vData);
    QVariant ItemData(int iIndex) const;
    QString ItemText(int iIndex) const;
    int Count() const;

    // -1 clears the selection.
    void SetCurrentIndex(int iIndex);
    int CurrentIndex() const;

private:
    void CheckIndex(int iIndex) const;

    QComboBox* m_Combo = nullptr;
    QListWidget* m_List = nullptr;
};
