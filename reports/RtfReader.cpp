/*
 * Turns RTF into a formatted QTextDocument or into plain text. Parser first reads the input into a
 * list of paragraphs and tables; then Build fills a document from it, or PlainTextOf joins its
 * text. The parser keeps a stack of group states, and the destination on top decides whether words
 * and characters go to the text, a font, a colour, a list definition or a list marker. Input
 * without the RTF signature is passed on as plain text. Nesting depth, table columns and number
 * sizes are capped against malformed input.
 */
#include "reports/RtfReader.h"

#include "app/common/Twips.h"

#include <QColor>
#include <QHash>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <memory>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <variant>
#include <vector>

namespace {

// Groups nested deeper than this are counted but get no state of their own; Push and Pop keep the
// count.
constexpr int MaxDepth = 1000;
constexpr int MaxColumns = 63; // Word's own limit
// Fits a 32-bit int with either sign, so a long string of digits stops here instead of
// overflowing.
constexpr int MaxParam = 999999999;
constexpr int MaxListItems = 1000;
constexpr int DocumentDpi = 96;

// What the reader gathers before it touches a document, so that tables can be sized first.
struct Run
{
    QString sText;
    QTextCharFormat oFormat;
};

struct Paragraph
{
    QTextBlockFormat oFormat;
    QTextCharFormat oCharFormat; // for an empty paragraph's height
    std::vector<Run> aRuns;
    QTextListFormat::Style eListStyle = QTextListFormat::ListStyleUndefined;
    // Zero-based, from 0 to 8.
    int iListLevel = 0;
    int iListKind = 0; // what ties items into one list: 1 \ls, 2 \pn, 3 a marker alone
    // The \ls number for kind 1. For a bare marker it is 1 for a numbered style and 0 for a
    // bullet, so a bullet after a number starts a list of its own.
    int iListId = 0;
    // Used for plain text output; in a document the QTextList draws the marker.
    QString sMarker;
};

struct CellDef
{
    // The cell's right edge in twips, not its width; AddTable subtracts the previous edge.
    int iRight = 0;
    // bMergeH joins this cell to the one on its left. bMergeFirstV starts a merge down the column,
    // and bMergeV continues the one from the row above.
    bool bMergeH = false;
    bool bMergeFirstV = false;
    bool bMergeV = false;
    QColor oShade;
};

struct RowDef
{
    std::vector<CellDef> aCells;
    int iLeft = 0;
    // -1 means the row gave no gap, which AddTable treats as no padding.
    int iGap = -1;
    bool bHeader = false;
    // Set as soon as one side of one cell has a border style; the sides are not kept apart.
    bool bBorders = false;
};

struct Cell
{
    std::vector<Paragraph> aParagraphs;
};

struct Row
{
    std::vector<Cell> aCells;
    // The definition in force when the row ended. Its number of cells can differ from aCells, so
    // indexes into it need a check.
    RowDef oDef;
};

struct Table
{
    std::vector<Row> aRows;
    // The cell count of the widest row; shorter rows are padded when the table is built.
    int iColumns = 0;
    // Cells actually read, without padding. EndRow weighs this against the size of the full grid.
    qsizetype iCells = 0;
};

using Block = std::variant<Paragraph, Table>;

// What the current group's words and characters are for. Skip drops both. A new group inherits its
// parent's destination, and Pop stores collected data when a closing group's destination differs
// from its parent's.
enum class Dest : quint8 {
    Text, Skip, FontTable, ColorTable, ListTable, List, ListLevel, LevelText,
    ListOverrideTable, ListOverride, Marker, Pn
};

// Fonts and colours are kept as table indexes and looked up in MakeCharFormat. The initial values
// are also what \plain restores.
struct CharState
{
    int iFont = -1; // -1: the document's default font
    int iHalfPoints = 24;
    bool bBold = false;
    bool bItalic = false;
    bool bStrike = false;
    bool bHidden = false;
    QTextCharFormat::UnderlineStyle eUnderline = QTextCharFormat::NoUnderline;
    QTextCharFormat::VerticalAlignment eVertical = QTextCharFormat::AlignNormal;
    int iColor = 0;
    int iBack = 0;

