/*
 * Splits an iCalendar text into its items and hands each one over as a tree of its own. NextLine
 * feeds raw lines from the cursor to libical, which joins folded lines and builds the item. Read
 * keeps the VCALENDAR lines from the parser and uses them only to tell whether the text came to
 * its proper end. Items reach the callback before that is known, so a caller must be able to undo
 * them when Read throws.
 */
#include "calendar/IcalItemReader.h"

#include "app/common/AppError.h"

#include <cstring>

#include <QCoreApplication>

namespace {

const QString csSource = QStringLiteral("CalendarImport");

struct Cursor
{
    // A reference, not a copy: the text must outlive the cursor.
    const QByteArray& Text;
    qsizetype Pos = 0;
};

// libical's line source: the next physical line, at most cSize - 1 bytes of it.
char* NextLine(char* szOut, size_t cSize, void* pData)
{
    auto* pCursor = static_cast<Cursor*>(pData);
    const qsizetype cLeft = pCursor->Text.size() - pCursor->Pos;
    if (cLeft <= 0 || cSize < 2)
        return nullptr;
    const char* pFrom = pCursor->Text.constData() + pCursor->Pos;
    const qsizetype cMax = std::min<qsizetype>(cLeft, static_cast<qsizetype>(cSize) - 1);
    // The line break is taken along, as it tells libical that the line is whole. With a buffer of
    // 4, "AB\r\n" comes as "AB\r" and then "\n".
    const void* pEnd = std::memchr(pFrom, '\n', static_cast<size_t>(cMax));
    const qsizetype cTaken = pEnd ? static_cast<const char*>(pEnd) - pFrom + 1 : cMax;
    std::memcpy(szOut, pFrom, static_cast<size_t>(cTaken));
    szOut[cTaken] = '\0';
    pCursor->Pos += cTaken;
    return szOut;
}

bool IsLine(const char* szLine, const char* szWanted)
{
    return qstricmp(QByteArray(szLine).trimmed().constData(), szWanted) == 0;
}

AppError Incomplete()
{
    return AppError(ErrorNumber::General, csSource,
                    QCoreApplication::translate("IcalItemReader", "The iCalendar file is incomplete: it ends before END:VCALENDAR, so it was "
                                   "probably cut off. Nothing was imported."));
}

}

void IcalItemReader::Read(const QByteArray& baText, const std::function<void(IcalHandle)>& fnItem)
{
    // A UTF-8 byte order mark takes three bytes and would hide BEGIN:VCALENDAR from the parser.
    qsizetype iStart = baText.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    if (!baText.mid(iStart, 64).trimmed().toUpper().startsWith("BEGIN:VCALENDAR"))
        throw AppError(ErrorNumber::General, csSource,
                       QCoreApplication::translate("IcalItemReader", "The file is not an iCalendar file: it does not begin with BEGIN:VCALENDAR. "
                                      "Nothing was imported."));
    // The calendar's own lines are left out, so that the parser hands back each item as it
    // closes instead of one tree of them all; the calendar's properties it passes over.
    Cursor oCursor{baText, iStart};
    std::unique_ptr<icalparser, decltype(&icalparser_free)> pParser(icalparser_new(), &icalparser_free);
    icalparser_set_gen_data(pParser.get(), &oCursor);
    bool bInItem = false;
    // True only while the last line that counted was END:VCALENDAR. A second calendar in the same
    // text sets it back to false until that one closes too.
    bool bClosed = false;
    while (char* szLine = icalparser_get_line(pParser.get(), &NextLine)) {
        const std::unique_ptr<char, decltype(&icalmemory_free_buffer)> pLine(szLine, &icalmemory_free_buffer);
        if (!bInItem && (IsLine(szLine, "BEGIN:VCALENDAR") || IsLine(szLine, "END:VCALENDAR"))) {
            bClosed = IsLine(szLine, "END:VCALENDAR");
            continue;
        }
        if (!bInItem && *szLine == '\0')
            continue;
        bClosed = false;
        IcalHandle pItem(icalparser_add_line(pParser.get(), szLine));
        const icalparser_state eState = icalparser_get_state(pParser.get());
        // A nested part such as a VALARM ends in END_COMP, which still lies inside its item. Only
        // the outermost END gives back a tree and leaves these states.
        bInItem = eState == ICALPARSER_BEGIN_COMP || eState == ICALPARSER_IN_PROGRESS || eState == ICALPARSER_END_COMP;
        if (pItem)
            fnItem(std::move(pItem));
    }
    // What the parser closes here stays its own, freed with it.
    if (icalparser_clean(pParser.get()) || bInItem || !bClosed)
        throw Incomplete();
}
