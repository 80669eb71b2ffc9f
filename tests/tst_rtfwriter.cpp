/*
 * Turns documents into RTF and checks the result in three ways: by looking for exact pieces of the
 * source, by reading it back with RtfReader, and by handing it to other programs. The round trips
 * compare plain text and then the Describe output of the original and of the copy, so they depend
 * on the reader as much as on the writer. One rich HTML sample serves the header, round trip and
 * outside program tests. The last two tests write that sample to a temporary directory and run a
 * converter on it, and what happens when the program is absent differs between them.
 */
#include "reports/RtfReader.h"
#include "reports/RtfWriter.h"
#include "support/RichTextDescription.h"

#include <QFile>
#include <QPageSize>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextDocumentFragment>

using RichTextDescription::Describe;

namespace {

// Plain text unless it starts with a tag.
void Load(QTextDocument& oDocument, const QString& sSource)
{
    // Empty text takes the plain branch. A plain sample must not begin with this sign, or it would
    // be parsed as HTML.
    if (sSource.startsWith(u'<'))
        oDocument.setHtml(sSource);
    else
        oDocument.setPlainText(sSource);
}

QString Written(const QString& sSource)
{
    QTextDocument oDocument;
    Load(oDocument, sSource);
    return RtfWriter::ToRtf(oDocument);
}

// Braces balance, with escaped ones not counted, and the outer group closes at the end.
bool Balanced(const QString& sRtf)
{
    int iDepth = 0;
    for (qsizetype i = 0; i < sRtf.size(); ++i) {
        const QChar c = sRtf[i];
        // Steps over the character after a backslash, so \{ and \} do not count, and in \\{ only
        // the brace does.
        if (c == u'\\')
            ++i;
        else if (c == u'{')
            ++iDepth;
        else if (c == u'}' && --iDepth == 0)
            return sRtf.mid(i + 1).trimmed().isEmpty();
        // Reached with a negative depth when a closing brace comes before any opening one.
        if (iDepth < 0)
            return false;
    }
    // The outer group never closed, or there was no group at all.
    return false;
}

// Mixes characters that Windows-1252 has, such as the euro sign, with ones it lacks, such as the
// Chinese characters, so both kinds of fallback are written.
const QString NotesHtml = QStringLiteral(
    "<p><b>Call the printer vendor</b> about the <i>toner contract</i>; ask for <u>written</u> terms.</p>"
    "<p align=center><span style=\"font-family:'DejaVu Serif'; font-size:16pt; color:#c00000\">Deadline: Friday</span></p>"
    "<ul><li>Quote from M\u00fcller &amp; S\u00f6hne \u2013 1 200 \u20ac</li><li>Second quote (pending)</li></ul>"
    "<ol><li>first step</li><li>second step</li></ol>"
    "<table border=1><tr><th>Name</th><th>Hours</th></tr><tr><td>Ann</td><td>7.5</td></tr></table>"
    "<p style=\"margin-left:96px\">Unicode: \u6f22\u5b57, na\u00efve caf\u00e9, \u00bd price.</p>");

} // namespace

class tst_RtfWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void header();
    void escapes_data();
    void escapes();
    void pageLayout();
    void roundTrip_data();
    void roundTrip();
    void fragment();
    void largeNote();
    void readByUnrtf();
    void readByLibreOffice();
};

