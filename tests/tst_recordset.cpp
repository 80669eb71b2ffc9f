// The in-memory record set over real databases: moves, filter, sort, find, clones,
// conversions on assignment, saving with optimistic locking, its events, and rows read in
// slices between events.
#include "app/common/AppError.h"
#include "data/NullValue.h"
#include "data/RecordSet.h"
#include "data/clsDataAccess.h"
#include "tests/support/MsgBoxRecorder.h"
#include "tests/support/RowsPerSlice.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

namespace {

// Five tasks; IDs 1-5 in insertion order.
void AddTasks(const TestDatabase& oDb)
{
    // ID, Scope, Notes, Start and Created are not named here, so the database fills them in.
    // Several tests need Scope and Notes to be Null in these rows.
    const QString sInsert = QStringLiteral(
        "INSERT INTO Tasks (Project, Assigned, Description, Status, Complete, Priority, Source) "
        "VALUES (?, ?, ?, ?, ?, 'Normal', 'Phone')");
    // The values are picked for the filter and sort tests: an apostrophe in a name, one name in
    // two spellings of case, a Null date, and dates that do not follow the IDs. Changing one
    // shifts the ID lists expected in filterThroughCriteria_data and sort_data.
    oDb.Exec(sInsert, {"Apollo", "Tom Baker", "write plan", "Active", QDate(2026, 12, 20)});
    oDb.Exec(sInsert, {"Apollo", "Sean O'Brien", "call client", "Pending", NullValue()});
    oDb.Exec(sInsert, {"Zephyr", "priya shah", "Book venue", "Terminated", QDate(2026, 12, 24)});
    oDb.Exec(sInsert, {"Zephyr", "Tom Baker", "order parts", "Active", QDate(2027, 1, 5)});
    oDb.Exec(sInsert, {"Apollo", "Priya Shah", "archive files", "Suspense", QDate(2026, 12, 1)});
}

// Walks the set from its first visible row, so the list follows the filter and sort in force. It
// leaves the set at Eof; check the position before calling this, not after.
QList<int> Ids(RecordSet& oRS)
{
    QList<int> vIds;
    // MoveFirst raises NoCurrentRecord on an empty set, so an empty set is answered before the
    // walk.
    if (oRS.RecordCount() == 0)
        return vIds;
    for (oRS.MoveFirst(); !oRS.Eof(); oRS.MoveNext())
        vIds << oRS.Value(QStringLiteral("ID")).toInt();
    return vIds;
}

// Runs the step and returns the number of the AppError it throws, or 0 when it throws nothing. An
// exception of another type passes through and fails the test.
long ErrorOf(const std::function<void()>& fnStep)
{
    try {
        fnStep();
    } catch (const AppError& e) {
        return e.Number();
    }
    return 0;
}

// A connected data access on the fixture's database, the way a second user would have one.
std::unique_ptr<clsDataAccess> Connect(const TestDatabase& oDb)
{
    auto pAccess = std::make_unique<clsDataAccess>();
    QString sMsg;
    // QVERIFY returns without a value, so it cannot be used in a function that returns one. A
    // failed connection ends the whole run here instead.
    if (!pAccess->Init(oDb.DsnPath(), sMsg))
        qFatal("cannot connect: %s", qPrintable(sMsg));
    return pAccess;
}

// Opens all tasks for editing. ORDER BY ID makes position and ID agree for the five fixture tasks,
// which many tests rely on when they expect ID 2 after one MoveNext.
std::unique_ptr<RecordSet> OpenTasks(clsDataAccess& oAccess)
{
    auto pRS = std::make_unique<RecordSet>();
    if (!oAccess.GetGridRecordSet(*pRS, {QStringLiteral("SELECT * FROM Tasks ORDER BY ID"), {}}))
        qFatal("cannot open tasks");
    return pRS;
}

// Tasks whose values test every way a value travels: Null, empty and non-Latin text, text
// wider than any buffer it is read through, dates. The values of each as stored, by field.
QList<QVariantMap> AddAwkwardTasks(const TestDatabase& oDb)
{
    QList<QVariantMap> vTasks;
    // The remainders by 3, 4, 5 and 6 cycle independently, so the special values meet in different
    // combinations. Row 2, for one, has an empty description together with a 70000-character note,
    // and row 7 has a long note and a full Scope. Eleven rows also leave a short last slice when
    // read three at a time: 3, 3, 3 and 2.
    for (int i = 0; i < 11; ++i) {
        QVariantMap vTask;
        vTask[QStringLiteral("Project")] = QStringLiteral("P%1").arg(i);
        const char* szAssigned = i % 3 == 1 ? "Tom Baker" : "Sean O'Brien";
        vTask[QStringLiteral("Assigned")] = i % 3 == 0 ? NullValue() : QVariant(QString::fromUtf8(szAssigned));
        // QString("") is empty but not null, unlike QString(), so this case asks for stored empty
        // text as something different from Null.
        const QString sDescription = i % 4 == 1   ? QStringLiteral("Отчёт — 報告 ✓ %1").arg(i)
                                     : i % 4 == 2 ? QString("")
                                                  : QStringLiteral("plain %1").arg(i);
        vTask[QStringLiteral("Description")] = sDescription;
        vTask[QStringLiteral("Scope")] = i == 7 ? QVariant(QString(255, QChar(0x05D0))) : NullValue();
        // Longer than a row's buffer in either driver's way of reading, and longer than a block's.
        vTask[QStringLiteral("Notes")] = i % 5 == 2   ? QVariant(QString(70000, QChar(0x263A)) + QString::number(i))
                                         : i % 5 == 3 ? QVariant(QString(3000, QLatin1Char('n')))
                                                      : NullValue();
        vTask[QStringLiteral("Start")] = i % 6 == 5 ? NullValue() : QVariant(QDate(2026, 1, 1).addDays(37 * i));
        vTask[QStringLiteral("Complete")] = QVariant(QDate(2027, 12, 31).addDays(-i));
        QList<QPair<QString, QVariant>> vFields;
        // The insert list is built before ID joins the map. That way the database assigns the ID,
        // while the expected row still includes it for the comparison.
        for (auto it = vTask.constBegin(); it != vTask.constEnd(); ++it)
            vFields.append({it.key(), it.value()});
        vTask[QStringLiteral("ID")] = qlonglong(oDb.AddTask(vFields));
        vTasks << vTask;
    }
    return vTasks;
}

// Every field of every row, by position, as the set shows them.
QList<QVariantMap> RowsOf(RecordSet& oRS, const QStringList& vFields)
{
    QList<QVariantMap> vRows;
    for (int i = 0; i < oRS.RecordCount(); ++i) {
        QVariantMap vRow;
        // Rows are addressed by index, so neither the current row nor a move is involved. Fields
        // are looked up by name, which keeps the result independent of the column order of the
        // query.
        for (const QString& sField : vFields)
            vRow[sField] = oRS.ValueAt(i, oRS.FieldIndex(sField));
        vRows << vRow;
    }
    return vRows;
}

// A failed check returns from this helper only and not from the test that called it, so a caller
// with further steps would go on running them.
void CompareRows(const QList<QVariantMap>& vActual, const QList<QVariantMap>& vExpected)
{
    QCOMPARE(vActual.size(), vExpected.size());
    for (int i = 0; i < vExpected.size(); ++i) {
        for (auto it = vExpected.at(i).constBegin(); it != vExpected.at(i).constEnd(); ++it) {
            const QVariant vValue = vActual.at(i).value(it.key());
            const QByteArray sWhere = QStringLiteral("row %1, %2").arg(i).arg(it.key()).toUtf8();
            // Null is compared before text, because a Null and an empty string can both turn into
            // empty text and would then pass as equal.
            QVERIFY2(IsNull(vValue) == IsNull(it.value()), sWhere.constData());
            if (!IsNull(it.value()))
                QVERIFY2(vValue.toString() == it.value().toString(), sWhere.constData());
        }
    }
}

// What a set answers after one action, the same way whether the set was still reading.
// Other changes go through the set's own connection: on SQLite a read under way holds the
// file against writes by other connections until it is done.
QString Outcome(RecordSet& oRS, const QString& sAction, clsDataAccess& oAccess, const TestDatabase& oDb)
{
    // This hides the Ids function above on purpose of position: it reads by index and leaves the
    // current row alone, which Current still has to report. It counts with LoadedCount, so a set
    // that had not been read to its end by then would give a shorter list and fail the comparison.
    const auto Ids = [&] {
        QStringList vIds;
        for (int i = 0; i < oRS.LoadedCount(); ++i)
            vIds << oRS.ValueAt(i, oRS.FieldIndex(QStringLiteral("ID"))).toString();
        return vIds.join(QLatin1Char(','));
    };
    // Value raises NoCurrentRecord at Eof, so the end is reported as a word of its own.
    const auto Current = [&] { return oRS.Eof() ? QStringLiteral("EOF") : oRS.Value(QStringLiteral("ID")).toString(); };
    if (sAction == QLatin1String("RecordCount"))
        return QString::number(oRS.RecordCount());
    if (sAction == QLatin1String("Filter"))
        oRS.SetFilter(QStringLiteral("Assigned = 'Tom Baker'"));
    else if (sAction == QLatin1String("Sort"))
        oRS.SetSort(QStringLiteral("Description DESC"));
    else if (sAction == QLatin1String("Find"))
        oRS.Find(QStringLiteral("Project = 'Zephyr'"));
    else if (sAction == QLatin1String("MoveLast"))
        oRS.MoveLast();
    else if (sAction == QLatin1String("MoveToPosition"))
        oRS.MoveToPosition(3);
    else if (sAction == QLatin1String("walk")) {
        QStringList vSeen;
        for (oRS.MoveFirst(); !oRS.Eof(); oRS.MoveNext())
            vSeen << Current();
        return vSeen.join(QLatin1Char(','));
    } else if (sAction == QLatin1String("edit")) {
        oRS.SetValue(QStringLiteral("Description"), QStringLiteral("changed"));
        oRS.Update();
    } else if (sAction == QLatin1String("AddNew")) {
        oRS.AddNew();
        oRS.SetValue(QStringLiteral("Project"), QStringLiteral("Added"));
        oRS.Update();
    } else if (sAction == QLatin1String("Delete")) {
        // A deleted row stays current but can no longer be read. The MoveNext steps onto the row
        // after it, so that Current has something to report.
        oRS.Delete();
        oRS.MoveNext();
    } else if (sAction == QLatin1String("Requery")) {
        oAccess.Execute({QStringLiteral("INSERT INTO Tasks (Project, Status) VALUES ('Later', 'Active')"), {}});
        oRS.Requery();
    } else if (sAction == QLatin1String("Clone"))
        return QString::number(oRS.Clone()->RecordCount());
    // The stored rows are read back after the action, so an edit, add or delete is compared by
    // what reached the database as well as by what the set shows.
    const QStringList vStored = oDb.Rows(QStringLiteral("SELECT ID, Project, Description FROM Tasks ORDER BY ID"));
    return QStringLiteral("%1 | at %2 | stored %3").arg(Ids(), Current(), vStored.join(QLatin1Char(';')));
}

}

