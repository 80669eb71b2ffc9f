/*
 * Feeds RTF source to the reader's static functions and compares what comes out with a short text
 * description of the resulting document. Small bodies are wrapped in a shared head by Snippet,
 * read into a QTextDocument and turned by Describe into one string per paragraph, which leaves out
 * the base font it is given. Complete samples in the style of other programs, and a saved file, go
 * through the same path with their own base font. Other tests cover recognising RTF, plain text
 * output, fragments and tables. Broken or random input mostly has to be accepted and survived,
 * with some text checked.
 */
#include "reports/RtfReader.h"
#include "support/RichTextDescription.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <QTextDocument>
#include <QTextTable>

using RichTextDescription::Describe;

namespace {

// Snippets share a head: Times by default, a few fonts with code pages, red and blue.
QString Snippet(const QString& sBody)
{
    // The empty first entry of the colour table is number 0, the automatic colour, so red is 1 and
    // blue is 2. Fonts 0 and 1 name no character set and follow the document's code page, while 2,
    // 3 and 4 bring their own. The body lands inside the outer group, which the last brace closes,
    // so a body may also change document settings such as \ansicpg.
    return QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times;}{\\f1\\fmodern Courier;}"
                          "{\\f2\\fcharset204 Arial Cyr;}{\\f3\\fcharset128 MS Mincho;}{\\f4\\fcharset2 Symbol;}}"
                          "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}")
        + sBody + u'}';
}

QStringList DescribeSnippet(const QString& sRtf)
{
    // The base font passed to Describe matches the head's \f0 at 12 points, so text that keeps the
    // default prints bare, and a font or size in the result means that the body set it.
    QTextDocument oDocument;
    RtfReader::Read(sRtf, &oDocument);
    return Describe(oDocument, QStringLiteral("Times"), 12);
}

// Goes in front of a body. \ls1 leads to a bulleted list, \ls2 to one with numbers on the first
// level and letters on the second, and \ls3 to one without numbering. In \leveltext the first
// escape is the length of the marker and a later one stands for the number of that level:
// \'02\'00. means two characters, the first level's number and a dot.
const QString ListTable = QStringLiteral(
    "{\\*\\listtable{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}}"
    "{\\listlevel\\levelnfc23{\\leveltext\\'01o;}}\\listid7}"
    "{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}{\\listlevel\\levelnfc4{\\leveltext\\'02\\'01);}}\\listid8}"
    "{\\list{\\listlevel\\levelnfc255{\\leveltext\\'00;}}\\listid9}}"
    "{\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}"
    "{\\listoverride\\listid8\\listoverridecount0\\ls2}{\\listoverride\\listid9\\listoverridecount0\\ls3}}");

} // namespace

class tst_RtfReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs a slot once per row added by the slot of the same name plus _data, so the two
    // names have to stay in step, as do the column names and the QFETCH variables.
    void looksLikeRtf_data();
    void looksLikeRtf();
    void notRtf();
    void libreOfficeNotes();
    void otherWriters_data();
    void otherWriters();
    void snippets_data();
    void snippets();
    void lists_data();
    void lists();
    void table();
    void plainText_data();
    void plainText();
    void unescapedCharacters();
    void fragment();
    void malformed_data();
    void malformed();
};

void tst_RtfReader::looksLikeRtf_data()
{
    // White space and a byte order mark may come before the head. The last row shows that a brace
    // and a backslash alone are not enough.
    QTest::addColumn<QString>("sText");
    QTest::addColumn<bool>("bRtf");
    QTest::newRow("rtf") << "{\\rtf1\\ansi x}" << true;
    QTest::newRow("leading space") << " \r\n{\\rtf1 x}" << true;
    QTest::newRow("byte order mark") << "\uFEFF{\\rtf1 x}" << true;
    QTest::newRow("plain") << "Call the vendor" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("other group") << "{\\html}" << false;
}

void tst_RtfReader::looksLikeRtf()
{
    QFETCH(QString, sText);
    QFETCH(bool, bRtf);
    QCOMPARE(RtfReader::LooksLikeRtf(sText), bRtf);
    // As UTF-8 the byte order mark becomes three bytes, so the overload for bytes has its own
    // prefix to step over.
    QCOMPARE(RtfReader::LooksLikeRtf(sText.toUtf8()), bRtf);
}

void tst_RtfReader::notRtf()
{
    // Older notes were saved as plain text; they show as they are.
    QTextDocument oDocument;
    // False means that the text was not RTF, yet the document is filled all the same: a caller can
    // show it without looking at the result.
    QVERIFY(!RtfReader::Read(QStringLiteral("line one\nline {two}"), &oDocument));
    QCOMPARE(oDocument.toPlainText(), QStringLiteral("line one\nline {two}"));
    // The \b here stays as typed, because control words count only once the text is known to be
    // RTF.
    QCOMPARE(RtfReader::PlainText(QStringLiteral("a \\b c")), QStringLiteral("a \\b c"));
}

