#pragma once

#include <QVariant>

class QTextEdit;

// A notes box whose content is stored as RTF markup, so formatting survives a save and a
// reload.
namespace RtfNotes {

QVariant Read(const QTextEdit& txtNotes);
// A blank value leaves the box as it is.
void Write(QTextEdit& txtNotes, const QVariant& vNotes);

}
