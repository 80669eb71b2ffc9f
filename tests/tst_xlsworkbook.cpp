/*
 * Writes workbooks with XlsWorkbookWriter and checks what other programs make of them. Most tests
 * fill a writer, save it to a folder that init() makes anew for each data row, and let a Python
 * script print the first sheet as JSON, which comes back as a ReadBack to compare cell by cell.
 * Two others compare the result with a fixture workbook and with LibreOffice's CSV export.
 * CompoundFileWriter is also tested on its own, by size and hash of the stream it wraps. Refused
 * input is tested too: it must give an error text and leave the disk as it was.
 */
#include "data/NullValue.h"
#include "reports/CompoundFileWriter.h"
#include "reports/XlsWorkbookWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

// Our workbooks are read back by independent readers: xlrd (Debian's python3-xlrd, which
// belongs to /usr/bin/python3, not to whatever python3 comes first on PATH) and, where it is
// installed, LibreOffice.
namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");

// Prints the first sheet as JSON: each cell is [xlrd type, value, date tuple or null, bold].
const char* const kReadSheet = R"(
import json, sys
try:
    import xlrd
except ImportError:
    sys.exit('python3-xlrd is not installed for /usr/bin/python3 (scripts/bootstrap installs it)')
book = xlrd.open_workbook(sys.argv[1], formatting_info=True, logfile=sys.stderr)
sheet = book.sheet_by_index(0)
def cell(c):
    date = list(xlrd.xldate_as_tuple(c.value, book.datemode)) if c.ctype == xlrd.XL_CELL_DATE else None
    bold = book.font_list[book.xf_list[c.xf_index].font_index].bold
    return [c.ctype, c.value, date, bool(bold)]
json.dump({'sheets': book.sheet_names(),
           'rows': [[cell(c) for c in sheet.row(r)] for r in range(sheet.nrows)],
           'widths': {str(k): v.width for k, v in sheet.colinfo_map.items()}}, sys.stdout)
)";

// Prints the size and SHA-1 of one stream, read through xlrd's own compound file reader.
const char* const kReadStream = R"(
import hashlib, sys
try:
    import xlrd.compdoc
except ImportError:
    sys.exit('python3-xlrd is not installed for /usr/bin/python3 (scripts/bootstrap installs it)')
doc = xlrd.compdoc.CompDoc(open(sys.argv[1], 'rb').read(), logfile=sys.stderr)
data = doc.get_named_stream(sys.argv[2])
print(len(data), hashlib.sha1(data).hexdigest())
)";

// The numbers are xlrd's own cell types as they arrive in the JSON, so they must not be changed.
enum XlrdType { XlEmpty = 0, XlText = 1, XlNumber = 2, XlDate = 3, XlBoolean = 4, XlError = 5 };

// What kReadSheet printed, kept as JSON so that a test can compare types, values and dates without
// converting them first.
struct ReadBack
{
    QStringList asSheets;
    // Rows of cells, each cell an array in the order type, value, date, bold.
    QJsonArray aRows;
    // Keyed by the column number as text, since JSON has no other keys. Only columns that the file
    // describes are in it.
    QJsonObject oWidths;

    // An index out of range gives an empty array, whose type then reads as 0, the same as XlEmpty.
    // Tests therefore check the number of rows before they look at cells.
    QJsonArray Cell(int iRow, int iCol) const { return aRows.at(iRow).toArray().at(iCol).toArray(); }
};

// Runs a script under /usr/bin/python3; xlrd's warnings on stderr count as failures, since
// they mean it found something amiss in the file.
bool RunPython(const char* pcScript, const QStringList& asArgs, QByteArray& baOut, QString& sError)
{
    QProcess oProcess;
    // With -c the script itself takes no argument slot, so asArgs starts at sys.argv[1].
    oProcess.start(kPython, QStringList{QStringLiteral("-c"), QString::fromUtf8(pcScript)} + asArgs);
    // Waits without a time limit. A Python that cannot be started also ends up here, with the
    // reason in errorString().
    if (!oProcess.waitForFinished(-1) || oProcess.exitStatus() != QProcess::NormalExit) {
        sError = QStringLiteral("%1 did not run: %2").arg(kPython, oProcess.errorString());
        return false;
    }
    baOut = oProcess.readAllStandardOutput();
    const QByteArray baErr = oProcess.readAllStandardError().trimmed();
    // sys.exit() with a text prints it on stderr and ends with code 1, so the hint about a missing
    // xlrd arrives in sError.
    if (oProcess.exitCode() != 0 || !baErr.isEmpty()) {
        sError = QString::fromUtf8(baErr);
        return false;
    }
    return true;
}