void tst_RtfReader::libreOfficeNotes()
{
    // The directory macro has to expand to a string literal, since it is joined to the file name
    // at compile time.
    QFile oFile(QStringLiteral(PLANWRIGHT_FIXTURES_DIR "/notes.rtf"));
    QVERIFY(oFile.open(QIODevice::ReadOnly));

    QTextDocument oDocument;
    QVERIFY(RtfReader::Read(oFile.readAll(), &oDocument));

    // LibreOffice wrote the HTML's tab as the space that HTML makes of it.
    const QStringList aExpected = {
        "sa=19|{b|Call the printer vendor} about the {i|toner contract}; ask for {u|written} terms.",
        "c sa=19|{fg=#c00000 font=DejaVu Serif pt=16|Deadline: Friday}",
        "list=\u2022/1|Quote from M\u00fcller & S\u00f6hne \u2013 1 200 \u20ac",
        "sa=19 list=\u2022/1|Second quote (pending)",
        "li=96 sa=19|Indented note with a tab here and a \u201ccurly quote\u201d.",
        "sa=19|Unicode: \u6f22\u5b57, na\u00efve caf\u00e9, \u00bd price.",
    };
    QCOMPARE(Describe(oDocument, QStringLiteral("Liberation Serif"), 12), aExpected);
    // Two separate lists would both describe as a bullet on level 1, so the strings above cannot
    // show that the items belong together. Comparing the list objects of the third and fourth
    // paragraphs does.
    QCOMPARE(oDocument.begin().next().next().textList(), oDocument.begin().next().next().next().textList());
}

