#pragma once

#include "data/clsDataAccess.h"

#include <QString>
#include <functional>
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

    // With sFilter the set opens with it as its filter, reading only the rows it can match.
    bool GetDataProviderRS(RecordSet& oRS, long tdpRecSource, const QString& sCriteria,
                           const QString& sFilter = QString());

    std::unique_ptr<RecordSet> GetCategory();
    std::unique_ptr<RecordSet> GetPriorities();
    std::unique_ptr<RecordSet> GetResources();
    std::unique_ptr<RecordSet> GetSources();

    void LoadProjects(ListControl lst);
    bool GetUserProfile(const QString& sUser, bool& bManager, QString& sPassword);
    // Stores sNew as sUser's password, provided the row still holds sOld (as read), so that a
    // change made meanwhile is kept. True when replaced; throws AppError when the engine
    // refuses.
    bool ReplacePassword(const QString& sUser, const QString& sOld, const QString& sNew);

    // Moves the current task of oDP into the archive: copied as stored and deleted, as one
    // transaction, provided it still holds what oDP read. True when moved (the row after it
    // is then current); otherwise nothing changed, the user has been told, and oDP has read
    // its rows again.
    bool ArchiveTask(clsDataProvider& oDP);
    void ArchiveTasks(const QString& sResource);
    // Brings the current archived task of oDP back the same way. False when the engine
    // refused (the user has been told why); a task another user unarchived or deleted first
    // is told about and counts as done. The caller reads the archive again.
    bool UnarchiveTask(clsDataProvider& oDP);
    // Deletes the current archived task of oDP, provided it still holds what was read; see
    // clsDataProvider::DeleteOrReread.
    bool DeleteArchivedTask(clsDataProvider& oDP);
    void ClearArchive();
    // Deletes the archived tasks oDP read, as one transaction, provided each still holds
    // what was read; otherwise nothing, and the user is told.
    void ClearArchive(clsDataProvider& oDP);
    void DeleteProjTask(const QString& sProj);
    // Deletes oDP's current project and all its tasks as one transaction, provided the
    // project still holds what oDP read. True when deleted (the row after it is then
    // current); otherwise nothing changed, the user has been told, and oDP has read its rows
    // again.
    bool DeleteProject(clsDataProvider& oDP);

    // The catalogue's query for a code; empty text for a code outside the catalogue.
    SqlCommand CatalogueQuery(long tdpRecSource, const QString& sCriteria) const;

    // The data source file it was opened on and its engine's dialect, and a one-value query
    // asked of each of its connections: what change notices need (ChangeNotices::Watch).
    const QString& DataSource() const { return m_DSN; }
    const SqlDialect& Dialect() const { return m_DataAccess->Dialect(); }
    QVariantList AskEachConnection(const QString& sSQL) const { return m_DataAccess->AskEachConnection(sSQL); }
    // Another desk changed a table (ChangeNotices): rows read before are shared no more.
    void TableChanged() { m_DataAccess->Outdate(); }

private:
    std::unique_ptr<RecordSet> Lookup(const QString& sSQL, const QString& sFailure);
    // Copies the current row of oRS, as stored, from sFrom into sTo (which numbers it anew)
    // and deletes it from sFrom, as one transaction, provided it still holds what oRS read;
    // throws RowNotLocated when it does not, and any refusal of the engine.
    void MoveTaskRow(RecordSet& oRS, const QString& sFrom, const QString& sTo);
    // Runs fnDeletes, the deletes of archived rows, as one transaction, and tells the user
    // when it fails: RowNotLocated means that a row to delete was no longer as read.
    void DeleteArchived(const std::function<void()>& fnDeletes);

    std::unique_ptr<clsDataAccess> m_DataAccess;
    QString m_DSN;
};
