/*
 * Builds the whole file in one zero-filled buffer whose size is known before the first byte is
 * written. ToBytes checks the name and the length, settles how many FAT and DIFAT sectors are
 * needed, and then fills in header, stream, directory, FAT and DIFAT at computed positions. The
 * Put helpers write at absolute offsets and never enlarge the array, so the sector counts must be
 * final before it is allocated.
 */
#include "reports/CompoundFileWriter.h"

#include <QtEndian>
#include <QCoreApplication>

namespace {

constexpr quint32 kDifSect = 0xFFFFFFFC;
constexpr quint32 kFatSect = 0xFFFFFFFD;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFreeSect = 0xFFFFFFFF;
// Same bits as kFreeSect, but used for the sibling and child links of directory entries, not for
// sectors.
constexpr quint32 kNoStream = 0xFFFFFFFF;

// 512 / 4 = 128 sector numbers, which leaves 127 in a DIFAT sector beside its link.
constexpr int kIdsPerSector = CompoundFileWriter::SectorSize / 4;
constexpr int kHeaderDifatEntries = 109;
constexpr int kDifatEntriesPerSector = kIdsPerSector - 1; // the last slot chains to the next
constexpr int kDirEntrySize = 128;
// With its terminating zero a name of 31 characters takes 2 * 32 = 64 bytes, exactly the space
// before the length field at offset 64.
constexpr int kMaxNameLength = 31;

// Needs an array of at least iPos + 2 bytes.
void PutU16(QByteArray& ba, qsizetype iPos, quint16 uValue)
{
    qToLittleEndian(uValue, ba.data() + iPos);
}

void PutU32(QByteArray& ba, qsizetype iPos, quint32 uValue)
{
    qToLittleEndian(uValue, ba.data() + iPos);
}

// Rounds up for values from 0: 4097 bytes by 512 give (4097 + 511) / 512 = 9 sectors, while 4096
// give 8.
qint64 CeilDiv(qint64 iValue, qint64 iBy)
{
    return (iValue + iBy - 1) / iBy;
}

// One directory entry; siblings and child default to "none", as free entries must have them.
void PutDirEntry(QByteArray& ba, qsizetype iPos, const QString& sName, quint8 uType, quint32 uChild,
                 quint32 uStart, quint32 uSize)
{
    for (qsizetype i = 0; i < sName.size(); ++i)
        PutU16(ba, iPos + 2 * i, sName.at(i).unicode());
    // The length is in bytes and counts the terminator: a name of 8 characters stores 18. A free
    // entry, which has no name, stores 0.
    PutU16(ba, iPos + 64, sName.isEmpty() ? 0 : quint16(2 * (sName.size() + 1)));
    ba[iPos + 66] = char(uType);
    ba[iPos + 67] = char(uType == 0 ? 0 : 1); // black: a one-node tree is trivially balanced
    PutU32(ba, iPos + 68, kNoStream);
    PutU32(ba, iPos + 72, kNoStream);
    PutU32(ba, iPos + 76, uChild);
    PutU32(ba, iPos + 116, uStart);
    PutU32(ba, iPos + 120, uSize);
}

} // namespace

CompoundFileWriter::CompoundFileWriter(const QString& sStreamName, const QByteArray& baStream)
    : m_sStreamName(sStreamName), m_baStream(baStream)
{
}