void tst_RtfReader::otherWriters_data()
{
    // sFamily and dPoints are the base font that Describe leaves out. \fs counts half points, so
    // \fs22 is 11 points: it goes unmentioned in the WordPad row, whose base is 11, but prints as
    // pt=11 in the Word row, whose base is 12.
    QTest::addColumn<QString>("sRtf");
    QTest::addColumn<QString>("sFamily");
    QTest::addColumn<qreal>("dPoints");
    // Distances are in pixels at 96 to the inch, or 15 twips each, and rounded: \sa200 is 13.3 and
    // prints as sa=13, \sa160 is 10.7 and prints as sa=11. The bullets inside \pntext and
    // \listtext must turn into list formatting and not stay behind as text.
    QTest::addColumn<QStringList>("aExpected");

    // WordPad: old-style bullets, upper-case hex.
    QTest::newRow("WordPad")
        << "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}"
           "{\\f1\\fnil\\fcharset2 Symbol;}}\n{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \n"
           "\\pard\\sa200\\sl276\\slmult1\\b\\f0\\fs22\\lang9 Title\\b0\\par\n"
           "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li720\\sa200\\sl276\\slmult1 first\\par\n"
           "{\\pntext\\f1\\'B7\\tab}second\\par\n\\pard\\sa200\\sl276\\slmult1\\i caf\\'e9\\i0\\par\n}\n"
        << "Calibri" << 11.0
        << QStringList{"sa=13|{b|Title}", "sa=13 list=\u2022/1|first", "sa=13 list=\u2022/1|second", "sa=13|{i|caf\u00e9}"};

    // TextEdit: a font table without groups, "\" at line ends for paragraphs, tabs in \listtext.
    QTest::newRow("TextEdit")
        << "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639\n\\cocoatextscaling0\\cocoaplatform0{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;"
           "\\f1\\fswiss\\fcharset0 Helvetica-Bold;}\n{\\colortbl;\\red255\\green255\\blue255;\\red251\\green0\\blue7;}\n"
           "{\\*\\expandedcolortbl;;\\cssrgb\\c100000\\c0\\c0;}\n"
           "{\\*\\listtable{\\list\\listtemplateid1\\listhybrid{\\listlevel\\levelnfc23\\levelnfcn23\\leveljc0\\leveljcn0"
           "\\levelfollow0\\levelstartat1\\levelspace360\\levelindent0{\\*\\levelmarker \\{disc\\}}{\\leveltext"
           "\\leveltemplateid1\\'01\\uc0\\u8226 ;}{\\levelnumbers;}\\fi-360\\li720\\lin720 }{\\listname ;}\\listid1}}\n"
           "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}\n"
           "\\paperw11900\\paperh16840\\margl1440\\margr1440\\vieww11520\\viewh8400\\viewkind0\n"
           "\\pard\\tx720\\pardirnatural\\partightenfactor0\n\n\\f0\\fs24 \\cf0 Plain \n\\f1\\b bold \n\\f0\\b0 \\cf2 red\\\n"
           "\\pard\\tx220\\tx720\\li720\\fi-720\\pardirnatural\\partightenfactor0\n"
           "\\ls1\\ilvl0\\cf0 {\\listtext\t\\uc0\\u8226 \t}item one\\\n{\\listtext\t\\uc0\\u8226 \t}item \\uc0\\u8220 two\\u8221 }"
        << "Helvetica" << 12.0
        << QStringList{"Plain {b font=Helvetica-Bold|bold }{fg=#fb0007|red}", "list=\u2022/1|item one",
                       "list=\u2022/1|item \u201ctwo\u201d"};

    // Word: associated fonts, revision marks, \listtext ahead of \pard, and much to skip.
    QTest::newRow("Word")
        << "{\\rtf1\\adeflang1025\\ansi\\ansicpg1252\\uc1\\adeff31507\\deff0\\stshfdbch31505\\stshfloch31506\\deflang1033"
           "{\\fonttbl{\\f0\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}"
           "{\\f3\\fbidi \\froman\\fcharset2\\fprq2{\\*\\panose 05050102010706020507}Symbol;}\n"
           "{\\f37\\fbidi \\fswiss\\fcharset0\\fprq2{\\*\\panose 020f0502020204030204}Calibri;}}\n"
           "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red192\\green0\\blue0;}\n"
           "{\\*\\defchp \\fs22\\loch\\af31506\\hich\\af31506\\dbch\\af31505 }{\\*\\defpap \\ql \\li0\\ri0\\sa160\\sl259\\slmult1 }\n"
           "{\\stylesheet{\\ql \\li0\\ri0\\sa160\\sl259\\slmult1\\widctlpar \\fs22\\lang1033 \\snext0 \\sqformat \\spriority0 Normal;}"
           "{\\*\\cs10 \\additive \\ssemihidden Default Paragraph Font;}}\n"
           "{\\*\\listtable{\\list\\listtemplateid-1\\listhybrid{\\listlevel\\levelnfc23\\levelnfcn23\\leveljc0\\leveljcn0"
           "\\levelfollow0\\levelstartat1\\lvltentative\\levelspace0\\levelindent0{\\leveltext\\leveltemplateid67698689"
           "\\'01\\u-3913 ?;}{\\levelnumbers;}\\f3\\fbias0 \\fi-360\\li720\\lin720 }{\\listname ;}\\listid1}}\n"
           "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}\n"
           "{\\*\\rsidtbl \\rsid1\\rsid2}{\\mmathPr\\mmathFont34\\mbrkBin0}{\\info{\\author A}{\\operator A}"
           "{\\creatim\\yr2024\\mo1\\dy1}{\\version1}}\n"
           "{\\*\\xmlnstbl {\\xmlns1 http://schemas.microsoft.com/office/word/2003/wordml}}"
           "\\paperw12240\\paperh15840\\margl1440\\margr1440\\gutter0\\ltrsect\n"
           "\\widowctrl\\ftnbj\\aenddoc{\\*\\pnseclvl1\\pnucrm\\pnstart1\\pnindent720\\pnhang {\\pntxta .}}\n"
           "\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\sa160\\sl259\\slmult1\\widctlpar\\itap0 \\rtlch\\fcs1 \\af0\\afs22 \\ltrch\\fcs0 "
           "\\fs22\\lang1033 {\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\b\\f37\\insrsid1 Hello}{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 "
           "\\f37\\cf3\\insrsid1  world}{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid2 \n\\par }"
           "{\\listtext\\pard\\plain\\ltrpar \\rtlch\\fcs1 \\af0\\afs22 \\ltrch\\fcs0 \\f3\\fs22\\insrsid2 \\loch\\af3\\dbch\\af31505"
           "\\hich\\f3 \\'b7\\tab}\\pard\\plain \\ltrpar\\ql \\fi-360\\li720\\ri0\\sa160\\sl259\\slmult1\\widctlpar\\ls1\\rin0"
           "\\lin720\\itap0\\pararsid2 \\rtlch\\fcs1 \\af0\\afs22 \\ltrch\\fcs0 \\fs22\\lang1033 {\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 "
           "\\f37\\insrsid2 Item}{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid2 \n\\par }{\\*\\themedata 504b0304}{\\*\\datastore 0105}}"
        << "Times New Roman" << 12.0
        << QStringList{"sa=11|{b font=Calibri pt=11|Hello}{fg=#c00000 font=Calibri pt=11| world}",
                       "sa=11 list=\u2022/1|{font=Calibri pt=11|Item}"};
}

void tst_RtfReader::otherWriters()
{
    QFETCH(QString, sRtf);
    QFETCH(QString, sFamily);
    QFETCH(qreal, dPoints);
    QFETCH(QStringList, aExpected);
    QTextDocument oDocument;
    // Checked first, because a sample not taken for RTF would be put into the document as its own
    // source and make the comparison below hard to read.
    QVERIFY(RtfReader::Read(sRtf, &oDocument));
    QCOMPARE(Describe(oDocument, sFamily, dPoints), aExpected);
}

