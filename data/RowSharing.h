#pragma once

#include "data/SqlCommand.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <memory>

class RecordSet;

// Lets a record set opened over a query share the rows another open set over the same query
// in another order (the same but for its ORDER BY) holds: one table of rows, each set in its
// own order. Only rows read since nothing was written through this desk and no change of
// another desk was heard of are shared; anything else is read afresh, and so is the same
// query in the same order, which is a view reopened or refreshed.
class RowSharing
{
public:
    RowSharing();

    // Opens oRS over the rows of a set opened earlier over oCommand's query with the same
    // filter (RecordSet::OpenSharing); false when there is none to share.
    bool OpenShared(RecordSet& oRS, bool bReadOnly, const SqlCommand& oCommand, const QString& sFilter);
    // oRS has just read the rows of oCommand for sFilter: later sets may share them.
    void Remember(RecordSet& oRS, const SqlCommand& oCommand, const QString& sFilter);
    // Something may have changed since the rows were read.
    void Outdate() { ++*m_Changes; }
    // Writes count as changes here.
    const std::shared_ptr<quint64>& Changes() const { return m_Changes; }
    // Whether the engine orders texts by character code, as a sharing set orders them.
    void SetTextOrderFollowed(bool bFollowed) { m_bTextOrderFollowed = bFollowed; }

private:
    struct Rows
    {
        QPointer<RecordSet> Set;
        quint64 Changes = 0; // *m_Changes when the rows were read
        QString OrderBy;     // the order they were read in
    };

    static QString Key(const QString& sQuery, const QVariantList& vParams, const QString& sFilter);

    std::shared_ptr<quint64> m_Changes;
    QHash<QString, Rows> m_Rows;
    bool m_bTextOrderFollowed = false;
};