    // Lets PutText see that nothing changed and reuse the format it built last.
    bool operator==(const CharState&) const = default;
};

// Lengths are in twips. \pard resets the whole struct, so list and table membership end with it
// too.
struct ParaState
{
    Qt::Alignment eAlign = Qt::AlignLeft;
    int iLeft = 0;
    int iRight = 0;
    int iFirst = 0;
    int iBefore = 0;
    int iAfter = 0;
    int iShade = 0;
    int iLs = 0;
    int iLevel = 0;
    QTextListFormat::Style ePnStyle = QTextListFormat::ListStyleUndefined;
    int iPnLevel = 0;
    bool bInTable = false;
    bool bPageBreak = false;
};

// The settings of one open group. Push copies them and Pop throws the copy away, which is how
// formatting ends at a closing brace.
struct State
{
    Dest eDest = Dest::Text;
    CharState c;
    ParaState p;
    int iUc = 1;
};

struct Font
{
    QString sName;
    int iCodePage = 0; // 0: the document's
    bool bSymbol = false;
};

struct ListLevelDef
{
    int iNfc = 0;
    // 0 when the level text held no printable character; StyleOfLevel then assumes a round bullet.
    char16_t cBullet = 0;
};

// Words that are treated alike share a value, such as \li and \lin. A word missing from the table
// is Unknown, which is not an error.
enum class Kw : quint8 {
    Unknown, SkipDest,
    Ansi, Mac, Pc, Pca, AnsiCpg, Deff,
    FontTbl, ColorTbl, ListTable, ListOverrideTable, List, ListLevel, LevelText, ListOverride,
    ListText, Pn, FldRslt,
    F, FCharset, Cpg, Red, Green, Blue, ListId, Ls, LevelNfc,
    PnLvlBlt, PnLvlBody, PnLvlCont, PnLvl, PnDec, PnUcLtr, PnLcLtr, PnUcRm, PnLcRm,
    Plain, B, I, Ul, UlNone, UlDotted, UlDash, UlDashDot, UlDashDotDot, UlWave, Strike, StrikeD,
    Fs, Cf, Cb, Highlight, Super, Sub, NoSuperSub, Up, Dn, V,
    Pard, Ql, Qc, Qr, Qj, Li, Ri, Fi, Sb, Sa, InTbl, Itap, PageBb, CbPat, Ilvl,
    Par, Sect, Page, Line, Tab, Cell, NestCell, Row, NestRow,
    Bullet, LQuote, RQuote, LDblQuote, RDblQuote, EnDash, EmDash, EnSpace, EmSpace, QmSpace,
    Zwj, Zwnj,
    Trowd, TrGaph, TrLeft, TrHdr, Cellx, ClMgf, ClMrg, ClVmgf, ClVmrg, ClCbPat, ClBrdr, BrdrNone,
    BrdrStyle,
    U, Uc, Bin
};

// The keys are views of string literals, so they stay valid for as long as the map. emplace leaves
// an existing key alone, so a word in the first list would keep its meaning if a later list
// repeated it.
const std::unordered_map<std::string_view, Kw>& Keywords()
{
    static const std::unordered_map<std::string_view, Kw> oMap = [] {
        std::unordered_map<std::string_view, Kw> m = {
            {"ansi", Kw::Ansi}, {"mac", Kw::Mac}, {"pc", Kw::Pc}, {"pca", Kw::Pca},
            {"ansicpg", Kw::AnsiCpg}, {"deff", Kw::Deff},
            {"fonttbl", Kw::FontTbl}, {"colortbl", Kw::ColorTbl}, {"listtable", Kw::ListTable},
            {"listoverridetable", Kw::ListOverrideTable}, {"list", Kw::List},
            {"listlevel", Kw::ListLevel}, {"leveltext", Kw::LevelText},
            {"listoverride", Kw::ListOverride}, {"listtext", Kw::ListText}, {"pntext", Kw::ListText},
            {"pn", Kw::Pn}, {"fldrslt", Kw::FldRslt},
            {"f", Kw::F}, {"fcharset", Kw::FCharset}, {"cpg", Kw::Cpg}, {"red", Kw::Red},
            {"green", Kw::Green}, {"blue", Kw::Blue}, {"listid", Kw::ListId}, {"ls", Kw::Ls},
            {"levelnfc", Kw::LevelNfc}, {"levelnfcn", Kw::LevelNfc},
            {"pnlvlblt", Kw::PnLvlBlt}, {"pnlvlbody", Kw::PnLvlBody}, {"pnlvlcont", Kw::PnLvlCont},
            {"pnlvl", Kw::PnLvl}, {"pndec", Kw::PnDec}, {"pnucltr", Kw::PnUcLtr},
            {"pnlcltr", Kw::PnLcLtr}, {"pnucrm", Kw::PnUcRm}, {"pnlcrm", Kw::PnLcRm},
            {"plain", Kw::Plain}, {"b", Kw::B}, {"i", Kw::I}, {"ul", Kw::Ul}, {"ulw", Kw::Ul},
            {"uldb", Kw::Ul}, {"ulth", Kw::Ul}, {"ulnone", Kw::UlNone}, {"uld", Kw::UlDotted},
            {"ulthd", Kw::UlDotted}, {"uldash", Kw::UlDash}, {"ulthdash", Kw::UlDash},
            {"ulldash", Kw::UlDash}, {"ulthldash", Kw::UlDash}, {"uldashd", Kw::UlDashDot},
            {"ulthdashd", Kw::UlDashDot}, {"uldashdd", Kw::UlDashDotDot},
            {"ulthdashdd", Kw::UlDashDotDot}, {"ulwave", Kw::UlWave}, {"ulhwave", Kw::UlWave},
            {"uldbwave", Kw::UlWave}, {"strike", Kw::Strike}, {"striked", Kw::StrikeD},
            {"fs", Kw::Fs}, {"cf", Kw::Cf}, {"cb", Kw::Cb}, {"chcbpat", Kw::Cb},
            {"highlight", Kw::Highlight}, {"super", Kw::Super}, {"sub", Kw::Sub},
            {"nosupersub", Kw::NoSuperSub}, {"up", Kw::Up}, {"dn", Kw::Dn}, {"v", Kw::V},
            {"pard", Kw::Pard}, {"ql", Kw::Ql}, {"qc", Kw::Qc}, {"qr", Kw::Qr}, {"qj", Kw::Qj},
            {"qd", Kw::Qj}, {"li", Kw::Li}, {"lin", Kw::Li}, {"ri", Kw::Ri}, {"rin", Kw::Ri},
            {"fi", Kw::Fi}, {"sb", Kw::Sb}, {"sa", Kw::Sa}, {"intbl", Kw::InTbl},
            {"itap", Kw::Itap}, {"pagebb", Kw::PageBb}, {"cbpat", Kw::CbPat}, {"ilvl", Kw::Ilvl},
            {"par", Kw::Par}, {"sect", Kw::Sect}, {"page", Kw::Page}, {"line", Kw::Line},
            {"tab", Kw::Tab}, {"cell", Kw::Cell}, {"nestcell", Kw::NestCell}, {"row", Kw::Row},
            {"nestrow", Kw::NestRow}, {"bullet", Kw::Bullet}, {"lquote", Kw::LQuote},
            {"rquote", Kw::RQuote}, {"ldblquote", Kw::LDblQuote}, {"rdblquote", Kw::RDblQuote},
            {"endash", Kw::EnDash}, {"emdash", Kw::EmDash}, {"enspace", Kw::EnSpace},
            {"emspace", Kw::EmSpace}, {"qmspace", Kw::QmSpace}, {"zwj", Kw::Zwj},
            {"zwnj", Kw::Zwnj},
            {"trowd", Kw::Trowd}, {"trgaph", Kw::TrGaph}, {"trleft", Kw::TrLeft},
            {"trhdr", Kw::TrHdr}, {"cellx", Kw::Cellx}, {"clmgf", Kw::ClMgf},
            {"clmrg", Kw::ClMrg}, {"clvmgf", Kw::ClVmgf}, {"clvmrg", Kw::ClVmrg},
            {"clcbpat", Kw::ClCbPat}, {"brdrnone", Kw::BrdrNone}, {"brdrnil", Kw::BrdrNone},
            {"u", Kw::U}, {"uc", Kw::Uc}, {"bin", Kw::Bin},
        };
        // RTF names the side and the style of a border in separate words. The side word makes a
        // border pending, and a style word after it confirms it.
        for (const char* s : {"clbrdrt", "clbrdrl", "clbrdrb", "clbrdrr", "trbrdrt", "trbrdrl",
                              "trbrdrb", "trbrdrr", "trbrdrh", "trbrdrv"})
            m.emplace(s, Kw::ClBrdr);
        for (const char* s : {"brdrs", "brdrth", "brdrsh", "brdrdb", "brdrdot", "brdrdash",
                              "brdrhair", "brdrinset", "brdroutset", "brdrtriple", "brdrwavy",
                              "brdrdashsm", "brdrdashd", "brdrdashdd", "brdremboss",
                              "brdrengrave", "brdrframe"})
            m.emplace(s, Kw::BrdrStyle);
        // Destinations that hold no text of the document, written with or without \*.
        for (const char* s : {
                 "info", "pict", "object", "objdata", "result", "header", "headerl", "headerr",
                 "headerf", "footer", "footerl", "footerr", "footerf", "footnote", "annotation",
                 "atnid", "atnauthor", "atnref", "atndate", "atrfstart", "atrfend", "stylesheet",
                 "revtbl", "rsidtbl", "generator", "xmlnstbl", "mmathPr", "themedata",
                 "colorschememapping", "latentstyles", "datastore", "bkmkstart", "bkmkend",
                 "filetbl", "pgdsctbl", "template", "txe", "xe", "tc", "tcn", "rxe", "private",
                 "nonshppict", "shp", "shpinst", "shptxt", "shppict", "do", "userprops", "docvar",
                 "password", "passwordhash", "ud", "listpicture", "listname", "levelnumbers",
                 "fchars", "lchars", "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc",
                 "aftncn", "fldinst", "pntxta", "pntxtb", "falt", "panose", "fname", "fontemb",
                 "fontfile", "blipuid", "picprop", "sp", "sn", "sv", "background", "author",
                 "operator", "title", "subject", "keywords", "comment", "doccomm", "company",
                 "category", "manager", "hlinkbase", "buptim", "creatim", "printim", "revtim",
                 "formfield", "objclass", "objname", "objalias", "objsect", "objitem",
                 "objtopic", "mhtmltag", "htmltag", "oldcprops", "oldpprops", "oldtprops",
                 "oldsprops", "pgptbl", "protusertbl", "wgrffmtfilter", "xmlopen", "xmlclose",
                 "xmlattrname", "xmlattrvalue", "factoidname", "docinfo", "ebcstart", "ebcend"})
            m.emplace(s, Kw::SkipDest);
        return m;
    }();
    return oMap;
}

// windows-1252 from 0x80 to 0x9F, for a Qt built without a converter for it.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Translates a \fcharset number, for example 204 to code page 1251. The symbol charset, 2, also
// gives 0 and is flagged separately in OnWord.
int CodePageOfCharset(int iCharset)
{
    switch (iCharset) {
    case 0: return 1252;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0; // 1 (default) and the rest: the document's code page
    }
}

// Entry 0 is the automatic colour. Like an index outside the table it gives an invalid QColor,
// which callers take to mean that no colour is set.
QColor ColorAt(const std::vector<QColor>& aColors, int iIndex)
{
    return iIndex > 0 && iIndex < int(aColors.size()) ? aColors[size_t(iIndex)] : QColor();
}

// The clamp is 22 inches either way, so absurd lengths in the input cannot stretch the layout
// further.
qreal Pixels(int iTwips)
{
    return Twips::ToPixels(std::clamp(iTwips, -31680, 31680), DocumentDpi);
}

int HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Tests just which letters occur, not whether they form a valid numeral, so "iiii" passes.
bool IsRomanLetters(QStringView s, bool bUpper)
{
    const QString sDigits = bUpper ? QStringLiteral("IVXLCDM") : QStringLiteral("ivxlcdm");
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [&](QChar c) { return sDigits.contains(c); });
}

// The list a bare marker ("•", "1.", "a)") stands for.
QTextListFormat::Style StyleOfMarker(const QString& sMarker)
{
    const QString s = sMarker.trimmed();
    if (s.isEmpty())
        return QTextListFormat::ListStyleUndefined;
    // A single symbol is a bullet. Hollow and square shapes are told by code point, including
    // private-use codes as symbol fonts have them, and other symbols count as a disc.
    if (s.size() == 1 && !s[0].isLetterOrNumber()) {
        const char16_t c = s[0].unicode();
        if (c == 0x25E6 || c == 0x25CB || c == 0xF06F)
            return QTextListFormat::ListCircle;
        if (c == 0x25AA || c == 0x25A0 || c == 0x25A1 || c == 0xF0A7 || c == 0xF06E)
            return QTextListFormat::ListSquare;
        return QTextListFormat::ListDisc;
    }
    // A lone "o" is taken for a hollow bullet, while "o." goes on to be read as a letter of an
    // alphabetic list.
    if (s == u"o")
        return QTextListFormat::ListCircle;
    QStringView core(s);
    if (core.startsWith(u'('))
        core = core.mid(1);
    // Trailing dots and brackets go, so "(a)" leaves "a" and "1.2." leaves "1.2", which still
    // counts as decimal below.
    while (!core.isEmpty() && (core.endsWith(u'.') || core.endsWith(u')')))
        core.chop(1);
    if (!core.isEmpty() && std::all_of(core.begin(), core.end(), [](QChar c) { return c.isDigit() || c == u'.'; }))
        return QTextListFormat::ListDecimal;
    // Roman comes before alphabetic, but of the single letters just "i" is taken as roman: "iv)"
    // and "i." are roman, while "c." is alphabetic.
    if (IsRomanLetters(core, false) && (core.size() > 1 || core == u"i"))
        return QTextListFormat::ListLowerRoman;
    if (IsRomanLetters(core, true) && (core.size() > 1 || core == u"I"))
        return QTextListFormat::ListUpperRoman;
    if (core.size() == 1 && core[0].isLower())
        return QTextListFormat::ListLowerAlpha;
    if (core.size() == 1 && core[0].isUpper())
        return QTextListFormat::ListUpperAlpha;
    return QTextListFormat::ListDisc;
}

// Translates a level's number format code. A bullet level takes its style from its own character.
QTextListFormat::Style StyleOfLevel(const ListLevelDef& oLevel)
{
    switch (oLevel.iNfc) {
    case 0: return QTextListFormat::ListDecimal;
    case 1: return QTextListFormat::ListUpperRoman;
    case 2: return QTextListFormat::ListLowerRoman;
    case 3: return QTextListFormat::ListUpperAlpha;
    case 4: return QTextListFormat::ListLowerAlpha;
    case 23: return StyleOfMarker(QString(QChar(oLevel.cBullet ? oLevel.cBullet : u'\x2022')));
    case 255: return QTextListFormat::ListStyleUndefined; // numbering "none"
    default: return QTextListFormat::ListDecimal;          // the many other number forms
    }
}

