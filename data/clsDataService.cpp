/*
 * Turns the program's requests for tasks, projects, resources and the archive into SQL and runs it
 * through one clsDataAccess, created by Init, which must come before the other calls. Grid sets
 * take their query from CatalogueQuery, and small lookup lists go through Lookup. Changes that
 * span several statements run as one transaction and compare the number of rows changed with what
 * was expected; a mismatch throws RowNotLocated, which undoes the work and is told to the user as
 * a conflict. After a successful move or delete of a task or project, the provider is told to
 * Forget the row, because the record set did not delete it itself.
 */
#include "data/clsDataService.h"

#include "app/common/AppError.h"
#include "app/common/ListControl.h"
#include "app/common/MsgBox.h"
#include "data/NullValue.h"
#include "data/RecSource.h"
#include "data/RecordSet.h"
#include "data/clsDataProvider.h"

#include <QCoreApplication>

namespace {

const QString kSource = QStringLiteral("DataService");
const QString kOpenTaskFields = QStringLiteral("Project, Status, Priority, Start, Complete");
const QString kTasks = QStringLiteral("Tasks");
const QString kArchive = QStringLiteral("Tasks_Archive");
// Only marked for translation here; each use passes it through translate, so the text follows the
// language in force at that moment.
const char* const kGoneFromArchive =
    QT_TRANSLATE_NOOP("clsDataService", "This task has already been unarchived or deleted by another user.");

[[noreturn]] void Fail(const QString& sDescription)
{
    throw AppError(ErrorNumber::General, kSource, sDescription);
}

// A row that a change of several statements names is no longer as this desk read it.
[[noreturn]] void RowChanged()
{
    // The error number matters more than the text: callers test for RowNotLocated to tell a
    // conflict with another desk from a failure of the database. Thrown within RunTransaction, it
    // also rolls back what the earlier statements did.
    throw AppError(ErrorNumber::RowNotLocated, kSource,
                   QCoreApplication::translate("clsDataService", "The row has been changed or deleted since it was read."));
}

}

bool clsDataService::Init(const QString& sDSN, QString& sMsg)
{
    m_DSN = sDSN;
    // The object is kept even when its Init fails, so the caller must heed the result and not the
    // mere existence of the service.
    m_DataAccess = std::make_unique<clsDataAccess>();
    return m_DataAccess->Init(sDSN, sMsg);
}

