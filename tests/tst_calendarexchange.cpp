/*
 * Checks that calendar export and import agree with each other and with a foreign iCalendar
 * library. Most tests fill one database with known rows, export it to iCalendar text, import that
 * text into a second database, and compare rows and report counts; others feed in text written by
 * Python or spelled out by hand. Pick tables must be filled before an import, because the expected
 * rows hold category numbers and priority names taken from them. Repeated imports go to the same
 * database, so what a later run recognises comes from what the earlier one stored there.
 */
#include "app/common/AppError.h"
#include "calendar/CalendarExport.h"
#include "calendar/CalendarImport.h"
#include "data/DemoData.h"
#include "data/NullValue.h"
#include "data/OdbcStatement.h"
#include "data/SqlDialect.h"
#include "reports/RtfReader.h"
#include "tests/support/PinnedClock.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>

namespace {

// Python's icalendar, the independent reader and writer.
const QString csPython = QStringLiteral("/usr/bin/python3");

// Prints the events and tasks of the file in argv[1] as JSON, along with the names of its time
// zones. A property the item lacks leaves its key out, except summary, which becomes an empty
// text. isoformat() keeps the kind of value visible: an all-day item gives 2026-03-17, a timed one
// 2026-03-16T09:30:00+01:00. json.dumps escapes non-ASCII letters, so the result does not depend
// on the encoding of the standard output.
const char* const cszReader = R"(
import icalendar, json, sys
cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
out = []
for c in cal.walk():
    if c.name not in ('VEVENT', 'VTODO'):
        continue
    d = {'kind': c.name, 'uid': str(c['UID']), 'summary': str(c.get('SUMMARY', ''))}
    for key in ('DTSTART', 'DUE'):
        if key in c:
            v = c[key]
            d[key.lower()] = v.dt.isoformat()
            d[key.lower() + '_tzid'] = v.params.get('TZID', '')
    for key in ('DESCRIPTION', 'STATUS', 'X-PLANWRIGHT-PROJECT', 'X-PLANWRIGHT-ASSIGNED', 'X-PLANWRIGHT-STATUS'):
        if key in c:
            d[key.lower()] = str(c[key])
    if 'CATEGORIES' in c:
        d['categories'] = [str(x) for x in c['CATEGORIES'].cats]
    if 'PRIORITY' in c:
        d['priority'] = int(c['PRIORITY'])
    if 'ATTENDEE' in c:
        d['attendee_cn'] = str(c['ATTENDEE'].params.get('CN', ''))
    out.append(d)
print(json.dumps({'items': out, 'zones': [str(z['TZID']) for z in cal.walk('VTIMEZONE')]}))
)";

const char* const cszWriter = R"(
import icalendar, sys, datetime, pytz
cal = icalendar.Calendar()
cal.add('prodid', '-//Other program//EN')
cal.add('version', '2.0')
e = icalendar.Event()
e.add('uid', 'all-day@other'); e.add('summary', 'Company holiday')
e.add('dtstart', datetime.date(2026, 3, 20)); e.add('dtend', datetime.date(2026, 3, 21))
e.add('categories', ['Holidays'])
cal.add_component(e)
e = icalendar.Event()
e.add('uid', 'new-york@other'); e.add('summary', u'\u041f\u043b\u0430\u043d\u0451\u0440\u043a\u0430 \u4f1a\u8b70')
e.add('dtstart', pytz.timezone('America/New_York').localize(datetime.datetime(2026, 3, 18, 9, 30)))
e.add('description', 'Line one. ' + 'A long line that a writer folds over several lines of the file. ' * 4 + u'\u00e9t\u00e9')
cal.add_component(e)
e = icalendar.Event()
e.add('uid', 'weekly@other'); e.add('summary', 'Weekly review')
e.add('dtstart', datetime.datetime(2026, 3, 2, 14, 0, tzinfo=pytz.utc))
e.add('rrule', {'freq': 'weekly', 'count': 10})
e.add('exdate', datetime.datetime(2026, 3, 9, 14, 0, tzinfo=pytz.utc))
cal.add_component(e)
t = icalendar.Todo()
t.add('uid', 'todo@other'); t.add('summary', 'Send the figures')
t.add('due', datetime.date(2026, 3, 25)); t.add('status', 'NEEDS-ACTION'); t.add('priority', 1)
t.add('attendee', 'mailto:ann@example.org', parameters={'CN': 'Ann Lee'})
t.add('x-planwright-project', 'Apollo')
cal.add_component(t)
open(sys.argv[1], 'wb').write(cal.to_ical())
)";

// A weekly series of five Mondays in March from 2026-03-02 at 09:00 (UTC), its changed
// occurrences ahead of it or after it (argv[2]): the second moved to Tuesday 11:00 with a
// text of its own, and the days given in argv[3] (yyyymmdd, comma-separated) cancelled.
const char* const cszSeriesWriter = R"(
import icalendar, sys, datetime, pytz
first = sys.argv[2] == 'first'
cancelled = [d for d in sys.argv[3].split(',') if d]
cal = icalendar.Calendar()
cal.add('prodid', '-//Other program//EN')
cal.add('version', '2.0')
def at(day, hour):
    return datetime.datetime(2026, 3, day, hour, 0, tzinfo=pytz.utc)
