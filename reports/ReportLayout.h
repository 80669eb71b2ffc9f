#pragma once

#include "reports/ReportFonts.h"
#include "reports/ReportGroups.h"
#include "reports/ReportTemplate.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QPaintDevice;
class QTextDocument;
class RecordSet;

// One thing drawn on a page. Rectangles are in points from the top left of the printable area.
// A detail row of a list is one RowItem: its cells are made from the row's data when the page
// is drawn (ReportLayout::Cell), so a long report holds little more than its rows.
struct ReportItem
{
    enum Kind { TextItem, LineItem, FillItem, RichItem, RowItem };
    Kind ItemKind = TextItem;
    QRectF Rect;
    QString Text;
    int Flags = 0; // Qt alignment and wrap flags
    int FontRole = 0;
    QColor Color;
    double PenWidth = 0.5;
    bool PageTokens = false; // "{Page}" and "{Pages}" are filled in when the page is drawn
    std::shared_ptr<QTextDocument> Document;
    double DocumentTop = 0; // where this slice of the document starts, in document units
    int Row = -1;           // RowItem: the row of the data; Color is its shading, if any
};

struct ReportPage
{
    QList<ReportItem> Items;
};

// The report's rows as read from the record set, already in report order (grouped).
struct ReportData
{
    QStringList Fields;
    QList<QVariantList> Rows;
    qsizetype FieldPosition(const QString& sField) const; // -1 when absent
    QVariant Value(int iRow, const QString& sField) const;
    // By the field's position; nothing for -1.
    QVariant At(int iRow, qsizetype iField) const;
};

// Lays out exactly the rows of a record set, in its order and with its filter, into pages.
class ReportLayout
{
public:
    enum FontRole { Title, Subtitle, Band, GroupOuter, GroupInner, ColumnHead, Detail, DetailBold, Footer, Label,
                    Heading };

    // Called now and then with work done and work in all; false cancels.
    using Progress = std::function<bool(int iDone, int iTotal)>;

    explicit ReportLayout(ReportTemplate oTemplate);
    ~ReportLayout();

    // Begin, then every page. Returns false, with no pages, when the progress callback cancels.
    bool Build(const RecordSet* pRS, const QDateTime& dPrinted = QDateTime::currentDateTime(),
               const Progress& fnProgress = {});
    // Reads the rows through a clone of pRS, so the caller's set keeps its position, and sorts
    // them into their groups. No page is laid out yet: exports that need none stop here.
    void Begin(const RecordSet* pRS, const QDateTime& dPrinted = QDateTime::currentDateTime());
    // Lays out every page still to come; false, with no pages, when the callback cancels.
    bool LayOutAll(const Progress& fnProgress = {});
    // Lays out rows until cPages more pages are complete or the report is, so that a viewer
    // can show the first pages while the rest are still to come.
    void LayOutPages(int cPages);
    bool Finished() const { return m_State == Done; }
    int RowCount() const { return int(m_Data.Rows.size()); }
    int RowsLaidOut() const { return m_NextRow; }
    // Pages that nothing laid out later changes (but for the page count in "{Pages}").
    int CompletePages() const { return Finished() ? PageCount() : qMax(0, PageCount() - 1); }

    const ReportTemplate& Template() const { return m_Template; }
    const ReportData& Data() const { return m_Data; }
    const ReportGroups& Groups() const { return m_Groups; }
    const QList<ReportPage>& Pages() const { return m_Pages; }
    int PageCount() const { return int(m_Pages.size()); }
    QDateTime Printed() const { return m_Printed; }
    // Column iColumn of a RowItem, as the text item drawn for it.
    ReportItem Cell(const ReportItem& oRow, int iColumn) const;
    // The text of a list's cell: the field's value as the report shows it, on one line.
    QString CellText(int iRow, int iColumn) const;

    QFont Font(int eRole) const;
    // Text of a value as the report shows it; RTF becomes its plain text.
    static QString FieldText(const QVariant& vValue, const QString& sFormat, bool bRich);
    // Fills "{Field}", "{Field:format}", "{Title}", "{PrintDate}", "{PrintTime}" and "{Count}"
    // for one row of the data; "{Page}" and "{Pages}" are left for the renderer.
    QString Expand(const QString& sText, int iRow, int cCount) const;
    // The subtitle filled from the first row; empty when it names fields and there are no rows.
    QString SubtitleText() const;
    // The heading of iRow's group at iLevel, "(none)" when it would be blank.
    QString GroupHeaderText(int iLevel, int iRow) const;
    // What the report says instead of rows when there are none.
    QString NoDataText() const;

    // Rich documents are laid out against this device; one document unit is 1/DocumentDpi inch.
    static QPaintDevice* MetricDevice();
    static constexpr double DocumentDpi = 720.0;
    static void FillRichDocument(const QString& sText, QTextDocument* pDocument);
    static QString PlainRichText(const QString& sText);

private:
    enum State { NotStarted, Running, Done };

    void ReadRows(const RecordSet* pRS);
    void GroupRows();
    void LayOutNext();
    void StartPages();
    void LayOutListRow(int iRow);
    void EndList();
    void LayOutRecord(int iRow);
    void LayOutEmptyList();
    void LayOutEmptyRecords();

    void NewPage();
    double Room() const { return m_BodyBottom - m_Y; }
    void EnsureRoom(double dHeight, bool bWithColumnHeads);
    void AddText(const QRectF& oRect, const QString& sText, int eRole, int iFlags, const QColor& oColor = QColor());
    void AddLine(double dX1, double dY, double dX2, const QColor& oColor, double dWidth);
    void AddFill(const QRectF& oRect, const QColor& oColor);
    QFont MakeFont(int eRole) const;
    const QFontMetricsF& Metrics(int eRole) const;
    double TextHeight(const QString& sText, int eRole, double dWidth) const;
    double CellHeight(int iColumn, const QString& sText);
    void ColumnHeads();
    void DetailRow(int iRow, bool bShaded);
    void GroupHeader(int iLevel, int iRow);
    void GroupFooter(int iLevel, int iRow);
    void RichBlock(const QString& sText);

    ReportTemplate m_Template;
    ReportFonts m_FontTable;
    ReportData m_Data;
    ReportGroups m_Groups;
    QList<qsizetype> m_ColumnFields; // each column's field in the data
    QList<qsizetype> m_RecordFields; // each record field's field in the data
    QList<ReportPage> m_Pages;
    State m_State = NotStarted;
    int m_NextRow = 0;
    int m_Shade = 0;
    // Heights of the cell texts met so far, by column: the same project, status or date comes
    // back row after row.
    std::vector<QHash<QString, double>> m_CellHeights;
    QDateTime m_Printed;
    QSizeF m_Paper;
    QList<double> m_ColumnX; // left edge of every column, then the right edge of the last
    double m_Y = 0;
    double m_BodyTop = 0;
    double m_BodyBottom = 0;
    QList<QFont> m_Fonts;
    mutable std::vector<QFontMetricsF> m_Metrics;
};