// Sheet names are appended, so oSheet has to be a fresh one.
bool ReadWithXlrd(const QString& sPath, ReadBack& oSheet, QString& sError)
{
    QByteArray baJson;
    if (!RunPython(kReadSheet, {sPath}, baJson, sError))
        return false;
    const QJsonObject o = QJsonDocument::fromJson(baJson).object();
    for (const QJsonValue& v : o.value(QLatin1String("sheets")).toArray())
        oSheet.asSheets << v.toString();
    oSheet.aRows = o.value(QLatin1String("rows")).toArray();
    oSheet.oWidths = o.value(QLatin1String("widths")).toObject();
    return true;
}

// The same six numbers as xlrd's date tuple. A time without a date has zeros for year, month and
// day.
QJsonArray DateTuple(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QJsonArray{y, mo, d, h, mi, s};
}

// The fixture's rows as Planwright would pass them: numbers, text and real dates.
QList<QVariantList> ParseTasksCsv(const QString& sPath, QStringList& asHeader)
{
    // A file that cannot be opened gives no rows, which the caller has to check.
    QFile oFile(sPath);
    if (!oFile.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QList<QVariantList> aRows;
    // Lines are split before quotes are looked at, so a quoted field must not contain a line
    // break.
    const QStringList asLines = QString::fromUtf8(oFile.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& sLine : asLines) {
        QStringList asFields{QString()};
        bool bQuoted = false;
        for (QChar c : sLine) {
            // A quote only switches the state and is dropped, so 1,"Pack boxes, label them" gives
            // two fields and the comma within the quotes stays.
            if (c == u'"')
                bQuoted = !bQuoted;
            else if (c == u',' && !bQuoted)
                asFields << QString();
            else
                asFields.last() += c;
        }
        // The first line fills the header. Being empty is the sign that it has not been read yet,
        // so the caller has to pass an empty list.
        if (asHeader.isEmpty()) {
            asHeader = asFields;
            continue;
        }
        QVariantList vRow;
        for (const QString& sField : asFields) {
            bool bNumber = false;
            const double d = sField.toDouble(&bNumber);
            const QDate date = QDate::fromString(sField, Qt::ISODate);
            // A number is tried first, then an ISO date, and the rest stays text. 2001-01-15 is no
            // number because of its dashes, so it becomes a date.
            vRow << (bNumber ? QVariant(d) : date.isValid() ? QVariant(date) : QVariant(sField));
        }
        aRows << vRow;
    }
    return aRows;
}

} // namespace

class tst_XlsWorkbook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void cell_data();
    void cell();
    void headerAndWidths();
    void sheetName_data();
    void sheetName();
    void emptySheet_data();
    void emptySheet();
    void longText_data();
    void longText();
    void manyRows();
    void readsLikeLibreOfficeFixture();
    void libreOfficeReadsIt();
    void failedSave_data();
    void failedSave();
    void compoundFile_data();
    void compoundFile();
    void compoundFileRefuses_data();
    void compoundFileRefuses();

private:
    bool SaveAndRead(const XlsWorkbookWriter& oWriter, ReadBack& oSheet, QString& sError);

    QScopedPointer<QTemporaryDir> m_pDir;
};

void tst_XlsWorkbook::init()
{
    // Runs before every data row. Replacing the old object deletes its folder, so no file of an
    // earlier row is left to be read by mistake.
    m_pDir.reset(new QTemporaryDir);
    QVERIFY(m_pDir->isValid());
}

bool tst_XlsWorkbook::SaveAndRead(const XlsWorkbookWriter& oWriter, ReadBack& oSheet, QString& sError)
{
    const QString sPath = m_pDir->filePath(QStringLiteral("out.xls"));
    // Reading starts only after a successful save, and both steps report through the same sError.
    return oWriter.Save(sPath, sError) && ReadWithXlrd(sPath, oSheet, sError);
}

