/*
 * Causes one fault at a time on the test database and undoes it. Cause notes the kind and marks
 * the fault active; Remove reads that kind to pick the matching undo, and the destructor calls it
 * if the test did not.
 */
#include "tests/support/SaveFault.h"

#include "app/common/AppError.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

namespace {

// A trigger on what the save does: add the row or change it.
QString WriteOf(long lID)
{
    return lID == 0 ? QStringLiteral("INSERT") : QStringLiteral("UPDATE");
}

}

SaveFault::SaveFault(const TestDatabase& oDb, const QString& sTable, const QString& sField, long lID)
    : m_Db(oDb), m_Table(sTable), m_Field(sField), m_ID(lID)
{
}

SaveFault::~SaveFault()
{
    // A test that stopped half-way leaves no file away and no trigger behind.
    try {
        if (m_bActive)
            Remove();
    } catch (const AppError& e) {
        // An exception leaving a destructor would end the program, so the error is only logged.
        qWarning("%s", e.what());
    }
}

void SaveFault::AddRows()
{
    QTest::addColumn<bool>("newRow");
    QTest::addColumn<int>("fault");
    QTest::newRow("row changed elsewhere") << false << int(ChangedElsewhere);
    QTest::newRow("row deleted elsewhere") << false << int(DeletedElsewhere);
    QTest::newRow("engine refuses the update") << false << int(EngineRefuses);
    QTest::newRow("file taken away, stored row") << false << int(FileTakenAway);
    // A new row is not stored yet, so no other desk can change or delete it; two faults remain.
    QTest::newRow("engine refuses the insert") << true << int(EngineRefuses);
    QTest::newRow("file taken away, new row") << true << int(FileTakenAway);
}

bool SaveFault::Cause(Kind eKind)
{
    // Returns before anything is marked active, so the destructor has nothing to undo.
    if (eKind == FileTakenAway && TestDatabase::SelectedEngine() != TestDatabase::Engine::SQLite)
        return false;
    m_Kind = eKind;
    switch (eKind) {
    case ChangedElsewhere:
        // The field must be a text column with room for these 23 characters.
        m_Db.Exec(QStringLiteral("UPDATE %1 SET %2 = 'Changed at another desk' WHERE ID = ?").arg(m_Table, m_Field),
                  {qlonglong(m_ID)});
        break;
    case DeletedElsewhere:
        m_Db.Exec(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(m_Table), {qlonglong(m_ID)});
        break;
    case EngineRefuses:
        m_Db.Refuse(m_Table, WriteOf(m_ID));
        break;
    case FileTakenAway:
        m_Db.TakeFileAway();
        break;
    }
    m_bActive = true;
    return true;
}

bool SaveFault::Remove()
{
    // Cleared first, so that an undo that throws is not tried again by the destructor.
    m_bActive = false;
    switch (m_Kind) {
    case ChangedElsewhere:
        // Nothing to take away: the failed save has read the row again.
        return true;
    case DeletedElsewhere:
        return false;
    case EngineRefuses:
        m_Db.Allow(m_Table, WriteOf(m_ID));
        return true;
    case FileTakenAway:
        m_Db.PutFileBack();
        return true;
    }
    return false;
}