series = icalendar.Event()
series.add('uid', 'series@other'); series.add('summary', 'Team meeting')
series.add('dtstart', at(2, 9)); series.add('rrule', {'freq': 'weekly', 'count': 5})
changes = []
moved = icalendar.Event()
moved.add('uid', 'series@other'); moved.add('summary', 'Team meeting, moved')
moved.add('recurrence-id', at(9, 9)); moved.add('dtstart', at(10, 11)); moved.add('sequence', 1)
changes.append(moved)
for d in cancelled:
    gone = icalendar.Event()
    gone.add('uid', 'series@other'); gone.add('recurrence-id', at(int(d[6:]), 9)); gone.add('status', 'CANCELLED')
    gone.add('dtstart', at(int(d[6:]), 9)); gone.add('sequence', 1)
    changes.append(gone)
for c in (changes + [series] if first else [series] + changes):
    cal.add_component(c)
open(sys.argv[1], 'wb').write(cal.to_ical())
)";

// Runs a script with sFile as its argv[1] and vArguments from argv[2] on, and returns what it
// printed. A failure is only logged here; the caller notices it through its own checks, since the
// output or the file it expects is then absent.
QByteArray RunPython(const char* szScript, const QString& sFile, const QStringList& vArguments = {})
{
    QProcess oPython;
    oPython.start(csPython, QStringList{QStringLiteral("-c"), QString::fromUtf8(szScript), sFile} + vArguments);
    // The argument -1 waits without a time limit, as starting Python and loading its modules may
    // take longer than the default wait.
    if (!oPython.waitForFinished(-1) || oPython.exitCode() != 0)
        qWarning("python: %s", oPython.readAllStandardError().constData());
    return oPython.readAllStandardOutput();
}

// Gives each pick table fixed IDs counted from 1, so that databases filled here agree on them.
// Rows() compares categories by number, and the expected rows rely on it too: Holidays is the
// fourth name and so appears as 4.
void FillPickTables(const TestDatabase& oDb)
{
    int iId = 0;
    for (const char* sz : {"Urgent", "High", "Normal", "Low"})
        oDb.Exec(QStringLiteral("INSERT INTO Priority (ID, Priority) VALUES (?, ?)"), {++iId, QString::fromUtf8(sz)});
    iId = 0;
    for (const char* sz : {"Phone", "E-mail"})
        oDb.Exec(QStringLiteral("INSERT INTO Source (ID, Source) VALUES (?, ?)"), {++iId, QString::fromUtf8(sz)});
    iId = 0;
    // The counter is raised on a line of its own because each category uses the number twice, as
    // ID and as CatType.
    for (const char* sz : {"Conf Calls", "Meetings", "Personal", "Holidays", "Misc"}) {
        ++iId;
        oDb.Exec(QStringLiteral("INSERT INTO Category (ID, CatName, CatType) VALUES (?, ?, ?)"),
                 {iId, QString::fromUtf8(sz), iId});
    }
}

// Adds one appointment. A null time makes it an all-day one, and empty notes are stored as NULL
// rather than as an empty RTF document; other notes are turned into RTF first.
void AddAppointment(const TestDatabase& oDb, const QDate& dDate, const QVariant& vTime, const QString& sText,
                    const QString& sNotes, const QVariant& vCategory)
{
    oDb.Exec(QStringLiteral("INSERT INTO Appointments (AptDate, AptTime, Appointment, Notes, Category) VALUES (?, ?, ?, ?, ?)"),
             {dDate, vTime, sText, sNotes.isEmpty() ? NullValue() : QVariant(DemoData::Rtf(sNotes)), vCategory});
}

// The office the round trip starts from.
void FillOffice(const TestDatabase& oDb)
{
    // The pick tables come first because the appointments below refer to category IDs 1 and 4.
    FillPickTables(oDb);
    // The three appointments cover different shapes: a timed one with two-line notes, an all-day
    // one with non-ASCII text, and one on the day summer time starts. At 10:00 that day the offset
    // is already +02:00, while on 16 March it is still +01:00.
    AddAppointment(oDb, QDate(2026, 3, 16), QTime(9, 30), QStringLiteral("Budget call"),
                   QStringLiteral("Dial in early.\nBring the sheet."), 1);
    AddAppointment(oDb, QDate(2026, 3, 17), NullValue(), QString::fromUtf8("F\xC3\xBChrung \xE6\x97\xA5\xE6\x9C\xAC"),
                   QString(), 4);
    AddAppointment(oDb, QDate(2026, 3, 29), QTime(10, 0), QStringLiteral("Brunch on the first day of summer time"),
                   QString(), NullValue());
    // The tasks differ in status, priority and source, and in which fields are empty: the second
    // has no start, the third no due date, and only the first has notes. Each description is
    // unique, which lets the tests sort and look up tasks by it.
    oDb.AddTask({{"Project", "Apollo"}, {"Assigned", "Ann Lee"}, {"Description", "Draft the plan"},
                 {"Scope", "Chapter 2"}, {"Start", QDate(2026, 3, 2)}, {"Complete", QDate(2026, 3, 20)},
                 {"Status", "Active"}, {"Priority", "High"}, {"Source", "Phone"},
                 {"Notes", DemoData::Rtf(QStringLiteral("First the outline."))}, {"Created", QDate(2026, 2, 27)}});
    oDb.AddTask({{"Project", "Apollo"}, {"Assigned", "Bo Berg"}, {"Description", "Close the books"},
                 {"Scope", NullValue()}, {"Start", NullValue()}, {"Complete", QDate(2026, 3, 1)},
                 {"Status", "Terminated"}, {"Priority", "Low"}, {"Source", "E-mail"},
                 {"Notes", NullValue()}, {"Created", QDate(2026, 1, 5)}});
    oDb.AddTask({{"Project", "Gemini"}, {"Assigned", "Ann Lee"}, {"Description", "Wait for the answer"},
                 {"Scope", ""}, {"Start", QDate(2026, 3, 3)}, {"Complete", NullValue()},
                 {"Status", "Suspense"}, {"Priority", "Urgent"}, {"Source", "Phone"},
                 {"Notes", NullValue()}, {"Created", QDate(2026, 3, 3)}});
}