// Qt Test runs each private slot as a test, with init before and cleanup after it, and once per
// row where a slot of the same name ending in _data supplies rows. Each run therefore starts from
// a new database with the same five tasks, and no test depends on another.
class tst_RecordSet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void movesAndBounds();
    void emptySet();
    void fieldsByNameIgnoreCase();
    void filterThroughCriteria_data();
    void filterThroughCriteria();
    void badFilterKeepsTheOldOne();
    void sort_data();
    void sort();
    void requeryKeepsFilterAndSort();
    void findSearchesForwardFromCurrent();
    void cloneHasOwnPositionAndSharesRows();
    void assignmentConverts_data();
    void assignmentConverts();
    void timesSortChronologically();
    void addNewReadsBackTheId();
    void cancelDropsTheChange();
    void deleteRemovesTheRow();
    void conflictingSaveOverwritesNothing();
    void saveOfOtherColumnsSucceeds();
    void deleteOfVanishedRowFails();
    void deleteOfChangedRowFails();
    void readOnlySetRefusesChanges();
    void longNoteRoundTrips();
    void rowsReadInSlicesAreTheRowsAsStored_data();
    void rowsReadInSlicesAreTheRowsAsStored();
    void setStillReadingAnswersAsALoadedOne_data();
    void setStillReadingAnswersAsALoadedOne();
    void closingASetStillReadingStopsTheRead();
    void twoSetsReadingAtOnceEachGetTheirRows();

