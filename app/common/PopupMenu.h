#pragma once

#include <QList>
#include <QMenu>
#include <QStringList>

class QAction;

// A window's popup menu built from its entries in order ("-" is a separator). Each entry is
// named prefix + "(index)"; the window connects each entry's action to its own work. It lives
// as long as the widget it was made for.
class PopupMenu : public QMenu
{
    Q_OBJECT

public:
    PopupMenu(const QString& sTitle, const QString& sPrefix, const QStringList& vEntries, QWidget* pParent);

    // The entry at iIndex, separators counted; nothing outside the entries.
    QAction* Entry(int iIndex) const;
    int EntryCount() const { return int(m_Entries.size()); }

private:
    QList<QAction*> m_Entries;
};
