#pragma once

#include <QString>

class TestDatabase;

// One real reason an editor's save fails, caused on the database and taken away again:
// another desk changed or deleted the row, the engine refuses the write (a trigger), or the
// SQLite file was taken away under the program (the engine then refuses writes as to a
// read-only database).
class SaveFault
{
public:
    enum Kind { ChangedElsewhere, DeletedElsewhere, EngineRefuses, FileTakenAway };

    // Row lID of sTable, whose sField another desk changes; 0 for a row not yet added.
    SaveFault(const TestDatabase& oDb, const QString& sTable, const QString& sField, long lID);
    ~SaveFault();

    // QTest data: columns "newRow" (bool) and "fault" (int), one row per fault that a stored
    // row and a new row can meet.
    static void AddRows();

    // False when the engine cannot have this fault (only SQLite has a file to lose).
    bool Cause(Kind eKind);
    // Takes the cause away; false when nothing can (the row is gone for good).
    bool Remove();

private:
    const TestDatabase& m_Db;
    QString m_Table;
    QString m_Field;
    long m_ID;
    Kind m_Kind = ChangedElsewhere;
    bool m_bActive = false;
};