private:
    // The connection works on the database, so it has to go first. Members are destroyed in
    // reverse order of declaration, which gives the same order as the resets in cleanup.
    std::unique_ptr<TestDatabase> m_Db;
    std::unique_ptr<clsDataAccess> m_Access;
    std::unique_ptr<MsgBoxRecorder> m_Boxes;
};

// The tasks are in place before the connection is made and before a test opens a set.
// setStillReadingAnswersAsALoadedOne also calls this directly to start over.
void tst_RecordSet::init()
{
    m_Db = std::make_unique<TestDatabase>();
    AddTasks(*m_Db);
    m_Access = Connect(*m_Db);
    m_Boxes = std::make_unique<MsgBoxRecorder>();
}

void tst_RecordSet::cleanup()
{
    // A message box shown during the test fails it, with the texts of the boxes as the reason.
    // Errors are expected as AppError exceptions, not as messages to the user.
    QVERIFY2(m_Boxes->Texts().isEmpty(), qPrintable(m_Boxes->Texts().join(" | ")));
    m_Boxes.reset();
    m_Access.reset();
    m_Db.reset();
}

void tst_RecordSet::movesAndBounds()
{
    auto pRS = OpenTasks(*m_Access);
    // The spy records from here on, so moves made while opening the set are not counted.
    QSignalSpy oMoves(pRS.get(), &RecordSet::MoveComplete);
    QCOMPARE(pRS->RecordCount(), 5);
    QCOMPARE(pRS->AbsolutePosition(), 1);
    QVERIFY(!pRS->Bof());
    pRS->MoveLast();
    QCOMPARE(pRS->AbsolutePosition(), 5);
    // Stepping once past the last row is allowed and leaves the set at Eof, where the position is
    // adPosEOF and not 6. A further step, or reading a value there, is an error.
    pRS->MoveNext();
    QVERIFY(pRS->Eof());
    QCOMPARE(pRS->AbsolutePosition(), int(RecordSet::adPosEOF));
    QCOMPARE(ErrorOf([&] { pRS->MoveNext(); }), ErrorNumber::NoCurrentRecord);
    QCOMPARE(ErrorOf([&] { pRS->Value(QStringLiteral("ID")); }), ErrorNumber::NoCurrentRecord);
    pRS->MoveFirst();
    pRS->MovePrevious();
    QVERIFY(pRS->Bof());
    QCOMPARE(ErrorOf([&] { pRS->MovePrevious(); }), ErrorNumber::NoCurrentRecord);
    // Six moves were called but four are expected here: the second MoveNext and the second
    // MovePrevious failed, and a failed move sends no MoveComplete.
    const QList<int> vReasons{RecordSet::adRsnMoveLast, RecordSet::adRsnMoveNext, RecordSet::adRsnMoveFirst,
                              RecordSet::adRsnMovePrevious};
    QCOMPARE(oMoves.size(), vReasons.size());
    for (int i = 0; i < vReasons.size(); ++i)
        QCOMPARE(oMoves.at(i).at(0).toInt(), vReasons.at(i));
}

void tst_RecordSet::emptySet()
{
    RecordSet oRS;
    // The condition is false for every row, so the query returns its columns and no rows. The
    // field count is still known, while Eof and Bof are both true at once.
    QVERIFY(m_Access->GetGridRecordSet(oRS, {QStringLiteral("SELECT * FROM Tasks WHERE 1 = 0"), {}}));
    QVERIFY(oRS.Eof());
    QVERIFY(oRS.Bof());
    QCOMPARE(oRS.RecordCount(), 0);
    QCOMPARE(oRS.FieldCount(), 12);
    QCOMPARE(ErrorOf([&] { oRS.MoveFirst(); }), ErrorNumber::NoCurrentRecord);
    QCOMPARE(ErrorOf([&] { oRS.MoveLast(); }), ErrorNumber::NoCurrentRecord);
}

void tst_RecordSet::fieldsByNameIgnoreCase()
{
    auto pRS = OpenTasks(*m_Access);
    QCOMPARE(pRS->Value(QStringLiteral("project")).toString(), QStringLiteral("Apollo"));
    QCOMPARE(pRS->Value(QStringLiteral("COMPLETE")).toDate(), QDate(2026, 12, 20));
    // The second task has no Complete date and none of the tasks has a Scope, so one Null comes
    // from an explicit value and the other from a column left out of the insert.
    pRS->MoveNext();
    QVERIFY(IsNull(pRS->Value(QStringLiteral("Complete"))));
    QVERIFY(IsNull(pRS->Value(QStringLiteral("Scope"))));
    QCOMPARE(ErrorOf([&] { pRS->Value(QStringLiteral("NoSuchField")); }), ErrorNumber::ItemNotFound);
}

