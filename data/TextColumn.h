#pragma once

#include "data/ChunkedArray.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// The texts of one column of a table: their bytes, as UTF-8, in one arena of large chunks,
// and for each row the number of its entry there. While rows are read, a row whose text the
// column already holds names the entry it has, so names, statuses and stock phrases are kept
// once however many rows repeat them. QStrings are made only when asked for, and kept for
// the entries of a column that has few.
class TextColumn
{
public:
    static constexpr std::uint32_t NoEntry = 0xFFFFFFFFu;

    void Clear();
    std::size_t RowCount() const { return m_Rows.size(); }

    void Append(std::string_view sUtf8);
    void AppendNone(); // a row without text (Null)
    void PopRow() { m_Rows.pop_back(); }
    void Set(std::size_t iRow, std::string_view sUtf8);
    void SetNone(std::size_t iRow) { m_Rows[iRow] = NoEntry; }
    // The dictionary of the texts read is needed only while rows are appended.
    void EndAppending();

    std::uint32_t EntryOf(std::size_t iRow) const { return m_Rows[iRow]; }
    std::uint32_t EntryCount() const { return std::uint32_t(m_Entries.size()); }
    std::string_view Bytes(std::uint32_t iEntry) const;
    QString Text(std::uint32_t iEntry) const
    {
        const QString* pKept = Kept(iEntry);
        return pKept ? *pKept : Decoded(iEntry);
    }
    // The entry's text as the column keeps it from the first time it is asked for; nothing
    // in a column of too many entries to keep them all.
    const QString* Kept(std::uint32_t iEntry) const
    {
        // A kept text is never null (an empty one too is made from a real pointer): null
        // marks an entry not yet asked for.
        if (iEntry < m_Cache.size() && !m_Cache[iEntry].isNull())
            return &m_Cache[iEntry];
        return Keep(iEntry);
    }

private:
    struct Entry
    {
        std::uint32_t Chunk;
        std::uint32_t Offset;
        std::uint32_t Size;
    };

    QString Decoded(std::uint32_t iEntry) const;
    const QString* Keep(std::uint32_t iEntry) const;
    std::uint32_t EntryFor(std::string_view sUtf8);
    std::uint32_t NewEntry(std::string_view sUtf8);
    // The dictionary: open addressing over entry numbers, with each slot's hash beside it.
    std::uint32_t* FindSlot(std::string_view sUtf8, std::uint32_t lHash);
    void AddToDictionary(std::uint32_t iEntry, std::uint32_t lHash);
    void GrowDictionary();

    ChunkedArray<std::uint32_t> m_Rows;
    ChunkedArray<Entry> m_Entries;
    std::vector<std::unique_ptr<char[]>> m_Chunks;
    std::size_t m_ChunkSize = 0; // of the last chunk
    std::size_t m_ChunkUsed = 0;
    struct Slot
    {
        std::uint32_t Entry = NoEntry;
        std::uint32_t Hash = 0;
    };
    std::vector<Slot> m_Slots;
    std::uint32_t m_DictionaryEntries = 0;
    std::uint32_t m_LastEntry = NoEntry; // rows read in order often repeat the row before
    mutable std::vector<QString> m_Cache;
};