// Anything but the three bullet shapes counts as ordered, ListStyleUndefined included, so the
// answer means something just for a paragraph that has a list style.
bool IsOrdered(QTextListFormat::Style eStyle)
{
    return eStyle != QTextListFormat::ListDisc && eStyle != QTextListFormat::ListCircle
        && eStyle != QTextListFormat::ListSquare;
}

// Meant for one Parse call, which uses up the input and moves the blocks out. Characters travel
// from Next through OnByte or PutChar to PutText, which gathers runs; \par, \cell and \row then
// close these into paragraphs, cells and rows. The object holds a view of the input, so the string
// must outlive it.
class Parser
{
public:
    // With bRawBytes, each unit of the input is one byte of the file, and values from 0x80 up are
    // decoded by code page. Without it they are taken as Unicode already.
    Parser(QStringView sInput, bool bRawBytes) : m_In(sInput), m_RawBytes(bRawBytes) {}

    std::vector<Block> Parse();

private:
    struct Token
    {
        enum Type { End, Open, Close, Word, Symbol, Hex, Char } eType = End;
        // Room for 32 letters. Name returns a view of this buffer, so the view must not outlive
        // the token.
        char acWord[33] = {};
        size_t iWordLength = 0;
        bool bHasParam = false;
        int iParam = 0;
        char16_t cChar = 0;

        std::string_view Name() const { return std::string_view(acWord, iWordLength); }
        void SetName(std::string_view s)
        {
            iWordLength = std::min(s.size(), sizeof acWord - 1);
            std::copy_n(s.data(), iWordLength, acWord);
        }
    };

    Token Next();
    State& Top() { return m_Stack.back(); }
    void Push();
    void Pop();
    void OnWord(const Token& t);
    void OnTextWord(Kw eKw, const Token& t);
    void OnSymbol(char16_t c);
    void OnByte(uchar b);
    void FlushBytes();
    void PutChar(char16_t c);
    void PutText(char16_t c);
    QString Decode(const QByteArray& baBytes, int iCodePage, bool bSymbol);
    QStringDecoder* DecoderFor(int iCodePage);
    int CurrentCodePage(bool* pSymbol) const;

    void CommitFont();
    void CommitColor();
    QTextCharFormat MakeCharFormat(const CharState& c) const;
    Paragraph MakeParagraph();
    void EndParagraph(bool bCell);
    void EndCell();
    void EndRow();
    void FinishTable();
    void Finish();

    QStringView m_In;
    bool m_RawBytes;
    qsizetype m_Pos = 0;
    std::vector<State> m_Stack;
    // Open groups beyond MaxDepth, which have no entry in m_Stack.
    int m_Overflow = 0;
    bool m_Done = false;
    // Set by \* and cleared after the next token, so it marks just the word that directly follows.
    bool m_Ignorable = false;
    int m_Skip = 0; // fallback characters after \uN still to pass over

    int m_DefFont = 0;
    int m_AnsiCodePage = 1252;
    QHash<int, Font> m_Fonts;
    // -1 while no font entry is open; characters of a name are then dropped.
    int m_FontId = -1;
    Font m_FontEntry;
    std::vector<QColor> m_Colors;
    int m_Rgb[3] = {0, 0, 0};
    // Tells an entry with colour values from an empty one, which stands for the automatic colour.
    bool m_ColorSet = false;

    QHash<int, std::vector<ListLevelDef>> m_Lists;
    std::vector<ListLevelDef> m_ListLevels;
    int m_ListId = 0;
    ListLevelDef m_Level;
    QString m_LevelText;
    // From an \ls number to a list id, which in turn is the key into m_Lists.
    QHash<int, int> m_Overrides;
    int m_OverrideListId = 0;
    int m_OverrideLs = 0;
    QTextListFormat::Style m_PnStyle = QTextListFormat::ListStyleUndefined;
    int m_PnLevel = 0;

    // Bytes wait here until a different kind of token arrives, because a double-byte character can
    // be spread over two \'xx tokens.
    QByteArray m_Bytes;
    int m_BytesCodePage = 1252;
    bool m_BytesSymbol = false;
    // Holds a null pointer for a code page without a decoder, so the search for names is not
    // repeated.
    std::unordered_map<int, std::unique_ptr<QStringDecoder>> m_Decoders;
    // The first half of a surrogate pair, waiting for the second; 0 when there is none.
    char16_t m_HighSurrogate = 0;

    std::vector<Run> m_Runs;
    // The format in m_RunFormat was built from this state. Changes to the font table, the colour
    // table or the default font clear m_HaveRunFormat, since the same state then gives a different
    // format.
    CharState m_RunState;
    QTextCharFormat m_RunFormat;
    bool m_HaveRunFormat = false;
    QString m_Marker;
    bool m_HasMarker = false;
    bool m_PageBreakNext = false;

    // Stays in force for the following rows until the next \trowd, so a row without its own
    // definition uses the previous one.
    RowDef m_RowDef;
    CellDef m_CellDef;
    bool m_BorderPending = false;
    // The open table is gathered in steps: paragraphs in m_Cell, cells in m_RowCells, rows in
    // m_Table. Each is emptied when its content moves up.
    Cell m_Cell;
    std::vector<Cell> m_RowCells;
    Table m_Table;

    std::vector<Block> m_Blocks;
};

std::vector<Block> Parser::Parse()
{
    m_Stack.reserve(64);
    // A base state below the document's own group makes Top valid from the start. The stack
    // therefore holds two entries when just the document's group is open, which Pop tests for.
    m_Stack.push_back(State());
    // Text before the first brace belongs to no document.
    while (m_Pos < m_In.size() && m_In[m_Pos] != u'{')
        ++m_Pos;

    while (!m_Done) {
        const Token t = Next();
        if (t.eType == Token::End)
            break;
        if (m_Skip > 0) {
            if (t.eType == Token::Open || t.eType == Token::Close)
                m_Skip = 0;
            else {
                --m_Skip;
                continue;
            }
        }
        // Waiting bytes must become text before another token acts, or a following \b or \par
        // would take effect ahead of them. A further encoded byte just adds to the stretch.
        if (t.eType != Token::Hex && !(t.eType == Token::Char && m_RawBytes && t.cChar >= 0x80))
            FlushBytes();
        switch (t.eType) {
        case Token::Open: Push(); break;
        case Token::Close: Pop(); break;
        case Token::Word: OnWord(t); break;
        case Token::Symbol: OnSymbol(t.cChar); break;
        case Token::Hex: OnByte(uchar(t.cChar)); break;
        case Token::Char:
            if (m_RawBytes && t.cChar >= 0x80)
                OnByte(uchar(t.cChar));
            else
                PutChar(t.cChar);
            break;
        case Token::End: break;
        }
        if (t.eType != Token::Word || t.Name() != "*")
            m_Ignorable = false;
    }
    // Input that breaks off inside an open group still yields the text read so far.
    if (!m_Done)
        Finish();
    return std::move(m_Blocks);
}

// Line ends outside control sequences are skipped, as they carry no meaning in RTF. A default
// token, of type End, comes back when the input is used up, also after a lone backslash at its
// end. A \' without hexadecimal digits gives no token, and reading goes on.
Parser::Token Parser::Next()
{
    Token t;
    const qsizetype n = m_In.size();
    while (m_Pos < n) {
        const char16_t c = m_In[m_Pos].unicode();
        if (c == u'\r' || c == u'\n') {
            ++m_Pos;
            continue;
        }
        if (c == u'{') {
            ++m_Pos;
            t.eType = Token::Open;
            return t;
        }
        if (c == u'}') {
            ++m_Pos;
            t.eType = Token::Close;
            return t;
        }
        if (c != u'\\') {
            ++m_Pos;
            t.eType = Token::Char;
            t.cChar = c;
            return t;
        }
        ++m_Pos;
        if (m_Pos >= n)
            return t;
        const char16_t d = m_In[m_Pos].unicode();
        if ((d >= u'a' && d <= u'z') || (d >= u'A' && d <= u'Z')) {
            const qsizetype iStart = m_Pos;
            while (m_Pos < n && ((m_In[m_Pos] >= u'a' && m_In[m_Pos] <= u'z') || (m_In[m_Pos] >= u'A' && m_In[m_Pos] <= u'Z')))
                ++m_Pos;
            // Words are ASCII letters; one longer than any real word matches nothing.
            if (m_Pos - iStart <= 32) {
                t.iWordLength = size_t(m_Pos - iStart);
                for (size_t k = 0; k < t.iWordLength; ++k)
                    t.acWord[k] = char(m_In[iStart + qsizetype(k)].unicode());
            } else
                t.SetName("?");
            bool bNegative = false;
            // A minus sign belongs to the word just when a digit follows it; otherwise it stays in
            // the input as text.
            if (m_Pos + 1 < n && m_In[m_Pos] == u'-' && m_In[m_Pos + 1] >= u'0' && m_In[m_Pos + 1] <= u'9') {
                bNegative = true;
                ++m_Pos;
            }
            qint64 lValue = 0;
            while (m_Pos < n && m_In[m_Pos] >= u'0' && m_In[m_Pos] <= u'9') {
                t.bHasParam = true;
                // Capping at each digit keeps the product inside qint64 however many digits there
                // are.
                lValue = std::min<qint64>(lValue * 10 + (m_In[m_Pos].unicode() - u'0'), MaxParam);
                ++m_Pos;
            }
            t.iParam = int(bNegative ? -lValue : lValue);
            // One space after a word is its delimiter and disappears; further spaces are text.
            if (m_Pos < n && m_In[m_Pos] == u' ')
                ++m_Pos;
            t.eType = Token::Word;
            if (t.Name() == "bin" && t.bHasParam) {
                // Binary data: pass over it here so none of it is read as RTF.
                m_Pos += std::min<qsizetype>(std::max(t.iParam, 0), n - m_Pos);
            }
            return t;
        }
        if (d == u'\'') {
            ++m_Pos;
            int iValue = 0;
            int iDigits = 0;
            // Takes one or two digits: \'e9 gives 0xE9, while \'4z gives 0x04 and leaves the z as
            // text.
            while (iDigits < 2 && m_Pos < n) {
                const int iHex = HexValue(m_In[m_Pos].unicode());
                if (iHex < 0)
                    break;
                iValue = iValue * 16 + iHex;
                ++iDigits;
                ++m_Pos;
            }
            if (iDigits == 0)
                continue;
            t.eType = Token::Hex;
            t.cChar = char16_t(iValue);
            return t;
        }
        ++m_Pos;
        if (d == u'*') {
            t.eType = Token::Word;
            t.SetName("*");
            return t;
        }
        // A backslash in front of a line end means the same as \par.
        if (d == u'\r' || d == u'\n') {
            t.eType = Token::Word;
            t.SetName("par");
            return t;
        }
        t.eType = Token::Symbol;
        t.cChar = d;
        return t;
    }
    return t;
}

