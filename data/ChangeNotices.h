#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

class clsDataService;

// Hears that another desk changed a table of the database this desk works on: another
// program, or another data service of this one. The desk's own changes are not told: its
// views have heard of them through the hub already.
class ChangeNotices : public QObject
{
    Q_OBJECT

public:
    // Runs a one-value query on each of the desk's own connections and gives the answers; a
    // connection that cannot answer gives an invalid value. How a notice tells own changes.
    using AskOwnConnections = std::function<QVariantList(const QString& sSQL)>;

    // The tables whose changes are told, spelled as TableChanged names them.
    static const QStringList& Tables();

    // The notices for the database behind the data service, for as long as it lives; nothing
    // for an engine that gives none.
    static std::unique_ptr<ChangeNotices> Watch(const std::shared_ptr<clsDataService>& oDataService);

    // Whether changes are heard now: false while the watch is set up again or has been lost.
    virtual bool Listening() const = 0;
    // Changes that were heard and found to be this desk's own.
    int OwnChangesSkipped() const { return m_cOwnSkipped; }

Q_SIGNALS:
    void TableChanged(const QString& sTable);

protected:
    explicit ChangeNotices(AskOwnConnections fnAskOwn);

    // Tells a table by any spelling of its name; other tables are of no interest.
    void Announce(const QString& sTable);
    // What may have changed unheard, such as while the watch was lost.
    void AnnounceAll();
    void SkipOwnChange() { ++m_cOwnSkipped; }
    QVariantList AskOwn(const QString& sSQL) const;

private:
    AskOwnConnections m_fnAskOwn;
    int m_cOwnSkipped = 0;
};