void tst_RtfReader::snippets_data()
{
    QTest::addColumn<QString>("sBody");
    // A paragraph's own properties stand before a bar, and a run that differs from the base font
    // stands in braces with its properties before another bar. Paragraphs are joined with line
    // ends.
    QTest::addColumn<QString>("sExpected");

    QTest::newRow("bold group") << "a {\\b b} c" << "a {b|b} c";
    // One space after a control word only ends it. The second space is text, which is why the
    // expected result keeps one.
    QTest::newRow("bold off") << "\\b on\\b0  off" << "{b|on} off";
    // A closing brace brings back the formatting from before its group: italic ends after b, while
    // bold lasts until the outer group closes.
    QTest::newRow("nested groups") << "{\\b a{\\i b}c}d" << "{b|a}{b i|b}{b|c}d";
    QTest::newRow("underline") << "\\ul u\\ulnone  n {\\ul\\ul0 z}" << "{u|u} n z";
    QTest::newRow("dotted underline") << "{\\uld u}" << "{u|u}";
    // Double strikeout is read as the single kind, so s and d share a format and come out as one
    // run.
    QTest::newRow("strike") << "{\\strike s}{\\striked1 d}{\\strike\\strike0 n}" << "{s|sd}n";
    // \plain clears font and size along with bold and italic, which brings y back to \f0 at 12
    // points.
    QTest::newRow("plain") << "\\b\\i\\f1\\fs40 x\\plain y" << "{b i font=Courier pt=20|x}y";
    // An odd \fs value must keep its half: 17 half points are 8.5, not 8.
    QTest::newRow("font and size") << "{\\f1\\fs32 big} {\\fs17 odd}" << "{font=Courier pt=16|big} {pt=8.5|odd}";
    // Going back to colour 0 removes the colour and does not set black, so auto carries no fg.
    QTest::newRow("colour") << "{\\cf1 red}{\\cf2\\cf0 auto}" << "{fg=#ff0000|red}auto";
    // Both words pick from the colour table and both end up as the background of the run.
    QTest::newRow("highlight") << "{\\highlight2 h}{\\cb1 c}" << "{bg=#0000ff|h}{bg=#ff0000|c}";
    QTest::newRow("super and sub") << "x{\\super 2}y{\\sub 3}{\\up6 u}{\\dn4\\nosupersub n}" << "x{sup|2}y{sub|3}{sup|u}n";
    QTest::newRow("hidden") << "a{\\v hidden}b" << "ab";
    QTest::newRow("paragraphs") << "\\qc one\\par\\pard two\\par" << "c|one\ntwo";
    // \par ends a paragraph without resetting its format, so two is still aligned right. Only
    // \pard clears that.
    QTest::newRow("alignment persists") << "\\qr one\\par two\\par\\pard\\qj three" << "r|one\nr|two\nj|three";
    // At 15 twips to the pixel, 1440 becomes 96 and 720 becomes 48. The negative first-line indent
    // keeps its sign.
    QTest::newRow("indents") << "\\li1440\\fi-720\\ri720 x" << "li=96 fi=-48 ri=48|x";
    QTest::newRow("spacing") << "\\sb240\\sa120 x\\par\\pard\\pagebb y" << "sb=16 sa=8|x\npagebb|y";
    QTest::newRow("tab and line") << "a\\tab b\\line c" << "a<tab>b<br>c";
    QTest::newRow("symbols") << "\\{\\}\\\\\\~\\_" << "{}\\\u00a0\u2011";
    QTest::newRow("named characters")
        << "\\lquote\\rquote\\ldblquote\\rdblquote\\endash\\emdash\\bullet"
        << "\u2018\u2019\u201c\u201d\u2013\u2014\u2022";
    // Line ends in the source are only layout. A paragraph needs \par.
    QTest::newRow("raw line ends") << "a\r\nb\nc" << "abc";
    // 93, 94 and 80 are quotes and the euro sign in Windows-1252 but control codes in Latin-1, so
    // decoding as Latin-1 would fail here.
    QTest::newRow("cp1252 escapes") << "caf\\'e9 \\'93q\\'94 \\'80" << "caf\u00e9 \u201cq\u201d \u20ac";
    QTest::newRow("ansicpg") << "\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2" << "\u041f\u0440\u0438\u0432\u0435\u0442";
    // The character set of the font wins over the document's code page. With 1252 the same two
    // bytes would read as accented Latin letters.
    QTest::newRow("font charset") << "{\\f2 \\'e4\\'e0}" << "{font=Arial Cyr|\u0434\u0430}";
    // Two escapes make one character: 82 and a0 are a single letter in this code page. Bytes have
    // to be collected across escapes before they are decoded, since one at a time means nothing.
    QTest::newRow("double-byte") << "{\\f3 \\'82\\'a0\\'8a\\'bf}" << "{font=MS Mincho|\u3042\u6f22}";
    // In a font with the symbol character set, b7 is the bullet and not the middle dot that 1252
    // has there.
    QTest::newRow("symbol bullet") << "{\\f4 \\'b7}" << "{font=Symbol|\u2022}";
    // Values above 32767 are written as negative 16-bit numbers: -3913 + 65536 = 61623, which is
    // F0B7. The question mark after each is the fallback for older readers, and one character of
    // it is skipped by default.
    QTest::newRow("unicode") << "\\u8364?\\u-3913?" << "\u20ac\uf0b7";
    QTest::newRow("unicode skip 2") << "\\uc2\\u8364xyz" << "\u20acz";
    // With nothing to skip, the space still belongs to the control word and does not become text.
    QTest::newRow("unicode skip 0") << "\\uc0\\u8364 x" << "\u20acx";
    // An escape such as \'80 counts as one fallback character, not as four.
    QTest::newRow("skip counts escapes") << "\\u8364\\'80x" << "\u20acx";
    // Three characters are still to be skipped when the group closes. The count must end there, or
    // it would eat the text that follows.
    QTest::newRow("skip ends at group") << "{\\uc3\\u8364}ab" << "\u20acab";
    // -10179 is D83D and -8701 is DE03, the two halves of one character. They have to be joined
    // although a skipped fallback stands between them.
    QTest::newRow("surrogate pair") << "\\u-10179?\\u-8701?" << "\U0001F603";
    // A half without its partner is replaced, so that no invalid UTF-16 gets into the document.
    QTest::newRow("lone surrogate") << "\\u-10179?x" << "\ufffdx";
    // The \* mark says that a group may be dropped whole by a reader that does not know its word.
    // Compare the unknown word below, which has no mark and loses only itself.
    QTest::newRow("ignorable destination") << "{\\*\\foo hidden}shown" << "shown";
    // These groups carry no \* mark, so the reader has to know them by name to keep their contents
    // out of the text.
    QTest::newRow("known destinations")
        << "{\\info{\\title T}}{\\header h}{\\footer f}{\\pict\\pngblip 89504e47}{\\object{\\objdata 01}}{\\stylesheet{\\s1 Head;}}x"
        << "x";
    QTest::newRow("unknown word") << "\\foo7 text" << "text";
    // The four bytes after the delimiting space are ab}c, taken raw, so that first brace closes
    // nothing. The next one ends the picture.
    QTest::newRow("binary") << "{\\pict\\bin4 ab}c}d" << "d";
    QTest::newRow("field result") << "{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}}" << "link";
    // The brace in the body closes the outer group, and whatever comes after it is not part of the
    // document.
    QTest::newRow("end of document") << "a}b" << "a";
}

