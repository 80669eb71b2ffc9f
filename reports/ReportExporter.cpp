/*
 * Turns a record set into an RTF, XLS or PDF file by way of a ReportLayout. Export refuses a sheet
 * with too many rows, starts the layout with Begin and passes it to the writer of the chosen
 * format. PDF alone has its pages laid out first, and a long one is drawn in parts on several
 * threads and joined. A list report becomes RTF row by row, while a record report goes through a
 * QTextDocument. The writers put the file in place only when its contents are complete; otherwise
 * they drop it and explain in sError.
 */
#include "reports/ReportExporter.h"

#include "data/RecordSet.h"
#include "reports/ExportFile.h"
#include "reports/PdfJoiner.h"
#include "reports/ReportRenderer.h"
#include "reports/RtfOutput.h"
#include "reports/RtfWriter.h"
#include "reports/XlsWorkbookWriter.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QPdfWriter>
#include <QThread>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>
#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

const QColor ccInk(0x22, 0x22, 0x22);
const QColor ccAccent(0x1f, 0x3a, 0x5f);
const QColor ccMuted(0x5f, 0x6b, 0x7a);

// Both values go into one arg call, so a percent sign followed by a digit in the path is not
// mistaken for a place to fill.
QString FileError(const QString& sPath, const QString& sWhy)
{
    return QCoreApplication::translate("ReportExporter", "The report could not be written to \"%1\": %2").arg(QDir::toNativeSeparators(sPath), sWhy);
}

// Exports name the template's own family, as the notes keep theirs: the program that opens
// the file picks its fonts, so the report engine's stand-ins stay out of it.
QFont ExportFont(const ReportLayout& oLayout, int eRole)
{
    QFont oFont = oLayout.Font(eRole);
    oFont.setFamilies({oLayout.Template().FontFamily});
    return oFont;
}

QTextCharFormat CharFormat(const QFont& oFont, const QColor& oColor = ccInk)
{
    QTextCharFormat f;
    f.setFont(oFont);
    f.setForeground(oColor);
    return f;
}

// The block is inserted before the text, so the text starts a paragraph of its own and does not
// continue the one at the cursor.
void Paragraph(QTextCursor& c, const QString& sText, const QTextCharFormat& f, double dTopMargin = 0,
               Qt::Alignment eAlign = Qt::AlignLeft)
{
    QTextBlockFormat b;
    b.setTopMargin(dTopMargin);
    b.setAlignment(eAlign);
    c.insertBlock(b, f);
    c.insertText(sText, f);
}

// Turns the template's column widths into shares of the full width: 2, 3 and 5 add up to 10 and
// become 20, 30 and 50 percent. The one header row is the caption row that StartTable writes.
QTextTableFormat ListTableFormat(const ReportTemplate& t)
{
    QTextTableFormat f;
    f.setCellPadding(2);
    f.setCellSpacing(0);
    f.setBorder(0.5);
    f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    f.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    double dTotal = 0;
    for (const ReportColumn& col : t.Columns)
        dTotal += col.Width;
    QList<QTextLength> aWidths;
    for (const ReportColumn& col : t.Columns)
        aWidths << QTextLength(QTextLength::PercentageLength, col.Width / dTotal * 100.0);
    f.setColumnWidthConstraints(aWidths);
    f.setHeaderRowCount(1);
    return f;
}

// A list report as RTF, written from its rows as they come: the paragraphs and tables, byte for
// byte, that RtfWriter makes of the report as a QTextDocument (headings, one table per
// innermost group, footers), without building that document, which costs more with every row.
class ListRtf
{
public:
    explicit ListRtf(const ReportLayout& oLayout);

    bool WriteTo(QIODevice& oFile);

private:
    using RunFormat = RtfOutput::RunFormat;

    RunFormat Format(int eRole, const QColor& oColor) const;
    void Paragraphs(const QString& sText, const QTextBlockFormat& bf, bool bInTable, const RunFormat& rMark,
                    const RunFormat& rText, QLatin1StringView sEnd);
    void Paragraph(const QString& sText, const RunFormat& r, double dTopMargin = 0,
                   Qt::Alignment eAlign = Qt::AlignLeft);
    void Cell(int iColumn, const QString& sText, const RunFormat& r);
    void StartTable();
    void EndTable();
    void DetailRow(int iRow);
    void Rows();

