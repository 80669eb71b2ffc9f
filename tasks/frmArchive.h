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

    frmArchive();

    DataGrid* grdArchive() const { return m_grdArchive; }
    QMenu* mnuPop() const { return m_mnuPop; }
    QAction* mnuTask(int iIndex) const;

Q_SIGNALS:
    void Unloaded();
    void MenuAction(long eArchiveMode);

protected:
    void Unload() override { Q_EMIT Unloaded(); }

private Q_SLOTS:
    void grdArchive_MouseDown(short iButton, short iShift, const QPoint& ptPosition);
    void mnuTask_Click(int iIndex);

private:
    DataGrid* m_grdArchive = nullptr;
    PopupMenu* m_mnuPop = nullptr;
};