void tst_RecordSet::filterThroughCriteria_data()
{
    QTest::addColumn<QString>("criteria");
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("none") << "" << QList<int>{1, 2, 3, 4, 5};
    // A doubled apostrophe inside the quotes stands for one, so the criteria looks for the name as
    // it is stored in task 2.
    QTest::newRow("apostrophe name") << "Assigned = 'Sean O''Brien'" << QList<int>{2};
    QTest::newRow("text ignores case") << "Assigned = 'PRIYA SHAH'" << QList<int>{3, 5};
    // Task 1 has exactly this date and drops out. Task 2 has no date, and a comparison with Null
    // is not true even for "not equal", so it drops out too.
    QTest::newRow("Null date never matches") << "Complete <> #12/20/26#" << QList<int>{3, 4, 5};
    // The bound is inclusive: task 3 falls on 12/24/26 and stays. Task 1 is early enough but
    // belongs to Tom Baker, task 2 has no date, and task 4 is later.
    QTest::newRow("date and text") << "Complete <= #12/24/26# And Assigned <> 'Tom Baker'" << QList<int>{3, 5};
    QTest::newRow("status list") << "Status = 'Terminated' OR Status = 'Suspense'" << QList<int>{3, 5};
    QTest::newRow("id without blank") << "ID =4" << QList<int>{4};
}

void tst_RecordSet::filterThroughCriteria()
{
    QFETCH(QString, criteria);
    QFETCH(QList<int>, ids);
    auto pRS = OpenTasks(*m_Access);
    pRS->SetFilter(criteria);
    QCOMPARE(pRS->RecordCount(), ids.size());
    // Setting a filter moves to the first matching row. This is checked before Ids, which moves
    // the set to its end.
    QCOMPARE(pRS->AbsolutePosition(), ids.isEmpty() ? int(RecordSet::adPosBOF) : 1);
    QCOMPARE(Ids(*pRS), ids);
}

void tst_RecordSet::badFilterKeepsTheOldOne()
{
    auto pRS = OpenTasks(*m_Access);
    pRS->SetFilter(QStringLiteral("Project = 'Zephyr'"));
    // Broken syntax and an unknown field are both reported as BadArguments, whereas Value reports
    // an unknown field as ItemNotFound. The new criteria must be checked in full before the old
    // one is replaced, or the checks below would find the set changed.
    QCOMPARE(ErrorOf([&] { pRS->SetFilter(QStringLiteral("Project = 'unterminated")); }), ErrorNumber::BadArguments);
    QCOMPARE(ErrorOf([&] { pRS->SetFilter(QStringLiteral("Nonsense = 1")); }), ErrorNumber::BadArguments);
    QCOMPARE(pRS->Filter(), QStringLiteral("Project = 'Zephyr'"));
    QCOMPARE(Ids(*pRS), (QList<int>{3, 4}));
}

void tst_RecordSet::sort_data()
{
    QTest::addColumn<QString>("sort");
    QTest::addColumn<QList<int>>("ids");
    // Null sorts below every date: task 2 has none, then come 12/1, 12/20 and 12/24 of 2026 and
    // 1/5 of 2027. Descending puts the Null last.
    QTest::newRow("Null dates first") << "Complete" << QList<int>{2, 5, 1, 3, 4};
    QTest::newRow("descending") << "Complete DESC" << QList<int>{4, 3, 1, 5, 2};
    QTest::newRow("text ignores case, stable") << "Assigned" << QList<int>{3, 5, 2, 1, 4};
    // Descending order is not the ascending list reversed. Equal names keep their earlier order,
    // so Tom Baker gives 1, 4 and Priya Shah gives 3, 5, where a reversal would give 4, 1 and 5,
    // 3.
    QTest::newRow("text descending, stable") << "Assigned DESC" << QList<int>{1, 4, 2, 3, 5};
    // The second key decides within a project: Apollo has Active, Pending, Suspense (1, 2, 5) and
    // Zephyr has Active, Terminated (4, 3).
    QTest::newRow("two keys") << "Project, Status" << QList<int>{1, 2, 5, 4, 3};
    QTest::newRow("blanks and ASC") << " Project ASC ,  Complete DESC " << QList<int>{1, 5, 2, 4, 3};
}

void tst_RecordSet::sort()
{
    QFETCH(QString, sort);
    QFETCH(QList<int>, ids);
    auto pRS = OpenTasks(*m_Access);
    pRS->SetSort(sort);
    QCOMPARE(pRS->AbsolutePosition(), 1);
    QCOMPARE(Ids(*pRS), ids);
}

void tst_RecordSet::requeryKeepsFilterAndSort()
{
    auto pRS = OpenTasks(*m_Access);
    pRS->SetFilter(QStringLiteral("Project = 'Apollo'"));
    pRS->SetSort(QStringLiteral("Complete DESC"));
    // These rows get IDs 6 and 7. The first passes the filter and has the latest date, so it must
    // come first after the requery; the second must stay hidden.
    m_Db->Exec(QStringLiteral("INSERT INTO Tasks (Project, Status, Complete) VALUES ('Apollo', 'Active', ?)"),
               {QDate(2027, 3, 1)});
    m_Db->Exec(QStringLiteral("INSERT INTO Tasks (Project, Status) VALUES ('Other', 'Active')"));
    QSignalSpy oMoves(pRS.get(), &RecordSet::MoveComplete);
    pRS->Requery();
    // The filter and sort are applied again inside Requery without move events of their own:
    // listeners get a single event, with the requery as its reason.
    QCOMPARE(oMoves.size(), 1);
    QCOMPARE(oMoves.at(0).at(0).toInt(), int(RecordSet::adRsnRequery));
    QCOMPARE(Ids(*pRS), (QList<int>{6, 1, 5, 2}));
}

