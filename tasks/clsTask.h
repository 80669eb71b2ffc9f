#pragma once

class DataGrid;
class clsDataProvider;
class clsDataService;
class clsPickList;
class frmTask;

// Fills the task editor, copies a task row into it and writes it back. Keeps no state:
// every operation is given the window and the provider.
class clsTask
{
public:
    void InitTaskForm(frmTask& fTask, clsPickList& oPickList, clsDataService& oDataService);
    void LoadTaskForm(frmTask& fTask, clsDataProvider& oDataProvider);
    // A new task becomes the window's task, so later saves change that same row. The window
    // hears of a save that went through (SaveSucceeded).
    void SaveTask(clsDataProvider& oDataProvider, frmTask& fTask, DataGrid* grdTasks);
    // False when the row was not saved; what was half written is then dropped.
    bool SetRecordsetValues(clsDataProvider& oDataProvider, frmTask& fTask);
    void UpdateGrid(clsDataProvider& oDataProvider, DataGrid* grdTasks);
};
