#pragma once

#include "app/common/MdiChild.h"
#include "app/common/PopupMenu.h"

class DataGrid;
class QAction;

// The archive window: the archived tasks in one grid and a popup menu. It holds no data
// logic; its controller answers MenuAction, Activate and Unloaded.
class frmArchive : public MdiChild
{
    Q_OBJECT

public:
    static constexpr int TaskMenuCount = 6;
    // What the popup menu asks of the archive; the numbers are the menu's action codes.
    enum class ArchiveMode : int { Unarchive = 0, DeleteSelected = 1, DeleteAll = 2 };
    Q_ENUM(ArchiveMode)

    frmArchive();

    DataGrid* grdArchive() const { return m_grdArchive; }
    QMenu* mnuPop() const { return m_mnuPop; }
    QAction* mnuTask(int iIndex) const;

Q_SIGNALS:
    void Unloaded();
    void MenuAction(frmArchive::ArchiveMode eArchiveMode);

protected:
    void Unload() override { Q_EMIT Unloaded(); }

private Q_SLOTS:
    void grdArchive_MouseDown(short iButton, short iShift, const QPoint& ptPosition);

private:
    DataGrid* m_grdArchive = nullptr;
    PopupMenu* m_mnuPop = nullptr;
};