// A new group starts with a copy of its parent's state. Beyond MaxDepth there is no copy, so
// changes made in such a group act on the state they share.
void Parser::Push()
{
    if (int(m_Stack.size()) >= MaxDepth) {
        ++m_Overflow;
        return;
    }
    m_Stack.push_back(m_Stack.back());
}

void Parser::Pop()
{
    // The uncopied groups are the innermost ones, so closing braces use up their count before the
    // stack shrinks.
    if (m_Overflow > 0) {
        --m_Overflow;
        return;
    }
    if (m_Stack.size() <= 2) { // the document's own group
        Finish();
        m_Done = true;
        return;
    }
    const Dest eInner = m_Stack.back().eDest;
    m_Stack.pop_back();
    State& s = Top();
    // Collected data is stored when the group that switched to a destination closes. Groups nested
    // inside it share the destination and store nothing on their way out.
    if (eInner == s.eDest)
        return;
    switch (eInner) {
    // Takes in a last font entry that no semicolon closed.
    case Dest::FontTable:
        CommitFont();
        break;
    case Dest::Marker:
        m_HasMarker = true;
        break;
    case Dest::LevelText:
        // The first character counts the rest; \'00..\'08 stand for level numbers.
        for (qsizetype k = 1; k < m_LevelText.size(); ++k)
            if (m_LevelText[k].unicode() >= 0x20) {
                m_Level.cBullet = m_LevelText[k].unicode();
                break;
            }
        break;
    case Dest::ListLevel:
        // RTF defines at most nine levels for a list; more than that are dropped.
        if (m_ListLevels.size() < 9)
            m_ListLevels.push_back(m_Level);
        break;
    case Dest::List:
        m_Lists.insert(m_ListId, m_ListLevels);
        m_ListLevels.clear();
        break;
    case Dest::ListOverride:
        m_Overrides.insert(m_OverrideLs, m_OverrideListId);
        break;
    // The \pn group describes the paragraph around it, so its result goes into the enclosing
    // state.
    case Dest::Pn:
        s.p.ePnStyle = m_PnStyle;
        s.p.iPnLevel = m_PnLevel;
        break;
    default:
        break;
    }
}

// Handles a word in stages: first those valid in each destination, then the words that make a
// group skipped, then those of the current destination. Formatting and text words end up in
// OnTextWord.
void Parser::OnWord(const Token& t)
{
    const std::string_view sWord = t.Name();
    if (sWord == "*") {
        m_Ignorable = true;
        return;
    }
    const auto it = Keywords().find(sWord);
    const Kw eKw = it == Keywords().end() ? Kw::Unknown : it->second;
    State& s = Top();
    const int p = t.iParam;
    const bool bHas = t.bHasParam;

    switch (eKw) {
    case Kw::Bin:
        return; // its data is passed over already
    case Kw::Uc:
        s.iUc = std::clamp(bHas ? p : 1, 0, 255);
        return;
    case Kw::U:
        if (bHas) {
            // The number is a signed 16-bit value, so -515 becomes 65021, which is U+FDFD.
            const int iCode = p < 0 ? p + 65536 : p;
            if (iCode > 0 && iCode <= 0xFFFF)
                PutChar(char16_t(iCode));
            // Set even when the code was out of range, since the fallback characters follow in
            // either case.
            m_Skip = s.iUc;
        }
        return;
    default:
        break;
    }

    // \* marks a group that a reader may drop if it does not know the word. These are the known
    // ones; other words turn the group to Skip until its closing brace.
    if (m_Ignorable && eKw != Kw::ListTable && eKw != Kw::ListOverrideTable && eKw != Kw::Pn
        && eKw != Kw::ListText && eKw != Kw::FontTbl && eKw != Kw::ColorTbl && eKw != Kw::FldRslt) {
        s.eDest = Dest::Skip;
        return;
    }
    if (eKw == Kw::SkipDest) {
        s.eDest = Dest::Skip;
        return;
    }

    switch (s.eDest) {
    // For level text just the characters count; they arrive through PutChar.
    case Dest::Skip:
    case Dest::LevelText:
        return;
    case Dest::FontTable:
        if (eKw == Kw::F) {
            // A new \f closes an entry that had no semicolon.
            CommitFont();
            m_FontId = std::max(p, 0);
        } else if (eKw == Kw::FCharset) {
            // \cpg wins over \fcharset in either order: this test keeps a page already set, and
            // \cpg below overwrites whatever is there.
            if (m_FontEntry.iCodePage == 0)
                m_FontEntry.iCodePage = CodePageOfCharset(p);
            m_FontEntry.bSymbol = p == 2;
        } else if (eKw == Kw::Cpg && bHas && p > 0)
            m_FontEntry.iCodePage = p;
        return;
    case Dest::ColorTable:
        if (eKw == Kw::Red || eKw == Kw::Green || eKw == Kw::Blue) {
            m_Rgb[eKw == Kw::Red ? 0 : eKw == Kw::Green ? 1 : 2] = std::clamp(p, 0, 255);
            m_ColorSet = true;
        }
        return;
    case Dest::ListTable:
        if (eKw == Kw::List) {
            s.eDest = Dest::List;
            m_ListLevels.clear();
            m_ListId = 0;
        }
        return;
    case Dest::List:
        if (eKw == Kw::ListId)
            m_ListId = p;
        else if (eKw == Kw::ListLevel) {
            s.eDest = Dest::ListLevel;
            m_Level = ListLevelDef();
            m_LevelText.clear();
        }
        return;
    case Dest::ListLevel:
        if (eKw == Kw::LevelNfc)
            m_Level.iNfc = p;
        else if (eKw == Kw::LevelText) {
            s.eDest = Dest::LevelText;
            m_LevelText.clear();
        }
        return;
    case Dest::ListOverrideTable:
        if (eKw == Kw::ListOverride) {
            s.eDest = Dest::ListOverride;
            m_OverrideListId = 0;
            m_OverrideLs = 0;
        }
        return;
    case Dest::ListOverride:
        if (eKw == Kw::ListId)
            m_OverrideListId = p;
        else if (eKw == Kw::Ls)
            m_OverrideLs = p;
        return;
    case Dest::Pn:
        switch (eKw) {
        case Kw::PnLvlBlt: m_PnStyle = QTextListFormat::ListDisc; break;
        // Says that the paragraph is numbered but not how, so decimal stands in unless a number
        // style was named already.
        case Kw::PnLvlBody:
            if (m_PnStyle == QTextListFormat::ListStyleUndefined)
                m_PnStyle = QTextListFormat::ListDecimal;
            break;
        case Kw::PnLvlCont: m_PnStyle = QTextListFormat::ListStyleUndefined; break;
        case Kw::PnLvl:
            // \pnlvl counts from 1, while levels are kept from 0: \pnlvl1 gives 0.
            m_PnLevel = std::clamp(p - 1, 0, 8);
            if (m_PnStyle == QTextListFormat::ListStyleUndefined)
                m_PnStyle = QTextListFormat::ListDecimal;
            break;
        case Kw::PnDec: m_PnStyle = QTextListFormat::ListDecimal; break;
        case Kw::PnUcLtr: m_PnStyle = QTextListFormat::ListUpperAlpha; break;
        case Kw::PnLcLtr: m_PnStyle = QTextListFormat::ListLowerAlpha; break;
        case Kw::PnUcRm: m_PnStyle = QTextListFormat::ListUpperRoman; break;
        case Kw::PnLcRm: m_PnStyle = QTextListFormat::ListLowerRoman; break;
        default: break;
        }
        return;
    case Dest::Text:
    case Dest::Marker:
        OnTextWord(eKw, t);
        return;
    }
}