    // The order of these members matters, as they are initialised from top to bottom.
    // m_TableFormat reads m_Template, m_Edges needs m_Out and m_TableFormat, and the run formats
    // are resolved through m_Out.
    const ReportLayout& m_Layout;
    const ReportTemplate& m_Template;
    RtfOutput m_Out;
    const QTextTableFormat m_TableFormat;
    const std::vector<int> m_Edges;
    const RunFormat m_Mark; // of a paragraph that QTextDocument made with no format of its own
    const RunFormat m_Head;
    const RunFormat m_Detail;
    const RunFormat m_Bold;
    // True from StartTable to EndTable, so that EndTable may be called where no table is open.
    bool m_TableOpen = false;
};

// Paragraph indents are never used here, so the indent step does not matter.
ListRtf::ListRtf(const ReportLayout& oLayout)
    : m_Layout(oLayout), m_Template(oLayout.Template()),
      m_Out(ExportFont(oLayout, ReportLayout::Detail), oLayout.Template().PageLayout, 0),
      m_TableFormat(ListTableFormat(m_Template)),
      m_Edges(m_Out.ColumnEdges(m_TableFormat, int(m_Template.Columns.size()))),
      m_Mark(m_Out.Resolve(QTextCharFormat())), m_Head(Format(ReportLayout::ColumnHead, ccAccent)),
      m_Detail(Format(ReportLayout::Detail, ccInk)), m_Bold(Format(ReportLayout::DetailBold, ccInk))
{
}

ListRtf::RunFormat ListRtf::Format(int eRole, const QColor& oColor) const
{
    return m_Out.Resolve(CharFormat(ExportFont(m_Layout, eRole), oColor));
}

// As QTextCursor::insertText does, each line or paragraph break in sText starts another
// paragraph of the same format, whose mark takes the text's format.
void ListRtf::Paragraphs(const QString& sText, const QTextBlockFormat& bf, bool bInTable, const RunFormat& rMark,
                         const RunFormat& rText, QLatin1StringView sEnd)
{
    // Cuts the text into pieces at its breaks. For "A\r\nB" in a cell, the break at index 1 ends
    // the piece "A" with \par, iStart becomes 3, and the call after the loop writes "B" with
    // \cell. Empty text still gives one empty piece, so the closing word is not lost.
    qsizetype iStart = 0;
    const RunFormat* pMark = &rMark;
    const auto Piece = [&](qsizetype iEnd, QLatin1StringView sPieceEnd) {
        m_Out.ParagraphFormat(bf, bInTable);
        if (iEnd > iStart)
            m_Out.Run(QStringView(sText).mid(iStart, iEnd - iStart), rText);
        else
            m_Out.EmptyRun(*pMark);
        m_Out.End(sPieceEnd);
        // rMark counts for the first piece alone; an empty line further on takes the format of the
        // text.
        pMark = &rText;
    };
    for (qsizetype i = 0; i < sText.size(); ++i) {
        // Kept before i may step over the second half of a "\r\n" pair, which would otherwise put
        // the "\r" into the piece.
        const qsizetype iEnd = i;
        char16_t c = sText.at(i).unicode();
        if (c == u'\r' && i + 1 < sText.size() && sText.at(i + 1) == u'\n')
            c = sText.at(++i).unicode();
        if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == 0xFDD0 || c == 0xFDD1) {
            Piece(iEnd, QLatin1StringView("\\par"));
            iStart = i + 1;
        }
    }
    Piece(sText.size(), sEnd);
}

void ListRtf::Paragraph(const QString& sText, const RunFormat& r, double dTopMargin, Qt::Alignment eAlign)
{
    QTextBlockFormat b;
    b.setTopMargin(dTopMargin);
    b.setAlignment(eAlign);
    Paragraphs(sText, b, false, r, r, QLatin1StringView("\\par"));
}

// Passes m_Mark for the first piece, so an empty cell carries the format of an untouched paragraph
// and not the column's font.
void ListRtf::Cell(int iColumn, const QString& sText, const RunFormat& r)
{
    QTextBlockFormat b;
    b.setAlignment(m_Template.Columns.at(iColumn).Align);
    Paragraphs(sText, b, true, m_Mark, r, QLatin1StringView("\\cell"));
}

