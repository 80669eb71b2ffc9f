#include "reports/ReportExporter.h"

#include "reports/ReportRenderer.h"
#include "reports/RtfWriter.h"
#include "reports/XlsWorkbookWriter.h"

#include <QDate>
#include <QDir>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>

namespace {

const QColor ccAccent(0x1f, 0x3a, 0x5f);
const QColor ccMuted(0x5f, 0x6b, 0x7a);

QString FileError(const QString& sPath, const QString& sWhy)
{
    return QStringLiteral("The report could not be written to \"%1\": %2").arg(QDir::toNativeSeparators(sPath), sWhy);
}

// Exports name the template's own family, as the notes keep theirs: the program that opens
// the file picks its fonts, so the report engine's stand-ins stay out of it.
QFont ExportFont(const ReportLayout& oLayout, int eRole)
{
    QFont oFont = oLayout.Font(eRole);
    oFont.setFamilies({oLayout.Template().FontFamily});
    return oFont;
}

QTextCharFormat CharFormat(const QFont& oFont, const QColor& oColor = QColor(0x22, 0x22, 0x22))
{
    QTextCharFormat f;
    f.setFont(oFont);
    f.setForeground(oColor);
    return f;
}

void Paragraph(QTextCursor& c, const QString& sText, const QTextCharFormat& f, double dTopMargin = 0,
               Qt::Alignment eAlign = Qt::AlignLeft)
{
    QTextBlockFormat b;
    b.setTopMargin(dTopMargin);
    b.setAlignment(eAlign);
    c.insertBlock(b, f);
    c.insertText(sText, f);
}

QTextTable* NewTable(QTextCursor& c, int cColumns, const QList<double>& aShares)
{
    QTextTableFormat t;
    t.setCellPadding(2);
    t.setCellSpacing(0);
    t.setBorder(0.5);
    t.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    t.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    double dTotal = 0;
    for (double d : aShares)
        dTotal += d;
    QList<QTextLength> aWidths;
    for (double d : aShares)
        aWidths << QTextLength(QTextLength::PercentageLength, d / dTotal * 100.0);
    t.setColumnWidthConstraints(aWidths);
    t.setHeaderRowCount(1);
    return c.insertTable(1, cColumns, t);
}

void ListDocument(const ReportLayout& oLayout, QTextCursor& c)
{
    const ReportTemplate& t = oLayout.Template();
    const ReportData& d = oLayout.Data();
    const int cRows = int(d.Rows.size());
    const int cLevels = int(t.Groups.size());
    QList<double> aShares;
    for (const ReportColumn& col : t.Columns)
        aShares << col.Width;
    const QTextCharFormat fHead = CharFormat(ExportFont(oLayout, ReportLayout::ColumnHead), ccAccent);
    const QTextCharFormat fCell = CharFormat(ExportFont(oLayout, ReportLayout::Detail));
    const QTextCharFormat fBold = CharFormat(ExportFont(oLayout, ReportLayout::DetailBold));
    QTextTable* pTable = nullptr;
    const auto StartTable = [&] {
        pTable = NewTable(c, int(t.Columns.size()), aShares);
        for (qsizetype i = 0; i < t.Columns.size(); ++i) {
            QTextCursor cc = pTable->cellAt(0, int(i)).firstCursorPosition();
            QTextBlockFormat b;
            b.setAlignment(t.Columns.at(i).Align);
            cc.setBlockFormat(b);
            cc.insertText(t.Columns.at(i).Caption, fHead);
        }
    };
    const auto EndTable = [&] {
        if (pTable)
            c.movePosition(QTextCursor::End);
        pTable = nullptr;
    };
    if (cRows == 0) {
        StartTable();
        EndTable();
        Paragraph(c, t.NoData.isEmpty() ? QStringLiteral("No rows to report.") : oLayout.Expand(t.NoData, -1, 0),
                  CharFormat(ExportFont(oLayout, ReportLayout::Footer), ccMuted), 6);
        return;
    }
    if (cLevels == 0)
        StartTable();
    for (int iRow = 0; iRow < cRows; ++iRow) {
        int iFirstNew = cLevels;
        for (int iLevel = 0; iLevel < cLevels; ++iLevel)
            if (iRow == 0 || !oLayout.SameGroup(iRow - 1, iRow, iLevel)) {
                iFirstNew = iLevel;
                break;
            }
        for (int iLevel = iFirstNew; iLevel < cLevels; ++iLevel) {
            EndTable();
            int iEnd = iRow + 1;
            while (iEnd < cRows && oLayout.SameGroup(iRow, iEnd, iLevel))
                ++iEnd;
            QString sHeader = oLayout.Expand(t.Groups.at(iLevel).Header, iRow, iEnd - iRow);
            if (sHeader.trimmed().isEmpty())
                sHeader = QStringLiteral("(none)");
            Paragraph(c, sHeader,
                      CharFormat(ExportFont(oLayout, iLevel == 0 ? ReportLayout::GroupOuter : ReportLayout::GroupInner),
                                 ccAccent),
                      iLevel == 0 ? 12 : 6);
            if (iLevel == cLevels - 1)
                StartTable();
        }
        pTable->appendRows(1);
        const int iTableRow = pTable->rows() - 1;
        for (qsizetype i = 0; i < t.Columns.size(); ++i) {
            const ReportColumn& col = t.Columns.at(i);
            QTextCursor cc = pTable->cellAt(iTableRow, int(i)).firstCursorPosition();
            QTextBlockFormat b;
            b.setAlignment(col.Align);
            cc.setBlockFormat(b);
            cc.insertText(ReportLayout::FieldText(d.Value(iRow, col.Field), col.Format, col.Rich).simplified(),
                          col.Bold ? fBold : fCell);
        }
        for (int iLevel = cLevels - 1; iLevel >= 0; --iLevel) {
            if (iRow + 1 < cRows && oLayout.SameGroup(iRow, iRow + 1, iLevel))
                break;
            EndTable();
            int iStart = iRow;
            while (iStart > 0 && oLayout.SameGroup(iStart - 1, iRow, iLevel))
                --iStart;
            if (!t.Groups.at(iLevel).Footer.isEmpty())
                Paragraph(c, oLayout.Expand(t.Groups.at(iLevel).Footer, iRow, iRow - iStart + 1),
                          CharFormat(ExportFont(oLayout, ReportLayout::Footer), ccMuted), 2, Qt::AlignRight);
        }
    }
    EndTable();
    if (!t.Summary.isEmpty())
        Paragraph(c, oLayout.Expand(t.Summary, cRows - 1, cRows),
                  CharFormat(ExportFont(oLayout, ReportLayout::Label), ccAccent), 10, Qt::AlignRight);
}

void RecordDocument(const ReportLayout& oLayout, QTextCursor& c)
{
    const ReportTemplate& t = oLayout.Template();
    const ReportData& d = oLayout.Data();
    const int cRows = int(d.Rows.size());
    if (cRows == 0) {
        Paragraph(c, t.NoData.isEmpty() ? QStringLiteral("No record to report.") : oLayout.Expand(t.NoData, -1, 0),
                  CharFormat(ExportFont(oLayout, ReportLayout::Footer), ccMuted), 6);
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
            c.movePosition(QTextCursor::End);
        }
        for (const ReportRecordField* pField : aRich) {
            Paragraph(c, pField->Label, CharFormat(ExportFont(oLayout, ReportLayout::Heading), ccAccent), 12);
            QTextDocument oNotes;
            oNotes.setDefaultFont(ExportFont(oLayout, ReportLayout::Detail));
            ReportLayout::FillRichDocument(d.Value(iRow, pField->Field).toString(), &oNotes);
            QTextBlockFormat b;
            c.insertBlock(b, CharFormat(ExportFont(oLayout, ReportLayout::Detail)));
            c.insertFragment(QTextDocumentFragment(&oNotes));
        }
    }
}

