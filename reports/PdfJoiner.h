#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// Joins PDF documents into one, page after page, through libqpdf: the parts of a long report
// that were drawn at the same time. The pages' compressed contents are copied as they are.
class PdfJoiner
{
public:
    // False, with sError saying why, when a part cannot be read or the whole not written.
    static bool Join(const std::vector<QByteArray>& aParts, QByteArray& baJoined, QString& sError);
};
