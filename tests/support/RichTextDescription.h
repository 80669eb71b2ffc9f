/*
 * Turns a document into strings that a test can compare with a plain list. Describe walks the
 * blocks in order, puts the block's attributes first and then its text, cut into runs wherever the
 * character attributes change. Attributes are added in a fixed order, so equal formatting reads
 * the same. Nothing is stored between calls, and the document is only read.
 */
#pragma once

#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

// A document as compact text for comparisons, one line a block:
//   "c li=96 list=•/1 cell=0,1|plain {b i fg=#c00000 font=Arial pt=16|formatted}"
// Block properties at their default and characters in the default font and size are left out.
// Only what the rich text format carries is described.
namespace RichTextDescription {

// Returns an empty string for a block with nothing to mention, which tells Describe to leave out
// the bar.
inline QString BlockOf(const QTextDocument& oDocument, const QTextBlock& b)
{
    QStringList aAttrs;
    const QTextBlockFormat f = b.blockFormat();
    // The mask drops the vertical bits, which would keep a centred block from matching its case.
    // Left alignment falls to the default and goes unmentioned.
    switch (f.alignment() & Qt::AlignHorizontal_Mask) {
    case Qt::AlignHCenter: aAttrs << "c"; break;
    case Qt::AlignRight: aAttrs << "r"; break;
    case Qt::AlignJustify: aAttrs << "j"; break;
    default: break;
    }
    // Rounds to whole units, so 0.4 is left out and 95.7 reads 96.
    auto fnLength = [&](const char* sName, qreal d) {
        if (qRound(d) != 0)
            aAttrs << QStringLiteral("%1=%2").arg(QLatin1String(sName)).arg(qRound(d));
    };
    // Margin and indent levels count as one distance: a margin of 16 and 2 levels of 40 give
    // li=96, the same as a plain margin of 96.
    fnLength("li", f.leftMargin() + f.indent() * oDocument.indentWidth());
    fnLength("fi", f.textIndent());
    fnLength("ri", f.rightMargin());
    fnLength("sb", f.topMargin());
    fnLength("sa", f.bottomMargin());
    if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        aAttrs << "pagebb";
    if (const QTextList* pList = b.textList()) {
        QString sMarker;
        switch (pList->format().style()) {
        case QTextListFormat::ListDisc: sMarker = QStringLiteral("\u2022"); break;
        case QTextListFormat::ListCircle: sMarker = QStringLiteral("\u25E6"); break;
        case QTextListFormat::ListSquare: sMarker = QStringLiteral("\u25AA"); break;
        // Numbered and lettered lists give the item's own text, such as "2.", so a wrong position
        // in the list shows up too.
        default: sMarker = pList->itemText(b); break;
        }
        aAttrs << QStringLiteral("list=%1/%2").arg(sMarker).arg(pList->format().indent());
    }
    if (const QTextTable* pTable = QTextCursor(b).currentTable()) {
        const QTextTableCell oCell = pTable->cellAt(b.position());
        QString sCell = QStringLiteral("cell=%1,%2").arg(oCell.row()).arg(oCell.column());
        // Rows come before columns: a cell in the first row and second column that spans two
        // columns reads cell=0,1+1x2.
        if (oCell.rowSpan() > 1 || oCell.columnSpan() > 1)
            sCell += QStringLiteral("+%1x%2").arg(oCell.rowSpan()).arg(oCell.columnSpan());
        aAttrs << sCell;
    }
    return aAttrs.join(u' ');
}

inline QString RunAttrs(const QTextDocument& oDocument, const QTextCharFormat& f, const QString& sFamily, qreal dPoints)
{
    QStringList aAttrs;
    const QFont oDefault = oDocument.defaultFont();
    // A run without a weight of its own takes the default font's, so it counts as bold in a
    // document whose default is bold.
    if ((f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() : oDefault.weight()) >= QFont::DemiBold)
        aAttrs << "b";
    if (f.fontItalic())
        aAttrs << "i";
    // The format can hold an underline as a style or as a plain flag; either one counts.
    if (f.underlineStyle() != QTextCharFormat::NoUnderline || f.boolProperty(QTextFormat::FontUnderline))
        aAttrs << "u";
    if (f.fontStrikeOut())
        aAttrs << "s";
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        aAttrs << "sup";
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        aAttrs << "sub";
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        aAttrs << "fg=" + f.foreground().color().name();
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        aAttrs << "bg=" + f.background().color().name();
    const QStringList aFamilies = f.fontFamilies().toStringList();
    const QString sRunFamily = aFamilies.isEmpty() ? oDefault.family() : aFamilies.front();
    if (sRunFamily != sFamily)
        aAttrs << "font=" + sRunFamily;
    const qreal dRunPoints = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : oDefault.pointSizeF();
    // Compares in half points: against 10, a size of 10.2 doubles to 20.4, rounds to 20 and is
    // left out, while 10.5 gives 21 and is mentioned.
    if (qRound(dRunPoints * 2) != qRound(dPoints * 2))
        aAttrs << QStringLiteral("pt=%1").arg(dRunPoints);
    return aAttrs.join(u' ');
}

// sFamily and dPoints: the font that needs no mention.
inline QStringList Describe(const QTextDocument& oDocument, const QString& sFamily, qreal dPoints)
{
    QStringList aLines;
    for (QTextBlock b = oDocument.begin(); b.isValid(); b = b.next()) {
        QString sLine = BlockOf(oDocument, b);
        if (!sLine.isEmpty())
            sLine += u'|';
        // Neighbours that read the same are one run, however Qt split them.
        QString sAttrs;
        QString sText;
        // Closes the current run. The empty check matters at the start of a block, where a
        // formatted first fragment flushes before there is text.
        auto fnFlush = [&] {
            if (!sText.isEmpty())
                sLine += sAttrs.isEmpty() ? sText : u'{' + sAttrs + u'|' + sText + u'}';
            sText.clear();
        };
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment oFragment = it.fragment();
            const QString sFragmentAttrs = RunAttrs(oDocument, oFragment.charFormat(), sFamily, dPoints);
            if (sFragmentAttrs != sAttrs) {
                // Must come before the new attributes are stored, or the finished text would be
                // labelled with those of the next run.
                fnFlush();
                sAttrs = sFragmentAttrs;
            }
            sText += oFragment.text();
        }
        // The loop flushes only on a change, so the last run is still open here.
        fnFlush();
        sLine.replace(QChar::LineSeparator, QStringLiteral("<br>"));
        sLine.replace(u'\t', QStringLiteral("<tab>"));
        // An empty block adds an empty line, which keeps line numbers equal to block numbers.
        aLines << sLine;
    }
    return aLines;
}

// Against the document's own default font.
inline QStringList Describe(const QTextDocument& oDocument)
{
    return Describe(oDocument, oDocument.defaultFont().family(), oDocument.defaultFont().pointSizeF());
}

}
