/*
 * Converts between a text box's document and RTF markup held in a QVariant; text without an RTF
 * signature loads as plain text.
 */
#include "reports/RtfNotes.h"

#include "data/NullValue.h"
#include "reports/RtfReader.h"
#include "reports/RtfWriter.h"

#include <QTextEdit>

namespace RtfNotes {

QVariant Read(const QTextEdit& txtNotes)
{
    return RtfWriter::ToRtf(*txtNotes.document());
}

void Write(QTextEdit& txtNotes, const QVariant& vNotes)
{
    if (!IsBlank(vNotes))
        RtfReader::Read(vNotes.toString(), txtNotes.document());
}

}
