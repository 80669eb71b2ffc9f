/*
 * Picks the listener that fits the database engine and passes on the names of changed tables.
 * Watch builds it and ties its TableChanged signal to the data service before handing it out. A
 * subclass then reports through Announce or AnnounceAll, and uses AskOwn to query the desk's own
 * connections.
 */
#include "data/ChangeNotices.h"

#include "data/PostgresChangeListener.h"
#include "data/SqlDialect.h"
#include "data/SqliteChangePoller.h"
#include "data/clsDataService.h"

const QStringList& ChangeNotices::Tables()
{
    static const QStringList vTables{QStringLiteral("Tasks"), QStringLiteral("Tasks_Archive"),
                                     QStringLiteral("Projects"), QStringLiteral("Appointments")};
    return vTables;
}

std::unique_ptr<ChangeNotices> ChangeNotices::Watch(const std::shared_ptr<clsDataService>& oDataService)
{
    // Held weakly: the notices never keep the desk's connections open.
    const std::weak_ptr<clsDataService> oWeak = oDataService;
    // Once the service is gone this gives an empty list, so a notice that comes late still has
    // something to call.
    AskOwnConnections fnAskOwn = [oWeak](const QString& sSQL) {
        const auto oService = oWeak.lock();
        return oService ? oService->AskEachConnection(sSQL) : QVariantList{};
    };
    std::unique_ptr<ChangeNotices> pNotices;
    switch (oDataService->Dialect().Kind()) {
    case SqlDialect::Engine::PostgreSQL:
        pNotices = std::make_unique<PostgresChangeListener>(oDataService->DataSource(), std::move(fnAskOwn));
        break;
    case SqlDialect::Engine::SQLite:
        pNotices = std::make_unique<SqliteChangePoller>(oDataService->DataSource(), std::move(fnAskOwn));
        break;
    default:
        return nullptr;
    }
    // What the desk read before another desk's change is not handed to a new view.
    connect(pNotices.get(), &ChangeNotices::TableChanged, pNotices.get(), [oWeak] {
        // Connected before the caller can attach its own slots: Qt runs direct connections in the
        // order they were made, so the service hears first.
        if (const auto oService = oWeak.lock())
            oService->TableChanged();
    });
    return pNotices;
}

ChangeNotices::ChangeNotices(AskOwnConnections fnAskOwn) : m_fnAskOwn(std::move(fnAskOwn))
{
}

void ChangeNotices::Announce(const QString& sTable)
{
    // The signal carries the spelling of Tables(): "TASKS" goes out as "Tasks".
    for (const QString& sKnown : Tables())
        if (sKnown.compare(sTable, Qt::CaseInsensitive) == 0)
            Q_EMIT TableChanged(sKnown);
}

void ChangeNotices::AnnounceAll()
{
    for (const QString& sTable : Tables())
        Q_EMIT TableChanged(sTable);
}

QVariantList ChangeNotices::AskOwn(const QString& sSQL) const
{
    // Calling an empty std::function throws, so a missing one counts as no answers.
    return m_fnAskOwn ? m_fnAskOwn(sSQL) : QVariantList{};
}
