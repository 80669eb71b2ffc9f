#pragma once

#include <QByteArray>
#include <QString>
#include <QTextDocumentFragment>

class QTextDocument;

// Reads rich text format, as word processors write it for ordinary text, into a QTextDocument:
// fonts, sizes, colours, bold/italic/underline/strike, paragraphs with alignment and indents,
// bullet and numbered lists, simple tables, \'hh and \uN escapes. Pictures, objects, headers,
// footers, notes and other destinations are skipped. Any input is safe: nesting is bounded and
// the work grows linearly with the input.
//
// Notes are stored as text, so the QString overloads take RTF whose characters above 127 are
// already Unicode; the QByteArray overloads take file bytes, where such bytes are in the
// document's code page.
class RtfReader
{
public:
    static bool LooksLikeRtf(const QString& sText);
    static bool LooksLikeRtf(const QByteArray& baText);

    // Replaces pDocument's contents. Text that is not RTF goes in as plain text, and the result
    // is false.
    static bool Read(const QString& sRtf, QTextDocument* pDocument);
    static bool Read(const QByteArray& baRtf, QTextDocument* pDocument);

    static QTextDocumentFragment Fragment(const QString& sRtf);
    static QTextDocumentFragment Fragment(const QByteArray& baRtf);

    // The text alone, for lists and searches: paragraphs on lines, list items with their
    // marker ("• ", "1. "), table cells separated by tabs. Text that is not RTF comes back as is.
    static QString PlainText(const QString& sRtf);
    static QString PlainText(const QByteArray& baRtf);
};