bool Commit(QSaveFile& oFile, const QString& sPath, QString& sError)
{
    if (!oFile.commit()) {
        sError = FileError(sPath, oFile.errorString());
        return false;
    }
    return true;
}

}

std::unique_ptr<QTextDocument> ReportExporter::ToDocument(const ReportLayout& oLayout)
{
    auto pDoc = std::make_unique<QTextDocument>();
    const ReportTemplate& t = oLayout.Template();
    pDoc->setDefaultFont(ExportFont(oLayout, ReportLayout::Detail));
    QTextCursor c(pDoc.get());
    const QTextCharFormat fTitle = CharFormat(ExportFont(oLayout, ReportLayout::Title), ccAccent);
    c.setCharFormat(fTitle);
    c.insertText(oLayout.Expand(t.Title, 0, int(oLayout.Data().Rows.size())), fTitle);
    if (!oLayout.SubtitleText().isEmpty())
        Paragraph(c, oLayout.SubtitleText(), CharFormat(ExportFont(oLayout, ReportLayout::Subtitle), ccMuted));
    Paragraph(c, oLayout.Expand(QStringLiteral("Printed {PrintDate}"), 0, 0),
              CharFormat(ExportFont(oLayout, ReportLayout::Band), ccMuted));
    if (t.IsRecordLayout())
        RecordDocument(oLayout, c);
    else
        ListDocument(oLayout, c);
    return pDoc;
}