// Applies words that are valid in running text, and in a list marker, to the state of the current
// group. Words without a case here change nothing.
void Parser::OnTextWord(Kw eKw, const Token& t)
{
    State& s = Top();
    const int p = t.iParam;
    // A switch word turns on without a number or with a nonzero one: \b and \b1 start bold, \b0
    // ends it.
    const bool bOn = !t.bHasParam || p != 0;
    const bool bMarker = s.eDest == Dest::Marker;
    auto fnUnderline = [&](QTextCharFormat::UnderlineStyle e) {
        s.c.eUnderline = bOn ? e : QTextCharFormat::NoUnderline;
    };

    switch (eKw) {
    // These set the code page for bytes whose font does not name one.
    case Kw::Ansi: m_AnsiCodePage = 1252; break;
    case Kw::Mac: m_AnsiCodePage = 10000; break;
    case Kw::Pc: m_AnsiCodePage = 437; break;
    case Kw::Pca: m_AnsiCodePage = 850; break;
    case Kw::AnsiCpg:
        if (p > 0)
            m_AnsiCodePage = p;
        break;
    case Kw::Deff:
        m_DefFont = std::max(p, 0);
        m_HaveRunFormat = false;
        break;

    case Kw::FontTbl:
        s.eDest = Dest::FontTable;
        m_FontId = -1;
        break;
    case Kw::ColorTbl:
        s.eDest = Dest::ColorTable;
        m_Colors.clear();
        m_ColorSet = false;
        m_Rgb[0] = m_Rgb[1] = m_Rgb[2] = 0;
        m_HaveRunFormat = false;
        break;
    case Kw::ListTable: s.eDest = Dest::ListTable; break;
    case Kw::ListOverrideTable: s.eDest = Dest::ListOverrideTable; break;
    case Kw::List:
    case Kw::ListLevel:
    case Kw::LevelText:
    case Kw::ListOverride:
        s.eDest = Dest::Skip; // out of place
        break;
    // \listtext and \pntext spell the marker out for readers without lists. It is kept apart from
    // the runs, since a QTextList draws its own and it would otherwise show twice.
    case Kw::ListText:
        s.eDest = Dest::Marker;
        m_Marker.clear();
        break;
    case Kw::Pn:
        s.eDest = Dest::Pn;
        m_PnStyle = QTextListFormat::ListStyleUndefined;
        m_PnLevel = 0;
        break;

    case Kw::F: s.c.iFont = std::max(p, 0); break;
    // Brings back the default font as well, since iFont returns to -1.
    case Kw::Plain: s.c = CharState(); break;
    case Kw::B: s.c.bBold = bOn; break;
    case Kw::I: s.c.bItalic = bOn; break;
    case Kw::Ul: fnUnderline(QTextCharFormat::SingleUnderline); break;
    case Kw::UlNone: s.c.eUnderline = QTextCharFormat::NoUnderline; break;
    case Kw::UlDotted: fnUnderline(QTextCharFormat::DotLine); break;
    case Kw::UlDash: fnUnderline(QTextCharFormat::DashUnderline); break;
    case Kw::UlDashDot: fnUnderline(QTextCharFormat::DashDotLine); break;
    case Kw::UlDashDotDot: fnUnderline(QTextCharFormat::DashDotDotLine); break;
    case Kw::UlWave: fnUnderline(QTextCharFormat::WaveUnderline); break;
    case Kw::Strike:
    case Kw::StrikeD: s.c.bStrike = bOn; break;
    case Kw::V: s.c.bHidden = bOn; break;
    // A missing, zero or negative size means 24 half-points, which is 12 points.
    case Kw::Fs: s.c.iHalfPoints = t.bHasParam && p > 0 ? std::clamp(p, 2, 3276) : 24; break;
    case Kw::Cf: s.c.iColor = std::max(p, 0); break;
    case Kw::Cb:
    case Kw::Highlight: s.c.iBack = std::max(p, 0); break;
    case Kw::Super: s.c.eVertical = QTextCharFormat::AlignSuperScript; break;
    case Kw::Sub: s.c.eVertical = QTextCharFormat::AlignSubScript; break;
    case Kw::NoSuperSub: s.c.eVertical = QTextCharFormat::AlignNormal; break;
    case Kw::Up: s.c.eVertical = p > 0 ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal; break;
    case Kw::Dn: s.c.eVertical = p > 0 ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal; break;

    case Kw::Pard: s.p = ParaState(); break;
    case Kw::Ql: s.p.eAlign = Qt::AlignLeft; break;
    case Kw::Qc: s.p.eAlign = Qt::AlignHCenter; break;
    case Kw::Qr: s.p.eAlign = Qt::AlignRight; break;
    case Kw::Qj: s.p.eAlign = Qt::AlignJustify; break;
    case Kw::Li: s.p.iLeft = p; break;
    case Kw::Ri: s.p.iRight = p; break;
    case Kw::Fi: s.p.iFirst = p; break;
    case Kw::Sb: s.p.iBefore = p; break;
    case Kw::Sa: s.p.iAfter = p; break;
    case Kw::InTbl: s.p.bInTable = bOn; break;
    case Kw::Itap: s.p.bInTable = p > 0; break;
    case Kw::PageBb: s.p.bPageBreak = bOn; break;
    case Kw::CbPat: s.p.iShade = p; break;
    case Kw::Ls: s.p.iLs = p; break;
    case Kw::Ilvl: s.p.iLevel = std::clamp(p, 0, 8); break;

    // Ignored inside a marker, as are the other paragraph and row ends, because the marker belongs
    // to a paragraph that is still open.
    case Kw::Par:
        if (!bMarker)
            EndParagraph(false);
        break;
    case Kw::Sect:
    case Kw::Page:
        if (bMarker)
            break;
        // Qt cannot break a page inside a paragraph, so the break ends the paragraph.
        if (!m_Runs.empty())
            EndParagraph(false);
        // A section end closes a paragraph that has text but asks for no new page. A page break is
        // kept until the next paragraph is made.
        if (eKw == Kw::Page)
            m_PageBreakNext = true;
        break;
    case Kw::Line: PutChar(QChar::LineSeparator); break;
    case Kw::Tab:
    case Kw::NestCell: PutChar(u'\t'); break;
    case Kw::Cell:
        if (!bMarker)
            EndParagraph(true);
        break;
    case Kw::Row:
        if (!bMarker)
            EndRow();
        break;
    // Nested tables are flattened: \nestcell puts in a tab and \nestrow ends a paragraph.
    case Kw::NestRow:
        if (!bMarker)
            EndParagraph(false);
        break;
    case Kw::Bullet: PutChar(0x2022); break;
    case Kw::LQuote: PutChar(0x2018); break;
    case Kw::RQuote: PutChar(0x2019); break;
    case Kw::LDblQuote: PutChar(0x201C); break;
    case Kw::RDblQuote: PutChar(0x201D); break;
    case Kw::EnDash: PutChar(0x2013); break;
    case Kw::EmDash: PutChar(0x2014); break;
    case Kw::EnSpace: PutChar(0x2002); break;
    case Kw::EmSpace: PutChar(0x2003); break;
    case Kw::QmSpace: PutChar(0x2005); break;
    case Kw::Zwj: PutChar(0x200D); break;
    case Kw::Zwnj: PutChar(0x200C); break;

    case Kw::Trowd:
        m_RowDef = RowDef();
        m_CellDef = CellDef();
        m_BorderPending = false;
        break;
    case Kw::TrGaph: m_RowDef.iGap = std::max(p, 0); break;
    case Kw::TrLeft: m_RowDef.iLeft = p; break;
    case Kw::TrHdr: m_RowDef.bHeader = bOn; break;
    case Kw::Cellx:
        // A cell's properties come before its \cellx, which stores the definition and starts an
        // empty one. Definitions past MaxColumns are dropped, and EndCell likewise adds surplus
        // text to the last cell.
        m_CellDef.iRight = p;
        if (int(m_RowDef.aCells.size()) < MaxColumns)
            m_RowDef.aCells.push_back(m_CellDef);
        m_CellDef = CellDef();
        break;
    // The first cell of a horizontal merge needs no mark, because AddTable joins each \clmrg cell
    // to the one on its left.
    case Kw::ClMrg: m_CellDef.bMergeH = true; break;
    case Kw::ClVmgf: m_CellDef.bMergeFirstV = true; break;
    case Kw::ClVmrg: m_CellDef.bMergeV = true; break;
    // Looked up at once, so the colour table has to come before the row.
    case Kw::ClCbPat: m_CellDef.oShade = ColorAt(m_Colors, p); break;
    case Kw::ClBrdr: m_BorderPending = true; break;
    case Kw::BrdrNone: m_BorderPending = false; break;
    // Counts just while a cell or row side is pending, because the same style words are also used
    // for paragraph borders.
    case Kw::BrdrStyle:
        if (m_BorderPending)
            m_RowDef.bBorders = true;
        m_BorderPending = false;
        break;
    default:
        break;
    }
}

// Accepts the escapes that RtfOutput::Text writes with a single symbol: the nonbreaking space, the
// soft hyphen, the nonbreaking hyphen, the backslash and braces. Other symbols are dropped.
void Parser::OnSymbol(char16_t c)
{
    switch (c) {
    case u'\\':
    case u'{':
    case u'}': PutChar(c); break;
    case u'~': PutChar(0x00A0); break;
    case u'-': PutChar(0x00AD); break;
    case u'_': PutChar(0x2011); break;
    case u'\t': PutChar(u'\t'); break;
    default: break;
    }
}

// A font's name is decoded by the charset of its own entry, other bytes by the font in force.
// Where the font names no page, or is not in the table, the document's page applies.
int Parser::CurrentCodePage(bool* pSymbol) const
{
    const State& s = m_Stack.back();
    *pSymbol = false;
    if (s.eDest == Dest::FontTable)
        return m_FontEntry.iCodePage ? m_FontEntry.iCodePage : m_AnsiCodePage;
    const auto it = m_Fonts.constFind(s.c.iFont >= 0 ? s.c.iFont : m_DefFont);
    if (it == m_Fonts.cend())
        return m_AnsiCodePage;
    *pSymbol = it->bSymbol;
    return it->iCodePage ? it->iCodePage : m_AnsiCodePage;
}

