#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A growing array kept in chunks of a fixed size, so that growing it never copies what it
// holds: a table read row by row then peaks at what it keeps, not at twice that. Only the
// first chunk starts small and doubles, so that an array of a few elements stays small.
template <typename T>
class ChunkedArray
{
public:
    static constexpr int ChunkBits = 14;
    static constexpr std::size_t ChunkSize = std::size_t(1) << ChunkBits;

    std::size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }

    T& operator[](std::size_t i) { return m_Chunks[i >> ChunkBits][i & (ChunkSize - 1)]; }
    const T& operator[](std::size_t i) const { return m_Chunks[i >> ChunkBits][i & (ChunkSize - 1)]; }

    void push_back(const T& oValue)
    {
        if (m_Size == m_Capacity)
            Grow();
        (*this)[m_Size++] = oValue;
    }

    void pop_back() { --m_Size; }

    void clear()
    {
        m_Chunks.clear();
        m_Chunks.shrink_to_fit();
        m_Size = 0;
        m_Capacity = 0;
    }

private:
    static constexpr std::size_t FirstCapacity = 16;

    void Grow()
    {
        if (m_Capacity >= ChunkSize) {
            m_Chunks.push_back(std::make_unique_for_overwrite<T[]>(ChunkSize));
            m_Capacity += ChunkSize;
            return;
        }
        const std::size_t cNew = m_Capacity == 0 ? FirstCapacity : 2 * m_Capacity;
        auto pFirst = std::make_unique_for_overwrite<T[]>(cNew);
        for (std::size_t i = 0; i < m_Size; ++i)
            pFirst[i] = m_Chunks[0][i];
        if (m_Chunks.empty())
            m_Chunks.push_back(std::move(pFirst));
        else
            m_Chunks[0] = std::move(pFirst);
        m_Capacity = cNew;
    }

    std::vector<std::unique_ptr<T[]>> m_Chunks;
    std::size_t m_Size = 0;
    std::size_t m_Capacity = 0;
};

// One bit a row, on the same chunks.
class ChunkedBits
{
public:
    std::size_t size() const { return m_Size; }

    bool operator[](std::size_t i) const { return (m_Words[i >> 6] >> (i & 63)) & 1; }

    void Set(std::size_t i, bool bOn)
    {
        const std::uint64_t lMask = std::uint64_t(1) << (i & 63);
        std::uint64_t& lWord = m_Words[i >> 6];
        lWord = bOn ? (lWord | lMask) : (lWord & ~lMask);
    }

    void push_back(bool bOn)
    {
        if (m_Size == 64 * m_Words.size())
            m_Words.push_back(0);
        Set(m_Size++, bOn);
    }

    void pop_back() { --m_Size; }

    void clear()
    {
        m_Words.clear();
        m_Size = 0;
    }

private:
    ChunkedArray<std::uint64_t> m_Words;
    std::size_t m_Size = 0;
};