void tst_RtfReader::snippets()
{
    QFETCH(QString, sBody);
    QFETCH(QString, sExpected);
    QCOMPARE(DescribeSnippet(Snippet(sBody)).join(u'\n'), sExpected);
}

void tst_RtfReader::lists_data()
{
    QTest::addColumn<QString>("sBody");
    // A list paragraph shows its marker, a slash and its level counted from 1, so \ilvl0 prints as
    // /1.
    QTest::addColumn<QString>("sExpected");

    // The list setting lasts over \par, so b needs no \ls of its own. \pard ends it for c.
    QTest::newRow("list table bullets")
        << ListTable + "{\\listtext \\u8226?\\tab}\\ls1 a\\par{\\listtext \\u8226?\\tab}b\\par\\pard c"
        << "list=\u2022/1|a\nlist=\u2022/1|b\nc";
    // The nested item does not restart its parent: c goes on with 2. The last item changes list
    // and level at once, and its small letter o becomes a hollow bullet.
    QTest::newRow("list table levels")
        << ListTable + "\\ls2 a\\par\\ilvl1 b\\par\\ilvl0 c\\par\\ls1\\ilvl1 d"
        << "list=1./1|a\nlist=a./2|b\nlist=2./1|c\nlist=\u25e6/2|d";
    // The list exists but its level has no numbering, so a stays an ordinary paragraph and the
    // text of the empty marker is dropped.
    QTest::newRow("numbering none") << ListTable + "{\\listtext\\tab}\\ls3 a" << "a";
    // Before list tables, \pn described the list. Only the first item has it, so it must stay in
    // force for the next paragraph.
    QTest::newRow("old bullets")
        << "{\\pntext\\f4\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf4{\\pntxtb\\'b7}}\\li720\\fi-360 a\\par{\\pntext\\f4\\'b7\\tab}b"
        << "list=\u2022/1|a\nlist=\u2022/1|b";
    // \pnucltr asks for capital letters and wins over the digits in \pntext, which are only the
    // writer's rendering.
    QTest::newRow("old numbers")
        << "{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pnucltr{\\pntxta .}}a\\par{\\pntext 2.\\tab}b"
        << "list=A./1|a\nlist=B./1|b";
    // This row and the next three have neither a list table nor \pn, so the kind of list has to be
    // worked out from the marker text alone.
    QTest::newRow("marker digits") << "{\\listtext 1.\\tab}a\\par{\\listtext 2.\\tab}b" << "list=1./1|a\nlist=2./1|b";
    QTest::newRow("marker letter") << "{\\listtext a)\\tab}a" << "list=a./1|a";
    // A lone i could also be the ninth letter. It has to be taken as Roman one.
    QTest::newRow("marker roman") << "{\\listtext i.\\tab}a" << "list=i./1|a";
    QTest::newRow("marker dash") << "{\\listtext \\endash\\tab}a" << "list=\u2022/1|a";
    // A bullet typed as text, outside any marker group, must not make a list.
    QTest::newRow("plain bullet text") << "\\bullet\\tab a" << "\u2022<tab>a";
}

