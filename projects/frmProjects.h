#pragma once

#include "app/common/EditRequest.h"
#include "app/common/MdiChild.h"

class DataGrid;
class QLabel;
class QPushButton;

// The register of all projects: one grid, "Add Project", "Report", and DEL to delete a
// project with its tasks. It holds no data; its controller answers its events.
class frmProjects : public MdiChild
{
    Q_OBJECT

public:
    frmProjects();

    DataGrid* grdProjects() const { return m_grdProjects; }
    QPushButton* cmdAction(int iIndex) const;
    QLabel* lblStatic() const { return m_lblStatic; }

Q_SIGNALS:
    // Add a new project, Delete the current one.
    void Modify(EditRequest eRequest);
    void Unloaded();
    void Report();

protected:
    void Unload() override { Q_EMIT Unloaded(); }

private Q_SLOTS:
    void grdProjects_KeyDown(short iKeyCode, short iShift);

private:
    DataGrid* m_grdProjects = nullptr;
    QPushButton* m_cmdAction[2] = {};
    QLabel* m_lblStatic = nullptr;
};