void tst_XlsWorkbook::cell_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("type");
    QTest::addColumn<QJsonValue>("expected");
    QTest::addColumn<QJsonValue>("date");

    // A null value, which is what the script prints as the date of a cell that holds none.
    const QJsonValue none;
    QTest::newRow("Latin-1 text") << QVariant(QStringLiteral("Pack boxes, label them")) << int(XlText)
                                  << QJsonValue("Pack boxes, label them") << none;
    QTest::newRow("accented Latin-1 text") << QVariant(QStringLiteral("Caf\u00e9 \u00fcber")) << int(XlText)
                                           << QJsonValue(QStringLiteral("Caf\u00e9 \u00fcber")) << none;
    QTest::newRow("non-Latin text") << QVariant(QStringLiteral("\u0417\u0430\u0434\u0430\u0447\u0430 \u4efb\u52a1"))
                                    << int(XlText)
                                    << QJsonValue(QStringLiteral("\u0417\u0430\u0434\u0430\u0447\u0430 \u4efb\u52a1"))
                                    << none;
    // One character made of two UTF-16 units, which have to stay together on the way out and back.
    QTest::newRow("text beyond the BMP") << QVariant(QString::fromUtf8("done \xF0\x9F\x98\x80")) << int(XlText)
                                         << QJsonValue(QString::fromUtf8("done \xF0\x9F\x98\x80")) << none;
    // This row and the next two are different ways of having no value, and all of them must leave
    // the cell empty.
    QTest::newRow("empty text") << QVariant(QString()) << int(XlEmpty) << QJsonValue("") << none;
    QTest::newRow("Null") << NullValue() << int(XlEmpty) << QJsonValue("") << none;
    QTest::newRow("nothing") << QVariant() << int(XlEmpty) << QJsonValue("") << none;
    QTest::newRow("int") << QVariant(42) << int(XlNumber) << QJsonValue(42) << none;
    QTest::newRow("negative double") << QVariant(-3.25) << int(XlNumber) << QJsonValue(-3.25) << none;
    // Too large for 32 bits, but still exact as a double, the form in which the sheet gives it
    // back.
    QTest::newRow("large qlonglong") << QVariant(qlonglong(1234567890123)) << int(XlNumber)
                                     << QJsonValue(1234567890123.0) << none;
    QTest::newRow("bool") << QVariant(true) << int(XlBoolean) << QJsonValue(1) << none;
    // For an error cell xlrd returns the code as the value, and 0x24 is Excel's code for #NUM!.
    QTest::newRow("NaN is #NUM!") << QVariant(std::nan("")) << int(XlError) << QJsonValue(0x24) << none;
    // Excel counts days from 1 January 1900 as 1, which makes 1 January 2001 day 36892 and the
    // 15th day 36906.
    QTest::newRow("date") << QVariant(QDate(2001, 1, 15)) << int(XlDate) << QJsonValue(36906)
                          << QJsonValue(DateTuple(2001, 1, 15));
    // The time is the fraction of the day: 9:30 is 9.5 of 24 hours.
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2001, 2, 28), QTime(9, 30))) << int(XlDate)
                                   << QJsonValue(36950.0 + 9.5 / 24) << QJsonValue(DateTuple(2001, 2, 28, 9, 30));
    QTest::newRow("time") << QVariant(QTime(13, 45)) << int(XlDate) << QJsonValue(13.75 / 24)
                          << QJsonValue(DateTuple(0, 0, 0, 13, 45));
    // Excel counts a 29 February 1900 that never was. 28 February is 59, the false day is 60, and
    // so 1 March is 61.
    QTest::newRow("1 March 1900, first day Excel counts right")
        << QVariant(QDate(1900, 3, 1)) << int(XlDate) << QJsonValue(61) << QJsonValue(DateTuple(1900, 3, 1));
    // Before day 61 the serial numbers disagree with the real calendar, so the date is written as
    // text, month first and without leading zeros.
    QTest::newRow("28 February 1900 becomes text") << QVariant(QDate(1900, 2, 28)) << int(XlText)
                                                   << QJsonValue("2/28/1900") << none;
    QTest::newRow("1899 becomes text") << QVariant(QDate(1899, 12, 31)) << int(XlText)
                                       << QJsonValue("12/31/1899") << none;
    QTest::newRow("invalid date") << QVariant(QDate()) << int(XlEmpty) << QJsonValue("") << none;
}

