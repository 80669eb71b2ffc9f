#include "app/common/PopupMenu.h"

#include "app/common/AccessibleApplication.h"

#include <QAction>

PopupMenu::PopupMenu(const QString& sTitle, const QString& sPrefix, const QStringList& vEntries, QWidget* pParent)
    : QMenu(sTitle)
{
    // Without a parent widget the open menu is a child of the application to screen readers,
    // as its other windows are; the window that asked for it still owns it.
    AccessibleApplication::Install();
    if (pParent)
        connect(pParent, &QObject::destroyed, this, [this] { delete this; });
    setObjectName(QStringLiteral("mnuPop"));
    setAccessibleName(sTitle);
    for (int i = 0; i < vEntries.size(); ++i) {
        const QString& sEntry = vEntries.at(i);
        QAction* pEntry = sEntry == QLatin1String("-") ? addSeparator() : addAction(sEntry);
        pEntry->setObjectName(QStringLiteral("%1(%2)").arg(sPrefix).arg(i));
        m_Entries << pEntry;
    }
}

QAction* PopupMenu::Entry(int iIndex) const
{
    return iIndex >= 0 && iIndex < m_Entries.size() ? m_Entries.at(iIndex) : nullptr;
}