// Every row as its texts, notes as plain text; no IDs, which differ between databases.
QStringList Rows(const TestDatabase& oDb, const QString& sTable)
{
    // Anything other than Tasks is read as Appointments. Notes must stay the last column in both
    // lists, because the loop below takes the last cell as the notes.
    const bool bTasks = sTable == QLatin1String("Tasks");
    const QString sColumns = bTasks ? QStringLiteral("Project, Assigned, Description, Scope, Start, Complete, Status,"
                                                     " Priority, Source, Created, Notes")
                                    : QStringLiteral("AptDate, AptTime, Appointment, Category, Notes");
    QStringList vRows;
    // Tasks are sorted by description and appointments by date, as IDs cannot serve for comparing
    // databases. Appointments sharing a date have no fixed order among themselves, so a test with
    // such rows has to sort the result again.
    for (const QString& sRow : oDb.Rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                            .arg(sColumns, sTable, bTasks ? QStringLiteral("Description")
                                                                          : QStringLiteral("AptDate"))))
    {
        // Cells are told apart by the bar, so texts used in these tests must not contain one. The
        // notes are reduced from RTF to trimmed plain text, and NULL notes become an empty cell,
        // which is why expected rows without notes end in a bar.
        QStringList vCells = sRow.split(QLatin1Char('|'));
        const QString sNotes = vCells.takeLast();
        vCells << (sNotes == QLatin1String("<null>") ? QString() : RtfReader::PlainText(sNotes).trimmed());
        vRows << vCells.join(QLatin1Char('|'));
    }
    return vRows;
}

// Puts the whole database into one calendar text, appointments added ahead of tasks. Callers edit
// these bytes directly to imitate a change made in another program.
QByteArray ExportAll(const TestDatabase& oDb)
{
    CalendarExport oExport(oDb.Connection());
    oExport.AddAllAppointments();
    oExport.AddAllTasks();
    return oExport.Text();
}

// Builds a new import object for each call, so nothing held in memory links two runs. With the
// default options no date range is given, and a repeating item is then skipped.
CalendarImportReport Import(const TestDatabase& oDb, const QByteArray& baText, const CalendarImportOptions& oOptions = {})
{
    return CalendarImport(oDb.Connection(), SqlDialect(oDb.Connection().DbmsName())).Run(baText, oOptions);
}

// Writes the bytes and returns the full path. The file object is destroyed on return, which
// flushes and closes the file before another process opens it.
QString WriteFile(const QTemporaryDir& oDir, const QString& sName, const QByteArray& baText)
{
    const QString sPath = oDir.filePath(sName);
    QFile oFile(sPath);
    oFile.open(QIODevice::WriteOnly);
    oFile.write(baText);
    return sPath;
}

}

// Qt Test runs a slot once for each row of the slot with the same name plus _data. Each test makes
// its own databases, so the tests do not depend on one another's rows or order.
class tst_CalendarExchange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void roundTrip_givesTheSameRowsOnce();
    void roundTrip_editInTheFileUpdatesTheOneRow();
    void export_readsBackInAnotherReader();
    void import_readsAnotherWritersFile();
    void import_refusesBadInput_data();
    void import_refusesBadInput();
    void import_reportsWhatItSkips_data();
    void import_reportsWhatItSkips();
    void import_takesChangedOccurrences_data();
    void import_takesChangedOccurrences();
    void import_skipsOlderCopyOfOwnItem();
    void import_takesManyItemsOnce_data();
    void import_takesManyItemsOnce();
    void import_writesNothingWhenTheDatabaseRefuses_data();
    void import_writesNothingWhenTheDatabaseRefuses();

private:
    // Shared by the tests that exchange files with Python, and deleted with its contents when the
    // test object goes. Files from different tests or data rows need different names here.
    QTemporaryDir m_Dir;
};

void tst_CalendarExchange::initTestCase()
{
    // A zone with summer time, so that times travel with their TZID and VTIMEZONE.
    qputenv("TZ", "Europe/Berlin");
    // Changing the environment variable alone is not enough: tzset() makes the C library take up
    // the new zone. It has to happen before the first test converts a time.
    tzset();
    QVERIFY(m_Dir.isValid());
}