void tst_RecordSet::findSearchesForwardFromCurrent()
{
    auto pRS = OpenTasks(*m_Access);
    pRS->Find(QStringLiteral("Assigned = 'Tom Baker'"));
    QCOMPARE(pRS->Value(QStringLiteral("ID")).toInt(), 1);
    pRS->Find(QStringLiteral("Assigned = 'Tom Baker'")); // the current row counts
    QCOMPARE(pRS->Value(QStringLiteral("ID")).toInt(), 1);
    // Find starts with the current row, so a search for the next match has to step off the present
    // one first; otherwise it would stay on task 1 for ever.
    pRS->MoveNext();
    pRS->Find(QStringLiteral("Assigned = 'Tom Baker'"));
    QCOMPARE(pRS->Value(QStringLiteral("ID")).toInt(), 4);
    pRS->MoveNext();
    // From task 5 there is no match left. Find then ends at Eof without raising an error, and does
    // not start again from the top.
    pRS->Find(QStringLiteral("Assigned = 'Tom Baker'"));
    QVERIFY(pRS->Eof());
}

void tst_RecordSet::cloneHasOwnPositionAndSharesRows()
{
    auto pRS = OpenTasks(*m_Access);
    pRS->SetFilter(QStringLiteral("Project = 'Apollo'"));
    pRS->MoveLast();
    auto pClone = pRS->Clone();
    QCOMPARE(pClone->RecordCount(), 5); // the filter is not copied
    pClone->SetFilter(QStringLiteral("ID =5"));
    QCOMPARE(pClone->Value(QStringLiteral("Description")).toString(), QStringLiteral("archive files"));
    // The clone's filter and moves left the original on its third visible row with its own filter
    // still in force.
    QCOMPARE(pRS->Value(QStringLiteral("ID")).toInt(), 5);
    QCOMPARE(pRS->RecordCount(), 3);

    pRS->MoveFirst();
    pRS->SetValue(QStringLiteral("Description"), QStringLiteral("write the plan"));
    pRS->Update();
    // The clone is still filtered to task 5, so it is pointed at task 1 to see the saved change.
    // It shows the new text without a requery, because the two sets share their rows.
    pClone->SetFilter(QStringLiteral("ID =1"));
    QCOMPARE(pClone->Value(QStringLiteral("Description")).toString(), QStringLiteral("write the plan"));

    // The original deletes task 1 while the clone is filtered to just that row, so the clone's
    // count drops to 0 at once. Clearing its filter then shows the other four.
    pRS->Delete();
    QCOMPARE(pClone->RecordCount(), 0);
    pClone->SetFilter(QString());
    QCOMPARE(Ids(*pClone), (QList<int>{2, 3, 4, 5}));
}

void tst_RecordSet::assignmentConverts_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("assigned");
    QTest::addColumn<QVariant>("stored"); // invalid: the assignment is refused
    QTest::newRow("mm/dd/yyyy into a date") << "Tasks" << "Start" << QVariant("12/22/2026") << QVariant(QDate(2026, 12, 22));
    QTest::newRow("m/d/yy into a date") << "Tasks" << "Start" << QVariant("1/5/27") << QVariant(QDate(2027, 1, 5));
    QTest::newRow("a date stays a date") << "Tasks" << "Created" << QVariant(QDate(2026, 2, 28)) << QVariant(QDate(2026, 2, 28));
    QTest::newRow("Null stays Null") << "Tasks" << "Complete" << NullValue() << NullValue();
    QTest::newRow("not a date") << "Tasks" << "Start" << QVariant("someday") << QVariant();
    QTest::newRow("no such day") << "Tasks" << "Start" << QVariant("02/30/2026") << QVariant();
    // An invalid QVariant means no value was given and is refused, unlike NullValue(), which is
    // stored as Null.
    QTest::newRow("nothing is not Null") << "Tasks" << "Start" << QVariant() << QVariant();
    // The limit of this column is 255 characters. One more is refused at the assignment instead of
    // being cut short.
    QTest::newRow("text too long") << "Tasks" << "Description" << QVariant(QString(256, 'x')) << QVariant();
    QTest::newRow("text at its limit") << "Tasks" << "Description" << QVariant(QString(255, 'x')) << QVariant(QString(255, 'x'));
    QTest::newRow("medium time") << "Appointments" << "AptTime" << QVariant("09:30 AM") << QVariant(QTime(9, 30));
    QTest::newRow("afternoon time") << "Appointments" << "AptTime" << QVariant("1:15 PM") << QVariant(QTime(13, 15));
    QTest::newRow("not a time") << "Appointments" << "AptTime" << QVariant("half past") << QVariant();
    QTest::newRow("number text into a number") << "Appointments" << "Category" << QVariant("3") << QVariant(qint64(3));
    QTest::newRow("text into a number") << "Appointments" << "Category" << QVariant("three") << QVariant();
}

void tst_RecordSet::assignmentConverts()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QVariant, assigned);
    QFETCH(QVariant, stored);
    RecordSet oRS;
    QVERIFY(m_Access->GetGridRecordSet(oRS, {QStringLiteral("SELECT * FROM %1").arg(table), {}}));
    oRS.AddNew();
    // An invalid expected value marks a refusal, which relies on NullValue() being a valid
    // QVariant. The refusal has to come from SetValue itself, before anything is saved.
    if (!stored.isValid()) {
        QCOMPARE(ErrorOf([&] { oRS.SetValue(field, assigned); }), ErrorNumber::CannotStoreValue);
        return;
    }
    oRS.SetValue(field, assigned);
    // The value is already converted when it is read back from the unsaved row, so the conversion
    // belongs to the assignment and not to the save.
    QCOMPARE(oRS.Value(field), stored);
    oRS.Update();
    // The new row is found by the ID that Update read back into the set. Table and field names
    // cannot be bound as parameters, so they are put into the text.
    const QVariant vInDatabase = m_Db->Scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(field, table),
                                              {oRS.Value(QStringLiteral("ID"))});
    QCOMPARE(IsNull(vInDatabase), IsNull(stored));
    if (!IsNull(stored))
        QCOMPARE(vInDatabase, stored);
}

