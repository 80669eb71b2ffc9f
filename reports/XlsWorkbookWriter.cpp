/*
 * Builds an Excel 97-2003 workbook with one worksheet as a BIFF8 byte stream and wraps it in a
 * compound file. Captions, rows and column widths are gathered first; the sheet's size is checked
 * when the bytes are asked for. The sheet is written ahead of the globals, because its cells
 * decide which strings the shared table holds, and the two are then joined with the globals in
 * front. Fonts and cell formats are addressed by position, so the order in which they are written
 * has to agree with the constants.
 */
#include "reports/XlsWorkbookWriter.h"

#include "data/NullValue.h"
#include "reports/CompoundFileWriter.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QSaveFile>
#include <QTime>
#include <QtEndian>
#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

enum : quint16 {
    kRecEof = 0x000A,
    kRecDate1904 = 0x0022,
    kRecFont = 0x0031,
    kRecContinue = 0x003C,
    kRecWindow1 = 0x003D,
    kRecCodePage = 0x0042,
    kRecDefColWidth = 0x0055,
    kRecWriteAccess = 0x005C,
    kRecColInfo = 0x007D,
    kRecBoundSheet = 0x0085,
    kRecMms = 0x00C1,
    kRecXf = 0x00E0,
    kRecInterfaceHdr = 0x00E1,
    kRecInterfaceEnd = 0x00E2,
    kRecSst = 0x00FC,
    kRecLabelSst = 0x00FD,
    kRecExtSst = 0x00FF,
    kRecDimensions = 0x0200,
    kRecNumber = 0x0203,
    kRecBoolErr = 0x0205,
    kRecWindow2 = 0x023E,
    kRecStyle = 0x0293,
    kRecFormat = 0x041E,
    kRecBof = 0x0809,
};

constexpr int kMaxRecordData = 8224;
constexpr quint16 kCodePageUtf16 = 1200;
constexpr quint16 kBiff8 = 0x0600;
constexpr quint16 kBofGlobals = 0x0005;
constexpr quint16 kBofWorksheet = 0x0010;

// Custom number formats are numbered from 164 up; below that are Excel's built-in ones.
enum : quint16 { kFmtDate = 164, kFmtDateTime, kFmtTime };
// XFs 0-14 are the style XFs Excel expects; the cell XFs follow.
enum : quint16 { kXfGeneral = 15, kXfDate, kXfDateTime, kXfTime, kXfHeader };
// Font index 4 does not exist in BIFF, so the fifth FONT record is font 5.
constexpr quint16 kFontBold = 5;
constexpr quint8 kErrorNum = 0x24; // #NUM!, for values Excel cannot hold (NaN, infinity)

constexpr quint8 kAtrNum = 0x04;
constexpr quint8 kAtrFnt = 0x08;
constexpr quint8 kAtrStyleDefaults = 0xF4;

// Serials are days since this date: 1 March 1900 is 61, as in Excel, while 1 January 1900 would
// give 2 where Excel has 1. That is why earlier dates do not become numbers.
const QDate kSerialEpoch(1899, 12, 30);
// Excel counts a 29 February 1900; from 1 March 1900 on its serials agree with everyone else's.
const QDate kFirstSerialDate(1900, 3, 1);

// An append-only little-endian buffer of records, each made of a 16-bit id, a 16-bit length and a
// body. Positions handed out stay valid because written bytes are overwritten in place and never
// moved.
class Biff
{
public:
    QByteArray m_ba;

    qsizetype Pos() const { return m_ba.size(); }
    void U8(quint8 uValue) { m_ba.append(char(uValue)); }
    void U16(quint16 uValue) { Put(uValue); }
    void U32(quint32 uValue) { Put(uValue); }
    void F64(double dValue)
    {
        quint64 uBits;
        std::memcpy(&uBits, &dValue, sizeof uBits);
        Put(uBits);
    }
    // For records of known size. The caller has to write exactly uLength bytes afterwards; nothing
    // checks this, and a wrong count would make a reader look for the next record at the wrong
    // place.
    void Record(quint16 uId, quint16 uLength)
    {
        U16(uId);
        U16(uLength);
    }
    // A record whose length is known only once its body is written.
    qsizetype Begin(quint16 uId)
    {
        const qsizetype iStart = Pos();
        Record(uId, 0);
        return iStart;
    }
    void End(qsizetype iStart)
    {
        // The four bytes of the header do not count. The length goes in at iStart + 2, behind the
        // id. Close a record before starting the next one, or its length would cover both.
        const qsizetype iLength = Pos() - iStart - 4;
        Q_ASSERT(iLength <= kMaxRecordData);
        qToLittleEndian(quint16(iLength), m_ba.data() + iStart + 2);
    }
    void PatchU32(qsizetype iPos, quint32 uValue) { qToLittleEndian(uValue, m_ba.data() + iPos); }

private:
    template <typename T>
    void Put(T value)
    {
        char ac[sizeof(T)];
        qToLittleEndian(value, ac);
        m_ba.append(ac, sizeof ac);
    }
};