void tst_CalendarExchange::roundTrip_givesTheSameRowsOnce()
{
    // Both exports and all imports of this test run under one clock, which must outlive them and
    // is therefore declared first.
    const PinnedClock oClock;
    TestDatabase oFrom;
    FillOffice(oFrom);
    const QByteArray baText = ExportAll(oFrom);

    TestDatabase oTo;
    FillPickTables(oTo);
    // The office has three appointments and three tasks, hence six items. Comparing the rows
    // afterwards also proves that nothing was lost silently, which the counts alone would not
    // show.
    CalendarImportReport oReport = Import(oTo, baText);
    QVERIFY2(oReport.Added == 6, qPrintable(oReport.Summary()));
    QVERIFY2(oReport.Skipped.isEmpty(), qPrintable(oReport.Summary()));
    QCOMPARE(Rows(oTo, QStringLiteral("Appointments")), Rows(oFrom, QStringLiteral("Appointments")));
    QCOMPARE(Rows(oTo, QStringLiteral("Tasks")), Rows(oFrom, QStringLiteral("Tasks")));

    // The same bytes a second time must be recognised item by item: six unchanged, none added, and
    // still three rows in each table.
    oReport = Import(oTo, baText);
    QCOMPARE(oReport.Added, 0);
    QCOMPARE(oReport.Updated, 0);
    QCOMPARE(oReport.Unchanged, 6);
    QCOMPARE(oTo.Count(QStringLiteral("Appointments")), 3);
    QCOMPARE(oTo.Count(QStringLiteral("Tasks")), 3);

    // Exported again from the second database, the items keep their UIDs, and the first
    // database knows them as its own rows.
    const QByteArray baBack = ExportAll(oTo);
    oReport = Import(oFrom, baBack);
    QCOMPARE(oReport.Added, 0);
    QCOMPARE(oReport.Unchanged, 6);
    QCOMPARE(oFrom.Count(QStringLiteral("Tasks")), 3);
}

void tst_CalendarExchange::roundTrip_editInTheFileUpdatesTheOneRow()
{
    const PinnedClock oClock;
    TestDatabase oFrom;
    FillOffice(oFrom);
    QByteArray baText = ExportAll(oFrom);
    TestDatabase oTo;
    FillPickTables(oTo);
    Import(oTo, baText);
    const QStringList vBefore = Rows(oTo, QStringLiteral("Tasks"));

    // Only the text changes and the SEQUENCE stays the same, so this shows that an edit is
    // accepted without a higher number.
    baText.replace("SUMMARY:Draft the plan", "SUMMARY:Draft the whole plan");
    CalendarImportReport oReport = Import(oTo, baText);
    QCOMPARE(oReport.Updated, 1);
    QCOMPARE(oReport.Unchanged, 5);
    QCOMPARE(oReport.Added, 0);
    QStringList vAfter = Rows(oTo, QStringLiteral("Tasks"));
    QCOMPARE(vAfter.size(), 3);
    QCOMPARE(vAfter.filter(QStringLiteral("Draft the whole plan")).size(), 1);
    // Putting the old text back lets the whole list be compared with the earlier one, which proves
    // that no other column or task changed. The order also holds, as both wordings sort between
    // "Close the books" and "Wait for the answer".
    vAfter.replaceInStrings(QStringLiteral("Draft the whole plan"), QStringLiteral("Draft the plan"));
    QCOMPARE(vAfter, vBefore);

    // The same edit, sent again with an older SEQUENCE than one seen since, is left out.
    QByteArray baNewer = baText;
    baNewer.replace("SUMMARY:Draft the whole plan", "SUMMARY:Draft it");
    // Searches backwards from the changed summary for the nearest SEQUENCE, which belongs to the
    // same item because the exporter writes it ahead of SUMMARY. If that order changed, the number
    // of the item before would be altered instead. The 10 below is the length of "SEQUENCE:0".
    const qsizetype iSequence = baNewer.lastIndexOf("SEQUENCE:0", baNewer.indexOf("SUMMARY:Draft it"));
    baNewer.replace(iSequence, 10, "SEQUENCE:3");
    Import(oTo, baNewer);
    // The database has now seen SEQUENCE 3 for this task, while baText still carries 0. The item
    // is therefore skipped with a reason, and the newer text stays in the table.
    oReport = Import(oTo, baText);
    QCOMPARE(oReport.Skipped.size(), 1);
    QVERIFY2(oReport.Skipped.front().contains(QLatin1String("older")), qPrintable(oReport.Summary()));
    QCOMPARE(Rows(oTo, QStringLiteral("Tasks")).filter(QStringLiteral("Draft it")).size(), 1);
}

