#include "data/TextColumn.h"

#include <algorithm>
#include <cstring>

namespace {

// Chunks grow from small (a lookup table's few names) to large (a hundred thousand rows).
constexpr std::size_t kFirstChunkBytes = 512;
constexpr std::size_t kChunkBytes = 256 * 1024;
// Texts longer than this are notes and the like: rarely repeated, not worth looking up.
constexpr std::size_t kInternBytes = 1024;
// A column of mostly different texts stops growing its dictionary here.
constexpr std::uint32_t kInternEntries = 1 << 16;
constexpr std::size_t kFirstSlots = 64;
// A column with more entries than this makes each QString afresh instead of keeping it.
constexpr std::uint32_t kCachedEntries = 1 << 16;

// A quick hash of a short text, eight bytes at a time.
std::uint32_t HashOf(std::string_view sBytes)
{
    std::uint64_t lHash = 0x9E3779B97F4A7C15ull ^ sBytes.size();
    const char* p = sBytes.data();
    std::size_t cLeft = sBytes.size();
    for (; cLeft >= 8; p += 8, cLeft -= 8) {
        std::uint64_t lWord;
        std::memcpy(&lWord, p, 8);
        lHash = (lHash ^ lWord) * 0xFF51AFD7ED558CCDull;
        lHash ^= lHash >> 32;
    }
    std::uint64_t lTail = 0;
    std::memcpy(&lTail, p, cLeft);
    lHash = (lHash ^ lTail) * 0xC4CEB9FE1A85EC53ull;
    return std::uint32_t(lHash ^ (lHash >> 29));
}

}

void TextColumn::Clear()
{
    m_Rows.clear();
    m_Entries.clear();
    m_Chunks.clear();
    m_ChunkSize = 0;
    m_ChunkUsed = 0;
    m_Slots = {};
    m_DictionaryEntries = 0;
    m_LastEntry = NoEntry;
    m_Cache.clear();
}

void TextColumn::Append(std::string_view sUtf8)
{
    m_Rows.push_back(EntryFor(sUtf8));
}

void TextColumn::AppendNone()
{
    m_Rows.push_back(NoEntry);
}

void TextColumn::Set(std::size_t iRow, std::string_view sUtf8)
{
    const std::uint32_t iEntry = m_Rows[iRow];
    if (iEntry != NoEntry && Bytes(iEntry) == sUtf8)
        return;
    m_Rows[iRow] = EntryFor(sUtf8);
}

void TextColumn::EndAppending()
{
    m_Slots = {};
    m_DictionaryEntries = 0;
    m_LastEntry = NoEntry;
}

std::uint32_t TextColumn::EntryFor(std::string_view sUtf8)
{
    if (m_LastEntry != NoEntry && Bytes(m_LastEntry) == sUtf8)
        return m_LastEntry;
    if (sUtf8.size() > kInternBytes)
        return m_LastEntry = NewEntry(sUtf8);
    if (m_Slots.empty())
        m_Slots.resize(kFirstSlots);
    const std::uint32_t lHash = HashOf(sUtf8);
    if (const std::uint32_t* pEntry = FindSlot(sUtf8, lHash))
        return m_LastEntry = *pEntry;
    m_LastEntry = NewEntry(sUtf8);
    if (m_DictionaryEntries < kInternEntries)
        AddToDictionary(m_LastEntry, lHash);
    return m_LastEntry;
}

std::uint32_t* TextColumn::FindSlot(std::string_view sUtf8, std::uint32_t lHash)
{
    const std::size_t lMask = m_Slots.size() - 1;
    for (std::size_t i = lHash & lMask;; i = (i + 1) & lMask) {
        Slot& oSlot = m_Slots[i];
        if (oSlot.Entry == NoEntry)
            return nullptr;
        if (oSlot.Hash == lHash && Bytes(oSlot.Entry) == sUtf8)
            return &oSlot.Entry;
    }
}

void TextColumn::AddToDictionary(std::uint32_t iEntry, std::uint32_t lHash)
{
    // At most half full, so that a search ends soon on an empty slot.
    if (2 * (m_DictionaryEntries + 1) > m_Slots.size())
        GrowDictionary();
    const std::size_t lMask = m_Slots.size() - 1;
    std::size_t i = lHash & lMask;
    while (m_Slots[i].Entry != NoEntry)
        i = (i + 1) & lMask;
    m_Slots[i] = {iEntry, lHash};
    ++m_DictionaryEntries;
}

void TextColumn::GrowDictionary()
{
    std::vector<Slot> vOld(2 * m_Slots.size());
    vOld.swap(m_Slots);
    const std::size_t lMask = m_Slots.size() - 1;
    for (const Slot& oSlot : vOld) {
        if (oSlot.Entry == NoEntry)
            continue;
        std::size_t i = oSlot.Hash & lMask;
        while (m_Slots[i].Entry != NoEntry)
            i = (i + 1) & lMask;
        m_Slots[i] = oSlot;
    }
}

std::uint32_t TextColumn::NewEntry(std::string_view sUtf8)
{
    const std::size_t cBytes = sUtf8.size();
    if (cBytes > m_ChunkSize - m_ChunkUsed) {
        // A text longer than a chunk gets one of its own; the rest of the last one is left.
        m_ChunkSize = std::max(std::clamp(2 * m_ChunkSize, kFirstChunkBytes, kChunkBytes), cBytes);
        m_Chunks.push_back(std::make_unique_for_overwrite<char[]>(m_ChunkSize));
        m_ChunkUsed = 0;
    }
    const Entry oEntry{std::uint32_t(m_Chunks.size() - 1), std::uint32_t(m_ChunkUsed), std::uint32_t(cBytes)};
    if (cBytes > 0)
        std::memcpy(m_Chunks.back().get() + m_ChunkUsed, sUtf8.data(), cBytes);
    m_ChunkUsed += cBytes;
    m_Entries.push_back(oEntry);
    return std::uint32_t(m_Entries.size() - 1);
}

std::string_view TextColumn::Bytes(std::uint32_t iEntry) const
{
    const Entry& oEntry = m_Entries[iEntry];
    if (oEntry.Size == 0)
        return {};
    return {m_Chunks[oEntry.Chunk].get() + oEntry.Offset, oEntry.Size};
}

QString TextColumn::Decoded(std::uint32_t iEntry) const
{
    const std::string_view sBytes = Bytes(iEntry);
    return QString::fromUtf8(sBytes.empty() ? "" : sBytes.data(), qsizetype(sBytes.size()));
}

const QString* TextColumn::Keep(std::uint32_t iEntry) const
{
    if (EntryCount() > kCachedEntries)
        return nullptr;
    if (m_Cache.size() <= iEntry)
        m_Cache.resize(EntryCount());
    m_Cache[iEntry] = Decoded(iEntry);
    return &m_Cache[iEntry];
}