void tst_XlsWorkbook::cell()
{
    QFETCH(QVariant, value);
    QFETCH(int, type);
    QFETCH(QJsonValue, expected);
    QFETCH(QJsonValue, date);

    XlsWorkbookWriter oWriter(QStringLiteral("Cells"));
    // The second cell keeps the row in the sheet when the first is empty.
    oWriter.AddRow({value, QStringLiteral("end")});
    ReadBack oSheet;
    QString sError;
    QVERIFY2(SaveAndRead(oWriter, oSheet, sError), qPrintable(sError));

    QCOMPARE(oSheet.aRows.size(), 1);
    const QJsonArray aCell = oSheet.Cell(0, 0);
    QCOMPARE(aCell.at(0).toInt(), type);
    // The kind of the expected value decides the comparison. Doubles are compared with Qt's
    // tolerance, which fractions such as 13.75 / 24 need.
    if (expected.isDouble())
        QCOMPARE(aCell.at(1).toDouble(), expected.toDouble());
    else
        QCOMPARE(aCell.at(1).toString(), expected.toString());
    QCOMPARE(aCell.at(2), date);
}

void tst_XlsWorkbook::headerAndWidths()
{
    XlsWorkbookWriter oWriter(QStringLiteral("Tasks"));
    oWriter.SetHeader({QStringLiteral("ID"), QStringLiteral("Description"), QStringLiteral("Due")});
    oWriter.SetColumnWidth(0, 4.5);
    oWriter.SetColumnWidth(1, 30);
    oWriter.AddRow({7, QStringLiteral("Review Q1"), QDate(2001, 2, 28)});
    ReadBack oSheet;
    QString sError;
    QVERIFY2(SaveAndRead(oWriter, oSheet, sError), qPrintable(sError));

    QCOMPARE(oSheet.asSheets, QStringList{QStringLiteral("Tasks")});
    QCOMPARE(oSheet.aRows.size(), 2);
    for (int iCol = 0; iCol < 3; ++iCol) {
        // Row 0 is the header and row 1 the data, so each column checks the bold font in both
        // directions.
        QCOMPARE(oSheet.Cell(0, iCol).at(0).toInt(), int(XlText));
        QVERIFY2(oSheet.Cell(0, iCol).at(3).toBool(), "header cells are bold");
        QVERIFY2(!oSheet.Cell(1, iCol).at(3).toBool(), "data cells are not bold");
    }
    QCOMPARE(oSheet.Cell(0, 1).at(1).toString(), QStringLiteral("Description"));
    QCOMPARE(oSheet.Cell(1, 2).at(2), QJsonValue(DateTuple(2001, 2, 28)));
    // Widths are stored in 1/256 of a character: 4.5 gives 1152 and 30 gives 7680. The third
    // column was given no width and must have no entry.
    QCOMPARE(oSheet.oWidths, (QJsonObject{{"0", 1152}, {"1", 7680}}));
}

void tst_XlsWorkbook::sheetName_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << "Master Task List" << "Master Task List";
    QTest::newRow("non-Latin") << QStringLiteral("\u0417\u0430\u0434\u0430\u0447\u0438")
                               << QStringLiteral("\u0417\u0430\u0434\u0430\u0447\u0438");
    // Each of the seven forbidden characters becomes one underscore, so the name keeps its length.
    QTest::newRow("forbidden characters") << "a/b\\c:d*e?f[g]" << "a_b_c_d_e_f_g_";
    // The first 31 characters end with the space after "due". That space goes as well, which
    // leaves 30.
    QTest::newRow("longer than 31") << "Assignments by project and due date" << "Assignments by project and due";
    QTest::newRow("apostrophes at the ends") << "'Quoted'" << "Quoted";
    QTest::newRow("empty") << "" << "Sheet1";
}