bool IsLatin1(QStringView s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

// With bWide false the upper byte of a character is dropped, so callers check IsLatin1 first.
void Chars(Biff& b, QStringView s, bool bWide)
{
    for (QChar c : s) {
        if (bWide)
            b.U16(c.unicode());
        else
            b.U8(quint8(c.unicode()));
    }
}

// Strings are stored one byte per character when all of them are Latin-1.
void String16(Biff& b, const QString& s)
{
    const bool bWide = !IsLatin1(s);
    b.U16(quint16(s.size()));
    b.U8(bWide ? 1 : 0);
    Chars(b, s, bWide);
}

void String8(Biff& b, const QString& s)
{
    const bool bWide = !IsLatin1(s);
    b.U8(quint8(s.size()));
    b.U8(bWide ? 1 : 0);
    Chars(b, s, bWide);
}

// Has to match what String16 writes, as records state their length ahead of the text: two bytes of
// count, one of flags, then one or two per character.
qsizetype String16Size(const QString& s)
{
    return 3 + s.size() * (IsLatin1(s) ? 1 : 2);
}

qsizetype String8Size(const QString& s)
{
    return 2 + s.size() * (IsLatin1(s) ? 1 : 2);
}

QString Cut(QString s, int iMax)
{
    // Cuts by UTF-16 units. If the cut falls inside a surrogate pair, its first half goes too, so
    // the result can be one unit shorter than iMax.
    if (s.size() > iMax) {
        s.truncate(iMax);
        if (s.back().isHighSurrogate())
            s.chop(1);
    }
    return s;
}

QString SafeSheetName(const QString& sName)
{
    static const QString sForbidden = QStringLiteral("[]:*?/\\");
    QString s;
    for (QChar c : sName)
        s += (sForbidden.contains(c) || c.unicode() < 0x20) ? QChar(u'_') : c;
    // Trimming comes first so that apostrophes behind blanks are found, and again after the cut,
    // which may leave a blank at the end. Q1/Q2 wrapped in apostrophes becomes Q1_Q2; a name with
    // nothing left becomes Sheet1.
    s = s.trimmed();
    while (s.startsWith(u'\''))
        s.remove(0, 1);
    while (s.endsWith(u'\''))
        s.chop(1);
    s = Cut(s, XlsWorkbookWriter::MaxSheetNameLength).trimmed();
    return s.isEmpty() ? QStringLiteral("Sheet1") : s;
}

// eKind says which field counts: sText, dNumber, or uByte for a truth value or an error code. A
// default Cell is Empty and leaves no record in the sheet.
struct Cell
{
    enum Kind { Empty, Text, Number, Bool, Error } eKind = Empty;
    QString sText;
    double dNumber = 0;
    quint8 uByte = 0;
    quint16 uXf = kXfGeneral;
};

Cell TextCell(const QString& s, quint16 uXf = kXfGeneral)
{
    Cell oCell;
    if (!s.isEmpty()) {
        oCell.eKind = Cell::Text;
        oCell.sText = Cut(s, XlsWorkbookWriter::MaxTextLength);
        oCell.uXf = uXf;
    }
    return oCell;
}

Cell NumberCell(double dValue, quint16 uXf)
{
    Cell oCell;
    if (std::isfinite(dValue)) {
        oCell.eKind = Cell::Number;
        oCell.dNumber = dValue;
    } else {
        oCell.eKind = Cell::Error;
        oCell.uByte = kErrorNum;
    }
    oCell.uXf = uXf;
    return oCell;
}

// Excel's time of day is a part of a day: 18:00 is 64,800,000 of 86,400,000 ms, so 0.75.
double DayFraction(const QTime& t)
{
    return t.msecsSinceStartOfDay() / 86400000.0;
}

Cell ToCell(const QVariant& v)
{
    // Nulls are dealt with ahead of the switch, since a null of an integer type would otherwise
    // turn into 0.
    if (!v.isValid() || IsNull(v))
        return {};
    switch (v.typeId()) {
    case QMetaType::QString:
        return TextCell(v.toString());
    case QMetaType::Bool: {
        Cell oCell;
        oCell.eKind = Cell::Bool;
        oCell.uByte = v.toBool() ? 1 : 0;
        return oCell;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return NumberCell(v.toDouble(), kXfGeneral);
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!d.isValid())
            return {};
        if (d < kFirstSerialDate)
            return TextCell(d.toString(QStringLiteral("M/d/yyyy")));
        return NumberCell(double(kSerialEpoch.daysTo(d)), kXfDate);
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            return {};
        if (dt.date() < kFirstSerialDate)
            return TextCell(dt.toString(QStringLiteral("M/d/yyyy H:mm")));
        // Whole days plus the part of the day: 6:00 on 1 January 2024 is 45292.25. Date and time
        // are taken as the value gives them, with no change of time zone.
        return NumberCell(kSerialEpoch.daysTo(dt.date()) + DayFraction(dt.time()), kXfDateTime);
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        return t.isValid() ? NumberCell(DayFraction(t), kXfTime) : Cell();
    }
    default:
        // Other types go in as their text; one that cannot be converted gives an empty string and
        // so an empty cell.
        return TextCell(v.toString());
    }
}