bool ReportExporter::WritePdf(const ReportLayout& oLayout, const QString& sPath, QString& sError,
                              const ReportLayout::Progress& fnProgress)
{
    QSaveFile oFile(sPath);
    if (!oFile.open(QIODevice::WriteOnly)) {
        sError = FileError(sPath, oFile.errorString());
        return false;
    }
    {
        QPdfWriter oPdf(&oFile);
        oPdf.setTitle(oLayout.Template().Title);
        oPdf.setCreator(QStringLiteral("Planwright"));
        oPdf.setResolution(600);
        if (!ReportRenderer(oLayout).Render(&oPdf, fnProgress)) {
            oFile.cancelWriting();
            sError = FileError(sPath, QStringLiteral("the pages could not be drawn"));
            return false;
        }
    }
    return Commit(oFile, sPath, sError);
}

bool ReportExporter::WriteRtf(const ReportLayout& oLayout, const QString& sPath, QString& sError)
{
    const std::unique_ptr<QTextDocument> pDoc = ToDocument(oLayout);
    RtfWriter oWriter;
    oWriter.SetPageLayout(oLayout.Template().PageLayout);
    const QByteArray baRtf = oWriter.Write(*pDoc).toLatin1(); // the writer's output is 7-bit
    QSaveFile oFile(sPath);
    if (!oFile.open(QIODevice::WriteOnly) || oFile.write(baRtf) != baRtf.size()) {
        sError = FileError(sPath, oFile.errorString());
        return false;
    }
    return Commit(oFile, sPath, sError);
}

bool ReportExporter::WriteXls(const ReportLayout& oLayout, const QString& sPath, QString& sError)
{
    const ReportTemplate& t = oLayout.Template();
    const ReportData& d = oLayout.Data();
    struct Cell
    {
        QString Caption, Field;
        bool Rich;
        double Width;
    };
    QList<Cell> aCells;
    const auto Has = [&](const QString& sField) {
        for (const Cell& o : aCells)
            if (o.Field.compare(sField, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    for (const ReportGroup& g : t.Groups)
        if (!Has(g.Field))
            aCells << Cell{g.Field, g.Field, false, 16};
    for (const ReportColumn& col : t.Columns)
        if (!Has(col.Field))
            aCells << Cell{col.Caption, col.Field, col.Rich, qBound(6.0, col.Width * 10.0, 60.0)};
    for (const ReportRecordField& f : t.RecordFields)
        if (!Has(f.Field))
            aCells << Cell{f.Label, f.Field, f.Rich, f.Rich ? 60.0 : 16.0};

    XlsWorkbookWriter oBook(t.SheetName);
    QStringList asCaptions;
    for (qsizetype i = 0; i < aCells.size(); ++i) {
        asCaptions << aCells.at(i).Caption;
        oBook.SetColumnWidth(int(i), qMax(aCells.at(i).Width, aCells.at(i).Caption.size() + 2.0));
    }
    oBook.SetHeader(asCaptions);
    for (qsizetype iRow = 0; iRow < d.Rows.size(); ++iRow) {
        QVariantList vCells;
        for (const Cell& o : aCells) {
            const QVariant v = d.Value(int(iRow), o.Field);
            const bool bText = v.metaType().id() == QMetaType::QString;
            vCells << (bText ? QVariant(ReportLayout::FieldText(v, QString(), o.Rich)) : v);
        }
        oBook.AddRow(vCells);
    }
    QString sWhy;
    if (!oBook.Save(sPath, sWhy)) {
        sError = FileError(sPath, sWhy);
        return false;
    }
    return true;
}