void tst_RecordSet::timesSortChronologically()
{
    // The order of these times as text differs from their order in the day: "11:45 PM" sorts
    // before "1:15 PM" because "1" comes before ":". The expected list can therefore only come
    // from values stored as times.
    for (const char* szTime : {"1:15 PM", "09:30 AM", "10:00 AM", "11:45 PM"}) {
        RecordSet oRS;
        QVERIFY(m_Access->GetGridRecordSet(oRS, {QStringLiteral("SELECT * FROM Appointments"), {}}));
        oRS.AddNew();
        oRS.SetValue(QStringLiteral("AptDate"), QStringLiteral("12/22/2026"));
        oRS.SetValue(QStringLiteral("AptTime"), QString::fromLatin1(szTime));
        oRS.SetValue(QStringLiteral("Appointment"), QString::fromLatin1(szTime));
        oRS.Update();
    }
    RecordSet oSorted;
    QVERIFY(m_Access->GetGridRecordSet(
        oSorted, {QStringLiteral("SELECT * FROM Appointments ORDER BY AptDate, AptTime"), {}}));
    QStringList vOrder;
    for (; !oSorted.Eof(); oSorted.MoveNext())
        vOrder << oSorted.Value(QStringLiteral("Appointment")).toString();
    QCOMPARE(vOrder, (QStringList{"09:30 AM", "10:00 AM", "1:15 PM", "11:45 PM"}));
}

void tst_RecordSet::addNewReadsBackTheId()
{
    auto pRS = OpenTasks(*m_Access);
    // Under this sort an Apollo task would belong near the top. The new row is nevertheless
    // expected in sixth place, because saving does not sort the set again.
    pRS->SetSort(QStringLiteral("Project"));
    QSignalSpy oChanges(pRS.get(), &RecordSet::RecordChangeComplete);
    pRS->AddNew();
    QCOMPARE(pRS->EditMode(), int(RecordSet::adEditAdd));
    pRS->SetValue(QStringLiteral("Project"), QStringLiteral("Apollo"));
    pRS->SetValue(QStringLiteral("Description"), QStringLiteral("new task"));
    pRS->Update();
    QCOMPARE(pRS->EditMode(), int(RecordSet::adEditNone));
    const int lId = pRS->Value(QStringLiteral("ID")).toInt();
    QCOMPARE(m_Db->Scalar(QStringLiteral("SELECT MAX(ID) FROM Tasks")).toInt(), lId);
    QCOMPARE(lId, 6);
    QCOMPARE(pRS->AbsolutePosition(), 6); // saved at the end of the set
    QCOMPARE(pRS->RecordCount(), 6);
    // AddNew and Update send one event each; the two SetValue calls in between send none.
    QCOMPARE(oChanges.size(), 2);
    QCOMPARE(oChanges.at(0).at(0).toInt(), int(RecordSet::adRsnAddNew));
    QCOMPARE(oChanges.at(1).at(0).toInt(), int(RecordSet::adRsnUpdate));
}

void tst_RecordSet::cancelDropsTheChange()
{
    auto pRS = OpenTasks(*m_Access);
    pRS->MoveNext();
    pRS->SetValue(QStringLiteral("Status"), QStringLiteral("Terminated"));
    QCOMPARE(pRS->EditMode(), int(RecordSet::adEditInProgress));
    pRS->CancelUpdate();
    QCOMPARE(pRS->Value(QStringLiteral("Status")).toString(), QStringLiteral("Pending"));
    pRS->AddNew();
    pRS->SetValue(QStringLiteral("Project"), QStringLiteral("Dropped"));
    // Cancelling an added row returns to the row that was current before AddNew, here task 2, and
    // not to the first row or to Eof.
    pRS->CancelUpdate();
    QCOMPARE(pRS->Value(QStringLiteral("ID")).toInt(), 2);
    QCOMPARE(m_Db->Scalar(QStringLiteral("SELECT COUNT(*) FROM Tasks")).toInt(), 5);
    QCOMPARE(m_Db->Scalar(QStringLiteral("SELECT Status FROM Tasks WHERE ID = 2")).toString(), QStringLiteral("Pending"));
}

void tst_RecordSet::deleteRemovesTheRow()
{
    auto pRS = OpenTasks(*m_Access);
    pRS->MoveNext();
    QSignalSpy oChanges(pRS.get(), &RecordSet::RecordChangeComplete);
    pRS->Delete();
    QCOMPARE(oChanges.size(), 1);
    QCOMPARE(oChanges.at(0).at(0).toInt(), int(RecordSet::adRsnDelete));
    // The deleted row remains the current position but has no readable values. MoveNext then goes
    // to task 3; had the delete already moved on, the same step would land on task 4.
    QCOMPARE(ErrorOf([&] { pRS->Value(QStringLiteral("ID")); }), ErrorNumber::NoCurrentRecord);
    pRS->MoveNext();
    QCOMPARE(pRS->Value(QStringLiteral("ID")).toInt(), 3);
    QCOMPARE(pRS->RecordCount(), 4);
    QCOMPARE(m_Db->Scalar(QStringLiteral("SELECT COUNT(*) FROM Tasks WHERE ID = 2")).toInt(), 0);
}

void tst_RecordSet::conflictingSaveOverwritesNothing()
{
    auto pOther = Connect(*m_Db);
    // Both sets are opened before either saves, so both hold the same original description.
    // Opening one after the other's save would leave no conflict to detect.
    auto pMine = OpenTasks(*m_Access);
    auto pTheirs = OpenTasks(*pOther);
    pTheirs->SetValue(QStringLiteral("Description"), QStringLiteral("their change"));
    pTheirs->Update();
    pMine->SetValue(QStringLiteral("Description"), QStringLiteral("my change"));
    // The save looks for the row with the original description, finds it changed and reports
    // RowNotLocated. The edit stays pending, so the caller can still cancel it or show the entered
    // values.
    QCOMPARE(ErrorOf([&] { pMine->Update(); }), ErrorNumber::RowNotLocated);
    QCOMPARE(pMine->EditMode(), int(RecordSet::adEditInProgress));
    QCOMPARE(m_Db->Scalar(QStringLiteral("SELECT Description FROM Tasks WHERE ID = 1")).toString(),
             QStringLiteral("their change"));
}