void tst_RtfWriter::header()
{
    const QString sRtf = Written(NotesHtml);
    QVERIFY(sRtf.startsWith(QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0")));
    QVERIFY(Balanced(sRtf));
    // Everything outside ASCII has to be escaped, which also lets the tests below save the RTF
    // with toLatin1 without loss.
    QVERIFY(std::all_of(sRtf.begin(), sRtf.end(), [](QChar c) { return c.unicode() < 0x80; }));
    QVERIFY(sRtf.contains(QStringLiteral("\\fcharset0 DejaVu Serif;}")));
    // The colour #c00000 of the sample, with c0 written as 192.
    QVERIFY(sRtf.contains(QStringLiteral("\\red192\\green0\\blue0;")));
    QVERIFY(sRtf.contains(QStringLiteral("{\\*\\listtable")));
    QVERIFY(sRtf.contains(QStringLiteral("\\trowd")));
}

void tst_RtfWriter::escapes_data()
{
    QTest::addColumn<QString>("sText");
    // The leading space ends the last control word before the text and the final brace closes the
    // document. Together they pin the whole text, so nothing extra, such as a \par after the last
    // paragraph, can slip in.
    QTest::addColumn<QString>("sWritten");
    QTest::newRow("backslash") << "a\\b" << " a\\\\b}";
    QTest::newRow("braces") << "{x}" << " \\{x\\}}";
    // The space after \tab belongs to the word. Without it, the b would be read as part of the
    // name.
    QTest::newRow("tab") << "a\tb" << " a\\tab b}";
    // U+2028 is how QTextDocument keeps a line break inside a paragraph.
    QTest::newRow("line break") << "a\u2028b" << " a\\line b}";
    QTest::newRow("no-break space") << "a\u00a0b" << " a\\~b}";
    // The number is for readers that know Unicode, and the escape after it is the one character
    // that others show in its place.
    QTest::newRow("cp1252 fallback") << "caf\u00e9 \u20ac" << " caf\\u233\\'e9 \\u8364\\'80}";
    // The code page has no such character, so the fallback is 3f, a question mark.
    QTest::newRow("question-mark fallback") << "\u6f22" << " \\u28450\\'3f}";
    // RTF numbers are signed 16-bit values: FF01 is 65281, and 65281 - 65536 = -255.
    QTest::newRow("above 32767") << "\uff01" << " \\u-255\\'3f}";
    QTest::newRow("surrogates") << "\U0001F603" << " \\u-10179\\'3f\\u-8701\\'3f}";
}

void tst_RtfWriter::escapes()
{
    QFETCH(QString, sText);
    QFETCH(QString, sWritten);
    QTextDocument oDocument;
    QTextCursor(&oDocument).insertText(sText);
    const QString sRtf = RtfWriter::ToRtf(oDocument);
    QVERIFY2(sRtf.contains(sWritten), qPrintable(sRtf));
}

void tst_RtfWriter::pageLayout()
{
    RtfWriter oWriter;
    // Margins are given as left, top, right and bottom in points, and a point is 20 twips: 36
    // becomes 720, 54 becomes 1080 and 72 becomes 1440. The paper is 297 by 210 mm, or 16838 by
    // 11906 twips. Sizes rounded to whole points would give 16840 by 11900 and fail. Landscape
    // swaps the sides and also needs its own word.
    oWriter.SetPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(36, 36, 54, 72)));
    QTextDocument oDocument;
    oDocument.setPlainText(QStringLiteral("x"));
    const QString sRtf = oWriter.Write(oDocument);
    for (const char* sWord : {"\\paperw16838", "\\paperh11906", "\\margl720", "\\margt720", "\\margr1080", "\\margb1440", "\\landscape"})
        QVERIFY2(sRtf.contains(QLatin1String(sWord)), sWord);
}