// The criteria text is bound to a ? and not joined into the SQL, so quotes in a name need no
// escaping.
SqlCommand clsDataService::CatalogueQuery(long tdpRecSource, const QString& sCriteria) const
{
    const SqlDialect& oDialect = m_DataAccess->Dialect();
    // bCriteria must be true exactly when sWhere holds a ?, or the parameters would not match the
    // statement. For rsOpenDatedTasksOf the text becomes SELECT * FROM Tasks WHERE Status <>
    // 'Terminated' AND Assigned = ? AND Complete > #01/01/2001#, followed by the order, with
    // sCriteria as its one parameter.
    const auto Tasks = [&](const QString& sWhere, const QString& sOrder, bool bCriteria) {
        return SqlCommand{QStringLiteral("SELECT * FROM Tasks") + (sWhere.isEmpty() ? QString() : " WHERE " + sWhere)
                              + oDialect.OrderBy(sOrder),
                          bCriteria ? QVariantList{sCriteria} : QVariantList{}};
    };
    // In SQL a comparison with null is not true, so a task without a Status is not listed as open;
    // likewise one without a Complete date fails the dated condition below.
    const QString sOpen = QStringLiteral("Status <> 'Terminated'");
    const QString sDated = QStringLiteral(" AND Complete > #01/01/2001#");
    switch (tdpRecSource) {
    case rsProjects:
        return {QStringLiteral("SELECT * FROM Projects") + (sCriteria.isEmpty() ? QString() : " WHERE Name = ?")
                    + oDialect.OrderBy(QStringLiteral("Name, Start")),
                sCriteria.isEmpty() ? QVariantList{} : QVariantList{sCriteria}};
    case rsProjectTasks:
        // Without a project the tasks of all projects are listed, grouped first by who they are
        // assigned to; with one, only its own tasks, ordered by status first.
        return sCriteria.isEmpty() ? Tasks({}, QStringLiteral("Assigned, Project, Complete"), false)
                                   : Tasks(QStringLiteral("Project = ?"), QStringLiteral("Status, Complete, Assigned"), true);
    case rsOpenTasksOf:
        return Tasks(sOpen + QStringLiteral(" AND Assigned = ?"), kOpenTaskFields, true);
    case rsAppointments:
        return {QStringLiteral("SELECT * FROM Appointments") + oDialect.OrderBy(QStringLiteral("AptDate, AptTime")), {}};
    case rsOpenTasks:
        return Tasks(sOpen, QStringLiteral("Complete, Priority, Project, Status"), false);
    case rsResources:
        return {QStringLiteral("SELECT * FROM Resources"), {}};
    case rsOpenDatedTasksOf:
        return Tasks(sOpen + QStringLiteral(" AND Assigned = ?") + sDated, kOpenTaskFields, true);
    case rsArchive:
        return {QStringLiteral("SELECT * FROM Tasks_Archive") + oDialect.OrderBy(QStringLiteral("Project, ID")), {}};
    case rsTasksOf:
        return Tasks(QStringLiteral("Assigned = ?"), kOpenTaskFields, true);
    case rsDatedTasksOf:
        return Tasks(QStringLiteral("Assigned = ?") + sDated, kOpenTaskFields, true);
    case rsOpenTasksByAssigned:
        return Tasks(sOpen, QStringLiteral("Complete, Assigned, Priority, Project, Status"), false);
    case rsContacts:
        return {QStringLiteral("SELECT * FROM Contacts") + oDialect.OrderBy(QStringLiteral("LastName")), {}};
    case rsSourceTasks:
        return Tasks(QStringLiteral("Source = ?"), QStringLiteral("Project, Status, Assigned, Complete"), true);
    default:
        // An unknown source number yields a command with empty text and does not fall back to
        // another catalogue entry.
        return {};
    }
}

bool clsDataService::GetDataProviderRS(RecordSet& oRS, long tdpRecSource, const QString& sCriteria,
                                       const QString& sFilter)
{
    return m_DataAccess->GetGridRecordSet(oRS, CatalogueQuery(tdpRecSource, sCriteria), sFilter);
}

// Throws when the set cannot be opened, so a caller gets an opened set, which it then owns, and
// need not test for null.
std::unique_ptr<RecordSet> clsDataService::Lookup(const QString& sSQL, const QString& sFailure)
{
    auto pSet = std::make_unique<RecordSet>();
    if (!m_DataAccess->GetRecordSet(*pSet, {sSQL, {}}, 3))
        Fail(sFailure);
    return pSet;
}

std::unique_ptr<RecordSet> clsDataService::GetCategory()
{
    return Lookup(QStringLiteral("SELECT * FROM Category ORDER BY ID"), QStringLiteral("Failed to get Category"));
}

std::unique_ptr<RecordSet> clsDataService::GetPriorities()
{
    return Lookup(QStringLiteral("SELECT * FROM Priority ORDER BY ID"), QStringLiteral("Failed to get Priorities"));
}

std::unique_ptr<RecordSet> clsDataService::GetResources()
{
    auto pSet = Lookup(QStringLiteral("SELECT * FROM Resources ORDER BY Authority, Resource"),
                       QCoreApplication::translate("clsDataService", "Failed to get Resources"));
    // The engine orders names by character code; people read them in their own collation.
    pSet->SetSort(QStringLiteral("Authority, Resource"));
    return pSet;
}

std::unique_ptr<RecordSet> clsDataService::GetSources()
{
    return Lookup(QStringLiteral("SELECT * FROM Source ORDER BY ID"), QStringLiteral("Failed to get Sources"));
}