void tst_XlsWorkbook::sheetName()
{
    QFETCH(QString, given);
    QFETCH(QString, expected);

    XlsWorkbookWriter oWriter(given);
    oWriter.AddRow({1});
    // The name is checked twice, as the writer reports it and below as it stands in the file.
    QCOMPARE(oWriter.SheetName(), expected);
    ReadBack oSheet;
    QString sError;
    QVERIFY2(SaveAndRead(oWriter, oSheet, sError), qPrintable(sError));
    QCOMPARE(oSheet.asSheets, QStringList{expected});
}

void tst_XlsWorkbook::emptySheet_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<int>("rows");

    QTest::newRow("header only") << QStringList{QStringLiteral("ID"), QStringLiteral("Project")} << 1;
    // An empty header must add no row, yet the workbook still has its one sheet.
    QTest::newRow("nothing at all") << QStringList() << 0;
}

void tst_XlsWorkbook::emptySheet()
{
    QFETCH(QStringList, header);
    QFETCH(int, rows);

    XlsWorkbookWriter oWriter(QStringLiteral("Empty"));
    oWriter.SetHeader(header);
    ReadBack oSheet;
    QString sError;
    QVERIFY2(SaveAndRead(oWriter, oSheet, sError), qPrintable(sError));
    QCOMPARE(oSheet.asSheets, QStringList{QStringLiteral("Empty")});
    QCOMPARE(oSheet.aRows.size(), rows);
}

void tst_XlsWorkbook::longText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString sLatin(40000, u'x');
    // 40000 characters are over the limit, so the text is cut and not refused.
    QTest::newRow("Latin-1, cut to the cell limit") << sLatin << sLatin.left(XlsWorkbookWriter::MaxTextLength);
    // 20003 characters of two bytes make 40006 bytes, several times the 8224 that one record can
    // hold. The "end" shows that the last piece was put back in its place.
    const QString sCyrillic = QString(20000, QChar(0x0416)) + QStringLiteral("end");
    QTest::newRow("16-bit, across CONTINUE records") << sCyrillic << sCyrillic;
    // 32767 units would end inside a surrogate pair; the whole pair goes.
    const QString sAstral = QString::fromUtf8("\xF0\x9F\x98\x80").repeated(20000);
    // Each character is two units, so 16383 whole pairs fill 32766 of the 32767 places.
    QTest::newRow("surrogate pairs at the cut") << sAstral << sAstral.left(XlsWorkbookWriter::MaxTextLength - 1);
}

void tst_XlsWorkbook::longText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    XlsWorkbookWriter oWriter(QStringLiteral("Notes"));
    // Short strings first, so the long one starts part-way into a record.
    oWriter.AddRow({QStringLiteral("first"), QStringLiteral("second")});
    oWriter.AddRow({text, text});
    oWriter.AddRow({QStringLiteral("after")});
    ReadBack oSheet;
    QString sError;
    QVERIFY2(SaveAndRead(oWriter, oSheet, sError), qPrintable(sError));
    QCOMPARE(oSheet.aRows.size(), 3);
    QCOMPARE(oSheet.Cell(1, 0).at(1).toString(), expected);
    QCOMPARE(oSheet.Cell(1, 1).at(1).toString(), expected);
    // A string read correctly after the long ones shows that the reader did not lose its place in
    // the table.
    QCOMPARE(oSheet.Cell(2, 0).at(1).toString(), QStringLiteral("after"));
}