// A table opens with its caption row, which is why each group's table repeats the captions. The
// cell edges have to come before the contents of the row they describe.
void ListRtf::StartTable()
{
    m_TableOpen = true;
    m_Out.RowStart(m_TableFormat, true);
    for (int iEdge : m_Edges)
        m_Out.CellDefinition(m_TableFormat, iEdge, RtfOutput::NoMerge, QColor());
    m_Out.Newline();
    for (int i = 0; i < int(m_Template.Columns.size()); ++i)
        Cell(i, m_Template.Columns.at(i).Caption, m_Head);
    m_Out.End(QLatin1StringView("\\row"));
}

// QTextDocument keeps an empty paragraph after every table.
void ListRtf::EndTable()
{
    // Several group levels may end at the same row and each calls this. The check keeps the later
    // calls from adding more empty paragraphs.
    if (!m_TableOpen)
        return;
    m_TableOpen = false;
    m_Out.ParagraphFormat(QTextBlockFormat(), false);
    m_Out.EmptyRun(m_Mark);
    m_Out.End(QLatin1StringView("\\par"));
}

// RTF has no table object, just rows, so the edges are written again for each of them.
void ListRtf::DetailRow(int iRow)
{
    m_Out.RowStart(m_TableFormat, false);
    for (int iEdge : m_Edges)
        m_Out.CellDefinition(m_TableFormat, iEdge, RtfOutput::NoMerge, QColor());
    m_Out.Newline();
    for (int i = 0; i < int(m_Template.Columns.size()); ++i)
        Cell(i, m_Layout.CellText(iRow, i), m_Template.Columns.at(i).Bold ? m_Bold : m_Detail);
    m_Out.End(QLatin1StringView("\\row"));
}

void ListRtf::Rows()
{
    const ReportGroups& g = m_Layout.Groups();
    const int cRows = m_Layout.RowCount();
    const int cLevels = g.Levels();
    // An empty report shows the captions with no rows under them, then the no-data text, and
    // leaves out the summary.
    if (cRows == 0) {
        StartTable();
        EndTable();
        Paragraph(m_Layout.NoDataText(), Format(ReportLayout::Footer, ccMuted), 6);
        return;
    }
    // Without groups one table holds the whole report; with groups the innermost header opens it.
    if (cLevels == 0)
        StartTable();
    for (int iRow = 0; iRow < cRows; ++iRow) {
        // Writes headers from the outermost group that starts at this row inwards. With two
        // levels, a new outer group gives both headers and then a table, while a new inner group
        // gives its own header and a table. The previous table is closed before a header is
        // written.
        for (int iLevel = g.FirstStartingLevel(iRow); iLevel < cLevels; ++iLevel) {
            EndTable();
            Paragraph(m_Layout.GroupHeaderText(iLevel, iRow),
                      Format(iLevel == 0 ? ReportLayout::GroupOuter : ReportLayout::GroupInner, ccAccent),
                      iLevel == 0 ? 12 : 6);
            if (iLevel == cLevels - 1)
                StartTable();
        }
        DetailRow(iRow);
        // Closes groups from the innermost outwards and stops at the first one that goes on. End
        // is one past the last row, so a group of rows 3 to 5 has End 6 and closes at iRow 5. The
        // table ends even when the level has no footer.
        for (int iLevel = cLevels - 1; iLevel >= 0 && g.End(iRow, iLevel) == iRow + 1; --iLevel) {
            EndTable();
            if (!m_Template.Groups.at(iLevel).Footer.isEmpty())
                Paragraph(m_Layout.Expand(m_Template.Groups.at(iLevel).Footer, iRow, g.Count(iRow, iLevel)),
                          Format(ReportLayout::Footer, ccMuted), 2, Qt::AlignRight);
        }
    }
    EndTable();
    // Fields in the summary are expanded from the last row, with the total row count.
    if (!m_Template.Summary.isEmpty())
        Paragraph(m_Layout.Expand(m_Template.Summary, cRows - 1, cRows), Format(ReportLayout::Label, ccAccent), 10,
                  Qt::AlignRight);
}