void clsDataService::LoadProjects(ListControl lst)
{
    RecordSet oSet;
    if (!m_DataAccess->GetRecordSet(oSet, {QStringLiteral("SELECT * FROM Projects ORDER BY Name"), {}}, 3))
        Fail(QCoreApplication::translate("clsDataService", "Could not get project list"));
    // Sorted again after reading, for the same reason as in GetResources; it must come before the
    // loop, which fills the list in the set's order.
    oSet.SetSort(QStringLiteral("Name"));
    for (; !oSet.Eof(); oSet.MoveNext()) {
        const int iIndex = lst.AddItem(oSet.Value(QStringLiteral("Name")).toString());
        // The ID is attached at the index AddItem returned, so it stays with its name wherever the
        // list put the line.
        lst.SetItemData(iIndex, oSet.Value(QStringLiteral("ID")).toInt());
    }
    oSet.Close();
}

// False means that no such user exists, and the output arguments are then left untouched. A failed
// query throws instead, so the two cases cannot be confused.
bool clsDataService::GetUserProfile(const QString& sUser, bool& bManager, QString& sPassword)
{
    RecordSet oSet;
    if (!m_DataAccess->GetRecordSet(oSet, {QStringLiteral("SELECT * FROM Resources WHERE Resource = ?"), {sUser}}, 3))
        Fail(QCoreApplication::translate("clsDataService", "Failed to open Resources for finding user password."));
    if (oSet.Eof())
        return false;
    const QVariant vPassword = oSet.Value(QStringLiteral("Password"));
    // A null password is handed out as an empty string, so callers see no difference between the
    // two.
    sPassword = IsNull(vPassword) ? QString() : vPassword.toString();
    bManager = oSet.Value(QStringLiteral("Authority")).toLongLong() == 0;
    return true;
}

bool clsDataService::ReplacePassword(const QString& sUser, const QString& sOld, const QString& sNew)
{
    // The old password is tested in the same statement that sets the new one, so nothing can
    // change between check and write. When it does not match, no row changes and the result is
    // false; a database error is thrown. The parameters follow the order of the ? marks: new,
    // user, old.
    return m_DataAccess->Execute({QStringLiteral("UPDATE Resources SET Password = ? WHERE Resource = ? AND Password = ?"),
                                  {sNew, sUser, sOld}})
           == 1;
}

void clsDataService::MoveTaskRow(RecordSet& oRS, const QString& sFrom, const QString& sTo)
{
    // The condition that finds the row as it was read serves both the copy and the delete, so both
    // aim at the same stored row.
    const SqlCommand oRow = oRS.CurrentRowCondition();
    QStringList vColumns;
    for (int i = 0; i < oRS.FieldCount(); ++i)
        if (oRS.FieldName(i).compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0)
            vColumns << oRS.FieldName(i);
    const QString sColumns = vColumns.join(QStringLiteral(", "));
    const SqlCommand oCopy{
        QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE %4").arg(sTo, sColumns, sFrom, oRow.Text),
        oRow.Params};
    const SqlCommand oDelete{QStringLiteral("DELETE FROM %1 WHERE %2").arg(sFrom, oRow.Text), oRow.Params};
    // Copied from the row as stored, and only while it still holds what was read: a second
    // desk doing the same finds nothing, so there is never a second copy.
    m_DataAccess->RunTransaction([&] {
        // The delete runs only after exactly one row was copied, and any other count in either
        // step throws and undoes both. The two commands are fixed beforehand, so the work can be
        // run again unchanged when RunTransaction repeats it.
        if (m_DataAccess->Execute(oCopy) != 1 || m_DataAccess->Execute(oDelete) != 1)
            RowChanged();
    });
}

