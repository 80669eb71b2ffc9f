/*
 * Replaces the font families named in a document by those of a fixed table. Lookup does the
 * matching, and Resolve adds the template's face as the fallback for unknown names. Apply runs a
 * whole text document through this in two passes: it first collects the corrected format of every
 * block and fragment, then writes them back through a cursor.
 */
#include "reports/ReportFonts.h"

#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <optional>
#include <utility>

namespace {

// Named is the family a document asks for, Family the one used in its place, and Stretch the width
// in percent.
struct TableRow
{
    QLatin1StringView Named;
    QLatin1StringView Family;
    int Stretch = 100;
};

constexpr QLatin1StringView csLiberationSans("Liberation Sans");
constexpr QLatin1StringView csLiberationSerif("Liberation Serif");
constexpr QLatin1StringView csLiberationMono("Liberation Mono");
constexpr QLatin1StringView csDejaVuSans("DejaVu Sans");
constexpr QLatin1StringView csDejaVuSerif("DejaVu Serif");
constexpr QLatin1StringView csDejaVuSansMono("DejaVu Sans Mono");

// The Liberation families have the advance widths of the Windows fonts they stand for, so
// notes written in Word wrap where Word wraps them. Arial Narrow is Arial at 82 percent width;
// fonts-liberation2 has no narrow face, so Qt narrows the regular one.
constexpr TableRow caTable[] = {
    {QLatin1StringView("Arial"), csLiberationSans},
    {QLatin1StringView("Helvetica"), csLiberationSans},
    {QLatin1StringView("Arial Narrow"), csLiberationSans, 82},
    {csLiberationSans, csLiberationSans},
    {QLatin1StringView("Times New Roman"), csLiberationSerif},
    {QLatin1StringView("Times"), csLiberationSerif},
    {csLiberationSerif, csLiberationSerif},
    {QLatin1StringView("Courier New"), csLiberationMono},
    {QLatin1StringView("Courier"), csLiberationMono},
    {csLiberationMono, csLiberationMono},
    {csDejaVuSans, csDejaVuSans},
    {csDejaVuSerif, csDejaVuSerif},
    {csDejaVuSansMono, csDejaVuSansMono},
    {QLatin1StringView("sans-serif"), csDejaVuSans},
    {QLatin1StringView("sans"), csDejaVuSans},
    {QLatin1StringView("serif"), csDejaVuSerif},
    {QLatin1StringView("monospace"), csDejaVuSansMono},
};

// Ignores case and surrounding blanks, so " arial narrow" gives Liberation Sans at 82 percent. An
// unknown name gives no value, which leaves the choice of a fallback to the caller.
std::optional<ReportFonts::Face> Lookup(const QString& sNamed)
{
    const QString sKey = sNamed.trimmed();
    for (const TableRow& o : caTable)
        if (sKey.compare(o.Named, Qt::CaseInsensitive) == 0)
            return ReportFonts::Face{o.Family, o.Stretch};
    return std::nullopt;
}

}

// The fallback is looked up and dereferenced even when the template's family is known, so the
// table must keep its "sans-serif" row.
ReportFonts::ReportFonts(const QString& sTemplateFamily)
    : m_Template(Lookup(sTemplateFamily).value_or(*Lookup(QStringLiteral("sans-serif"))))
{
}

ReportFonts::Face ReportFonts::Resolve(const QString& sNamed) const
{
    return Lookup(sNamed).value_or(m_Template);
}

QFont ReportFonts::TemplateFont() const
{
    QFont oFont;
    oFont.setFamilies({m_Template.Family});
    oFont.setStretch(m_Template.Stretch);
    return oFont;
}

QTextCharFormat ReportFonts::Fixed(QTextCharFormat oFormat) const
{
    // A format without a family takes the document's default.
    const QStringList asNamed = oFormat.fontFamilies().toStringList();
    if (asNamed.isEmpty())
        return oFormat;
    // Only the first family of the list decides; alternatives after it are dropped. The stretch is
    // written even when it is 100, replacing one the format had before.
    const Face o = Resolve(asNamed.first());
    oFormat.setFontFamilies({o.Family});
    oFormat.setFontStretch(o.Stretch);
    return oFormat;
}

void ReportFonts::Apply(QTextDocument* pDocument) const
{
    // Starts from the present default font, so its size and weight survive and only family and
    // stretch change.
    QFont oDefault = pDocument->defaultFont();
    oDefault.setFamilies({m_Template.Family});
    oDefault.setStretch(m_Template.Stretch);
    pDocument->setDefaultFont(oDefault);

    // Collected first: changing a format can merge the fragments being walked.
    struct Span
    {
        int iStart, iEnd;
        QTextCharFormat oFormat;
    };
    QList<Span> aSpans;
    QList<std::pair<int, QTextCharFormat>> aBlocks; // a block's own format sizes its empty lines
    for (QTextBlock b = pDocument->begin(); b.isValid(); b = b.next()) {
        aBlocks.append({b.position(), Fixed(b.charFormat())});
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // The end is exclusive: a fragment at position 5 with length 3 gives 5 to 8, which
            // selects the characters 5, 6 and 7.
            aSpans << Span{f.position(), f.position() + f.length(), Fixed(f.charFormat())};
        }
    }
    QTextCursor c(pDocument);
    // Groups all the format changes into one edit. They neither insert nor remove text, so the
    // positions collected above stay valid throughout.
    c.beginEditBlock();
    for (const auto& [iPosition, oFormat] : aBlocks) {
        c.setPosition(iPosition);
        c.setBlockCharFormat(oFormat);
    }
    for (const Span& o : aSpans) {
        c.setPosition(o.iStart);
        c.setPosition(o.iEnd, QTextCursor::KeepAnchor);
        // This replaces the whole character format rather than merging into it, which is why Fixed
        // alters a copy of the fragment's own format: bold, size or colour would be lost
        // otherwise.
        c.setCharFormat(o.oFormat);
    }
    c.endEditBlock();
}
