/*
 * Exports task rows from a test database to iCalendar text, parses that text with libical and
 * compares each item with the row it came from. The tests share two helpers: one fills the task
 * table with numbered tasks whose notes the caller chooses, the other turns the exported text back
 * into a plain list. A pinned clock and a new database are set up first, then rows are added, then
 * the exporter is given its tasks, and only then is its text read. One test covers the order and
 * identity of items, the other the two forms in which notes are written.
 */
#include "calendar/CalendarExport.h"
#include "calendar/IcalHandle.h"
#include "data/DemoData.h"
#include "data/NullValue.h"
#include "data/OdbcConnection.h"
#include "reports/RtfReader.h"
#include "tests/support/PinnedClock.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QTextDocument>
#include <QtTest>

namespace {

// Html stays empty for an item that has no X-ALT-DESC property, so a test can tell missing HTML
// from written HTML.
struct Written
{
    QString Uid;
    QString Summary;
    QString Description;
    QString Html;
};

// The items of an exported file, in file order, as libical reads them back.
QList<Written> ReadBack(const QByteArray& baText)
{
    // The components walked below belong to this parsed tree, so the handle has to outlive the
    // loop.
    const IcalHandle pCalendar(icalparser_parse_string(baText.constData()));
    QList<Written> vItems;
    for (icalcomponent* p = icalcomponent_get_first_component(pCalendar.get(), ICAL_ANY_COMPONENT); p;
         p = icalcomponent_get_next_component(pCalendar.get(), ICAL_ANY_COMPONENT)) {
        // A time zone definition is a component beside the items. Counting it would make the list
        // longer than the number of tasks and shift the positions the tests compare.
        if (icalcomponent_isa(p) == ICAL_VTIMEZONE_COMPONENT)
            continue;
        Written o{FromIcal(icalcomponent_get_uid(p)), FromIcal(icalcomponent_get_summary(p)),
                  FromIcal(icalcomponent_get_description(p)), {}};
        // libical files non-standard properties under one kind, so the name has to be compared to
        // find the HTML one. If an item had several, the last would be kept.
        for (icalproperty* x = icalcomponent_get_first_property(p, ICAL_X_PROPERTY); x;
             x = icalcomponent_get_next_property(p, ICAL_X_PROPERTY))
            if (qstrcmp(icalproperty_get_x_name(x), "X-ALT-DESC") == 0)
                o.Html = FromIcal(icalproperty_get_x(x));
        vItems << o;
    }
    return vItems;
}

// Descriptions run from "Task 0" to "Task cTasks - 1", so a description tells which insertion made
// the row. fnNotes gets the same number and returns the value bound to Notes, which may be a null.
void AddTasks(const TestDatabase& oDb, int cTasks, const std::function<QVariant(int)>& fnNotes)
{
    // One transaction for the whole batch spares a commit per row, which counts at 2345 rows.
    oDb.Connection().RunInTransaction([&] {
        for (int i = 0; i < cTasks; ++i)
            oDb.Exec(QStringLiteral("INSERT INTO Tasks (Project, Description, Status, Notes) VALUES ('P', ?, 'Active', ?)"),
                     {QStringLiteral("Task %1").arg(i), fnNotes(i)});
    });
}

}

class tst_CalendarExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void export_keepsRowOrder_data();
    void export_keepsRowOrder();
    void export_writesNotesAsTheirDocument_data();
    void export_writesNotesAsTheirDocument();
};

void tst_CalendarExport::export_keepsRowOrder_data()
{
    QTest::addColumn<int>("cTasks");
    QTest::addColumn<QString>("sHow");
    // Around the rows one worker takes at a time, and many of them.
    for (const int c : {1, 499, 500, 501, 2345}) {
        // Five sizes with three ways of choosing the tasks make 15 data rows.
        QTest::addRow("all %d", c) << c << QStringLiteral("all");
        QTest::addRow("by ID %d", c) << c << QStringLiteral("by ID");
        QTest::addRow("by ID reversed %d", c) << c << QStringLiteral("reversed");
    }
}