void tst_CalendarExchange::export_readsBackInAnotherReader()
{
    const PinnedClock oClock;
    TestDatabase oDb;
    FillOffice(oDb);
    const QString sFile = WriteFile(m_Dir, QStringLiteral("office.ics"), ExportAll(oDb));
    const QJsonObject oRead = QJsonDocument::fromJson(RunPython(cszReader, sFile)).object();
    // Several appointments have a time, yet the zone must be described exactly once.
    QCOMPARE(oRead.value("zones").toArray(), QJsonArray{QStringLiteral("Europe/Berlin")});
    // Items are looked up by summary. Two with the same summary would overwrite each other, so the
    // size of six also proves that the summaries arrived complete and distinct.
    QHash<QString, QJsonObject> vBySummary;
    for (const QJsonValue& v : oRead.value("items").toArray())
        vBySummary.insert(v.toObject().value("summary").toString(), v.toObject());
    QCOMPARE(vBySummary.size(), 6);

    const QJsonObject oCall = vBySummary.value(QStringLiteral("Budget call"));
    QCOMPARE(oCall.value("dtstart").toString(), QStringLiteral("2026-03-16T09:30:00+01:00"));
    QCOMPARE(oCall.value("dtstart_tzid").toString(), QStringLiteral("Europe/Berlin"));
    QCOMPARE(oCall.value("description").toString(), QStringLiteral("Dial in early.\nBring the sheet."));
    QCOMPARE(oCall.value("categories").toArray(), QJsonArray{QStringLiteral("Conf Calls")});
    // The same zone must give +02:00 here and +01:00 for the call on 16 March. A fixed offset in
    // the exported zone would fail one of the two.
    QCOMPARE(vBySummary.value(QStringLiteral("Brunch on the first day of summer time")).value("dtstart").toString(),
             QStringLiteral("2026-03-29T10:00:00+02:00"));
    const QJsonObject oDay = vBySummary.value(QString::fromUtf8("F\xC3\xBChrung \xE6\x97\xA5\xE6\x9C\xAC"));
    // A date with no time part shows that the appointment without a time was exported as an
    // all-day event and not as one at midnight.
    QCOMPARE(oDay.value("dtstart").toString(), QStringLiteral("2026-03-17"));
    QCOMPARE(oDay.value("categories").toArray(), QJsonArray{QStringLiteral("Holidays")});

    const QJsonObject oDraft = vBySummary.value(QStringLiteral("Draft the plan"));
    QCOMPARE(oDraft.value("kind").toString(), QStringLiteral("VTODO"));
    QCOMPARE(oDraft.value("dtstart").toString(), QStringLiteral("2026-03-02"));
    QCOMPARE(oDraft.value("due").toString(), QStringLiteral("2026-03-20"));
    // Active becomes IN-PROCESS, Terminated becomes COMPLETED, and High, the second priority,
    // becomes 2.
    QCOMPARE(oDraft.value("status").toString(), QStringLiteral("IN-PROCESS"));
    QCOMPARE(oDraft.value("priority").toInt(), 2);
    QCOMPARE(oDraft.value("attendee_cn").toString(), QStringLiteral("Ann Lee"));
    QCOMPARE(oDraft.value("x-planwright-project").toString(), QStringLiteral("Apollo"));
    QCOMPARE(oDraft.value("description").toString(), QStringLiteral("First the outline."));
    QCOMPARE(vBySummary.value(QStringLiteral("Close the books")).value("status").toString(), QStringLiteral("COMPLETED"));
    // Suspense goes out as NEEDS-ACTION, the same standard status that comes in as Pending in the
    // test of the foreign file. The extra property carries the exact word, so that a round trip
    // can restore it.
    const QJsonObject oWait = vBySummary.value(QStringLiteral("Wait for the answer"));
    QCOMPARE(oWait.value("status").toString(), QStringLiteral("NEEDS-ACTION"));
    QCOMPARE(oWait.value("x-planwright-status").toString(), QStringLiteral("Suspense"));
}

void tst_CalendarExchange::import_readsAnotherWritersFile()
{
    const PinnedClock oClock;
    const QString sFile = m_Dir.filePath(QStringLiteral("other.ics"));
    RunPython(cszWriter, sFile);
    QFile oFile(sFile);
    QVERIFY(oFile.open(QIODevice::ReadOnly));
    const QByteArray baText = oFile.readAll();
    // Guards the test itself: a folded line continues after a line break and one space. Without
    // folding in the input, the comparison of the long description would prove nothing about
    // unfolding.
    QVERIFY2(baText.contains("\r\n "), "the writer folds long lines");
    TestDatabase oDb;
    FillPickTables(oDb);
    CalendarImportOptions oOptions;
    // The series has ten occurrences and runs on past March; the range limits which of them become
    // rows.
    oOptions.RepeatFrom = QDate(2026, 3, 1);
    oOptions.RepeatTo = QDate(2026, 3, 31);
    const CalendarImportReport oReport = Import(oDb, baText, oOptions);
    QVERIFY2(oReport.Skipped.isEmpty(), qPrintable(oReport.Summary()));
    // 2 single appointments, 5 weekly occurrences in March less the one left out, 1 task.
    QCOMPARE(oReport.Added, 7);
    const QString sLong = QStringLiteral("Line one. ")
                          + QStringLiteral("A long line that a writer folds over several lines of the file. ").repeated(4)
                          + QString::fromUtf8("\xC3\xA9t\xC3\xA9");
    // Times are stored in the local zone. The review at 14:00 UTC is at 15:00 until summer time
    // starts on 29 March, and at 16:00 on the 30th. New York is already on summer time on 18
    // March, so 09:30 there is 13:30 UTC and 14:30 in Berlin. The excluded 9 March is absent.
    QCOMPARE(Rows(oDb, QStringLiteral("Appointments")),
             (QStringList{QStringLiteral("2026-03-02|15:00:00.000|Weekly review|<null>|"),
                          QStringLiteral("2026-03-16|15:00:00.000|Weekly review|<null>|"),
                          QString::fromUtf8("2026-03-18|14:30:00.000|\xD0\x9F\xD0\xBB\xD0\xB0\xD0\xBD\xD1\x91\xD1\x80\xD0\xBA\xD0\xB0 \xE4\xBC\x9A\xE8\xAD\xB0|<null>|") + sLong,
                          QStringLiteral("2026-03-20|<null>|Company holiday|4|"),
                          QStringLiteral("2026-03-23|15:00:00.000|Weekly review|<null>|"),
                          QStringLiteral("2026-03-30|16:00:00.000|Weekly review|<null>|")}));
    // Priority 1 becomes Urgent, NEEDS-ACTION becomes Pending, and the attendee's CN becomes the
    // assigned person. The file names neither a source nor a creation date, so Phone and
    // 2026-03-16 are filled in by the import.
    QCOMPARE(Rows(oDb, QStringLiteral("Tasks")),
             QStringList{QStringLiteral("Apollo|Ann Lee|Send the figures|<null>|<null>|2026-03-25|Pending|Urgent|Phone|2026-03-16|")});
}