void tst_RecordSet::saveOfOtherColumnsSucceeds()
{
    auto pOther = Connect(*m_Db);
    auto pMine = OpenTasks(*m_Access);
    auto pTheirs = OpenTasks(*pOther);
    pTheirs->SetValue(QStringLiteral("Description"), QStringLiteral("their change"));
    pTheirs->Update();
    // The other user's change is to Description, which this save does not touch. The save is
    // matched on the columns it changes, so both changes survive.
    pMine->SetValue(QStringLiteral("Status"), QStringLiteral("Terminated"));
    pMine->SetValue(QStringLiteral("Complete"), NullValue());
    pMine->Update();
    QCOMPARE(m_Db->Scalar(QStringLiteral("SELECT Description FROM Tasks WHERE ID = 1")).toString(),
             QStringLiteral("their change"));
    QCOMPARE(m_Db->Scalar(QStringLiteral("SELECT Status FROM Tasks WHERE ID = 1")).toString(),
             QStringLiteral("Terminated"));
    // A Null original is matched as Null: the row saves again.
    pMine->SetValue(QStringLiteral("Complete"), QDate(2027, 2, 1));
    pMine->Update();
    QCOMPARE(m_Db->Scalar(QStringLiteral("SELECT Complete FROM Tasks WHERE ID = 1")).toDate(), QDate(2027, 2, 1));
}

void tst_RecordSet::deleteOfVanishedRowFails()
{
    auto pRS = OpenTasks(*m_Access);
    m_Db->Exec(QStringLiteral("DELETE FROM Tasks WHERE ID = 1"));
    QCOMPARE(ErrorOf([&] { pRS->Delete(); }), ErrorNumber::RowNotLocated);
    // A delete that fails leaves the row in the set, so the set keeps showing five until it is
    // read again.
    QCOMPARE(pRS->RecordCount(), 5);
}

void tst_RecordSet::deleteOfChangedRowFails()
{
    // The row is named by every value read, Null ones included, not by its ID alone.
    auto pRS = OpenTasks(*m_Access);
    // Notes was Null when the set was read. The delete is refused only if that Null is part of the
    // match, which is stricter than an update matched on its changed columns.
    m_Db->Exec(QStringLiteral("UPDATE Tasks SET Notes = 'their note' WHERE ID = 1"));
    QCOMPARE(ErrorOf([&] { pRS->Delete(); }), ErrorNumber::RowNotLocated);
    QCOMPARE(pRS->RecordCount(), 5);
    QCOMPARE(m_Db->Scalar(QStringLiteral("SELECT Notes FROM Tasks WHERE ID = 1")).toString(),
             QStringLiteral("their note"));
    // Reading again replaces the outdated values and returns to the first row, so the same delete
    // now matches and succeeds.
    pRS->Requery();
    pRS->Delete();
    QCOMPARE(m_Db->Scalar(QStringLiteral("SELECT COUNT(*) FROM Tasks WHERE ID = 1")).toInt(), 0);
}

void tst_RecordSet::readOnlySetRefusesChanges()
{
    RecordSet oRS;
    QVERIFY(m_Access->GetRecordSet(oRS, {QStringLiteral("SELECT * FROM Tasks"), {}}, 3));
    // Each change is refused at the call that begins it, so no edit is left pending when the next
    // call is tried.
    QCOMPARE(ErrorOf([&] { oRS.SetValue(QStringLiteral("Status"), QStringLiteral("Active")); }),
             ErrorNumber::NotAllowed);
    QCOMPARE(ErrorOf([&] { oRS.AddNew(); }), ErrorNumber::NotAllowed);
    QCOMPARE(ErrorOf([&] { oRS.Delete(); }), ErrorNumber::NotAllowed);
}

void tst_RecordSet::longNoteRoundTrips()
{
    // The length is 12 + 99987 + 5 = 100004 characters. Filling it with a non-Latin character
    // makes the byte length differ from the character count, so a mix-up of the two would show.
    const QString sNote = QStringLiteral("{\\rtf1\\ansi ") + QString(100000 - 13, QChar(0x263A)) + QStringLiteral("\\par}");
    auto pRS = OpenTasks(*m_Access);
    pRS->SetValue(QStringLiteral("Notes"), sNote);
    pRS->Update();
    // The second connection is a temporary that is gone after this statement, so the note below is
    // read from a set that outlives its clsDataAccess.
    auto pAgain = OpenTasks(*Connect(*m_Db));
    // The size is compared first, so a note cut short is reported as two numbers.
    QCOMPARE(pAgain->Value(QStringLiteral("Notes")).toString().size(), sNote.size());
    QCOMPARE(pAgain->Value(QStringLiteral("Notes")).toString(), sNote);
}

void tst_RecordSet::rowsReadInSlicesAreTheRowsAsStored_data()
{
    QTest::addColumn<int>("rowsPerSlice");
    // Zero reads the whole result in one go and serves as the baseline for the two sliced cases.
    QTest::newRow("one read") << 0;
    QTest::newRow("a row a slice") << 1;
    QTest::newRow("three rows a slice") << 3;
}