// Sends title, subtitle, print date and rows through m_Out, and writes to oFile only at the end,
// the header ahead of the body. A short write of either makes the result false.
bool ListRtf::WriteTo(QIODevice& oFile)
{
    // The first paragraph is the document's own: its mark has no format.
    Paragraphs(m_Layout.Expand(m_Template.Title, 0, m_Layout.RowCount()), QTextBlockFormat(), false, m_Mark,
               Format(ReportLayout::Title, ccAccent), QLatin1StringView("\\par"));
    if (!m_Layout.SubtitleText().isEmpty())
        Paragraph(m_Layout.SubtitleText(), Format(ReportLayout::Subtitle, ccMuted));
    Paragraph(m_Layout.Expand(QStringLiteral("Printed {PrintDate}"), 0, 0), Format(ReportLayout::Band, ccMuted));
    Rows();
    m_Out.End(QLatin1StringView("}"));
    const QByteArray baHeader = m_Out.Header();
    return oFile.write(baHeader) == baHeader.size() && oFile.write(m_Out.Body()) == m_Out.Body().size();
}

// Writes each record as an optional heading, one table of its plain fields and then its rich
// fields, each below a heading of its own. Rich fields therefore come last, wherever they stand in
// the template.
void RecordParagraphs(const ReportLayout& oLayout, QTextCursor& c)
{
    const ReportTemplate& t = oLayout.Template();
    const ReportData& d = oLayout.Data();
    const int cRows = int(d.Rows.size());
    if (cRows == 0) {
        Paragraph(c, oLayout.NoDataText(), CharFormat(ExportFont(oLayout, ReportLayout::Footer), ccMuted), 6);
        return;
    }
    for (int iRow = 0; iRow < cRows; ++iRow) {
        if (!t.RecordHeading.isEmpty())
            Paragraph(c, oLayout.Expand(t.RecordHeading, iRow, cRows),
                      CharFormat(ExportFont(oLayout, ReportLayout::Heading), ccAccent), iRow == 0 ? 6 : 24);
        QTextTableFormat tf;
        tf.setBorder(0);
        tf.setCellPadding(2);
        tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        tf.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 22),
                                      QTextLength(QTextLength::PercentageLength, 78)});
        QList<const ReportRecordField*> aRich;
        QList<const ReportRecordField*> aPlain;
        // The lists point into the template's own fields and keep their order within each kind.
        for (const ReportRecordField& f : t.RecordFields)
            (f.Rich ? aRich : aPlain) << &f;
        if (!aPlain.isEmpty()) {
            QTextTable* pTable = c.insertTable(int(aPlain.size()), 2, tf);
            for (qsizetype i = 0; i < aPlain.size(); ++i) {
                pTable->cellAt(int(i), 0).firstCursorPosition().insertText(
                    aPlain.at(i)->Label, CharFormat(ExportFont(oLayout, ReportLayout::Label), ccMuted));
                pTable->cellAt(int(i), 1).firstCursorPosition().insertText(
                    ReportLayout::FieldText(d.Value(iRow, aPlain.at(i)->Field), aPlain.at(i)->Format, false),
                    CharFormat(ExportFont(oLayout, ReportLayout::Detail)));
            }
            // insertTable leaves the cursor in the first cell. Without this move the following
            // paragraphs would land inside the table.
            c.movePosition(QTextCursor::End);
        }
        for (const ReportRecordField* pField : aRich) {
            Paragraph(c, pField->Label, CharFormat(ExportFont(oLayout, ReportLayout::Heading), ccAccent), 12);
            // The notes are built in a document of their own and inserted as a fragment, which
            // brings their formatting along.
            QTextDocument oNotes;
            oNotes.setDefaultFont(ExportFont(oLayout, ReportLayout::Detail));
            ReportLayout::FillRichDocument(d.Value(iRow, pField->Field).toString(), &oNotes);
            QTextBlockFormat b;
            c.insertBlock(b, CharFormat(ExportFont(oLayout, ReportLayout::Detail)));
            c.insertFragment(QTextDocumentFragment(&oNotes));
        }
    }
}