void tst_CalendarExport::export_keepsRowOrder()
{
    QFETCH(int, cTasks);
    QFETCH(QString, sHow);
    const PinnedClock oClock;
    TestDatabase oDb;
    // Every third task has notes, and their text repeats: tasks 0 and 21 both carry "Note 0",
    // while task 9 carries "Note 2". An item given a neighbour's notes would show up in the
    // comparison below.
    AddTasks(oDb, cTasks, [](int i) { return i % 3 ? NullValue() : QVariant(DemoData::Rtf(QStringLiteral("Note %1").arg(i % 7))); });
    // Read in ascending order, the ID at position i is taken to be that of "Task i". The UID check
    // below rests on IDs growing in the order of insertion.
    const QList<long> vIDs = [&] {
        QList<long> v;
        for (const QVariant& vID : oDb.Values(QStringLiteral("SELECT ID FROM Tasks ORDER BY ID")))
            v << static_cast<long>(vID.toLongLong());
        return v;
    }();

    // A list of IDs goes out in the list's order, whatever the table's.
    const bool bReversed = sHow == QLatin1String("reversed");
    CalendarExport oExport(oDb.Connection());
    if (sHow == QLatin1String("all"))
        oExport.AddAllTasks();
    else
        oExport.AddTasks(bReversed ? QList<long>(vIDs.crbegin(), vIDs.crend()) : vIDs);
    QCOMPARE(oExport.Count(), cTasks);
    const QList<Written> vItems = ReadBack(oExport.Text());
    QCOMPARE(vItems.size(), cTasks);
    for (int iOut = 0; iOut < cTasks; ++iOut) {
        // Maps the position in the file to the task number. Reversed with 500 tasks, item 0 must
        // be task 499 and item 499 must be task 0.
        const int i = bReversed ? cTasks - 1 - iOut : iOut;
        QCOMPARE(vItems.at(iOut).Summary, QStringLiteral("Task %1").arg(i));
        // The UID ends in the row's ID, which ties the item to its database row and not just to
        // matching text.
        QVERIFY2(vItems.at(iOut).Uid.endsWith(QStringLiteral("-tasks-%1").arg(vIDs.at(i))), qPrintable(vItems.at(iOut).Uid));
        QCOMPARE(vItems.at(iOut).Description.isEmpty(), i % 3 != 0);
        if (i % 3 == 0)
            QCOMPARE(vItems.at(iOut).Description, QStringLiteral("Note %1").arg(i % 7));
    }
}

void tst_CalendarExport::export_writesNotesAsTheirDocument_data()
{
    QTest::addColumn<QString>("sNotes");
    QTest::addRow("rich text") << DemoData::Rtf(QStringLiteral("Dial in early.\nBring the sheet."));
    QTest::addRow("formatted rich text")
        << QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red192\\green0\\blue0;}\\f0\\fs20"
                          " {\\b Bold} and {\\cf1\\i red}\\par\\qc Centred \\u1044?\\u26085?\\par}");
    QTest::addRow("plain text") << QStringLiteral("Not rich text\nat all");
    QTest::addRow("blank rich text") << DemoData::Rtf(QStringLiteral("   "));
}

// Notes go out as plain text and HTML of the document they make, the same whether converted
// anew or taken from a row before.
void tst_CalendarExport::export_writesNotesAsTheirDocument()
{
    QFETCH(QString, sNotes);
    const PinnedClock oClock;
    TestDatabase oDb;
    const QString sOther = DemoData::Rtf(QStringLiteral("Another note"));
    // Rows 0, 2 and 4 hold the notes under test and rows 1, 3 and 5 another note, so the same
    // notes come up again after a different one.
    AddTasks(oDb, 6, [&](int i) { return i % 2 ? QVariant(sOther) : QVariant(sNotes); });
    QTextDocument oDocument;
    // The expected text and HTML come from reading the same notes straight into a document,
    // without the exporter.
    RtfReader::Read(sNotes, &oDocument);
    // Notes that come to nothing but white space count as none: neither a description nor HTML is
    // expected for them.
    const bool bWritten = !oDocument.toPlainText().trimmed().isEmpty();

    CalendarExport oExport(oDb.Connection());
    oExport.AddAllTasks();
    const QList<Written> vItems = ReadBack(oExport.Text());
    QCOMPARE(vItems.size(), 6);
    for (int i = 0; i < 6; i += 2) {
        QCOMPARE(vItems.at(i).Description, bWritten ? oDocument.toPlainText() : QString());
        QCOMPARE(vItems.at(i).Html, bWritten ? oDocument.toHtml() : QString());
        QCOMPARE(vItems.at(i + 1).Description, QStringLiteral("Another note"));
    }
}

PLANWRIGHT_DB_TEST_MAIN(tst_CalendarExport)
#include "tst_calendarexport.moc"