void Bof(Biff& b, quint16 uType)
{
    b.Record(kRecBof, 16);
    b.U16(kBiff8);
    b.U16(uType);
    b.U16(0x0DBB); // build and year of the Excel 97 that first wrote BIFF8
    b.U16(0x07CC);
    b.U32(0);
    b.U32(kBiff8 >> 8); // lowest BIFF version that can read the file
}

void Font(Biff& b, quint16 uWeight)
{
    const QString sName = QStringLiteral("Arial");
    b.Record(kRecFont, quint16(14 + String8Size(sName)));
    b.U16(200); // 10 pt, in twips
    b.U16(uWeight >= 700 ? 0x0001 : 0); // the old bold flag: readers such as xlrd still look at it
    b.U16(0x7FFF); // automatic colour
    b.U16(uWeight);
    b.U16(0);
    b.U8(0);
    b.U8(2); // Swiss family
    b.U8(0);
    b.U8(0);
    String8(b, sName);
}

void Format(Biff& b, quint16 uId, const QString& sFormat)
{
    b.Record(kRecFormat, quint16(2 + String16Size(sFormat)));
    b.U16(uId);
    String16(b, sFormat);
}

// An XF has no id of its own: cells refer to it by its place in the order of the calls, counted
// from 0.
void Xf(Biff& b, quint16 uFont, quint16 uFormat, bool bStyle, quint8 uUsedAttributes)
{
    b.Record(kRecXf, 20);
    b.U16(uFont);
    b.U16(uFormat);
    b.U16(bStyle ? 0xFFF5 : 0x0001); // locked; a style has no parent, a cell XF inherits style 0
    b.U8(0x20);                       // general horizontal, bottom vertical alignment
    b.U8(0);
    b.U8(0);
    b.U8(uUsedAttributes);
    b.U32(0); // no borders
    b.U32(0);
    b.U16(0x20C0); // no fill: pattern colours are the system window colours 64 and 65
}