bool clsDataService::ArchiveTask(clsDataProvider& oDP)
{
    try {
        MoveTaskRow(*oDP.PrimaryRecordSet(), kTasks, kArchive);
    } catch (const AppError& e) {
        // Refused chooses between the two texts by the error number and then reads the rows again,
        // so the view shows what is really stored.
        oDP.Refused(e, {QCoreApplication::translate("clsDataService", "This task has been changed or deleted by another user. Nothing was archived "
                                       "or deleted."),
                        QCoreApplication::translate("clsDataService", "Error Archiving: %1\r\nNothing was archived or deleted."), MsgBox::Icon::None});
        return false;
    }
    // The row went by SQL behind the record set's back; this takes it out of the set and makes the
    // next row current.
    oDP.Forget();
    return true;
}

void clsDataService::ArchiveTasks(const QString& sResource)
{
    // One transaction, so a task terminated by someone else between the copy and the delete
    // is neither deleted uncopied nor copied twice.
    QString sCondition = QStringLiteral(" WHERE Status = 'Terminated'");
    QVariantList vParams;
    if (!sResource.isEmpty()) {
        // An empty resource archives the terminated tasks of everyone. Both statements use the
        // same condition and parameters, so the delete covers the same tasks as the copy.
        sCondition += QStringLiteral(" AND Assigned = ?");
        vParams << sResource;
    }
    const int iFailed = m_DataAccess->ExecuteInTransaction(
        {{QStringLiteral("INSERT INTO Tasks_Archive SELECT * FROM Tasks") + sCondition, vParams},
         {QStringLiteral("DELETE FROM Tasks") + sCondition, vParams}});
    // Step 0 is the copy and step 1 the delete or a failed commit. A result of -1 means both were
    // committed, and nothing is shown.
    if (iFailed == 0)
        MsgBox::Show(QCoreApplication::translate("clsDataService", "Error archiving tasks"), MsgBox::Icon::Error);
    else if (iFailed == 1)
        MsgBox::Show(QCoreApplication::translate("clsDataService", "Error deleting archived tasks. Nothing was archived: the tasks are still in "
                                    "their lists."),
                     MsgBox::Icon::Error);
}

// False is returned only for a failure other than a conflict. True therefore does not prove that a
// task was moved: it also covers an empty set and a row that was already gone.
bool clsDataService::UnarchiveTask(clsDataProvider& oDP)
{
    RecordSet& oRS = *oDP.PrimaryRecordSet();
    if (oRS.RecordCount() == 0)
        return true;
    try {
        MoveTaskRow(oRS, kArchive, kTasks);
    } catch (const AppError& e) {
        if (e.Number() != ErrorNumber::RowNotLocated) {
            MsgBox::Show(QCoreApplication::translate("clsDataService", "Error Unarchiving: %1\r\nNothing was unarchived.").arg(e.Description()),
                         MsgBox::Icon::Error);
            return false;
        }
        MsgBox::Show(QCoreApplication::translate("clsDataService", kGoneFromArchive), MsgBox::Icon::Exclamation);
        return true;
    }
    oDP.Forget();
    return true;
}

void clsDataService::DeleteArchived(const std::function<void()>& fnDeletes)
{
    try {
        // Success is silent and no result is returned; the user learns of a failure through the
        // messages below. The rows on screen are not read again here, so that is left to the
        // caller.
        m_DataAccess->RunTransaction(fnDeletes);
    } catch (const AppError& e) {
        if (e.Number() == ErrorNumber::RowNotLocated) {
            MsgBox::Show(QCoreApplication::translate("clsDataService", "Some of these archived tasks have already been unarchived or deleted by "
                                        "another user. Nothing was deleted."),
                         MsgBox::Icon::Exclamation);
            return;
        }
        // Execute reports nothing by itself, so the engine's own error is shown here before the
        // general message.
        m_DataAccess->ReportExecuteFailure(e);
        MsgBox::Show(QCoreApplication::translate("clsDataService", "Error clearing Archive table"));
    }
}

bool clsDataService::DeleteArchivedTask(clsDataProvider& oDP)
{
    // This single delete goes through the record set and not through a transaction; the provider
    // fills %1 with the engine's description.
    return oDP.DeleteOrReread({QCoreApplication::translate("clsDataService", kGoneFromArchive), QCoreApplication::translate("clsDataService", "Error deleting this archived task: %1")});
}