void tst_XlsWorkbook::manyRows()
{
    // Enough distinct strings for the SST to run over many CONTINUE records and for the file
    // to need many FAT sectors.
    const int iRows = 20000;
    XlsWorkbookWriter oWriter(QStringLiteral("Tasks"));
    oWriter.SetHeader({QStringLiteral("ID"), QStringLiteral("Description"), QStringLiteral("Assigned"),
                       QStringLiteral("Due")});
    const QDate first(2001, 1, 1);
    // The descriptions all differ, while the names repeat after 97 rows and the dates after 1000,
    // so the strings are partly new and partly repeated. The names also need 16 bits and alternate
    // with Latin-1 text.
    for (int i = 0; i < iRows; ++i)
        oWriter.AddRow({i, QStringLiteral("Task number %1").arg(i),
                        QStringLiteral("\u0416\u0443\u043a %1").arg(i % 97), first.addDays(i % 1000)});
    ReadBack oSheet;
    QString sError;
    QVERIFY2(SaveAndRead(oWriter, oSheet, sError), qPrintable(sError));
    // One FAT sector of 512 bytes has 128 entries and so covers 128 * 512 = 65536 bytes. A file
    // over ten times that size needs more than ten of them.
    QVERIFY(QFileInfo(m_pDir->filePath(QStringLiteral("out.xls"))).size() > 10 * 128 * 512);

    // The header takes row 0, so task i is found in row i + 1.
    QCOMPARE(oSheet.aRows.size(), iRows + 1);
    for (int i = 0; i < iRows; ++i) {
        const QDate due = first.addDays(i % 1000);
        const QJsonArray aRow = oSheet.aRows.at(i + 1).toArray();
        QCOMPARE(aRow.at(0).toArray().at(1).toDouble(), double(i));
        QCOMPARE(aRow.at(1).toArray().at(1).toString(), QStringLiteral("Task number %1").arg(i));
        QCOMPARE(aRow.at(2).toArray().at(1).toString(), QStringLiteral("\u0416\u0443\u043a %1").arg(i % 97));
        QCOMPARE(aRow.at(3).toArray().at(2), QJsonValue(DateTuple(due.year(), due.month(), due.day())));
    }
}

void tst_XlsWorkbook::readsLikeLibreOfficeFixture()
{
    const QString sDir = QStringLiteral(PLANWRIGHT_FIXTURES_DIR);
    const QString sXls = sDir + QStringLiteral("/tasks.xls");

    QStringList asHeader;
    const QList<QVariantList> aRows = ParseTasksCsv(sDir + QStringLiteral("/tasks.csv"), asHeader);
    // An unreadable CSV file gives an empty list, which is caught here.
    QVERIFY(!aRows.isEmpty());
    // The name has to match the fixture's sheet, since the sheet names are compared as well.
    XlsWorkbookWriter oWriter(QStringLiteral("tasks"));
    oWriter.SetHeader(asHeader);
    for (const QVariantList& vRow : aRows)
        oWriter.AddRow(vRow);

    ReadBack oOurs, oTheirs;
    QString sError;
    QVERIFY2(SaveAndRead(oWriter, oOurs, sError), qPrintable(sError));
    QVERIFY2(ReadWithXlrd(sXls, oTheirs, sError), qPrintable(sError));

    QCOMPARE(oOurs.asSheets, oTheirs.asSheets);
    QCOMPARE(oOurs.aRows.size(), oTheirs.aRows.size());
    // Both files went through the same script, so types, values and dates can be compared as they
    // are, without tolerance. The font is left out of the comparison.
    for (int iRow = 0; iRow < oTheirs.aRows.size(); ++iRow) {
        for (int iCol = 0; iCol < oTheirs.aRows.at(iRow).toArray().size(); ++iCol) {
            const QJsonArray aOurs = oOurs.Cell(iRow, iCol), aTheirs = oTheirs.Cell(iRow, iCol);
            const QByteArray baWhere = QByteArray("row ") + QByteArray::number(iRow) + " column "
                                       + QByteArray::number(iCol);
            QVERIFY2(aOurs.at(0) == aTheirs.at(0), baWhere + ": cell type differs");
            QVERIFY2(aOurs.at(1) == aTheirs.at(1), baWhere + ": value differs");
            QVERIFY2(aOurs.at(2) == aTheirs.at(2), baWhere + ": date differs");
        }
    }
    QCOMPARE(oTheirs.Cell(1, 4).at(0).toInt(), int(XlDate)); // the fixture does hold date cells
}