QByteArray CompoundFileWriter::ToBytes(QString& sError) const
{
    if (m_sStreamName.isEmpty() || m_sStreamName.size() > kMaxNameLength
        || m_sStreamName.contains(QLatin1Char('/')) || m_sStreamName.contains(QLatin1Char('\\'))
        || m_sStreamName.contains(QLatin1Char(':')) || m_sStreamName.contains(QLatin1Char('!'))) {
        sError = QCoreApplication::translate("CompoundFileWriter", "\"%1\" cannot name a compound file stream (1 to %2 characters, "
                                "none of / \\ : !).")
                     .arg(m_sStreamName)
                     .arg(kMaxNameLength);
        return {};
    }
    if (m_baStream.size() < MiniStreamCutoff) {
        sError = QCoreApplication::translate("CompoundFileWriter", "A %1-byte stream belongs in the mini stream, which this writer does "
                                "not write; streams must be at least %2 bytes.")
                     .arg(m_baStream.size())
                     .arg(MiniStreamCutoff);
        return {};
    }
    if (m_baStream.size() > MaxStreamSize) {
        sError = QCoreApplication::translate("CompoundFileWriter", "A %1-byte stream is too large for a version 3 compound file.")
                     .arg(m_baStream.size());
        return {};
    }

    // Sectors in order: the stream, one directory sector, the FAT, then any DIFAT sectors. The
    // FAT must describe its own sectors too, so grow it until it covers everything.
    const qint64 iStreamSectors = CeilDiv(m_baStream.size(), SectorSize);
    const qint64 iDirSector = iStreamSectors;
    qint64 iFatSectors = 1;
    qint64 iDifatSectors = 0;
    // Growing the FAT can itself call for more FAT, so the counts are recomputed until they
    // repeat. A stream of 65536 bytes takes 128 sectors: the first round totals 130 and needs 2
    // FAT sectors, the second totals 131, still needs 2, and the loop ends.
    for (;;) {
        const qint64 iTotal = iStreamSectors + 1 + iFatSectors + iDifatSectors;
        const qint64 iNeedFat = CeilDiv(iTotal, kIdsPerSector);
        const qint64 iNeedDifat =
            iNeedFat > kHeaderDifatEntries ? CeilDiv(iNeedFat - kHeaderDifatEntries, kDifatEntriesPerSector) : 0;
        if (iNeedFat == iFatSectors && iNeedDifat == iDifatSectors)
            break;
        iFatSectors = iNeedFat;
        iDifatSectors = iNeedDifat;
    }
    const qint64 iFirstFat = iDirSector + 1;
    const qint64 iFirstDifat = iFirstFat + iFatSectors;
    const qint64 iTotalSectors = iFirstDifat + iDifatSectors;

    // The header takes the first 512 bytes and has no sector number, so sector 0 starts at 512.
    // For iTotalSectors the result is the length of the file.
    auto SectorPos = [](qint64 iSector) { return qsizetype(SectorSize * (iSector + 1)); };

    // Fields not written below rely on this zero fill, as does the padding after the stream.
    QByteArray ba(SectorPos(iTotalSectors), '\0');

    // Header.
    static const char acSignature[] = {char(0xD0), char(0xCF), char(0x11), char(0xE0),
                                       char(0xA1), char(0xB1), char(0x1A), char(0xE1)};
    memcpy(ba.data(), acSignature, sizeof acSignature);
    PutU16(ba, 24, 0x003E); // minor version
    PutU16(ba, 26, 0x0003); // major version 3: 512-byte sectors
    PutU16(ba, 28, 0xFFFE); // little-endian
    PutU16(ba, 30, 9);      // sector size 2^9
    PutU16(ba, 32, 6);      // mini sector size 2^6
    PutU32(ba, 44, quint32(iFatSectors));
    PutU32(ba, 48, quint32(iDirSector));
    PutU32(ba, 56, MiniStreamCutoff);
    PutU32(ba, 60, kEndOfChain); // no mini FAT
    PutU32(ba, 68, iDifatSectors ? quint32(iFirstDifat) : kEndOfChain);
    PutU32(ba, 72, quint32(iDifatSectors));
    for (int i = 0; i < kHeaderDifatEntries; ++i)
        PutU32(ba, 76 + 4 * i, i < iFatSectors ? quint32(iFirstFat + i) : kFreeSect);

    // The stream, zero-padded to whole sectors.
    memcpy(ba.data() + SectorPos(0), m_baStream.constData(), m_baStream.size());

    // Directory: the root storage and the stream, its only child.
    const qsizetype iDirPos = SectorPos(iDirSector);
    // Child 1 is the index of the stream's entry written next. The root has no mini stream, hence
    // no start sector and size 0.
    PutDirEntry(ba, iDirPos, QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
    PutDirEntry(ba, iDirPos + kDirEntrySize, m_sStreamName, 2, kNoStream, 0, quint32(m_baStream.size()));
    // A sector holds 512 / 128 = 4 entries, so entries 2 and 3 are left to be marked free.
    for (int i = 2; i < SectorSize / kDirEntrySize; ++i)
        PutDirEntry(ba, iDirPos + i * kDirEntrySize, QString(), 0, kNoStream, 0, 0);

    // FAT: the stream's chain, then markers for the directory, FAT and DIFAT sectors.
    auto SetFat = [&](qint64 iSector, quint32 uNext) {
        PutU32(ba, SectorPos(iFirstFat) + 4 * iSector, uNext);
    };
    // Eight stream sectors give the entries 1, 2, 3, 4, 5, 6, 7 and an end mark.
    for (qint64 i = 0; i < iStreamSectors; ++i)
        SetFat(i, i + 1 < iStreamSectors ? quint32(i + 1) : kEndOfChain);
    SetFat(iDirSector, kEndOfChain);
    for (qint64 i = 0; i < iFatSectors; ++i)
        SetFat(iFirstFat + i, kFatSect);
    for (qint64 i = 0; i < iDifatSectors; ++i)
        SetFat(iFirstDifat + i, kDifSect);
    // The unused tail of the last FAT sector needs explicit marks, because a zero there would read
    // as a link to sector 0.
    for (qint64 i = iTotalSectors; i < iFatSectors * kIdsPerSector; ++i)
        SetFat(i, kFreeSect);

    // DIFAT sectors list the FAT sectors past the header's 109, 127 to a sector plus a link.
    for (qint64 iDifat = 0; iDifat < iDifatSectors; ++iDifat) {
        const qsizetype iPos = SectorPos(iFirstDifat + iDifat);
        for (int i = 0; i < kDifatEntriesPerSector; ++i) {
            // Continues the numbering after the header's entries: the first DIFAT sector starts at
            // FAT sector 109, the second at 109 + 127 = 236.
            const qint64 iFat = kHeaderDifatEntries + iDifat * kDifatEntriesPerSector + i;
            PutU32(ba, iPos + 4 * i, iFat < iFatSectors ? quint32(iFirstFat + iFat) : kFreeSect);
        }
        PutU32(ba, iPos + 4 * kDifatEntriesPerSector,
               iDifat + 1 < iDifatSectors ? quint32(iFirstDifat + iDifat + 1) : kEndOfChain);
    }
    return ba;
}
