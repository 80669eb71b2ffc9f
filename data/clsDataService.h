#pragma once

#include "data/clsDataAccess.h"

#include <QString>
#include <memory>

class ListControl;
class RecordSet;
class clsDataProvider;

// The program's one gateway to the database: the query catalogue that views bind to, the
// lookups, the project list, the login lookup and the archive operations.
class clsDataService
{
public:
    bool Init(const QString& sDSN, QString& sMsg);

    bool GetDataProviderRS(RecordSet& oRS, long tdpRecSource, const QString& sCriteria);

    std::unique_ptr<RecordSet> GetCategory();
    std::unique_ptr<RecordSet> GetPriorities();
    std::unique_ptr<RecordSet> GetResources();
    std::unique_ptr<RecordSet> GetSources();

    void LoadProjects(ListControl lst);
    bool GetUserProfile(const QString& sUser, bool& bManager, QString& sPassword);

    // False when the copy could not be stored; the user has been told.
    bool ArchiveTask(clsDataProvider& oDP);
    void ArchiveTasks(const QString& sResource);
    bool UnarchiveTask(clsDataProvider& oDP);
    void ClearArchive();
    void DeleteProjTask(const QString& sProj);
    // A project's tasks and its row in one transaction: when either delete fails, both stay.
    void DeleteProject(const QString& sProj, long lID);

    // The catalogue's query for a code; empty text for a code outside the catalogue.
    SqlCommand CatalogueQuery(long tdpRecSource, const QString& sCriteria) const;

private:
    std::unique_ptr<RecordSet> Lookup(const QString& sSQL, const QString& sFailure);
    static void CopyTaskRow(RecordSet& oFrom, RecordSet& oTo);

    std::unique_ptr<clsDataAccess> m_DataAccess;
};