// The SST holds each distinct string once. A record holds 8224 bytes of data, so a long table
// continues in CONTINUE records; a string's count and flags never split from its first
// character, and characters cut at a record boundary resume after a fresh flags byte.
// EXTSST indexes every bucket's first string by stream position.
void SharedStrings(Biff& b, const QStringList& asStrings, quint32 uReferences)
{
    const int iCount = int(asStrings.size());
    // Buckets hold at least 8 strings and grow so that there are at most 128 of them: 2000 strings
    // give (2000 + 127) / 128 = 16 per bucket and 125 buckets. This keeps EXTSST, at 2 bytes plus
    // 8 per bucket, within one record.
    const int iBucketSize = std::max(8, (iCount + 127) / 128);
    QList<QPair<quint32, quint16>> aBuckets;

    qsizetype iRecord = b.Begin(kRecSst);
    b.U32(uReferences);
    b.U32(quint32(iCount));
    auto Room = [&] { return kMaxRecordData - (b.Pos() - iRecord - 4); };
    auto Continue = [&] {
        b.End(iRecord);
        iRecord = b.Begin(kRecContinue);
    };
    for (int i = 0; i < iCount; ++i) {
        const QString& s = asStrings.at(i);
        const bool bWide = !IsLatin1(s);
        const int iCharSize = bWide ? 2 : 1;
        // Room for the count, the flags and the first character (both halves of a pair).
        const int iFirst = s.isEmpty() ? 0 : (s.at(0).isHighSurrogate() ? 2 : 1) * iCharSize;
        if (Room() < 3 + iFirst)
            Continue();
        // Taken after a possible Continue, so it marks where the string really starts. The
        // position counts from the start of b, which must therefore be the start of the whole
        // stream; the offset counts from the record's header, so the first string has 4 + 8 = 12.
        if (i % iBucketSize == 0)
            aBuckets.append({quint32(b.Pos()), quint16(b.Pos() - iRecord)});
        b.U16(quint16(s.size()));
        b.U8(bWide ? 1 : 0);
        qsizetype iDone = 0;
        for (;;) {
            // As many characters as fit. If the first string is 10,000 Latin-1 characters, 8224 -
            // 8 - 3 = 8213 go into the SST record and 1787 into a CONTINUE. With wide text an odd
            // byte left over stays unused.
            qsizetype iTake = std::min(qsizetype(Room() / iCharSize), s.size() - iDone);
            if (iDone + iTake < s.size() && iTake > 0 && s.at(iDone + iTake - 1).isHighSurrogate())
                --iTake; // a surrogate pair stays in one record
            Chars(b, QStringView(s).mid(iDone, iTake), bWide);
            iDone += iTake;
            if (iDone == s.size())
                break;
            Continue();
            b.U8(bWide ? 1 : 0);
        }
    }
    b.End(iRecord);

    const qsizetype iExt = b.Begin(kRecExtSst);
    b.U16(quint16(iBucketSize));
    for (const auto& [uPos, uOffset] : aBuckets) {
        b.U32(uPos);
        b.U16(uOffset);
        b.U16(0);
    }
    b.End(iExt);
}

} // namespace

XlsWorkbookWriter::XlsWorkbookWriter(const QString& sSheetName) : m_sSheetName(SafeSheetName(sSheetName))
{
}

void XlsWorkbookWriter::SetColumnWidth(int iColumn, double dCharacters)
{
    if (iColumn < 0 || iColumn >= MaxColumns || !std::isfinite(dCharacters))
        return;
    // Widths are stored in 1/256 of a character: 10.5 becomes 2688. The upper bound of 255 gives
    // 65280 and so fits 16 bits. Columns out of range and non-finite widths are ignored without a
    // message.
    m_mapColumnWidths[iColumn] = quint16(std::lround(std::clamp(dCharacters, 0.0, 255.0) * 256));
}

void XlsWorkbookWriter::SetHeader(const QStringList& asCaptions)
{
    m_asHeader = asCaptions;
}

void XlsWorkbookWriter::AddRow(const QVariantList& vCells)
{
    m_aRows.append(vCells);
}

bool XlsWorkbookWriter::Fits(qint64 cRows, QString* psError)
{
    if (cRows <= MaxRows)
        return true;
    if (psError)
        *psError = QCoreApplication::translate("XlsWorkbookWriter", "The sheet has %1 rows; an Excel 97-2003 sheet holds at most %2.")
                       .arg(cRows)
                       .arg(MaxRows);
    return false;
}

