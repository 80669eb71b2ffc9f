#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QPageLayout>
#include <QStringList>
#include <QTextFormat>

#include <vector>

// RTF written piece by piece into a body: character runs, paragraphs and table rows, with
// the font and colour tables of what they use. RtfWriter writes documents through it; a
// report too long to be built as a QTextDocument first writes its paragraphs and rows
// straight, as the same document would be written. The text is 7-bit: everything past
// ASCII goes out as \uN with a one-character fallback.
class RtfOutput
{
public:
    // The character properties that are written, resolved against the default font.
    struct RunFormat
    {
        QString sFamily;
        int iHalfPoints = 24;
        bool bBold = false;
        bool bItalic = false;
        bool bStrike = false;
        QTextCharFormat::UnderlineStyle eUnderline = QTextCharFormat::NoUnderline;
        QTextCharFormat::VerticalAlignment eVertical = QTextCharFormat::AlignNormal;
        QColor oColor;
        QColor oBack;
    };
    enum CellMerge { NoMerge, FirstMerged, MergedOn };

    // dIndentWidth: the width of one indent step, as QTextDocument::indentWidth gives it.
    RtfOutput(const QFont& oDefault, const QPageLayout& oLayout, qreal dIndentWidth);

    // Twips of a length in QTextDocument's units (pixels at 96 dpi).
    static int Twips(qreal dPixels);

    RunFormat Resolve(const QTextCharFormat& f) const;
    // Places in the tables, taken in the order first met.
    int FontIndex(const QString& sFamily);
    int ColorIndex(const QColor& oColor);

    void Raw(QLatin1StringView s);
    void Word(QLatin1StringView sWord, int iValue);
    void Newline();
    // \'xx: one byte in hexadecimal.
    void Byte(int iValue);
    // Text with its special characters escaped; long lines are broken where readers ignore it.
    void Text(QStringView s);
    void CharFormat(const RunFormat& r);

    // A paragraph: its format, its runs (or the mark of an empty one), and its end.
    // iList is the paragraph's list (1 and up; 0 for none) and iListIndent that list's indent.
    void ParagraphFormat(const QTextBlockFormat& bf, bool bInTable, int iList = 0, int iListIndent = 0);
    void Run(QStringView sText, const RunFormat& r);
    // An empty paragraph is as tall as its mark's font.
    void EmptyRun(const RunFormat& r);
    void End(QLatin1StringView sEnd);

    // A table row's definition: RowStart, one CellDefinition per cell, then Newline.
    void RowStart(const QTextTableFormat& tf, bool bHeader);
    void CellDefinition(const QTextTableFormat& tf, int iRightEdge, CellMerge eMerge, const QColor& oBack);
    // Right edges of the columns, in twips from the left margin.
    std::vector<int> ColumnEdges(const QTextTableFormat& tf, int cColumns) const;

    // What goes before the body: fonts, colours, baListTable if any, the page.
    QByteArray Header(QByteArrayView baListTable = {}) const;
    const QByteArray& Body() const { return m_Body; }

private:
    int TextWidth() const;

    QFont m_Default;
    QPageLayout m_Layout;
    qreal m_IndentWidth;
    QByteArray m_Body;
    int m_Column = 0;
    QStringList m_Fonts;
    QHash<QString, int> m_FontIndex;
    QList<QColor> m_Colors;
    QHash<QRgb, int> m_ColorIndex;
    bool m_PageBreakNext = false;
};