void tst_CalendarExchange::import_refusesBadInput_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("not iCalendar") << QByteArray("Subject: lunch\r\n\r\nSee you at noon.\r\n")
                                   << "not an iCalendar file";
    // The text breaks off in its second event, after a complete first one. That first event is
    // what would show up in the table if items were written while reading.
    QTest::newRow("truncated") << QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:a@x\r\n"
                                             "SUMMARY:Lunch\r\nDTSTART:20260316T120000Z\r\nEND:VEVENT\r\nBEGIN:VEV")
                               << "incomplete";
    QTest::newRow("empty") << QByteArray() << "not an iCalendar file";
}

// A file that cannot be read as a calendar is refused whole: not even its good items go in.
void tst_CalendarExchange::import_refusesBadInput()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    TestDatabase oDb;
    FillPickTables(oDb);
    try {
        Import(oDb, text);
        // Reached only if no exception came; it fails the test and leaves the function.
        QFAIL("the import went through");
    } catch (const AppError& e) {
        QVERIFY2(e.Description().contains(message), qPrintable(e.Description()));
        QVERIFY2(e.Description().contains(QLatin1String("Nothing was imported")), qPrintable(e.Description()));
    }
    QCOMPARE(oDb.Count(QStringLiteral("Appointments")), 0);
    // Zero means that neither a link to an item nor the database's own mark was left behind.
    QCOMPARE(oDb.Count(QStringLiteral("CalendarLinks")), 0);
}

void tst_CalendarExchange::import_reportsWhatItSkips_data()
{
    // Each row gives one item, a piece of the summary it must cause, and the number of rows it may
    // add. All but the last are skipped; the last is imported, and only its properties without a
    // column are listed.
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("added");
    QTest::newRow("repeating, no range") << QByteArray("BEGIN:VEVENT\r\nUID:r@x\r\nSUMMARY:Stand-up\r\n"
                                                       "DTSTART:20260316T080000Z\r\nRRULE:FREQ=DAILY\r\nEND:VEVENT\r\n")
                                         << "Skipped \"Stand-up\" (r@x): it repeats (RRULE:FREQ=DAILY)" << 0;
    QTest::newRow("year 50") << QByteArray("BEGIN:VEVENT\r\nUID:y@x\r\nSUMMARY:Old\r\nDTSTART;VALUE=DATE:00500316\r\n"
                                           "END:VEVENT\r\n")
                             << "Skipped \"Old\" (y@x): its date 03/16/0050 lies outside the dates the tables hold"
                             << 0;
    QTest::newRow("bad date") << QByteArray("BEGIN:VEVENT\r\nUID:b@x\r\nSUMMARY:Broken\r\nDTSTART:2026031\r\n"
                                            "END:VEVENT\r\n")
                              << "Skipped \"Broken\" (b@x): it cannot be read" << 0;
    QTest::newRow("task without project") << QByteArray("BEGIN:VTODO\r\nUID:t@x\r\nSUMMARY:Call back\r\nEND:VTODO\r\n")
                                          << "Skipped \"Call back\" (t@x): it names no project" << 0;
    QTest::newRow("unknown properties") << QByteArray("BEGIN:VEVENT\r\nUID:u@x\r\nSUMMARY:Lunch\r\n"
                                                      "DTSTART:20260316T110000Z\r\nLOCATION:Canteen\r\nX-OTHER-COLOUR:red\r\n"
                                                      "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n"
                                                      "END:VEVENT\r\n")
                                        << "Not kept (no place for them): LOCATION, VALARM, X-OTHER-COLOUR" << 1;
}

