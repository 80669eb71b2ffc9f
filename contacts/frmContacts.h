#pragma once

#include "app/common/MdiChild.h"

class DataGrid;

// The contacts list: one grid of every contact. Its controller binds the grid and answers
// Sort and Unloaded.
class frmContacts : public MdiChild
{
    Q_OBJECT

public:
    frmContacts();

    DataGrid* grdContacts() const { return m_grdContacts; }

Q_SIGNALS:
    void Unloaded();
    void Sort(const QString& sCriteria);

protected:
    void Unload() override { Q_EMIT Unloaded(); }

private Q_SLOTS:
    void grdContacts_HeadClick(short iColIndex);

private:
    DataGrid* m_grdContacts = nullptr;
};