void tst_RtfReader::lists()
{
    QFETCH(QString, sBody);
    QFETCH(QString, sExpected);
    QCOMPARE(DescribeSnippet(Snippet(sBody)).join(u'\n'), sExpected);
}

void tst_RtfReader::table()
{
    // \cellx gives the right edge of a cell, and the edges of all rows together make the columns.
    // The third row merges its two cells with \clmgf and \clmrg. The fourth has one cell that ends
    // at 4320, so it covers both columns without any merge word.
    const QString sRtf = Snippet(
        "before\\par"
        "\\trowd\\trhdr\\clbrdrt\\brdrs\\clcbpat1\\cellx1440\\cellx4320 \\pard\\intbl {\\b Name}\\cell Hours\\cell\\row"
        "\\trowd\\cellx1440\\cellx4320 \\pard\\intbl Ann\\par second\\cell 7\\cell\\row"
        "\\trowd\\clmgf\\cellx1440\\clmrg\\cellx4320 \\pard\\intbl wide\\cell\\cell\\row"
        "\\trowd\\cellx4320 \\pard\\intbl short row\\cell\\row"
        "\\pard after\\par");
    QTextDocument oDocument;
    QVERIFY(RtfReader::Read(sRtf, &oDocument));

    // A cell is given as row and column, followed by rows x columns when it spans more than one. A
    // cell with two paragraphs appears twice under the same position.
    const QStringList aExpected = {
        "before",
        "cell=0,0|{b|Name}",
        "cell=0,1|Hours",
        "cell=1,0|Ann",
        "cell=1,0|second",
        "cell=1,1|7",
        "cell=2,0+1x2|wide",
        "cell=3,0+1x2|short row",
        "after",
    };
    QCOMPARE(Describe(oDocument, QStringLiteral("Times"), 12), aExpected);

    // The first block is the paragraph before the table, so the next one lies in the top left
    // cell.
    QTextTable* pTable = QTextCursor(oDocument.begin().next()).currentTable();
    QVERIFY(pTable);
    QCOMPARE(pTable->rows(), 4);
    QCOMPARE(pTable->columns(), 2);
    const QTextTableFormat oFormat = pTable->format();
    QCOMPARE(oFormat.headerRowCount(), 1);
    QVERIFY(oFormat.border() > 0);
    // Widths are the differences between edges: 1440 - 0 is 96 pixels, and 4320 - 1440 = 2880
    // twips is 192.
    const QList<QTextLength> aWidths = oFormat.columnWidthConstraints();
    QCOMPARE(aWidths.size(), 2);
    QCOMPARE(aWidths[0], QTextLength(QTextLength::FixedLength, 96));  // 1 inch
    QCOMPARE(aWidths[1], QTextLength(QTextLength::FixedLength, 192)); // 2 inches
    // \clcbpat1 points at the first real colour of the table in the head, which is red.
    QCOMPARE(pTable->cellAt(0, 0).format().background().color(), QColor(Qt::red));
}

void tst_RtfReader::plainText_data()
{
    QTest::addColumn<QString>("sBody");
    QTest::addColumn<QString>("sExpected");
    QTest::newRow("paragraphs") << "one\\par two\\line three" << "one\ntwo\nthree";
    // The third item has no \listtext, so its bullet must come from the list table. A space, not
    // the marker's tab, parts marker and text.
    QTest::newRow("list markers")
        << ListTable + "{\\listtext \\u8226?\\tab}\\ls1 a\\par{\\listtext 1.\\tab}\\ls2 b\\par\\ls1 c"
        << "\u2022 a\n1. b\n\u2022 c";
    // Cells are parted by tabs and a row by a line end, so a paragraph break inside a cell becomes
    // a space to keep the row on one line.
    QTest::newRow("table") << "\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\par c\\cell\\row\\pard d" << "a\tb c\nd";
}

void tst_RtfReader::plainText()
{
    QFETCH(QString, sBody);
    QFETCH(QString, sExpected);
    QCOMPARE(RtfReader::PlainText(Snippet(sBody)), sExpected);
    // The source is plain ASCII, with other characters written as escapes, so the conversion to
    // bytes loses nothing and both overloads must agree.
    QCOMPARE(RtfReader::PlainText(Snippet(sBody).toLatin1()), sExpected);
}

