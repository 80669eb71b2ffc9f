#pragma once

#include <QByteArray>
#include <QString>

// Wraps one stream in an OLE2 compound file (version 3, 512-byte sectors), the container an
// ".xls" workbook lives in. Only the regular FAT is written, never the mini stream, so the
// stream must be at least MiniStreamCutoff bytes long; shorter data is refused and the caller
// pads it (a workbook may carry zeros after its last EOF record). Files needing more than the
// header's 109 FAT sectors (about 7 MB) get DIFAT sectors.
class CompoundFileWriter
{
public:
    static constexpr int SectorSize = 512;
    static constexpr int MiniStreamCutoff = 4096;
    static constexpr qint64 MaxStreamSize = 0x7FFFFFFF;

    CompoundFileWriter(const QString& sStreamName, const QByteArray& baStream);

    // The whole file; an empty array, with sError set, when the stream cannot be stored.
    QByteArray ToBytes(QString& sError) const;

private:
    QString m_sStreamName;
    QByteArray m_baStream;
};
