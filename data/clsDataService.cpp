#include "data/clsDataService.h"

#include "app/AppError.h"
#include "app/ListControl.h"
#include "app/MsgBox.h"
#include "data/NullValue.h"
#include "data/RecSource.h"
#include "data/RecordSet.h"
#include "data/clsDataProvider.h"

namespace {

const QString kSource = QStringLiteral("DataService");
const QString kOpenTaskFields = QStringLiteral("Project, Status, Priority, Start, Complete");

[[noreturn]] void Fail(const QString& sDescription)
{
    throw AppError(ErrorNumber::General, kSource, sDescription);
}

}

bool clsDataService::Init(const QString& sDSN, QString& sMsg)
{
    m_DataAccess = std::make_unique<clsDataAccess>();
    return m_DataAccess->Init(sDSN, sMsg);
}

SqlCommand clsDataService::CatalogueQuery(long tdpRecSource, const QString& sCriteria) const
{
    const SqlDialect& oDialect = m_DataAccess->Dialect();
    const auto Tasks = [&](const QString& sWhere, const QString& sOrder, bool bCriteria) {
        return SqlCommand{QStringLiteral("SELECT * FROM Tasks") + (sWhere.isEmpty() ? QString() : " WHERE " + sWhere)
                              + oDialect.OrderBy(sOrder),
                          bCriteria ? QVariantList{sCriteria} : QVariantList{}};
    };
    const QString sOpen = QStringLiteral("Status <> 'Terminated'");
    const QString sDated = QStringLiteral(" AND Complete > #01/01/01#");
    switch (tdpRecSource) {
    case rsProjects:
        return {QStringLiteral("SELECT * FROM Projects") + (sCriteria.isEmpty() ? QString() : " WHERE Name = ?")
                    + oDialect.OrderBy(QStringLiteral("Name, Start")),
                sCriteria.isEmpty() ? QVariantList{} : QVariantList{sCriteria}};
    case rsProjectTasks:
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
        return {};
    }
}

bool clsDataService::GetDataProviderRS(RecordSet& oRS, long tdpRecSource, const QString& sCriteria)
{
    return m_DataAccess->GetGridRecordSet(oRS, CatalogueQuery(tdpRecSource, sCriteria));
}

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
    return Lookup(QStringLiteral("SELECT * FROM Resources ORDER BY Authority, Resource"),
                  QStringLiteral("Failed to get Resources"));
}

std::unique_ptr<RecordSet> clsDataService::GetSources()
{
    return Lookup(QStringLiteral("SELECT * FROM Source ORDER BY ID"), QStringLiteral("Failed to get Sources"));
}

void clsDataService::LoadProjects(ListControl lst)
{
    RecordSet oSet;
    if (!m_DataAccess->GetRecordSet(oSet, {QStringLiteral("SELECT * FROM Projects ORDER BY Name"), {}}, 3))
        Fail(QStringLiteral("Could not get project list"));
    for (; !oSet.Eof(); oSet.MoveNext()) {
        const int iIndex = lst.AddItem(oSet.Value(QStringLiteral("Name")).toString());
        lst.SetItemData(iIndex, oSet.Value(QStringLiteral("ID")).toInt());
    }
    oSet.Close();
}

bool clsDataService::GetUserProfile(const QString& sUser, bool& bManager, QString& sPassword)
{
    RecordSet oSet;
    if (!m_DataAccess->GetRecordSet(oSet, {QStringLiteral("SELECT * FROM Resources WHERE Resource = ?"), {sUser}}, 3))
        Fail(QStringLiteral("Failed to open Resources for finding user password."));
    if (oSet.Eof())
        return false;
    const QVariant vPassword = oSet.Value(QStringLiteral("Password"));
    sPassword = IsNull(vPassword) ? QString() : vPassword.toString();
    bManager = oSet.Value(QStringLiteral("Authority")).toLongLong() == 0;
    return true;
}

void clsDataService::CopyTaskRow(RecordSet& oFrom, RecordSet& oTo)
{
    static const QStringList vDates{QStringLiteral("Start"), QStringLiteral("Complete"), QStringLiteral("Created")};
    for (int i = 0; i < oFrom.FieldCount(); ++i) {
        const QString sName = oFrom.FieldName(i);
        if (sName.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            continue;
        const QVariant vValue = oFrom.Value(i);
        if (IsNull(vValue) && vDates.contains(sName, Qt::CaseInsensitive))
            continue;
        oTo.SetValue(sName, vValue);
    }
}

bool clsDataService::ArchiveTask(clsDataProvider& oDP)
{
    RecordSet oCopy;
    if (!m_DataAccess->CreateNewRecord(oCopy, QStringLiteral("Tasks_Archive"))) {
        MsgBox::Show(QStringLiteral("Error Archiving: ") + m_DataAccess->LastError());
        return false;
    }
    try {
        CopyTaskRow(*oDP.PrimaryRecordSet(), oCopy);
        oCopy.Update();
    } catch (const AppError& e) {
        MsgBox::Show(QStringLiteral("Error Archiving: ") + e.Description());
        return false;
    }
    return true;
}

void clsDataService::ArchiveTasks(const QString& sResource)
{
    // One transaction, so a task terminated by someone else between the copy and the delete
    // is neither deleted uncopied nor copied twice.
    QString sCondition = QStringLiteral(" WHERE Status = 'Terminated'");
    QVariantList vParams;
    if (!sResource.isEmpty()) {
        sCondition += QStringLiteral(" AND Assigned = ?");
        vParams << sResource;
    }
    const int iFailed = m_DataAccess->ExecuteInTransaction(
        {{QStringLiteral("INSERT INTO Tasks_Archive SELECT * FROM Tasks") + sCondition, vParams},
         {QStringLiteral("DELETE FROM Tasks") + sCondition, vParams}});
    if (iFailed == 0)
        MsgBox::Show(QStringLiteral("Error archiving tasks"), MsgBox::Icon::Error);
    else if (iFailed == 1)
        MsgBox::Show(QStringLiteral("Error deleting archived tasks"), MsgBox::Icon::Error);
}

bool clsDataService::UnarchiveTask(clsDataProvider& oDP)
{
    if (oDP.PrimaryRecordSet()->RecordCount() == 0)
        return true;
    RecordSet oTask;
    if (!m_DataAccess->CreateNewRecord(oTask, QStringLiteral("Tasks")))
        return false;
    CopyTaskRow(*oDP.PrimaryRecordSet(), oTask);
    oTask.Update();
    oDP.Delete();
    return true;
}

void clsDataService::ClearArchive()
{
    if (!m_DataAccess->ExecuteSQL({QStringLiteral("Delete from Tasks_Archive"), {}}))
        MsgBox::Show(QStringLiteral("Error clearing Archive table"));
}

void clsDataService::DeleteProject(const QString& sProj, long lID)
{
    const int iFailed = m_DataAccess->ExecuteInTransaction(
        {{QStringLiteral("DELETE FROM Tasks WHERE Project = ?"), {sProj}},
         {QStringLiteral("DELETE FROM Projects WHERE ID = ?"), {qlonglong(lID)}}});
    if (iFailed == 0)
        Fail(QStringLiteral("Unable to delete project tasks"));
    if (iFailed == 1)
        Fail(QStringLiteral("Unable to delete project"));
}

void clsDataService::DeleteProjTask(const QString& sProj)
{
    if (!m_DataAccess->ExecuteSQL({QStringLiteral("DELETE FROM Tasks WHERE Project = ?"), {sProj}}))
        Fail(QStringLiteral("Unable to delete project tasks"));
}