void tst_RtfWriter::roundTrip_data()
{
    QTest::addColumn<QString>("sSource");
    QTest::newRow("notes") << NotesHtml;
    // RTF bold is only on or off, so weight 600 and the weight the reader sets have to describe
    // alike.
    QTest::newRow("character formats")
        << "<p><b>bold</b> <i>italic</i> <u>under</u> <s>strike</s> x<sup>2</sup> H<sub>2</sub>O "
           "<span style=\"font-weight:600\">semibold</span></p>";
    // 20.5 points needs the half-point unit, as \fs41.
    QTest::newRow("fonts and colours")
        << "<p><span style=\"font-family:'DejaVu Sans Mono'; font-size:7pt\">small</span> "
           "<span style=\"font-size:20.5pt; color:#336699; background-color:#ffff00\">marked</span> "
           "<span style=\"color:#000000\">black</span></p>";
    // At 15 twips to the pixel these lengths are whole numbers, 40 pixels being 600, so they come
    // back exact. The block indent is a level that Qt keeps apart from the margin, yet it has to
    // describe the same after the trip.
    QTest::newRow("paragraphs")
        << "<p align=center>c</p><p align=right>r</p><p align=justify>j</p>"
           "<p style=\"margin-left:40px; text-indent:-20px; margin-top:10px; margin-bottom:5px; margin-right:30px\">m</p>"
           "<p style=\"-qt-block-indent:2\">block indent</p>";
    QTest::newRow("special text")
        << "<p>tab\there, {braces} and \\ backslash, a<br>line break, no&nbsp;break</p>"
           "<p>\u6f22\u5b57 na\u00efve \u00bd \u20ac \u201cq\u201d \U0001F603 \u041f\u0440\u0438\u0432\u0435\u0442</p>";
    // After the inner list, three must go on in the outer one, and the lists that follow directly
    // on each other must keep their own numbering styles.
    QTest::newRow("lists")
        << "<ul><li>one</li><li>two<ul><li>inner</li><li>inner two</li></ul></li><li>three</li></ul>"
           "<ol><li>first</li><li>second</li></ol><ol type=\"a\"><li>x</li></ol><ol type=\"I\"><li>y</li></ol>"
           "<ul type=\"square\"><li>s</li></ul><p>after</p>";
    QTest::newRow("table")
        << "<table border=1><tr><th>Name</th><th>Hours</th></tr><tr><td>Ann<br>Lee</td><td align=right>7.5</td></tr>"
           "<tr><td colspan=2 bgcolor=#eeeeee>total</td></tr></table><p>after</p><table><tr><td>second</td></tr></table>";
    QTest::newRow("page break") << "<p>a</p><p style=\"page-break-before:always\">b</p>";
    // Four paragraphs, the second and the last of them empty. The last is easily lost when \par is
    // taken to end rather than part paragraphs.
    QTest::newRow("plain text") << "a\n\n\tb\n";
    // Even an empty document has to give a complete RTF head, or Read would return false.
    QTest::newRow("empty") << "";
}

void tst_RtfWriter::roundTrip()
{
    QFETCH(QString, sSource);
    QTextDocument oOriginal;
    Load(oOriginal, sSource);

    QTextDocument oRead;
    QVERIFY(RtfReader::Read(RtfWriter::ToRtf(oOriginal), &oRead));
    // Text goes first, so that a lost character is reported as such and not hidden in a difference
    // of formats.
    QCOMPARE(oRead.toPlainText(), oOriginal.toPlainText());
    QCOMPARE(Describe(oRead), Describe(oOriginal));
}

void tst_RtfWriter::fragment()
{
    const QTextDocumentFragment oFragment = QTextDocumentFragment::fromHtml(QStringLiteral("<b>copied</b> text"));
    // The expected document is built by inserting the same fragment, so any change that the
    // insertion itself makes is on both sides.
    QTextDocument oExpected;
    QTextCursor(&oExpected).insertFragment(oFragment);

    QTextDocument oRead;
    QVERIFY(RtfReader::Read(RtfWriter().Write(oFragment), &oRead));
    QCOMPARE(Describe(oRead), Describe(oExpected));
}

void tst_RtfWriter::largeNote()
{
    const QStringList aWords = {"Call", "the", "vendor", "{about}", "na\u00efve", "caf\u00e9", "\u6f22\u5b57",
                                "back\\slash", "\u20ac12", "\U0001F603", "tab\tbed", "\u201cquoted\u201d"};
    QTextDocument oOriginal;
    QTextCursor oCursor(&oOriginal);
    QTextCharFormat oBold;
    oBold.setFontWeight(QFont::Bold);
    QTextCharFormat oItalic;
    oItalic.setFontItalic(true);
    oItalic.setForeground(QColor(0x20, 0x40, 0x80));
    int iWord = 0;
    // The count includes paragraph separators as well as text.
    while (oOriginal.characterCount() < 100000) {
        const QString& sWord = aWords[iWord % aWords.size()];
        // Twelve words share no factor with 7 or 11, so over time every word gets each format.
        // Where both numbers divide the index, as at 0 and 77, bold wins.
        oCursor.insertText(sWord, iWord % 7 == 0 ? oBold : iWord % 11 == 0 ? oItalic : QTextCharFormat());
        // The plain space ends the format of the word, which makes a great many short runs for the
        // writer to open and close.
        oCursor.insertText(QStringLiteral(" "), QTextCharFormat());
        if (++iWord % 60 == 0)
            oCursor.insertBlock();
    }

    QTextDocument oRead;
    QVERIFY(RtfReader::Read(RtfWriter::ToRtf(oOriginal), &oRead));
    QCOMPARE(oRead.toPlainText(), oOriginal.toPlainText());
    QCOMPARE(Describe(oRead), Describe(oOriginal));
}