// A record report as a flowing document: headings, a table of each record's fields, its notes.
std::unique_ptr<QTextDocument> RecordDocument(const ReportLayout& oLayout)
{
    auto pDoc = std::make_unique<QTextDocument>();
    const ReportTemplate& t = oLayout.Template();
    pDoc->setDefaultFont(ExportFont(oLayout, ReportLayout::Detail));
    QTextCursor c(pDoc.get());
    const QTextCharFormat fTitle = CharFormat(ExportFont(oLayout, ReportLayout::Title), ccAccent);
    // The title goes into the block a new document already has; the Paragraph helper would leave
    // an empty one above it.
    c.setCharFormat(fTitle);
    c.insertText(oLayout.Expand(t.Title, 0, oLayout.RowCount()), fTitle);
    if (!oLayout.SubtitleText().isEmpty())
        Paragraph(c, oLayout.SubtitleText(), CharFormat(ExportFont(oLayout, ReportLayout::Subtitle), ccMuted));
    Paragraph(c, oLayout.Expand(QCoreApplication::translate("ReportExporter", "Printed {PrintDate}"), 0, 0),
              CharFormat(ExportFont(oLayout, ReportLayout::Band), ccMuted));
    RecordParagraphs(oLayout, c);
    return pDoc;
}

// The columns of the sheet: the group fields first, then the columns' and the record's fields.
struct SheetColumn
{
    QString Caption;
    QString Field;
    bool Rich;
    double Width;
};