void clsDataService::ClearArchive()
{
    // Empties the whole table, including tasks this desk has not read. The count is not checked,
    // so an archive that is already empty is no conflict.
    DeleteArchived([this] { m_DataAccess->Execute({QStringLiteral("Delete from Tasks_Archive"), {}}); });
}

void clsDataService::ClearArchive(clsDataProvider& oDP)
{
    // Only the rows this desk shows, each as read: a task archived elsewhere since is not
    // deleted unseen.
    const std::unique_ptr<RecordSet> pRows = oDP.PrimaryRecordSet()->Clone();
    // The statements are gathered before the transaction starts, so a repeated run deletes exactly
    // the same rows. Walking a clone keeps the provider's own set from sending a move for each
    // row.
    QList<SqlCommand> vDeletes;
    for (; !pRows->Eof(); pRows->MoveNext()) {
        const SqlCommand oRow = pRows->CurrentRowCondition();
        vDeletes.append({QStringLiteral("DELETE FROM Tasks_Archive WHERE ") + oRow.Text, oRow.Params});
    }
    DeleteArchived([&] {
        // One row that no longer matches undoes the whole clearing: with three rows shown and the
        // second changed elsewhere, the first delete is rolled back and the third is not tried.
        for (const SqlCommand& oDelete : vDeletes)
            if (m_DataAccess->Execute(oDelete) != 1)
                RowChanged();
    });
}

bool clsDataService::DeleteProject(clsDataProvider& oDP)
{
    RecordSet& oRS = *oDP.PrimaryRecordSet();
    // The condition and the name are taken from the current row before the transaction, so the
    // work does not depend on the set while it runs or is repeated.
    const SqlCommand oRow = oRS.CurrentRowCondition();
    const QVariant vName = oRS.Value(QStringLiteral("Name"));
    bool bRowDeleted = false;
    try {
        m_DataAccess->RunTransaction([&] {
            // Reset on each run, because RunTransaction may start the work again; a value left
            // from an earlier run would choose the wrong message below.
            bRowDeleted = false;
            // The project row goes first, so when another desk has changed it the tasks are not
            // touched at all.
            if (m_DataAccess->Execute({QStringLiteral("DELETE FROM Projects WHERE ") + oRow.Text, oRow.Params}) != 1)
                RowChanged();
            bRowDeleted = true;
            // The count is not compared with anything, since a project may have no tasks or many.
            m_DataAccess->Execute({QStringLiteral("DELETE FROM Tasks WHERE Project = ?"), {vName}});
        });
    } catch (const AppError& e) {
        if (e.Number() == ErrorNumber::RowNotLocated) {
            MsgBox::Show(QCoreApplication::translate("clsDataService", "This project has been changed or deleted by another user. Nothing was "
                                        "deleted."),
                         MsgBox::Icon::Exclamation);
        } else {
            // Nothing was deleted: the tasks and the row stay together.
            m_DataAccess->ReportExecuteFailure(e);
            // When the flag is set, the project row had been deleted before the error came, so the
            // failure lay in the tasks or in the commit; the rollback has restored the row either
            // way.
            MsgBox::Show(bRowDeleted ? QCoreApplication::translate("clsDataService", "Unable to delete project tasks")
                                     : QCoreApplication::translate("clsDataService", "Unable to delete project"),
                         MsgBox::Icon::Error);
        }
        oDP.Reread();
        return false;
    }
    oDP.Forget();
    return true;
}

void clsDataService::DeleteProjTask(const QString& sProj)
{
    // Removes the tasks by project name alone and leaves the project row in place. ExecuteSQL has
    // its own failure message, and the exception then stops the caller.
    if (!m_DataAccess->ExecuteSQL({QStringLiteral("DELETE FROM Tasks WHERE Project = ?"), {sProj}}))
        Fail(QCoreApplication::translate("clsDataService", "Unable to delete project tasks"));
}