void tst_RtfWriter::readByUnrtf()
{
    const QString sUnrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    // A missing unrtf only skips the test, while a missing LibreOffice fails the next one.
    if (sUnrtf.isEmpty())
        QSKIP("unrtf is not installed (Debian package unrtf; scripts/bootstrap installs it)");
    QTemporaryDir oDir;
    QVERIFY(oDir.isValid());
    QFile oFile(oDir.filePath(QStringLiteral("notes.rtf")));
    QVERIFY(oFile.open(QIODevice::WriteOnly));
    oFile.write(Written(NotesHtml).toLatin1());
    // Closing writes out what is still buffered, so the other process finds the whole file.
    oFile.close();

    QProcess oProcess;
    oProcess.start(sUnrtf, {QStringLiteral("--html"), oFile.fileName()});
    QVERIFY(oProcess.waitForFinished(60000));
    QCOMPARE(oProcess.exitCode(), 0);
    QTextDocument oHtml;
    // Loading the HTML and taking its text removes tags and entities, so the checks do not depend
    // on how unrtf marks up its output.
    oHtml.setHtml(QString::fromUtf8(oProcess.readAllStandardOutput()));
    const QString sText = oHtml.toPlainText();
    for (const QString& sExpected : {QStringLiteral("Call the printer vendor about the toner contract; ask for written terms."),
                                     QStringLiteral("Deadline: Friday"),
                                     QStringLiteral("Quote from M\u00fcller & S\u00f6hne \u2013 1 200 \u20ac"),
                                     QStringLiteral("second step"), QStringLiteral("Hours"), QStringLiteral("7.5"),
                                     QStringLiteral("Unicode: \u6f22\u5b57, na\u00efve caf\u00e9, \u00bd price.")})
        QVERIFY2(sText.contains(sExpected), qPrintable(sExpected + " not in:\n" + sText));
}

void tst_RtfWriter::readByLibreOffice()
{
    const QString sOffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // Fails here instead of skipping, so the program has to be installed wherever the tests run.
    QVERIFY2(!sOffice.isEmpty(), "LibreOffice is not installed (scripts/bootstrap installs libreoffice-writer-nogui)");
    QTemporaryDir oDir;
    QVERIFY(oDir.isValid());
    QFile oFile(oDir.filePath(QStringLiteral("notes.rtf")));
    QVERIFY(oFile.open(QIODevice::WriteOnly));
    oFile.write(Written(NotesHtml).toLatin1());
    oFile.close();

    // A profile of its own, so a LibreOffice already running elsewhere does not take the job.
    QProcess oProcess;
    // The path is absolute and brings its own slash, which completes the file address. The output
    // takes the base name of the input, hence the notes.html opened below.
    oProcess.start(sOffice, {"-env:UserInstallation=file://" + oDir.filePath(QStringLiteral("profile")), "--headless",
                             "--convert-to", "html", "--outdir", oDir.path(), oFile.fileName()});
    // The profile is new on each run and has to be set up first, so the limit is much longer than
    // for unrtf.
    QVERIFY(oProcess.waitForFinished(240000));
    QFile oHtml(oDir.filePath(QStringLiteral("notes.html")));
    // Whether the conversion worked is judged by the output file being there, and the program's
    // own error text serves as the message.
    QVERIFY2(oHtml.open(QIODevice::ReadOnly), oProcess.readAllStandardError().constData());
    const QString sHtml = QString::fromUtf8(oHtml.readAll());
    // These show that lists, table, bold, italic, underline, alignment and colour were understood
    // by an independent reader. The table tag is left open because attributes may follow.
    for (const char* sTag : {"<ul>", "<ol>", "<table", "<b>Call", "<i>toner", "<u>written", "align=\"center\"", "#c00000"})
        QVERIFY2(sHtml.contains(QLatin1String(sTag)), sTag);
}

QTEST_MAIN(tst_RtfWriter)
#include "tst_rtfwriter.moc"