void Parser::OnByte(uchar b)
{
    bool bSymbol = false;
    const int iCodePage = CurrentCodePage(&bSymbol);
    // Bytes are decoded together just when they share a code page and a kind of font.
    if (!m_Bytes.isEmpty() && (iCodePage != m_BytesCodePage || bSymbol != m_BytesSymbol))
        FlushBytes();
    m_BytesCodePage = iCodePage;
    m_BytesSymbol = bSymbol;
    m_Bytes.append(char(b));
}

// Decoding the whole stretch at once lets double-byte characters come out right: under page 932,
// 0x82 and 0xA0 give the single character U+3042. The result passes through PutChar, so it also
// reaches font names and markers.
void Parser::FlushBytes()
{
    if (m_Bytes.isEmpty())
        return;
    const QString s = Decode(m_Bytes, m_BytesCodePage, m_BytesSymbol);
    m_Bytes.clear();
    for (const QChar c : s)
        PutChar(c.unicode());
}

// Tries the names a code page goes by until Qt accepts one, and remembers the result. A null
// result makes Decode use its own table.
QStringDecoder* Parser::DecoderFor(int iCodePage)
{
    const auto it = m_Decoders.find(iCodePage);
    if (it != m_Decoders.end())
        return it->second.get();

    QList<QByteArray> aNames;
    switch (iCodePage) {
    case 932: aNames = {"windows-31j", "Shift_JIS"}; break;
    case 936: aNames = {"GBK", "GB2312"}; break;
    case 949: aNames = {"windows-949", "EUC-KR"}; break;
    case 950: aNames = {"Big5"}; break;
    case 1361: aNames = {"johab"}; break;
    case 10000: aNames = {"macintosh"}; break;
    case 65001: aNames = {"UTF-8"}; break;
    default: break;
    }
    const QByteArray baNumber = QByteArray::number(iCodePage);
    // The general names come after the special ones: 1251 is tried as windows-1251, cp1251 and
    // IBM1251.
    aNames << "windows-" + baNumber << "cp" + baNumber << "IBM" + baNumber;

    std::unique_ptr<QStringDecoder> pDecoder;
    for (const QByteArray& baName : aNames) {
        auto pTry = std::make_unique<QStringDecoder>(baName.constData(), QStringConverter::Flag::Stateless);
        if (pTry->isValid()) {
            pDecoder = std::move(pTry);
            break;
        }
    }
    // For 1252 itself the same name has just been tried in the loop.
    if (!pDecoder && iCodePage != 1252) {
        // Unknown pages read as the default one, remembered so the names are tried once.
        pDecoder = std::make_unique<QStringDecoder>("windows-1252", QStringConverter::Flag::Stateless);
        if (!pDecoder->isValid())
            pDecoder.reset();
    }
    return m_Decoders.emplace(iCodePage, std::move(pDecoder)).first->second.get();
}

// Symbol fonts bypass the decoders, and just their bullet is translated. The fallback takes 0x80
// to 0x9F from Cp1252High and the rest unchanged, because there windows-1252 equals Latin-1.
QString Parser::Decode(const QByteArray& baBytes, int iCodePage, bool bSymbol)
{
    QStringDecoder* pDecoder = bSymbol ? nullptr : DecoderFor(iCodePage);
    if (pDecoder)
        return pDecoder->decode(baBytes);
    QString s;
    s.reserve(baBytes.size());
    for (const char c : baBytes) {
        const uchar b = uchar(c);
        if (bSymbol && b == 0xB7)
            s += QChar(0x2022); // the Symbol font's bullet
        else
            s += QChar(b >= 0x80 && b < 0xA0 ? Cp1252High[b - 0x80] : char16_t(b));
    }
    return s;
}

// Hands a character to whatever the current destination collects. Markers and level texts stop
// growing at 64 characters and font names at 256; the excess is dropped.
void Parser::PutChar(char16_t c)
{
    switch (Top().eDest) {
    case Dest::Text:
        PutText(c);
        break;
    case Dest::Marker:
        if ((c >= 0x20 || c == u'\t') && m_Marker.size() < 64)
            m_Marker += QChar(c);
        break;
    case Dest::LevelText:
        if (m_LevelText.size() < 64)
            m_LevelText += QChar(c);
        break;
    case Dest::FontTable:
        if (c == u';')
            CommitFont();
        else if (m_FontId >= 0 && c >= 0x20 && m_FontEntry.sName.size() < 256)
            m_FontEntry.sName += QChar(c);
        break;
    case Dest::ColorTable:
        if (c == u';')
            CommitColor();
        break;
    default:
        break;
    }
}

void Parser::PutText(char16_t c)
{
    // Controls and the characters Qt keeps for its own frame and object marks stay out.
    if ((c < 0x20 && c != u'\t') || c == 0xFDD0 || c == 0xFDD1 || c == 0xFFFC || c == 0xFFFE
        || c == 0xFFFF || c == QChar::ParagraphSeparator)
        return;
    const State& s = Top();
    // Hidden text is left out altogether, so neither the document nor the plain text contains it.
    if (s.c.bHidden)
        return;
    // Building a format takes several lookups, so it is done again just when the state or one of
    // the tables has changed.
    if (!m_HaveRunFormat || !(m_RunState == s.c)) {
        m_RunState = s.c;
        m_RunFormat = MakeCharFormat(s.c);
        m_HaveRunFormat = true;
    }
    auto fnAppend = [this](char16_t u) {
        // Compares the resulting formats, not the states, so a \b\b0 between two letters does not
        // split the run.
        if (m_Runs.empty() || m_Runs.back().oFormat != m_RunFormat)
            m_Runs.push_back(Run{QString(), m_RunFormat});
        m_Runs.back().sText += QChar(u);
    };
    if (QChar::isHighSurrogate(c)) {
        if (m_HighSurrogate)
            fnAppend(QChar::ReplacementCharacter);
        m_HighSurrogate = c;
        return;
    }
    if (QChar::isLowSurrogate(c)) {
        if (m_HighSurrogate) {
            fnAppend(m_HighSurrogate);
            fnAppend(c);
        } else
            fnAppend(QChar::ReplacementCharacter);
        m_HighSurrogate = 0;
        return;
    }
    if (m_HighSurrogate) {
        fnAppend(QChar::ReplacementCharacter);
        m_HighSurrogate = 0;
    }
    fnAppend(c);
}

// Stores nothing while no entry is open, so a semicolon, the next \f and the end of the table can
// each call it for the same font.
void Parser::CommitFont()
{
    if (m_FontId >= 0) {
        m_FontEntry.sName = m_FontEntry.sName.trimmed();
        m_Fonts.insert(m_FontId, m_FontEntry);
        m_HaveRunFormat = false;
    }
    m_FontId = -1;
    m_FontEntry = Font();
}

// An entry without colour values becomes an invalid colour but keeps its place. In
// "{\colortbl;\red255;}" entry 0 is automatic and entry 1 is red, as \cf1 expects.
void Parser::CommitColor()
{
    m_Colors.push_back(m_ColorSet ? QColor(m_Rgb[0], m_Rgb[1], m_Rgb[2]) : QColor());
    m_ColorSet = false;
    m_Rgb[0] = m_Rgb[1] = m_Rgb[2] = 0;
    m_HaveRunFormat = false;
}

// Sets what differs from plain text, and the size in each case, so the document's default size
// does not show through. A font that is unknown or has no name leaves the family to the document.
QTextCharFormat Parser::MakeCharFormat(const CharState& c) const
{
    QTextCharFormat f;
    const auto it = m_Fonts.constFind(c.iFont >= 0 ? c.iFont : m_DefFont);
    if (it != m_Fonts.cend() && !it->sName.isEmpty())
        f.setFontFamilies(QStringList{it->sName});
    f.setFontPointSize(c.iHalfPoints / 2.0);
    if (c.bBold)
        f.setFontWeight(QFont::Bold);
    if (c.bItalic)
        f.setFontItalic(true);
    if (c.eUnderline != QTextCharFormat::NoUnderline)
        f.setUnderlineStyle(c.eUnderline);
    if (c.bStrike)
        f.setFontStrikeOut(true);
    if (c.eVertical != QTextCharFormat::AlignNormal)
        f.setVerticalAlignment(c.eVertical);
    if (const QColor oColor = ColorAt(m_Colors, c.iColor); oColor.isValid())
        f.setForeground(oColor);
    if (const QColor oBack = ColorAt(m_Colors, c.iBack); oBack.isValid())
        f.setBackground(oBack);
    return f;
}