void tst_XlsWorkbook::libreOfficeReadsIt()
{
    const QString sOffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // A missing LibreOffice fails the test instead of skipping it.
    QVERIFY2(!sOffice.isEmpty(), "LibreOffice is not installed (scripts/bootstrap installs libreoffice-calc-nogui)");

    XlsWorkbookWriter oWriter(QStringLiteral("Tasks"));
    oWriter.SetHeader({QStringLiteral("ID"), QStringLiteral("Project"), QStringLiteral("Description"),
                       QStringLiteral("Complete")});
    oWriter.SetColumnWidth(2, 30);
    oWriter.AddRow({1, QStringLiteral("Office move"), QStringLiteral("Pack boxes, label them"), QDate(2001, 1, 15)});
    // The null in this row and the empty QVariant in the next one must both come out as empty
    // fields.
    oWriter.AddRow({2.5, QStringLiteral("\u0417\u0430\u0434\u0430\u0447\u0430"), NullValue(),
                    QDateTime(QDate(2001, 2, 28), QTime(9, 30))});
    oWriter.AddRow({QVariant(), QStringLiteral("Budget"), QString(20000, QChar(0x4efb)), QTime(13, 45)});
    QString sError;
    const QString sPath = m_pDir->filePath(QStringLiteral("tasks.xls"));
    QVERIFY2(oWriter.Save(sPath, sError), qPrintable(sError));

    // A profile of its own, so a running LibreOffice or another test does not interfere.
    QProcess oProcess;
    oProcess.setWorkingDirectory(m_pDir->path());
    oProcess.start(sOffice, {QStringLiteral("-env:UserInstallation=file://") + m_pDir->filePath(QStringLiteral("lo")),
                             QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                             QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"),
                             QStringLiteral("--outdir"), m_pDir->path(), sPath});
    QVERIFY(oProcess.waitForFinished(-1));
    // The converter keeps the base name, so tasks.xls becomes tasks.csv in the output folder. A
    // failed conversion shows here as a missing file, with what LibreOffice said as the message.
    QFile oCsv(m_pDir->filePath(QStringLiteral("tasks.csv")));
    QVERIFY2(oCsv.open(QIODevice::ReadOnly), oProcess.readAllStandardError().constData());
    const QStringList asLines = QString::fromUtf8(oCsv.readAll()).split(u'\n', Qt::SkipEmptyParts);

    // Text is quoted while numbers and dates are not, so the quotes also show which type
    // LibreOffice gave each cell. The dates appear in the format stored with the cell.
    const QStringList asExpected{
        QStringLiteral("\"ID\",\"Project\",\"Description\",\"Complete\""),
        QStringLiteral("1,\"Office move\",\"Pack boxes, label them\",1/15/2001"),
        QStringLiteral("2.5,\"\u0417\u0430\u0434\u0430\u0447\u0430\",,2/28/2001 9:30"),
        QStringLiteral(",\"Budget\",\"") + QString(20000, QChar(0x4efb)) + QStringLiteral("\",1:45 PM"),
    };
    QCOMPARE(asLines, asExpected);
}

void tst_XlsWorkbook::failedSave_data()
{
    QTest::addColumn<QString>("target"); // inside the test's folder
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("existing"); // the target already holds a file

    QTest::newRow("folder missing") << "missing/out.xls" << 1 << false;
    QTest::newRow("folder is a file") << "plain-file/out.xls" << 1 << false;
    // The header takes one row of the limit, so this many data rows are one too many.
    QTest::newRow("too many rows") << "out.xls" << XlsWorkbookWriter::MaxRows << false;
    // The save must fail without harming the file that is already there.
    QTest::newRow("too many rows, over an older file") << "out.xls" << XlsWorkbookWriter::MaxRows << true;
}

void tst_XlsWorkbook::failedSave()
{
    QFETCH(QString, target);
    QFETCH(int, rows);
    QFETCH(bool, existing);

    const QDir dir(m_pDir->path());
    QFile oPlain(dir.filePath(QStringLiteral("plain-file")));
    // Made for every row, though only "folder is a file" uses it as a folder.
    QVERIFY(oPlain.open(QIODevice::WriteOnly));
    oPlain.close();
    const QString sPath = dir.filePath(target);
    const QByteArray baOld("an older export");
    if (existing) {
        QFile oOld(sPath);
        QVERIFY(oOld.open(QIODevice::WriteOnly) && oOld.write(baOld) == baOld.size());
    }
    // Taken before the save, hidden files included, so a temporary file left behind would show in
    // the comparison below.
    const QStringList asBefore = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    XlsWorkbookWriter oWriter(QStringLiteral("Tasks"));
    oWriter.SetHeader({QStringLiteral("ID")}); // the header row counts towards the limit
    for (int i = 0; i < rows; ++i)
        oWriter.AddRow({i});
    QString sError;
    QVERIFY(!oWriter.Save(sPath, sError));
    // The message must name the file the way the platform writes paths.
    QVERIFY2(sError.contains(QDir::toNativeSeparators(sPath)), qPrintable(sError));

    QCOMPARE(dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), asBefore);
    if (existing) {
        QFile oOld(sPath);
        QVERIFY(oOld.open(QIODevice::ReadOnly));
        QCOMPARE(oOld.readAll(), baOld);
    }
}