void tst_RecordSet::rowsReadInSlicesAreTheRowsAsStored()
{
    QFETCH(int, rowsPerSlice);
    m_Db->Exec(QStringLiteral("DELETE FROM Tasks"));
    const QList<QVariantMap> vStored = AddAwkwardTasks(*m_Db);
    // This must be set before the set is opened, because the first slice is read during the open
    // itself.
    const RowsPerSlice oSlices(rowsPerSlice);
    auto pRS = OpenTasks(*m_Access);
    // The first slice is already in when the spy is attached, so it is not recorded. With three
    // rows a slice the spy sees totals of 6, 9 and 11; the bound below asks for at least 11 / 3 -
    // 1 = 2 arrivals.
    QSignalSpy oArrivals(pRS.get(), &RecordSet::RowsArrived);
    if (rowsPerSlice > 0) {
        QVERIFY(pRS->IsLoading());
        QCOMPARE(pRS->LoadedCount(), rowsPerSlice);
        // The remaining slices are read between events, so the event loop has to run for them to
        // arrive. QTRY_VERIFY runs it while waiting.
        QTRY_VERIFY(!pRS->IsLoading());
        // The rows came a slice at a time, the last telling that it was the last.
        QVERIFY(oArrivals.size() >= int(vStored.size()) / rowsPerSlice - 1);
        // The first argument of RowsArrived is the total loaded so far, not the size of the slice,
        // so it may not go down. The second is true at the end of the read.
        for (int i = 1; i < oArrivals.size(); ++i)
            QVERIFY(oArrivals.at(i).at(0).toInt() >= oArrivals.at(i - 1).at(0).toInt());
        QCOMPARE(oArrivals.last().at(0).toInt(), int(vStored.size()));
        QVERIFY(oArrivals.last().at(1).toBool());
    }
    QVERIFY(!pRS->IsLoading());
    CompareRows(RowsOf(*pRS, vStored.first().keys()), vStored);
}

void tst_RecordSet::setStillReadingAnswersAsALoadedOne_data()
{
    QTest::addColumn<QString>("action");
    for (const char* szAction : {"RecordCount", "Filter", "Sort", "Find", "MoveLast", "MoveToPosition", "walk", "edit",
                                 "AddNew", "Delete", "Requery", "Clone"})
        QTest::newRow(szAction) << QString::fromLatin1(szAction);
}

// Runs the same action twice, on a fully loaded set and on one with a single row read, and expects
// the same text. This holds callers to no duty of waiting: an action that needs more rows has to
// fetch them itself.
void tst_RecordSet::setStillReadingAnswersAsALoadedOne()
{
    QFETCH(QString, action);
    QString sLoaded;
    {
        // The block ends the set's life before cleanup closes the connection it was opened on.
        auto pRS = OpenTasks(*m_Access);
        QVERIFY(!pRS->IsLoading());
        sLoaded = Outcome(*pRS, action, *m_Access, *m_Db);
    }
    // The first action may have changed the stored tasks. A new database with the same tasks and
    // IDs lets the second result be compared as plain text.
    cleanup();
    init();
    const RowsPerSlice oSlices(1);
    auto pRS = OpenTasks(*m_Access);
    QVERIFY(pRS->IsLoading());
    QCOMPARE(Outcome(*pRS, action, *m_Access, *m_Db), sLoaded);
}

void tst_RecordSet::closingASetStillReadingStopsTheRead()
{
    const RowsPerSlice oSlices(1);
    auto pRS = OpenTasks(*m_Access);
    QSignalSpy oArrivals(pRS.get(), &RecordSet::RowsArrived);
    pRS->Close();
    QVERIFY(!pRS->IsLoading());
    // Close announces the end of the read with one last RowsArrived, so a listener waiting for the
    // rest is not left waiting.
    QCOMPARE(oArrivals.size(), 1);
    QVERIFY(oArrivals.first().at(1).toBool());
    // Gives the event loop time to deliver a slice that was still scheduled; none may arrive after
    // Close.
    QTest::qWait(20);
    QCOMPARE(oArrivals.size(), 1);
    // The connection is free for the next statement and for a transaction.
    m_Access->RunTransaction([&] { m_Access->Execute({QStringLiteral("UPDATE Tasks SET Scope = 'x'"), {}}); });
    QCOMPARE(m_Db->Count(QStringLiteral("Tasks")), 5);
}

void tst_RecordSet::twoSetsReadingAtOnceEachGetTheirRows()
{
    const RowsPerSlice oSlices(1);
    auto pFirst = OpenTasks(*m_Access);
    QCOMPARE(pFirst->LoadedCount(), 1);
    auto pSecond = OpenTasks(*m_Access);
    QVERIFY(pSecond->IsLoading());
    // SQLite's driver would read the second whole into a copy of its own; the first is read
    // to its end instead, and the second streams. A server streams both.
    const bool bSQLite = TestDatabase::SelectedEngine() == TestDatabase::Engine::SQLite;
    QCOMPARE(pFirst->LoadedCount(), bSQLite ? 5 : 1);
    QTRY_VERIFY(!pFirst->IsLoading() && !pSecond->IsLoading());
    QCOMPARE(Ids(*pFirst), (QList<int>{1, 2, 3, 4, 5}));
    QCOMPARE(Ids(*pSecond), Ids(*pFirst));

    // A small table's read leaves a long one streaming.
    auto pTasks = OpenTasks(*m_Access);
    RecordSet oPriorities;
    QVERIFY(m_Access->GetGridRecordSet(oPriorities, {QStringLiteral("SELECT * FROM Priority"), {}}));
    // Nothing has run the event loop since pTasks was opened, so a count of 1 shows that opening
    // the second set did not force the first to its end.
    QCOMPARE(pTasks->LoadedCount(), 1);
    QTRY_VERIFY(!pTasks->IsLoading());
    QCOMPARE(Ids(*pTasks), Ids(*pFirst));
}

// The include that follows is needed because a class with Q_OBJECT is declared in this .cpp file;
// without it the generated meta-object code would not be linked in.
PLANWRIGHT_DB_TEST_MAIN(tst_RecordSet)
#include "tst_recordset.moc"
