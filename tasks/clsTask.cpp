/*
 * Moves a task between the provider's current row and the editor window. InitTaskForm fills the
 * lists, which must happen before LoadTaskForm or the caller selects entries in them. SaveTask
 * adds or finds the row, has SetRecordsetValues write the fields and update it, then requeries and
 * rebinds the grid. The window's mode decides between adding and changing, and its ID tells which
 * row to change.
 */
#include "tasks/clsTask.h"

#include "app/common/AppError.h"
#include "app/common/ListControl.h"
#include "app/common/MsgBox.h"
#include "app/common/ProgramClock.h"
#include "app/common/basMain.h"
#include "data/DataGrid.h"
#include "data/NullValue.h"
#include "data/RecordSet.h"
#include "data/clsDataProvider.h"
#include "data/clsDataService.h"
#include "data/clsPickList.h"
#include "tasks/frmTask.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <functional>

namespace {

// Gives an empty text for a missing or Null field, so the text setters of the window need no Null
// case.
QString TextOf(const QVariant& vValue)
{
    return !vValue.isValid() || IsNull(vValue) ? QString() : vValue.toString();
}

}

void clsTask::InitTaskForm(frmTask& fTask, clsPickList& oPickList, clsDataService& oDataService)
{
    oPickList.LoadPickList(ListControl(fTask.cboResource()), plResources);
    oPickList.LoadPickList(ListControl(fTask.cboPriority()), plPriority);
    oPickList.LoadPickList(ListControl(fTask.cboSource()), plSources);
    // Its first entry, "Active", starts a new task today.
    oPickList.LoadPickList(ListControl(fTask.cboStatus()), plStatus);
    ListControl oProjects(fTask.cboProject());
    oDataService.LoadProjects(oProjects);
    // The first project added selects itself; the opener chooses.
    oProjects.SetCurrentIndex(-1);
}

// Reads the provider's current row, so the caller must have made sure there is one. Start,
// Complete and Notes are handed over as variants, Null included, while the other text fields go
// through TextOf.
void clsTask::LoadTaskForm(frmTask& fTask, clsDataProvider& oDataProvider)
{
    const RecordSet& oRS = *oDataProvider.PrimaryRecordSet();
    auto fnField = [&oRS](const char* szField) { return oRS.Value(QLatin1String(szField)); };

    fTask.SetID(long(fnField("ID").toLongLong()));
    fTask.SetDescription(TextOf(fnField("Description")));
    fTask.SetAssigned(TextOf(fnField("Assigned")));
    fTask.SetStart(fnField("Start"));
    fTask.SetComplete(fnField("Complete"));
    // The status rules run on the loaded dates.
    fTask.SetStatus(TextOf(fnField("Status")));
    fTask.SetPriority(TextOf(fnField("Priority")));
    fTask.SetSource(TextOf(fnField("Source")));
    fTask.SetNotes(fnField("Notes"));
    // A task without a creation date gets today's. A value with a time is cut to its date, so 3
    // May 14:20 is shown as 3 May.
    const QVariant vCreated = fnField("Created");
    if (!vCreated.isValid() || IsNull(vCreated))
        fTask.SetCreated(ProgramClock::Today());
    else
        fTask.SetCreated(vCreated.typeId() == QMetaType::QDateTime ? QVariant(vCreated.toDateTime().date()) : vCreated);
    fTask.SetProject(TextOf(fnField("Project")));
    fTask.SetScope(TextOf(fnField("Scope")));
}

void clsTask::SaveTask(clsDataProvider& oDataProvider, frmTask& fTask, DataGrid* grdTasks)
{
    basMain::Hourglass oBusy;
    bool bSaved = false;
    if (fTask.Mode() == 0) {
        oDataProvider.AddNew();
        bSaved = SetRecordsetValues(oDataProvider, fTask);
        if (bSaved) {
            oDataProvider.MoveLast();
            // The window needs the stored row's ID before the requery below. With mode 1 and, say,
            // ID 42, the next save looks for "ID =42" instead of adding a second row.
            fTask.SetID(long(oDataProvider.PrimaryRecordSet()->Value(QStringLiteral("ID")).toLongLong()));
            fTask.SetMode(1);
        }
    } else {
        oDataProvider.FindRecord(QStringLiteral("ID =") + QString::number(fTask.ID()));
        bSaved = SetRecordsetValues(oDataProvider, fTask);
    }
    if (bSaved)
        fTask.SaveSucceeded();
    // Read again after a refused save too: the next one then starts from the row as stored.
    UpdateGrid(oDataProvider, grdTasks);
}

bool clsTask::SetRecordsetValues(clsDataProvider& oDataProvider, frmTask& fTask)
{
    RecordSet& oRS = *oDataProvider.PrimaryRecordSet();
    // Each value is fetched by a function, so that reading it from the window happens inside the
    // try block too. The ID is not among the fields written.
    const std::pair<const char*, std::function<QVariant()>> vFields[] = {
        {"Description", [&] { return QVariant(fTask.Description()); }},
        {"Project", [&] { return QVariant(fTask.Project()); }},
        {"Assigned", [&] { return QVariant(fTask.Assigned()); }},
        {"Start", [&] { return fTask.Start(); }},
        {"Complete", [&] { return fTask.Complete(); }},
        {"Status", [&] { return QVariant(fTask.Status()); }},
        {"Priority", [&] { return QVariant(fTask.Priority()); }},
        {"Source", [&] { return QVariant(fTask.Source()); }},
        {"Notes", [&] { return fTask.Notes(); }},
        {"Created", [&] { return fTask.Created(); }},
        {"Scope", [&] { return QVariant(fTask.Scope()); }},
    };
    for (const auto& [szField, fnValue] : vFields) {
        try {
            oRS.SetValue(QLatin1String(szField), fnValue());
        } catch (const AppError& e) {
            // A value the field cannot hold is left out; anything else ends the save.
            if (e.Number() == ErrorNumber::CannotStoreValue)
                continue;
            // A half-written row must not be saved later by a move or a requery.
            if (oDataProvider.EditingRecord())
                oDataProvider.Cancel();
            MsgBox::Show(e.Description());
            return false;
        }
    }
    // Update reports a failure without throwing it here: a row still being edited afterwards is
    // the sign that it was not stored.
    oDataProvider.Update();
    if (oDataProvider.EditingRecord()) {
        // The provider has reported the failure; drop the row so no later move retries it.
        oDataProvider.Cancel();
        return false;
    }
    return true;
}

// The requery comes first, so the grid binds to the fresh rows. The grid may be null, and then
// just the provider is read again.
void clsTask::UpdateGrid(clsDataProvider& oDataProvider, DataGrid* grdTasks)
{
    oDataProvider.Requery();
    if (grdTasks)
        grdTasks->Rebind();
}