// Looks for a list style in three places, in order: the \ls list definition, the \pn group, and
// the spelled-out marker. A later one counts just when those before it gave no style. It also uses
// up the runs, the marker and a pending page break, so it must run once a paragraph.
Paragraph Parser::MakeParagraph()
{
    const State& s = Top();
    const ParaState& p = s.p;
    Paragraph para;

    if (p.iLs > 0) {
        const auto itOverride = m_Overrides.constFind(p.iLs);
        // \ls leads to a list id and that to the levels; if either step finds nothing, the style
        // stays undefined and the next source gets its turn.
        const auto itList = itOverride == m_Overrides.cend() ? m_Lists.cend() : m_Lists.constFind(*itOverride);
        if (itList != m_Lists.cend() && !itList->empty()) {
            const auto& aLevels = *itList;
            // A level deeper than the list defines uses its last one: level 4 of a list with two
            // levels reads index 1.
            para.eListStyle = StyleOfLevel(aLevels[size_t(std::min<int>(p.iLevel, int(aLevels.size()) - 1))]);
            para.iListKind = 1;
            para.iListId = p.iLs;
            para.iListLevel = p.iLevel;
        }
    }
    if (para.eListStyle == QTextListFormat::ListStyleUndefined && p.ePnStyle != QTextListFormat::ListStyleUndefined) {
        para.eListStyle = p.ePnStyle;
        para.iListKind = 2;
        para.iListId = 0;
        para.iListLevel = p.iPnLevel;
    }
    if (para.eListStyle == QTextListFormat::ListStyleUndefined && m_HasMarker) {
        para.eListStyle = StyleOfMarker(m_Marker);
        para.iListKind = 3;
        para.iListId = IsOrdered(para.eListStyle) ? 1 : 0;
        para.iListLevel = p.iLevel;
    }
    if (para.eListStyle != QTextListFormat::ListStyleUndefined) {
        para.sMarker = m_Marker.trimmed();
        // A bullet without marker text still shows as one in plain text. A numbered item without
        // it gets no marker, since numbers are not worked out here.
        if (para.sMarker.isEmpty() && !IsOrdered(para.eListStyle))
            para.sMarker = QStringLiteral("\u2022");
    }
    m_Marker.clear();
    m_HasMarker = false;

    QTextBlockFormat& b = para.oFormat;
    if (p.eAlign != Qt::AlignLeft)
        b.setAlignment(p.eAlign);
    // A list draws its own indent and marker, so the paragraph's hanging indent would count twice.
    if (para.eListStyle == QTextListFormat::ListStyleUndefined) {
        // Negative margins and spacing are ignored. The first-line indent may be negative, which
        // makes a hanging indent.
        if (p.iLeft > 0)
            b.setLeftMargin(Pixels(p.iLeft));
        if (p.iFirst != 0)
            b.setTextIndent(Pixels(p.iFirst));
    }
    if (p.iRight > 0)
        b.setRightMargin(Pixels(p.iRight));
    if (p.iBefore > 0)
        b.setTopMargin(Pixels(p.iBefore));
    if (p.iAfter > 0)
        b.setBottomMargin(Pixels(p.iAfter));
    if (p.bPageBreak || m_PageBreakNext)
        b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    m_PageBreakNext = false;
    if (const QColor oShade = ColorAt(m_Colors, p.iShade); oShade.isValid())
        b.setBackground(oShade);

    para.oCharFormat = MakeCharFormat(s.c);
    para.aRuns = std::move(m_Runs);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before the next
    // paragraph collects.
    m_Runs.clear();
    return para;
}

void Parser::EndParagraph(bool bCell)
{
    // The second half of a pair cannot come from the next paragraph, so the waiting one is written
    // out as the replacement character while this paragraph is still open.
    if (m_HighSurrogate) {
        m_HighSurrogate = 0;
        PutText(QChar::ReplacementCharacter);
    }
    // \cell makes a table paragraph even where \intbl is missing.
    const bool bInTable = bCell || Top().p.bInTable;
    // Made before FinishTable is called, because that can call EndRow, which would take runs still
    // waiting for one more cell of the table.
    Paragraph para = MakeParagraph();
    if (bInTable) {
        m_Cell.aParagraphs.push_back(std::move(para));
        if (bCell)
            EndCell();
    } else {
        FinishTable();
        m_Blocks.push_back(std::move(para));
    }
}

void Parser::EndCell()
{
    if (int(m_RowCells.size()) >= MaxColumns) {
        // Past the widest table Word makes: the rest joins the last cell.
        auto& aInto = m_RowCells.back().aParagraphs;
        for (Paragraph& para : m_Cell.aParagraphs)
            aInto.push_back(std::move(para));
    } else
        m_RowCells.push_back(std::move(m_Cell));
    m_Cell = Cell();
}

// Turns the gathered cells into a row of the open table. A row without cells is dropped.
void Parser::EndRow()
{
    // Text after the last \cell becomes a cell of its own instead of being lost.
    if (!m_Runs.empty() || m_HasMarker)
        EndParagraph(true);
    else if (!m_Cell.aParagraphs.empty())
        EndCell();
    if (m_RowCells.empty())
        return;

    Row row;
    row.aCells = std::move(m_RowCells);
    m_RowCells.clear();
    // Copied, not moved, because the rows that follow may rely on the same definition.
    row.oDef = m_RowDef;
    const int iCells = int(row.aCells.size());
    if (!m_Table.aRows.empty()) {
        // Rows of very different widths go to tables of their own, so the padding cells
        // never outgrow what the input holds.
        const qsizetype iGrid = qsizetype(m_Table.aRows.size() + 1) * std::max(m_Table.iColumns, iCells);
        // Compares the padded grid with the cells really read. After 40 rows of one cell, a row of
        // 63 would need 41 * 63 = 2583 places against a limit of 2 * 103 + 16 = 222, so it starts
        // a new table. Rows of 3 and 4 cells need 8 against 30 and stay together.
        if (iGrid > 2 * (m_Table.iCells + iCells) + 16) {
            m_Blocks.push_back(std::move(m_Table));
            m_Table = Table();
        }
    }
    m_Table.iColumns = std::max(m_Table.iColumns, iCells);
    m_Table.iCells += iCells;
    m_Table.aRows.push_back(std::move(row));
}

// Closes what is open from the inside out: the cell joins the row, the row joins the table, and
// the table becomes a block. Without an open table it does nothing.
void Parser::FinishTable()
{
    if (!m_Cell.aParagraphs.empty())
        EndCell();
    if (!m_RowCells.empty())
        EndRow();
    if (!m_Table.aRows.empty()) {
        m_Blocks.push_back(std::move(m_Table));
        m_Table = Table();
    }
}

// Called once, by Pop at the document's last brace or by Parse when the input ends sooner. Text
// without a final \par still becomes a paragraph, while a final \par adds no empty one.
void Parser::Finish()
{
    FlushBytes();
    if (!m_Runs.empty() || m_HasMarker || m_HighSurrogate)
        EndParagraph(false);
    FinishTable();
}

// Building the document.

using ListKey = std::tuple<int, int>; // what ties items into one list, at one level

// The lists items can still join, one a level: an item ends those nested below its level,
// and a different list at its level ends that one.
struct OpenLists
{
    struct Slot
    {
        ListKey key;
        // Owned by the document, not by the slot.
        QTextList* pList = nullptr;
        int iItems = 0;
    };
    Slot aLevels[9];

    void Clear()
    {
        for (Slot& slot : aLevels)
            slot = Slot();
    }
};

void AddParagraph(QTextCursor& oCursor, const Paragraph& para, bool& bReuseBlock, OpenLists& oLists)
{
    const QTextCharFormat& oFirst = para.aRuns.empty() ? para.oCharFormat : para.aRuns.front().oFormat;
    // True while the cursor stands in an empty block that exists already: the first of a document
    // or a cell, or the one after a table. Using it avoids a stray empty paragraph in front.
    if (bReuseBlock) {
        oCursor.setBlockFormat(para.oFormat);
        oCursor.setBlockCharFormat(oFirst);
        bReuseBlock = false;
    } else
        oCursor.insertBlock(para.oFormat, oFirst);
    for (const Run& run : para.aRuns)
        oCursor.insertText(run.sText, run.oFormat);

    // An ordinary paragraph ends the open lists, so an item after it starts a new one.
    if (para.eListStyle == QTextListFormat::ListStyleUndefined) {
        oLists.Clear();
        return;
    }
    const int iLevel = std::clamp(para.iListLevel, 0, 8);
    // An item closes the lists nested below it but leaves outer ones open: after an item at level
    // 1, level 0 can still go on with its numbering.
    for (int i = iLevel + 1; i < 9; ++i)
        oLists.aLevels[i] = OpenLists::Slot();
    OpenLists::Slot& slot = oLists.aLevels[iLevel];
    const ListKey key{para.iListKind, para.iListId};
    // Qt's lists take time in the square of their length, so a very long one goes on as another.
    if (slot.pList && slot.key == key && slot.pList->format().style() == para.eListStyle && slot.iItems < MaxListItems) {
        slot.pList->add(oCursor.block());
        ++slot.iItems;
    } else {
        QTextListFormat oFormat;
        oFormat.setStyle(para.eListStyle);
        // QTextList counts its indent from 1, while levels here start at 0.
        oFormat.setIndent(iLevel + 1);
        slot.key = key;
        slot.pList = oCursor.createList(oFormat);
        slot.iItems = 1;
    }
}

