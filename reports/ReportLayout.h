#pragma once

#include "reports/ReportFonts.h"
#include "reports/ReportTemplate.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QFontMetricsF>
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
struct ReportItem
{
    enum Kind { TextItem, LineItem, FillItem, RichItem };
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

    // Reads the rows through a clone of pRS, so the caller's set keeps its position. Returns
    // false when the progress callback cancels.
    bool Build(const RecordSet* pRS, const QDateTime& dPrinted = QDateTime::currentDateTime(),
               const Progress& fnProgress = {});

    const ReportTemplate& Template() const { return m_Template; }
    const ReportData& Data() const { return m_Data; }
    const QList<ReportPage>& Pages() const { return m_Pages; }
    int PageCount() const { return int(m_Pages.size()); }
    QDateTime Printed() const { return m_Printed; }

    QFont Font(int eRole) const;
    // Text of a value as the report shows it; RTF becomes its plain text.
    static QString FieldText(const QVariant& vValue, const QString& sFormat, bool bRich);
    // Fills "{Field}", "{Field:format}", "{Title}", "{PrintDate}", "{PrintTime}" and "{Count}"
    // for one row of the data; "{Page}" and "{Pages}" are left for the renderer.
    QString Expand(const QString& sText, int iRow, int cCount) const;
    // The subtitle filled from the first row; empty when it names fields and there are no rows.
    QString SubtitleText() const;
    // Whether two rows of the data share their groups down to iLevel.
    bool SameGroup(int iRowA, int iRowB, int iLevel) const;

    // Rich documents are laid out against this device; one document unit is 1/DocumentDpi inch.
    static QPaintDevice* MetricDevice();
    static constexpr double DocumentDpi = 720.0;
    static void FillRichDocument(const QString& sText, QTextDocument* pDocument);
    static QString PlainRichText(const QString& sText);

private:
    void ReadRows(const RecordSet* pRS);
    void GroupRows();
    bool LayOutList(const Progress& fnProgress);
    bool LayOutRecords(const Progress& fnProgress);
    void LayOutEmptyList();

    void NewPage();
    double Room() const { return m_BodyBottom - m_Y; }
    void EnsureRoom(double dHeight, bool bWithColumnHeads);
    void AddText(const QRectF& oRect, const QString& sText, int eRole, int iFlags, const QColor& oColor = QColor());
    void AddLine(double dX1, double dY, double dX2, const QColor& oColor, double dWidth);
    void AddFill(const QRectF& oRect, const QColor& oColor);
    QFont MakeFont(int eRole) const;
    const QFontMetricsF& Metrics(int eRole) const;
    double TextHeight(const QString& sText, int eRole, double dWidth) const;
    void ColumnHeads();
    void DetailRow(int iRow, bool bShaded);
    void GroupHeader(int iLevel, int iRow, int cCount);
    void GroupFooter(int iLevel, int iRow, int cCount);
    void RichBlock(const QString& sText);

    ReportTemplate m_Template;
    ReportFonts m_FontTable;
    ReportData m_Data;
    QList<ReportPage> m_Pages;
    QDateTime m_Printed;
    QSizeF m_Paper;
    QList<double> m_ColumnX; // left edge of every column, then the right edge of the last
    double m_Y = 0;
    double m_BodyTop = 0;
    double m_BodyBottom = 0;
    mutable QList<QFont> m_Fonts;
    mutable std::vector<QFontMetricsF> m_Metrics;
};