// An empty result means failure, with the reason in psError if given. Everything is built in local
// buffers, so the call leaves the writer as it was.
QByteArray XlsWorkbookWriter::ToBytes(QString* psError) const
{
    auto Fail = [&](const QString& sWhy) {
        if (psError)
            *psError = sWhy;
        return QByteArray();
    };
    const int iHeaderRows = m_asHeader.isEmpty() ? 0 : 1;
    if (!Fits(iHeaderRows + m_aRows.size(), psError))
        return QByteArray();
    // Rows may differ in length; the widest one decides. The check comes before any writing
    // because rows and columns go out as 16-bit numbers.
    qsizetype iWidest = m_asHeader.size();
    for (const QVariantList& vRow : m_aRows)
        iWidest = std::max(iWidest, vRow.size());
    if (iWidest > MaxColumns)
        return Fail(QCoreApplication::translate("XlsWorkbookWriter", "The sheet has %1 columns; an Excel 97-2003 sheet holds at most %2.")
                        .arg(iWidest)
                        .arg(MaxColumns));

    // The sheet comes first: the strings its cells refer to make up the globals' SST.
    QStringList asStrings;
    // Maps a text to its place in asStrings, in order of first use. Cells A, B, A get 0, 1, 0,
    // leaving two strings and uStringRefs at 3.
    QHash<QString, quint32> mapStringIndex;
    quint32 uStringRefs = 0;

    Biff sheet;
    Bof(sheet, kBofWorksheet);
    sheet.Record(kRecDefColWidth, 2);
    sheet.U16(8);
    for (auto it = m_mapColumnWidths.cbegin(); it != m_mapColumnWidths.cend(); ++it) {
        sheet.Record(kRecColInfo, 12);
        sheet.U16(quint16(it.key()));
        sheet.U16(quint16(it.key()));
        sheet.U16(it.value());
        sheet.U16(kXfGeneral);
        sheet.U16(0);
        sheet.U16(0);
    }
    // The body of DIMENSIONS starts behind the four header bytes of the record that follows. Its
    // range is known once the cells are out, so zeros hold the place until then.
    const qsizetype iDimensions = sheet.Pos() + 4;
    sheet.Record(kRecDimensions, 14);
    sheet.U32(0);
    sheet.U32(0);
    sheet.U16(0);
    sheet.U16(0);
    sheet.U16(0);

    quint32 uFirstRow = 0, uLastRow = 0;
    quint16 uFirstCol = MaxColumns, uLastCol = 0;
    bool bAnyCell = false;
    auto WriteCell = [&](int iRow, int iCol, const Cell& oCell) {
        if (oCell.eKind == Cell::Empty)
            return;
        // Rows arrive in rising order, so the first cell written gives the first row and the
        // latest one the last. Blanks can sit anywhere within a row, so the columns need a minimum
        // and a maximum.
        if (!bAnyCell)
            uFirstRow = quint32(iRow);
        bAnyCell = true;
        uLastRow = quint32(iRow);
        uFirstCol = std::min(uFirstCol, quint16(iCol));
        uLastCol = std::max(uLastCol, quint16(iCol));
        // Every cell record starts with its row, column and format.
        const auto BeginCell = [&](quint16 uRecord, quint16 uLength) {
            // Row, column and format take 6 bytes, which the lengths below include: 6 + 4 for a
            // string index, 6 + 8 for a double, 6 + 2 for a truth value or error.
            sheet.Record(uRecord, uLength);
            sheet.U16(quint16(iRow));
            sheet.U16(quint16(iCol));
            sheet.U16(oCell.uXf);
        };
        switch (oCell.eKind) {
        case Cell::Text: {
            auto it = mapStringIndex.constFind(oCell.sText);
            if (it == mapStringIndex.cend()) {
                it = mapStringIndex.insert(oCell.sText, quint32(asStrings.size()));
                asStrings.append(oCell.sText);
            }
            ++uStringRefs;
            BeginCell(kRecLabelSst, 10);
            sheet.U32(it.value());
            break;
        }
        case Cell::Number:
            BeginCell(kRecNumber, 14);
            sheet.F64(oCell.dNumber);
            break;
        case Cell::Bool:
        case Cell::Error:
            BeginCell(kRecBoolErr, 8);
            sheet.U8(oCell.uByte);
            sheet.U8(oCell.eKind == Cell::Error ? 1 : 0);
            break;
        case Cell::Empty:
            break;
        }
    };
    for (int iCol = 0; iCol < m_asHeader.size(); ++iCol)
        WriteCell(0, iCol, TextCell(m_asHeader.at(iCol), kXfHeader));
    for (int iRow = 0; iRow < m_aRows.size(); ++iRow) {
        const QVariantList& vRow = m_aRows.at(iRow);
        for (int iCol = 0; iCol < vRow.size(); ++iCol)
            WriteCell(iHeaderRows + iRow, iCol, ToCell(vRow.at(iCol)));
    }
    if (bAnyCell) {
        // The upper ends are one past the last used: cells in rows 0 to 4 and columns 1 to 3 give
        // 0, 5, 1, 4. A sheet without cells keeps its zeros.
        sheet.PatchU32(iDimensions, uFirstRow);
        sheet.PatchU32(iDimensions + 4, uLastRow + 1);
        qToLittleEndian(quint16(uFirstCol), sheet.m_ba.data() + iDimensions + 8);
        qToLittleEndian(quint16(uLastCol + 1), sheet.m_ba.data() + iDimensions + 10);
    }

    sheet.Record(kRecWindow2, 18);
    sheet.U16(0x06B6); // grid, headings, zeros, outline symbols; selected and active
    sheet.U16(0);
    sheet.U16(0);
    sheet.U16(64); // gridlines in the automatic colour
    sheet.U16(0);
    sheet.U16(0); // default zooms
    sheet.U16(0);
    sheet.U32(0);
    sheet.Record(kRecEof, 0);

    Biff book;
    Bof(book, kBofGlobals);
    book.Record(kRecInterfaceHdr, 2);
    book.U16(kCodePageUtf16);
    book.Record(kRecMms, 2);
    book.U16(0);
    book.Record(kRecInterfaceEnd, 0);
    {
        const QString sUser = QStringLiteral("Planwright");
        book.Record(kRecWriteAccess, 112);
        const qsizetype iStart = book.Pos();
        String16(book, sUser);
        while (book.Pos() - iStart < 112)
            book.U8(' ');
    }
    book.Record(kRecCodePage, 2);
    book.U16(kCodePageUtf16);
    book.Record(kRecWindow1, 18);
    book.U16(0);
    book.U16(0);
    book.U16(0x4000);
    book.U16(0x2000);
    book.U16(0x0038); // scroll bars and sheet tabs shown
    book.U16(0);
    book.U16(0);
    book.U16(1);
    book.U16(600);
    // 0 picks the 1900 date system, which kSerialEpoch relies on.
    book.Record(kRecDate1904, 2);
    book.U16(0);
    for (int i = 0; i < 4; ++i)
        Font(book, 400);
    Font(book, 700);
    Format(book, kFmtDate, QStringLiteral("m/d/yyyy"));
    Format(book, kFmtDateTime, QStringLiteral("m/d/yyyy h:mm"));
    Format(book, kFmtTime, QStringLiteral("h:mm AM/PM"));
    // The order of these calls gives the XF numbers: this style XF and the fourteen after it take
    // 0 to 14, and the five cell XFs follow as kXfGeneral to kXfHeader. A new one belongs at the
    // end of both lists.
    Xf(book, 0, 0, true, 0);
    for (quint16 i = 1; i < kXfGeneral; ++i)
        Xf(book, i <= 2 ? 1 : i <= 4 ? 2 : 0, 0, true, kAtrStyleDefaults);
    Xf(book, 0, 0, false, 0);
    Xf(book, 0, kFmtDate, false, kAtrNum);
    Xf(book, 0, kFmtDateTime, false, kAtrNum);
    Xf(book, 0, kFmtTime, false, kAtrNum);
    Xf(book, kFontBold, 0, false, kAtrFnt);
    book.Record(kRecStyle, 4);
    book.U16(0x8000); // built-in "Normal" on style XF 0
    book.U8(0);
    book.U8(0xFF);

    book.Record(kRecBoundSheet, quint16(6 + String8Size(m_sSheetName)));
    const qsizetype iSheetOffset = book.Pos();
    book.U32(0);
    book.U8(0); // visible
    book.U8(0); // worksheet
    String8(book, m_sSheetName);

    SharedStrings(book, asStrings, uStringRefs);
    book.Record(kRecEof, 0);

    // The sheet follows the globals directly, so their length is where its BOF lies. Nothing may
    // be added to book after this.
    book.PatchU32(iSheetOffset, quint32(book.Pos()));
    QByteArray baStream = book.m_ba + sheet.m_ba;
    // Readers stop at the sheet's EOF, so zeros after it keep the stream out of the mini stream.
    if (baStream.size() < CompoundFileWriter::MiniStreamCutoff)
        baStream.append(CompoundFileWriter::MiniStreamCutoff - baStream.size(), '\0');

    QString sWhy;
    const QByteArray baFile = CompoundFileWriter(QStringLiteral("Workbook"), baStream).ToBytes(sWhy);
    return baFile.isEmpty() ? Fail(sWhy) : baFile;
}

QString XlsWorkbookWriter::SaveError(const QString& sPath, const QString& sWhy)
{
    return QCoreApplication::translate("XlsWorkbookWriter", "Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(sPath), sWhy);
}

bool XlsWorkbookWriter::Save(const QString& sPath, QString& sError) const
{
    QString sWhy;
    const QByteArray baFile = ToBytes(&sWhy);
    if (baFile.isEmpty()) {
        sError = SaveError(sPath, sWhy);
        return false;
    }
    // QSaveFile writes to a temporary file and puts it in place of the target at commit, so a
    // failure before that leaves an existing file as it was. sError is set on failure alone.
    QSaveFile oFile(sPath);
    if (!oFile.open(QIODevice::WriteOnly) || oFile.write(baFile) != baFile.size() || !oFile.commit()) {
        sError = SaveError(sPath, oFile.errorString());
        return false;
    }
    return true;
}