// Works in passes: first the format of the whole table, then the content of each cell, then the
// merges. Afterwards the cursor stands in the block below the table.
void AddTable(QTextCursor& oCursor, const Table& table)
{
    const int iRows = int(table.aRows.size());
    const int iColumns = table.iColumns;
    if (iRows == 0 || iColumns == 0)
        return;

    QTextTableFormat oFormat;
    bool bBorders = false;
    int iHeaderRows = 0;
    bool bCountingHeaders = true;
    const RowDef* pWidths = nullptr;
    for (const Row& row : table.aRows) {
        bBorders = bBorders || row.oDef.bBorders;
        // Qt repeats header rows from the top of a table, so counting stops at the first row that
        // is not one.
        if (bCountingHeaders && row.oDef.bHeader)
            ++iHeaderRows;
        else
            bCountingHeaders = false;
        // Widths come from the first row that has both text cells and definitions for all columns.
        // Without such a row, the layout chooses them.
        if (!pWidths && int(row.aCells.size()) == iColumns && int(row.oDef.aCells.size()) == iColumns)
            pWidths = &row.oDef;
    }
    if (pWidths) {
        QList<QTextLength> aWidths;
        int iLeft = pWidths->iLeft;
        for (const CellDef& def : pWidths->aCells) {
            // Edges become widths: with a left edge of 0, right edges at 2000 and 5000 give 2000
            // and 3000. A width that is not positive is left variable.
            const int iWidth = def.iRight - iLeft;
            iLeft = def.iRight;
            aWidths << (iWidth > 0 ? QTextLength(QTextLength::FixedLength, Pixels(iWidth)) : QTextLength());
        }
        oFormat.setColumnWidthConstraints(aWidths);
    }
    oFormat.setBorder(bBorders ? 1 : 0);
    oFormat.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    oFormat.setBorderCollapse(true);
    oFormat.setCellSpacing(0);
    // The document has one padding for the whole table, so the first row's gap decides.
    const int iGap = table.aRows.front().oDef.iGap;
    oFormat.setCellPadding(iGap > 0 ? Pixels(iGap) : 0);
    oFormat.setHeaderRowCount(iHeaderRows);
    oFormat.setAlignment(Qt::AlignLeft);

    QTextTable* pTable = oCursor.insertTable(iRows, iColumns, oFormat);
    for (int r = 0; r < iRows; ++r) {
        const Row& row = table.aRows[size_t(r)];
        for (int c = 0; c < int(row.aCells.size()); ++c) {
            QTextTableCell oCell = pTable->cellAt(r, c);
            QTextCursor oCellCursor = oCell.firstCursorPosition();
            // A new cell already holds one empty block, which its first paragraph fills. The list
            // slots are new for each cell too, so a list does not run on from one cell into the
            // next.
            bool bReuse = true;
            OpenLists oLists;
            for (const Paragraph& para : row.aCells[size_t(c)].aParagraphs)
                AddParagraph(oCellCursor, para, bReuse, oLists);
            if (c < int(row.oDef.aCells.size()) && row.oDef.aCells[size_t(c)].oShade.isValid()) {
                QTextTableCellFormat oCellFormat = oCell.format().toTableCellFormat();
                oCellFormat.setBackground(row.oDef.aCells[size_t(c)].oShade);
                oCell.setFormat(oCellFormat);
            }
        }
    }

    // Spans: merged runs within a row, a short row's last cell to the right edge, and
    // cells merged down a column.
    for (int r = 0; r < iRows; ++r) {
        // Merging waits until the cells are filled, because cellAt returns the same merged cell
        // for each place it covers.
        const Row& row = table.aRows[size_t(r)];
        const int iCells = int(row.aCells.size());
        int iStart = 0;
        // Runs one step past the last cell so that the final stretch is closed as well. That one
        // reaches to the table's right edge: in a table of four columns, a row of two unmerged
        // cells gets spans of 1 and 3.
        for (int c = 1; c <= iCells; ++c) {
            const bool bJoins = c < iCells && c < int(row.oDef.aCells.size()) && row.oDef.aCells[size_t(c)].bMergeH;
            if (bJoins)
                continue;
            const int iSpan = (c == iCells ? iColumns : c) - iStart;
            if (iSpan > 1)
                pTable->mergeCells(r, iStart, 1, iSpan);
            iStart = c;
        }
    }
    for (int c = 0; c < iColumns; ++c) {
        for (int r = 0; r < iRows; ++r) {
            const auto& aDefs = table.aRows[size_t(r)].oDef.aCells;
            if (c >= int(aDefs.size()) || !aDefs[size_t(c)].bMergeFirstV)
                continue;
            // Counts the rows below that continue the merge. A row whose definition has too few
            // cells ends it.
            int iSpan = 1;
            while (r + iSpan < iRows) {
                const auto& aNext = table.aRows[size_t(r + iSpan)].oDef.aCells;
                if (c >= int(aNext.size()) || !aNext[size_t(c)].bMergeV)
                    break;
                ++iSpan;
            }
            // A cell that the row pass has widened is not merged downwards as well.
            if (iSpan > 1 && pTable->cellAt(r, c).columnSpan() == 1)
                pTable->mergeCells(r, c, iSpan, 1);
            // Passes over the rows just counted; the loop's own step then moves to the first row
            // after them.
            r += iSpan - 1;
        }
    }

    // The last position lies inside the last cell, so one more step leads to the block that
    // follows the table.
    oCursor = pTable->lastCursorPosition();
    oCursor.movePosition(QTextCursor::NextBlock);
}

// Replaces the document's content. Undo is off during the filling and then set back as it was, so
// the steps of the filling cannot be undone one by one.
void Build(QTextDocument* pDocument, const std::vector<Block>& aBlocks)
{
    const bool bUndo = pDocument->isUndoRedoEnabled();
    pDocument->setUndoRedoEnabled(false);
    pDocument->clear();
    QTextCursor oCursor(pDocument);
    oCursor.beginEditBlock();
    bool bReuse = true;
    OpenLists oLists;
    for (const Block& block : aBlocks) {
        if (const Paragraph* pPara = std::get_if<Paragraph>(&block))
            AddParagraph(oCursor, *pPara, bReuse, oLists);
        else {
            // A list does not continue across a table.
            oLists.Clear();
            AddTable(oCursor, std::get<Table>(block));
            bReuse = true;
        }
    }
    oCursor.endEditBlock();
    pDocument->setUndoRedoEnabled(bUndo);
}

QString ParagraphText(const Paragraph& para)
{
    QString s;
    // The marker is put in front as text, so an item reads like "1. First".
    if (para.eListStyle != QTextListFormat::ListStyleUndefined && !para.sMarker.isEmpty())
        s = para.sMarker + u' ';
    for (const Run& run : para.aRuns)
        s += run.sText;
    s.replace(QChar::LineSeparator, u'\n');
    return s;
}

// Gives one line for each paragraph and each table row. Cells are parted by tabs and the
// paragraphs of a cell by spaces, but a forced line break inside a cell still splits the row's
// line.
QString PlainTextOf(const std::vector<Block>& aBlocks)
{
    QStringList aLines;
    for (const Block& block : aBlocks) {
        if (const Paragraph* pPara = std::get_if<Paragraph>(&block)) {
            aLines << ParagraphText(*pPara);
            continue;
        }
        for (const Row& row : std::get<Table>(block).aRows) {
            QStringList aCells;
            for (const Cell& cell : row.aCells) {
                QStringList aParts;
                for (const Paragraph& para : cell.aParagraphs)
                    aParts << ParagraphText(para);
                aCells << aParts.join(u' ');
            }
            aLines << aCells.join(u'\t');
        }
    }
    return aLines.join(u'\n');
}

} // namespace

// White space and byte order marks in front are allowed. They need not be removed, because Parse
// looks for the first brace itself.
bool RtfReader::LooksLikeRtf(const QString& sText)
{
    qsizetype i = 0;
    while (i < sText.size() && (sText[i].isSpace() || sText[i] == QChar::ByteOrderMark))
        ++i;
    return QStringView(sText).mid(i).startsWith(u"{\\rtf");
}

// Here the UTF-8 byte order mark is recognised just at the very start, before white space.
bool RtfReader::LooksLikeRtf(const QByteArray& baText)
{
    QByteArrayView v(baText);
    if (v.startsWith("\xEF\xBB\xBF"))
        v = v.sliced(3);
    while (!v.isEmpty() && QChar::isSpace(uchar(v.front())))
        v = v.sliced(1);
    return v.startsWith("{\\rtf");
}

// Returns false when there is no document, and also when the text was loaded as plain text, so
// false does not mean that the document is unchanged.
bool RtfReader::Read(const QString& sRtf, QTextDocument* pDocument)
{
    if (!pDocument)
        return false;
    if (!LooksLikeRtf(sRtf)) {
        pDocument->setPlainText(sRtf);
        return false;
    }
    Build(pDocument, Parser(sRtf, false).Parse());
    return true;
}

bool RtfReader::Read(const QByteArray& baRtf, QTextDocument* pDocument)
{
    if (!pDocument)
        return false;
    if (!LooksLikeRtf(baRtf)) {
        pDocument->setPlainText(QString::fromUtf8(baRtf));
        return false;
    }
    // Latin-1 turns each byte into the code unit of the same value, so the parser can decode the
    // bytes by the code pages the RTF names. The named string has to stay, because the parser
    // holds just a view of it.
    const QString sBytes = QString::fromLatin1(baRtf);
    Build(pDocument, Parser(sBytes, true).Parse());
    return true;
}

// The fragment has its own copy of the content, so the local document can go at the end.
QTextDocumentFragment RtfReader::Fragment(const QString& sRtf)
{
    QTextDocument oDocument;
    Read(sRtf, &oDocument);
    return QTextDocumentFragment(&oDocument);
}

QTextDocumentFragment RtfReader::Fragment(const QByteArray& baRtf)
{
    QTextDocument oDocument;
    Read(baRtf, &oDocument);
    return QTextDocumentFragment(&oDocument);
}

// Works from the parsed blocks and builds no QTextDocument. Text that is not RTF comes back
// unchanged.
QString RtfReader::PlainText(const QString& sRtf)
{
    if (!LooksLikeRtf(sRtf))
        return sRtf;
    return PlainTextOf(Parser(sRtf, false).Parse());
}

// Bytes that are not RTF are read as UTF-8; RTF bytes take the same raw path as in Read.
QString RtfReader::PlainText(const QByteArray& baRtf)
{
    if (!LooksLikeRtf(baRtf))
        return QString::fromUtf8(baRtf);
    const QString sBytes = QString::fromLatin1(baRtf);
    return PlainTextOf(Parser(sBytes, true).Parse());
}
