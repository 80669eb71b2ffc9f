/*
 * Looks one value up by scanning the file line by line, with a flag that tells whether the current
 * line lies in the wanted section. The first matching key wins, and a section that appears twice
 * is searched in both places. Found values and defaults alike pass through CutToBuffer.
 */
#include "app/common/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

QString CutToBuffer(QString sValue)
{
    if (sValue.size() <= IniFile::MaxValueLength)
        return sValue;
    // With 300 characters the cut falls at 255; if the character at index 254 is a high surrogate,
    // 254 remain.
    int iLength = IniFile::MaxValueLength;
    // Never leave half of a surrogate pair at the end.
    if (sValue.at(iLength - 1).isHighSurrogate())
        --iLength;
    return sValue.left(iLength);
}

QString Unquote(const QString& sValue)
{
    // The length test keeps a lone quote from counting as both ends.
    if (sValue.size() >= 2 && sValue.front() == u'"' && sValue.back() == u'"')
        return sValue.mid(1, sValue.size() - 2);
    return sValue;
}

}

bool IniFile::ReadValue(const QString& sFile, const QString& sSection, const QString& sKey,
                        const QString& sDefault, QString& sValue)
{
    sValue.clear();
    if (!QFileInfo::exists(sFile)) {
        sValue = CutToBuffer(sDefault);
        return true;
    }
    QFile oFile(sFile);
    if (!oFile.open(QIODevice::ReadOnly))
        return false;
    QString sText = QString::fromUtf8(oFile.readAll());
    if (oFile.error() != QFileDevice::NoError)
        return false;
    if (sText.startsWith(QChar(0xFEFF)))
        sText.remove(0, 1);

    const QString sWantSection = sSection.trimmed();
    const QString sWantKey = sKey.trimmed();
    // Lines before the first header belong to a section without a name.
    bool bInSection = sWantSection.isEmpty();
    const QStringList asLines = sText.split(u'\n');
    for (const QString& sRawLine : asLines) {
        // Trimming also removes the carriage return that a CRLF file leaves after the split.
        const QString sLine = sRawLine.trimmed();
        if (sLine.isEmpty() || sLine.startsWith(u';'))
            continue;
        if (sLine.startsWith(u'[')) {
            // A header without "]" still opens a section named by the rest of the line.
            const qsizetype iClose = sLine.lastIndexOf(u']');
            const QString sName = (iClose > 0 ? sLine.mid(1, iClose - 1) : sLine.mid(1)).trimmed();
            bInSection = sName.compare(sWantSection, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!bInSection)
            continue;
        const qsizetype iEquals = sLine.indexOf(u'=');
        if (iEquals < 0)
            continue;
        if (sLine.left(iEquals).trimmed().compare(sWantKey, Qt::CaseInsensitive) != 0)
            continue;
        // Blanks are trimmed before the quotes come off, so blanks inside the quotes survive.
        sValue = CutToBuffer(Unquote(sLine.mid(iEquals + 1).trimmed()));
        return true;
    }
    sValue = CutToBuffer(sDefault);
    return true;
}