// Sheet rows have no group headers, so the group fields become the leading columns. A field
// appears once, compared without regard to case, and the first mention wins: a column on a grouped
// field is dropped, and the group's field name and width 16 stay.
QList<SheetColumn> SheetColumns(const ReportTemplate& t)
{
    QList<SheetColumn> aColumns;
    const auto Has = [&](const QString& sField) {
        for (const SheetColumn& o : aColumns)
            if (o.Field.compare(sField, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    for (const ReportGroup& g : t.Groups)
        if (!Has(g.Field))
            aColumns << SheetColumn{g.Field, g.Field, false, 16};
    // Ten units of sheet width for one of the template, held between 6 and 60: 0.4 gives 6, 2.5
    // gives 25 and 8 gives 60.
    for (const ReportColumn& col : t.Columns)
        if (!Has(col.Field))
            aColumns << SheetColumn{col.Caption, col.Field, col.Rich, qBound(6.0, col.Width * 10.0, 60.0)};
    for (const ReportRecordField& f : t.RecordFields)
        if (!Has(f.Field))
            aColumns << SheetColumn{f.Label, f.Field, f.Rich, f.Rich ? 60.0 : 16.0};
    return aColumns;
}

// Pages iFirst up to iEnd as a PDF of their own.
bool DrawPdf(const ReportLayout& oLayout, QIODevice* pDevice, int iFirst, int iEnd,
             const ReportLayout::Progress& fnProgress)
{
    // The writer and the renderer belong to this call, so several threads can draw at once and
    // share just the const layout.
    QPdfWriter oPdf(pDevice);
    oPdf.setTitle(oLayout.Template().Title);
    oPdf.setCreator(QStringLiteral("Planwright"));
    oPdf.setResolution(600);
    return ReportRenderer(oLayout).Render(&oPdf, iFirst, iEnd, fnProgress);
}

// The pages in cParts parts, each drawn by a thread of its own; fnProgress is asked on this
// thread meanwhile. Nothing when a part could not be drawn or fnProgress cancels.
std::vector<QByteArray> DrawPdfParts(const ReportLayout& oLayout, int cParts, const ReportLayout::Progress& fnProgress)
{
    const int cPages = oLayout.PageCount();
    // Sized before the threads start and never resized while they run, because each of them writes
    // to its own element by reference.
    std::vector<QByteArray> aParts(static_cast<size_t>(cParts));
    std::atomic<int> cDrawn = 0;
    std::atomic<bool> bStop = false;
    int cFinished = 0;
    std::mutex oMutex;
    std::condition_variable oFinished;
    std::vector<std::thread> aThreads;
    // The bounds split the pages without gap or overlap: 10 pages in 3 parts give 0 to 3, 3 to 6
    // and 6 to 10, the end not included.
    for (int k = 0; k < cParts; ++k)
        aThreads.emplace_back([&, k] {
            QBuffer oBuffer(&aParts[size_t(k)]);
            oBuffer.open(QIODevice::WriteOnly);
            // The progress callback adds to a count shared by the threads and returns false once
            // bStop is set, so a failure in one part stops the others as well.
            const bool bDrawn = DrawPdf(oLayout, &oBuffer, cPages * k / cParts, cPages * (k + 1) / cParts,
                                        [&](int, int) { ++cDrawn; return !bStop; });
            if (!bDrawn)
                bStop = true;
            const std::lock_guard oLock(oMutex);
            ++cFinished;
            oFinished.notify_one();
        });
    // Wakes when the last part is finished, or after 100 ms to report progress. A cancel does not
    // leave the loop: it sets bStop and goes on waiting, since the threads still use the local
    // variables here.
    for (std::unique_lock oLock(oMutex); !oFinished.wait_for(oLock, std::chrono::milliseconds(100),
                                                            [&] { return cFinished == cParts; });) {
        // Released while fnProgress runs, so a finishing thread need not wait for it, and taken
        // again because wait_for expects it held.
        oLock.unlock();
        if (fnProgress && !fnProgress(cDrawn, cPages))
            bStop = true;
        oLock.lock();
    }
    // Must come before the return: destroying a thread that was not joined ends the program, and
    // joining makes the finished parts visible here.
    for (std::thread& o : aThreads)
        o.join();
    return bStop ? std::vector<QByteArray>() : aParts;
}

bool Commit(ExportFile& oFile, QString& sError)
{
    if (!oFile.Commit()) {
        sError = FileError(oFile.Path(), oFile.ErrorString());
        return false;
    }
    return true;
}

}

bool ReportExporter::Export(const RecordSet& oRS, ReportLayout& oReport, Format eFormat, ExportFile& oFile,
                            const QDateTime& dPrinted, QString& sError, const ReportLayout::Progress& fnProgress)
{
    sError.clear();
    // A record set that is not open counts as empty and gives a report without rows.
    const int cRows = oRS.IsOpen() ? oRS.RecordCount() : 0;
    // Needs just the template and the row count, so a report too long for a sheet is refused
    // before any layout work.
    if (eFormat == Xls && !XlsFits(oReport.Template(), cRows, oFile.Path(), sError))
        return false;
    oReport.Begin(&oRS, dPrinted);
    switch (eFormat) {
    case Rtf: return WriteRtf(oReport, oFile, sError);
    case Xls: return WriteXls(oReport, oFile, sError);
    case Pdf: break;
    }
    // When LayOutAll returns false, the file has not been opened and sError is still empty.
    return oReport.LayOutAll(fnProgress) && WritePdf(oReport, oFile, sError);
}

bool ReportExporter::WritePdf(const ReportLayout& oLayout, ExportFile& oFile, QString& sError,
                              const ReportLayout::Progress& fnProgress, int cPartPages)
{
    if (!oFile.Open()) {
        sError = FileError(oFile.Path(), oFile.ErrorString());
        return false;
    }
    QFile& oDevice = oFile.Device();
    // At least one part and at most one for each processor thread: 250 pages at 100 a part give 2.
    // Fewer pages than cPartPages give 0, raised to 1, and the inner max keeps the divisor from
    // being zero.
    const int cParts = std::clamp(oLayout.PageCount() / std::max(cPartPages, 1), 1, QThread::idealThreadCount());
    // A single part is drawn straight into the file; several are held in memory until they are
    // joined.
    if (cParts == 1 && !DrawPdf(oLayout, &oDevice, 0, oLayout.PageCount(), fnProgress)) {
        oFile.Cancel();
        sError = FileError(oFile.Path(), QCoreApplication::translate("ReportExporter", "the pages could not be drawn"));
        return false;
    }
    if (cParts > 1) {
        const std::vector<QByteArray> aParts = DrawPdfParts(oLayout, cParts, fnProgress);
        QByteArray baJoined;
        QString sWhy = QCoreApplication::translate("ReportExporter", "the pages could not be drawn");
        if (aParts.empty() || !PdfJoiner::Join(aParts, baJoined, sWhy) || oDevice.write(baJoined) != baJoined.size()) {
            // The message is built before Cancel, because closing the device can clear its error.
            // Without a device error it is sWhy, which Join replaces when qpdf gives a reason.
            sError = FileError(oFile.Path(), oDevice.error() != QFileDevice::NoError ? oDevice.errorString() : sWhy);
            oFile.Cancel();
            return false;
        }
    }
    return Commit(oFile, sError);
}

bool ReportExporter::WriteRtf(const ReportLayout& oLayout, ExportFile& oFile, QString& sError)
{
    bool bWritten = oFile.Open();
    QFile& oDevice = oFile.Device();
    // Record reports need the document for their formatted notes; list reports are written
    // directly. If Open failed, both branches are passed over and the error below is reported.
    if (bWritten && oLayout.Template().IsRecordLayout()) {
        RtfWriter oWriter;
        oWriter.SetPageLayout(oLayout.Template().PageLayout);
        const QByteArray baRtf = oWriter.Write(*RecordDocument(oLayout)).toLatin1(); // the writer's output is 7-bit
        bWritten = oDevice.write(baRtf) == baRtf.size();
    } else if (bWritten) {
        bWritten = ListRtf(oLayout).WriteTo(oDevice);
    }
    if (!bWritten) {
        // An error of oFile comes from Open; if there is none, the write itself failed and the
        // device knows why. Both are read before Cancel.
        sError = FileError(oFile.Path(), oFile.ErrorString().isEmpty() ? oDevice.errorString() : oFile.ErrorString());
        oFile.Cancel();
        return false;
    }
    return Commit(oFile, sError);
}

bool ReportExporter::XlsFits(const ReportTemplate& oTemplate, int cRows, const QString& sPath, QString& sError)
{
    QString sWhy;
    // The caption row takes a sheet row too, so 100 records need 101. The sum is made in 64 bits
    // so that it cannot overflow.
    const int cHeaderRows = SheetColumns(oTemplate).isEmpty() ? 0 : 1;
    if (XlsWorkbookWriter::Fits(cHeaderRows + qint64(cRows), &sWhy))
        return true;
    sError = FileError(sPath, XlsWorkbookWriter::SaveError(sPath, sWhy));
    return false;
}

bool ReportExporter::WriteXls(const ReportLayout& oLayout, ExportFile& oFile, QString& sError)
{
    const ReportTemplate& t = oLayout.Template();
    const ReportData& d = oLayout.Data();
    const QList<SheetColumn> aColumns = SheetColumns(t);
    XlsWorkbookWriter oBook(t.SheetName);
    QStringList asCaptions;
    QList<qsizetype> aFields;
    for (qsizetype i = 0; i < aColumns.size(); ++i) {
        asCaptions << aColumns.at(i).Caption;
        // Looked up once for each column here, so the loop over the rows can go by position.
        aFields << d.FieldPosition(aColumns.at(i).Field);
        // Leaves room for the caption: one of 12 characters makes the column at least 14 wide.
        oBook.SetColumnWidth(int(i), qMax(aColumns.at(i).Width, aColumns.at(i).Caption.size() + 2.0));
    }
    oBook.SetHeader(asCaptions);
    for (int iRow = 0; iRow < oLayout.RowCount(); ++iRow) {
        QVariantList vCells;
        vCells.reserve(aColumns.size());
        for (qsizetype i = 0; i < aColumns.size(); ++i) {
            const QVariant v = d.At(iRow, aFields.at(i));
            // Strings go through FieldText, which is told whether the column is rich. Values of
            // other types reach the sheet with their type unchanged.
            const bool bText = v.metaType().id() == QMetaType::QString;
            vCells << (bText ? QVariant(ReportLayout::FieldText(v, QString(), aColumns.at(i).Rich)) : v);
        }
        oBook.AddRow(vCells);
    }
    QString sWhy;
    const QByteArray baFile = oBook.ToBytes(&sWhy);
    // An empty array means that the workbook could not be built, and then the file is not touched.
    // Write does its own opening, committing and cleaning up, so no Cancel is needed here.
    if (baFile.isEmpty() || !oFile.Write(baFile)) {
        const QString sPath = oFile.Path();
        sError = FileError(sPath, XlsWorkbookWriter::SaveError(sPath, baFile.isEmpty() ? sWhy : oFile.ErrorString()));
        return false;
    }
    return true;
}
