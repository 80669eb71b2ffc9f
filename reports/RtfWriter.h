#pragma once

#include <QPageLayout>
#include <QString>

class QTextDocument;
class QTextDocumentFragment;

// Writes a QTextDocument as RTF 1.x that Word, LibreOffice and older readers open: font and
// colour tables from the document, paragraphs with alignment, indents and spacing, character
// runs, bullet and numbered lists, and tables. The text is 7-bit: everything past ASCII goes
// out as \uN with a one-character fallback.
class RtfWriter
{
public:
    RtfWriter() = default;

    // Paper size, orientation and margins for the document; without one, the reader's defaults.
    void SetPageLayout(const QPageLayout& oLayout) { m_PageLayout = oLayout; }

    QString Write(const QTextDocument& oDocument) const;
    QString Write(const QTextDocumentFragment& oFragment) const;

    static QString ToRtf(const QTextDocument& oDocument) { return RtfWriter().Write(oDocument); }

private:
    QPageLayout m_PageLayout;
};
