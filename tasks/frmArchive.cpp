/*
 * Builds the archived task window: one grid that fills the client area and a popup menu that a
 * right click on the grid opens. Three menu entries become MenuAction signals carrying an
 * ArchiveMode, and the fourth only hides the menu. No task is read or changed here, so filling the
 * grid and acting on the signals is left to the listener.
 */
#include "tasks/frmArchive.h"

#include "app/common/PopupMenu.h"
#include "data/DataGrid.h"

#include <QAction>
#include <QVBoxLayout>

namespace {

constexpr int kWidthTwips = 11445;
constexpr int kHeightTwips = 9750;

}

frmArchive::frmArchive() : MdiChild(QStringLiteral("frmArchive"), tr("Archived Tasks"))
{
    m_grdArchive = new DataGrid(this);
    m_grdArchive->setObjectName(QStringLiteral("grdArchive"));
    m_grdArchive->setAccessibleName(tr("Archived tasks"));
    const QString sDate = QStringLiteral("M/dd/yy");
    QList<GridColumn> vColumns;
    // The untranslated name serves as both heading and data field. QT_TRANSLATE_NOOP only marks it
    // for translation and returns it unchanged, so the comparison with Start and Complete below
    // does not depend on the language.
    for (const char* szField : {QT_TRANSLATE_NOOP("GridColumn", "Project"), QT_TRANSLATE_NOOP("GridColumn", "ID"), QT_TRANSLATE_NOOP("GridColumn", "Assigned"), QT_TRANSLATE_NOOP("GridColumn", "Description"), QT_TRANSLATE_NOOP("GridColumn", "Scope"), QT_TRANSLATE_NOOP("GridColumn", "Start"), QT_TRANSLATE_NOOP("GridColumn", "Complete"), QT_TRANSLATE_NOOP("GridColumn", "Status"),
                                QT_TRANSLATE_NOOP("GridColumn", "Priority"), QT_TRANSLATE_NOOP("GridColumn", "Source")}) {
        const QString sField = QString::fromLatin1(szField);
        const bool bDate = sField == QLatin1String("Start") || sField == QLatin1String("Complete");
        vColumns << GridColumn{sField, sField, bDate ? sDate : QString(), true};
    }
    m_grdArchive->SetColumns(vColumns);
    // The grid fills the window at its top left corner, whatever the window's size.
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_grdArchive);
    connect(m_grdArchive, &DataGrid::MouseDown, this, &frmArchive::grdArchive_MouseDown);

    m_mnuPop = new PopupMenu(QStringLiteral("PopUp"), QStringLiteral("mnuTask"),
                             {tr("Unarchive Selected"), tr("Delete Selected"),
                              QStringLiteral("-"), tr("Delete All"), QStringLiteral("-"),
                              tr("Cancel Menu")},
                             this);
    // Entry counts the separators too: the "-" items hold places 2 and 4, so Delete All is entry 3
    // although its ArchiveMode value is 2.
    connect(m_mnuPop->Entry(0), &QAction::triggered, this, [this] { Q_EMIT MenuAction(ArchiveMode::Unarchive); });
    connect(m_mnuPop->Entry(1), &QAction::triggered, this, [this] { Q_EMIT MenuAction(ArchiveMode::DeleteSelected); });
    connect(m_mnuPop->Entry(3), &QAction::triggered, this, [this] { Q_EMIT MenuAction(ArchiveMode::DeleteAll); });
    // "Cancel Menu" only closes the menu.
    connect(m_mnuPop->Entry(5), &QAction::triggered, m_mnuPop, &QMenu::hide);

    Place(kWidthTwips, kHeightTwips, NoMinimiseHints);
}

QAction* frmArchive::mnuTask(int iIndex) const
{
    return m_mnuPop->Entry(iIndex);
}

void frmArchive::grdArchive_MouseDown(short iButton, short iShift, const QPoint& ptPosition)
{
    Q_UNUSED(iShift);
    // Button 2 is the right button. The position is relative to the grid, while popup expects
    // screen coordinates.
    if (iButton == 2)
        m_mnuPop->popup(m_grdArchive->mapToGlobal(ptPosition));
}