void tst_RtfReader::unescapedCharacters()
{
    // Text above 127 written straight into the RTF: Unicode in a string, the code page in bytes.
    QCOMPARE(RtfReader::PlainText(QStringLiteral("{\\rtf1 na\u00efve \u6f22\u5b57}")), QStringLiteral("na\u00efve \u6f22\u5b57"));
    // With no \ansicpg the bytes are read as Windows-1252, which the curly quotes at 93 and 94
    // prove.
    QCOMPARE(RtfReader::PlainText(QByteArray("{\\rtf1\\ansi caf\xe9 \x93q\x94}")), QStringLiteral("caf\u00e9 \u201cq\u201d"));
    QCOMPARE(RtfReader::PlainText(QByteArray("{\\rtf1\\ansi\\ansicpg1251 \xcf\xf0\xe8}")), QStringLiteral("\u041f\u0440\u0438"));
}

void tst_RtfReader::fragment()
{
    const QTextDocumentFragment oFragment = RtfReader::Fragment(Snippet("{\\b pasted} text"));
    QCOMPARE(oFragment.toPlainText(), QStringLiteral("pasted text"));
    QTextDocument oDocument;
    // Inserting into an empty document is what pasting does, and it shows that the bold run
    // survives the trip and not just the text.
    QTextCursor(&oDocument).insertFragment(oFragment);
    QCOMPARE(Describe(oDocument, QStringLiteral("Times"), 12), QStringList{"{b|pasted} text"});
}