void tst_CalendarExchange::import_reportsWhatItSkips()
{
    QFETCH(QByteArray, item);
    QFETCH(QString, reason);
    QFETCH(int, added);
    TestDatabase oDb;
    FillPickTables(oDb);
    const CalendarImportReport oReport =
        Import(oDb, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//EN\r\n" + item + "END:VCALENDAR\r\n");
    QVERIFY2(oReport.Summary().contains(reason), qPrintable(oReport.Summary()));
    QCOMPARE(oReport.Added, added);
    // The two tables are added up because the item may be an event or a task.
    QCOMPARE(oDb.Count(QStringLiteral("Appointments")) + oDb.Count(QStringLiteral("Tasks")), added);
}

void tst_CalendarExchange::import_takesChangedOccurrences_data()
{
    QTest::addColumn<QString>("order");
    QTest::newRow("changes after the series") << QStringLiteral("last");
    QTest::newRow("changes ahead of the series") << QStringLiteral("first");
}

// A changed occurrence replaces the one it stands for, a cancelled one takes it away, and
// each occurrence keeps its row from one import to the next.
void tst_CalendarExchange::import_takesChangedOccurrences()
{
    QFETCH(QString, order);
    const PinnedClock oClock;
    // Has Python write the series and returns its bytes, or an empty array if the file cannot be
    // opened. The order becomes argv[2] and the cancelled days argv[3]; callers put the order into
    // the name so that the two data rows use separate files.
    const auto fnFile = [&](const QString& sName, const QString& sCancelled) {
        const QString sFile = m_Dir.filePath(sName);
        RunPython(cszSeriesWriter, sFile, {order, sCancelled});
        QFile oFile(sFile);
        return oFile.open(QIODevice::ReadOnly) ? oFile.readAll() : QByteArray();
    };
    const QByteArray baText = fnFile(QStringLiteral("series-%1.ics").arg(order), QStringLiteral("20260316"));
    QVERIFY(baText.contains("RECURRENCE-ID"));
    TestDatabase oDb;
    FillPickTables(oDb);
    CalendarImportOptions oOptions;
    oOptions.RepeatFrom = QDate(2026, 3, 1);
    oOptions.RepeatTo = QDate(2026, 3, 31);
    // The series and its two changes are three components with one UID, and they count as one
    // repeating item.
    QCOMPARE(CalendarImport::Repeating(baText), 1);
    CalendarImportReport oReport = Import(oDb, baText, oOptions);
    QVERIFY2(oReport.Skipped.isEmpty(), qPrintable(oReport.Summary()));
    // Of the Mondays 2, 9, 16, 23 and 30 March, the 9th moves to Tuesday the 10th and the 16th is
    // cancelled, which leaves four rows. 09:00 UTC is 10:00 local time at first and 11:00 on the
    // 30th, after the clocks change.
    QCOMPARE(oReport.Added, 4);
    const QStringList vRows{QStringLiteral("2026-03-02|10:00:00.000|Team meeting|<null>|"),
                            QStringLiteral("2026-03-10|12:00:00.000|Team meeting, moved|<null>|"),
                            QStringLiteral("2026-03-23|10:00:00.000|Team meeting|<null>|"),
                            QStringLiteral("2026-03-30|11:00:00.000|Team meeting|<null>|")};
    QCOMPARE(Rows(oDb, QStringLiteral("Appointments")), vRows);

    oReport = Import(oDb, baText, oOptions);
    QCOMPARE(oReport.Added, 0);
    QCOMPARE(oReport.Unchanged, 4);
    QCOMPARE(Rows(oDb, QStringLiteral("Appointments")), vRows);

    // Cancelled later, an occurrence taken before goes again.
    oReport = Import(oDb, fnFile(QStringLiteral("series-%1-later.ics").arg(order), QStringLiteral("20260316,20260323")),
                     oOptions);
    // Both the 16th and the 23rd are cancelled in this file, but only the 23rd still has a row, so
    // one removal is counted.
    QCOMPARE(oReport.Removed, 1);
    QCOMPARE(oReport.Added, 0);
    QVERIFY2(oReport.Summary().contains(QLatin1String("Removed 1 cancelled")), qPrintable(oReport.Summary()));
    QCOMPARE(Rows(oDb, QStringLiteral("Appointments")), (QStringList{vRows.at(0), vRows.at(1), vRows.at(3)}));
}

// An item this database exported comes back with a newer SEQUENCE: that one is kept, and the
// older copy, imported after it, changes nothing.
void tst_CalendarExchange::import_skipsOlderCopyOfOwnItem()
{
    const PinnedClock oClock;
    TestDatabase oDb;
    FillOffice(oDb);
    const QByteArray baOlder = ExportAll(oDb);
    QByteArray baNewer = baOlder;
    baNewer.replace("SUMMARY:Draft the plan", "SUMMARY:Draft it");
    const qsizetype iSequence = baNewer.lastIndexOf("SEQUENCE:0", baNewer.indexOf("SUMMARY:Draft it"));
    baNewer.replace(iSequence, 10, "SEQUENCE:2");

    // This database has imported nothing before, yet it must recognise the item as its own row and
    // update it instead of adding a second task.
    CalendarImportReport oReport = Import(oDb, baNewer);
    QCOMPARE(oReport.Updated, 1);
    QCOMPARE(oReport.Added, 0);
    oReport = Import(oDb, baOlder);
    QCOMPARE(oReport.Skipped.size(), 1);
    QVERIFY2(oReport.Skipped.front().contains(QLatin1String("older (SEQUENCE 0) than the one imported before (SEQUENCE 2)")),
             qPrintable(oReport.Summary()));
    // The other five items have the same SEQUENCE and content as their rows, so one skipped item
    // does not hold up the rest.
    QCOMPARE(oReport.Unchanged, 5);
    QCOMPARE(oDb.Count(QStringLiteral("Tasks")), 3);
    QCOMPARE(Rows(oDb, QStringLiteral("Tasks")).filter(QStringLiteral("Draft it")).size(), 1);
    // Exported again, it carries the SEQUENCE it came back with.
    QVERIFY(ExportAll(oDb).contains("SEQUENCE:2"));
}

void tst_CalendarExchange::import_takesManyItemsOnce_data()
{
    QTest::addColumn<int>("appointments");
    QTest::addColumn<int>("copies");
    QTest::newRow("more than a batch") << 1234 << 1;
    QTest::newRow("every item twice in the file") << 40 << 2;
}

// Rows written a batch at a time: each item still gets one row, found again the next time,
// and an edit far down the file updates just its row.
void tst_CalendarExchange::import_takesManyItemsOnce()
{
    QFETCH(int, appointments);
    QFETCH(int, copies);
    const PinnedClock oClock;
    TestDatabase oFrom;
    FillPickTables(oFrom);
    // One transaction around all inserts spares a commit for each of them, and the statement is
    // prepared once and reused.
    oFrom.Connection().RunInTransaction([&] {
        auto pInsert = oFrom.Connection().NewStatement();
        pInsert->Prepare(QStringLiteral("INSERT INTO Appointments (AptDate, AptTime, Appointment) VALUES (?, ?, ?)"));
        // Dates repeat after 300 days and the hours run from 8 to 16, so the number in the text is
        // what keeps each appointment distinct. The dates reach from January into late October and
        // so cover both changes of the clock.
        for (int i = 0; i < appointments; ++i)
            pInsert->ExecutePrepared({QDate(2026, 1, 1).addDays(i % 300), QTime(8 + i % 9, 0), QStringLiteral("Meeting %1").arg(i)});
    });
    QByteArray baText = ExportAll(oFrom);
    const qsizetype iFirst = baText.indexOf("BEGIN:VEVENT");
    const qsizetype iEnd = baText.lastIndexOf("END:VCALENDAR");
    // Copies the block from the first event to the end of the calendar and inserts it ahead of the
    // closing line. With one copy, repeated(0) is empty and the text stays as it was.
    baText.insert(iEnd, baText.mid(iFirst, iEnd - iFirst).repeated(copies - 1));
    TestDatabase oTo;
    FillPickTables(oTo);
    CalendarImportReport oReport = Import(oTo, baText);
    QCOMPARE(oReport.Added, appointments);
    // The second copy of an item must match the row its first copy made during the same run: 40
    // items twice give 40 added and 40 unchanged.
    QCOMPARE(oReport.Unchanged, appointments * (copies - 1));
    QStringList vTo = Rows(oTo, QStringLiteral("Appointments"));
    QStringList vFrom = Rows(oFrom, QStringLiteral("Appointments"));
    // Several appointments share a date, so both lists are sorted in full before they are
    // compared.
    vTo.sort();
    vFrom.sort();
    QCOMPARE(vTo, vFrom);

    const QByteArray baLast = QStringLiteral("SUMMARY:Meeting %1\r\n").arg(appointments - 1).toUtf8();
    // The line break in the search text makes it match a whole summary line. With two copies both
    // are edited: the first updates the row and the second finds it up to date, so 40 * 2 - 1 = 79
    // items are unchanged.
    baText.replace(baLast, "SUMMARY:Meeting moved\r\n");
    oReport = Import(oTo, baText);
    QCOMPARE(oReport.Added, 0);
    QCOMPARE(oReport.Updated, 1);
    QCOMPARE(oReport.Unchanged, appointments * copies - 1);
    QCOMPARE(oTo.Count(QStringLiteral("Appointments")), appointments);
    QCOMPARE(oTo.Count(QStringLiteral("CalendarLinks")), appointments + 1); // and the database's own mark
}

void tst_CalendarExchange::import_writesNothingWhenTheDatabaseRefuses_data()
{
    // Names the table and the kind of write to refuse. An update can only occur if the items are
    // already there, so those two rows import once beforehand.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("importedBefore");
    QTest::newRow("the last rows added") << QStringLiteral("Tasks") << QStringLiteral("INSERT") << false;
    QTest::newRow("a link") << QStringLiteral("CalendarLinks") << QStringLiteral("INSERT") << false;
    QTest::newRow("a row updated") << QStringLiteral("Tasks") << QStringLiteral("UPDATE") << true;
    QTest::newRow("a sequence updated") << QStringLiteral("CalendarLinks") << QStringLiteral("UPDATE") << true;
}

// The engine refuses one write in the middle of an import: every row and link it made or
// changed before is gone with it.
void tst_CalendarExchange::import_writesNothingWhenTheDatabaseRefuses()
{
    QFETCH(QString, table);
    QFETCH(QString, event);
    QFETCH(bool, importedBefore);
    const PinnedClock oClock;
    TestDatabase oFrom;
    FillOffice(oFrom);
    QByteArray baText = ExportAll(oFrom);
    TestDatabase oDb;
    FillPickTables(oDb);
    if (importedBefore) {
        Import(oDb, baText);
        // One appointment and one task are edited, so a refused task update leaves an appointment
        // change to undo. Raising every SEQUENCE gives the links something to update as well.
        baText.replace("SUMMARY:Budget call", "SUMMARY:Budget call moved");
        baText.replace("SUMMARY:Close the books", "SUMMARY:Close the books now");
        baText.replace("SEQUENCE:0", "SEQUENCE:1");
    }
    // The links are compared with their LastSequence, because a number left raised by the failed
    // run would make a later import treat older copies wrongly. Sorting by UID keeps the lists
    // comparable.
    const QStringList vBefore = Rows(oDb, QStringLiteral("Appointments")) + Rows(oDb, QStringLiteral("Tasks"))
                                + oDb.Rows(QStringLiteral("SELECT LinkTable, UID, LastSequence FROM CalendarLinks ORDER BY UID"));
    oDb.Refuse(table, event);
    QVERIFY_THROWS_EXCEPTION(AppError, Import(oDb, baText));
    // The refusal has to be lifted before the import is tried again below.
    oDb.Allow(table, event);
    QCOMPARE(Rows(oDb, QStringLiteral("Appointments")) + Rows(oDb, QStringLiteral("Tasks"))
                 + oDb.Rows(QStringLiteral("SELECT LinkTable, UID, LastSequence FROM CalendarLinks ORDER BY UID")),
             vBefore);
    // The same import object's state is not kept from the failed run.
    QCOMPARE(Import(oDb, baText).Skipped, QStringList());
}

PLANWRIGHT_DB_TEST_MAIN(tst_CalendarExchange)
#include "tst_calendarexchange.moc"