void tst_XlsWorkbook::compoundFile_data()
{
    QTest::addColumn<int>("size");

    // The smallest size that is accepted; compoundFileRefuses() tries one byte less.
    QTest::newRow("the mini-stream cutoff") << CompoundFileWriter::MiniStreamCutoff;
    // One byte over a full sector, so the rest of the last one has to be padded without the stream
    // growing.
    QTest::newRow("a partial last sector") << CompoundFileWriter::MiniStreamCutoff + 1;
    // 1000000 bytes fill 1954 sectors of 512 bytes, and at 128 entries each these need 16 FAT
    // sectors.
    QTest::newRow("several FAT sectors") << 1000000;
    // Past 109 FAT sectors the header's DIFAT is full: one DIFAT sector, then two chained.
    QTest::newRow("one DIFAT sector") << 8000000;
    // The data alone takes 33204 sectors and so 260 FAT sectors. The header lists 109 of them, and
    // the other 151 are more than the 127 that one DIFAT sector has room for.
    QTest::newRow("two DIFAT sectors") << 17000000;
}

void tst_XlsWorkbook::compoundFile()
{
    QFETCH(int, size);

    // Random bytes: a sector out of order would change the hash.
    QByteArray baStream(size, Qt::Uninitialized);
    // Seeded with the size, so each row gets the same bytes in every run and a failure can be
    // repeated.
    QRandomGenerator oRandom(size);
    for (char& c : baStream)
        c = char(oRandom.bounded(256));
    QString sError;
    const QByteArray baFile = CompoundFileWriter(QStringLiteral("Workbook"), baStream).ToBytes(sError);
    // An empty result is how ToBytes() reports failure, with the reason in sError.
    QVERIFY2(!baFile.isEmpty(), qPrintable(sError));
    QCOMPARE(baFile.size() % CompoundFileWriter::SectorSize, 0);

    const QString sPath = m_pDir->filePath(QStringLiteral("stream.cfb"));
    QFile oFile(sPath);
    QVERIFY(oFile.open(QIODevice::WriteOnly) && oFile.write(baFile) == baFile.size());
    // Closed before Python opens it, so that no part is still waiting in a buffer.
    oFile.close();
    QByteArray baOut;
    QVERIFY2(RunPython(kReadStream, {sPath, QStringLiteral("Workbook")}, baOut, sError), qPrintable(sError));
    // Built like the line that kReadStream prints, size first and then the hash in hex. The size
    // would give away padding counted as part of the stream.
    const QByteArray baExpected =
        QByteArray::number(size) + ' ' + QCryptographicHash::hash(baStream, QCryptographicHash::Sha1).toHex();
    QCOMPARE(baOut.trimmed(), baExpected);
}

void tst_XlsWorkbook::compoundFileRefuses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");

    // The name is a good one here, and the rows below use a size that is accepted, so each row has
    // a single reason to be refused.
    QTest::newRow("below the mini-stream cutoff") << "Workbook" << CompoundFileWriter::MiniStreamCutoff - 1;
    QTest::newRow("name longer than 31") << QString(32, u'n') << CompoundFileWriter::MiniStreamCutoff;
    QTest::newRow("name with a slash") << "Work/book" << CompoundFileWriter::MiniStreamCutoff;
    QTest::newRow("empty name") << "" << CompoundFileWriter::MiniStreamCutoff;
}

void tst_XlsWorkbook::compoundFileRefuses()
{
    QFETCH(QString, name);
    QFETCH(int, size);

    QString sError;
    QVERIFY(CompoundFileWriter(name, QByteArray(size, 'x')).ToBytes(sError).isEmpty());
    // An empty result alone is not enough: the caller must also be told why.
    QVERIFY(!sError.isEmpty());
}

QTEST_GUILESS_MAIN(tst_XlsWorkbook)
#include "tst_xlsworkbook.moc"