void tst_RtfReader::malformed_data()
{
    // Bytes rather than a string, so that zero bytes and values above 127 reach the reader
    // unchanged.
    QTest::addColumn<QByteArray>("baRtf");
    QTest::addColumn<QString>("sKept"); // text that must survive, if any

    QTest::newRow("truncated") << QByteArray("{\\rtf1 hello {\\b wor") << "hello wor";
    QTest::newRow("only the head") << QByteArray("{\\rtf") << "";
    QTest::newRow("extra closing braces") << QByteArray("{\\rtf1 a}}}}b") << "a";
    QTest::newRow("closing first") << QByteArray("{\\rtf1 }}}{{{") << "";
    // These numbers do not fit in 32 bits, and the first not even in 64, so parsing has to cope
    // with overflow without losing x.
    QTest::newRow("huge numbers")
        << QByteArray("{\\rtf1\\fs99999999999999999999\\li-99999999999999\\cf99999999\\f99999999 x\\u99999999999 y}") << "x";
    QTest::newRow("huge skip count") << QByteArray("{\\rtf1 {\\uc2147483647\\u65 abc} def}") << "A def";
    QTest::newRow("truncated escapes") << QByteArray("{\\rtf1 a\\'4") << "a";
    QTest::newRow("truncated hex") << QByteArray("{\\rtf1 a\\'") << "a";
    QTest::newRow("truncated unicode") << QByteArray("{\\rtf1 a\\u") << "a";
    QTest::newRow("unicode minus") << QByteArray("{\\rtf1 a\\u-") << "a";
    // A minus sign with no digit after it is not part of the number, so it stays as text.
    QTest::newRow("unicode minus x") << QByteArray("{\\rtf1 a\\u-x}") << "a-x";
    QTest::newRow("bad hex") << QByteArray("{\\rtf1 \\'zz\\'g1 ok}") << "ok";
    // The length goes far past the end of the data and must be cut to what is there.
    QTest::newRow("huge binary") << QByteArray("{\\rtf1 a\\bin999999999 xyz") << "a";
    // A negative length skips nothing, so b is kept.
    QTest::newRow("negative binary") << QByteArray("{\\rtf1 a\\bin-5 b}") << "ab";
    QTest::newRow("long word") << QByteArray("{\\rtf1 \\") + QByteArray(100000, 'a') + " ok}" << "ok";
    QTest::newRow("long number") << QByteArray("{\\rtf1 \\fs") + QByteArray(100000, '9') + " ok}" << "ok";
    // Deep enough that one nested function call per group could use up the stack.
    QTest::newRow("deep nesting") << QByteArray("{\\rtf1 ") + QByteArray(200000, '{') + "deep" + QByteArray(200000, '}') + "}" << "deep";
    QTest::newRow("deep unclosed") << QByteArray("{\\rtf1 ") + QByteArray(200000, '{') + "x" << "x";
    // The same depth inside a skipped group, where finding the matching brace must not recurse
    // either.
    QTest::newRow("deep skipped") << QByteArray("{\\rtf1 {\\*\\x ") + QByteArray(200000, '{') + QByteArray(200000, '}') + "}y}" << "y";
    // The length is given because a constructor that takes only the pointer would stop at the
    // first zero byte. The raw zero and the escaped one are both dropped.
    QTest::newRow("nul bytes") << QByteArray("{\\rtf1 a\0b\\'00c}", 16) << "abc";
    // These are U+FDD0, U+FDD1, U+FFFC and U+2029. QTextDocument uses such characters itself to
    // mark frames, objects and paragraphs, so as text they could upset its structure and are left
    // out.
    QTest::newRow("qt marks") << QByteArray("{\\rtf1 a\\u-560?\\u-559?\\u-4?\\u8233?b}") << "ab";
    QTest::newRow("cell outside a table") << QByteArray("{\\rtf1 a\\cell b\\row c\\cell}") << "";
    QTest::newRow("row without cells") << QByteArray("{\\rtf1 \\trowd\\cellx100\\row\\row x}") << "x";
    QTest::newRow("many cells") << QByteArray("{\\rtf1 \\trowd ") + QByteArray("\\intbl c\\cell").repeated(5000) + "\\row x}" << "x";
    // Rows of 1 and 60 cells take turns and have no \cellx to say where the columns are.
    QTest::newRow("ragged rows")
        << QByteArray("{\\rtf1 ") + (QByteArray("\\intbl a\\cell\\row") + QByteArray("\\intbl b\\cell").repeated(60) + "\\row").repeated(50) + "}"
        << "";
    QTest::newRow("table never ends") << QByteArray("{\\rtf1 \\trowd\\cellx1000\\intbl a\\cell b") << "";
    // Negative list numbers, an empty level, a level far out of range and a list that was never
    // defined: each could become a bad index.
    QTest::newRow("list junk")
        << QByteArray("{\\rtf1{\\*\\listtable{\\list{\\listlevel{\\leveltext}}{\\listlevel\\levelnfc-5}\\listid-1}}"
                      "{\\listoverridetable{\\listoverride\\ls-1}}\\ls-1\\ilvl99{\\listtext}x\\par\\ls5 y}")
        << "x";
    QTest::newRow("tables out of place") << QByteArray("{\\rtf1 {\\fonttbl\\f0\\fcharset128 A}{\\colortbl\\red300;;;}\\cf2 x}") << "x";
    QTest::newRow("page breaks") << QByteArray("{\\rtf1 \\page\\page a\\page\\sect\\par}") << "a";

    // The fixed seed gives the same junk on every run, so a failing row can be run again by name.
    // Both loops draw from this generator, so a change to the first also changes the rows of the
    // second.
    QRandomGenerator oRandom(20240501);
    for (int i = 0; i < 20; ++i) {
        QByteArray baJunk("{\\rtf1 ");
        for (int k = 0; k < 4000; ++k)
            baJunk += char(oRandom.bounded(256));
        // Nothing can be said about which text survives, so the expected text is empty and
        // malformed() checks only that the reader accepts the input and returns.
        QTest::newRow(qPrintable(QStringLiteral("binary junk %1").arg(i))) << baJunk << "";
    }
    // Junk made of RTF's own pieces reaches further into the reader than random bytes do.
    const QList<QByteArray> aPieces = {"{", "}", "\\par ", "\\cell ", "\\row ", "\\trowd", "\\cellx500",
                                       "\\intbl ", "\\u-10179?", "\\'e9", "\\uc3", "{\\*\\listtable", "{\\list",
                                       "{\\listlevel\\levelnfc23", "{\\leveltext\\'01", "\\listid1", "{\\listtext",
                                       "\\ls1 ", "\\ilvl3 ", "{\\fonttbl", "{\\f1\\fcharset128 ", ";", "{\\colortbl",
                                       "\\red9", "\\f1 ", "\\b ", "text", "\\bin3 ", "\\clvmgf", "\\clvmrg", "\\clmrg",
                                       "{\\pn\\pnlvlblt", "\\pard ", "\\plain ", "\\*", "\\tab "};
    for (int i = 0; i < 20; ++i) {
        QByteArray baJunk("{\\rtf1 ");
        for (int k = 0; k < 3000; ++k)
            baJunk += aPieces[oRandom.bounded(int(aPieces.size()))];
        QTest::newRow(qPrintable(QStringLiteral("rtf junk %1").arg(i))) << baJunk << "";
    }
}

void tst_RtfReader::malformed()
{
    QFETCH(QByteArray, baRtf);
    QFETCH(QString, sKept);
    QTextDocument oDocument;
    // The head is enough to make the input RTF, so damage after it must not turn the result to
    // false.
    QVERIFY(RtfReader::Read(baRtf, &oDocument));
    // Called even when no text is expected, so that each row also goes through the plain text
    // path.
    const QString sPlain = RtfReader::PlainText(baRtf);
    if (!sKept.isEmpty()) {
        // Only containment is asked for, since the rest of what a damaged source yields is left
        // open. The message is cut because some rows are very long.
        QVERIFY2(oDocument.toPlainText().contains(sKept), qPrintable(oDocument.toPlainText().left(200)));
        QVERIFY2(sPlain.contains(sKept), qPrintable(sPlain.left(200)));
    }
}

// The class is declared in a source file, so the code that moc makes for it has to be included
// below it.
QTEST_MAIN(tst_RtfReader)
#include "tst_rtfreader.moc"
