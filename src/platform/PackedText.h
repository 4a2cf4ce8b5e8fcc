#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <utility>

// A text that objects by the hundred thousand keep (names, keys, attribute
// values): one pointer to a block that holds the length and the characters,
// one byte each while every character is below U+0100, else UTF-16. Where a
// QString costs 24 bytes in its holder plus a heap block of a 16-byte header,
// two bytes a character and the allocator's rounding, a name of fifteen
// Latin-1 characters takes 8 bytes in its holder and a pooled block of 24.
// An empty text holds no block.
//
// The block never changes once made: a copy shares it (counted), and
// assigning makes or shares another. Reads make a QString each time; compare
// with == to spare that.
class PackedText
{
public:
    PackedText() = default;
    PackedText(const QString &text) : m_block(pack(text)) {} // implicit: reads like a QString
    PackedText(const PackedText &other) noexcept : m_block(share(other.m_block)) {}
    PackedText(PackedText &&other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
    PackedText &operator=(const PackedText &other) noexcept
    {
        Block *shared = share(other.m_block);
        release(std::exchange(m_block, shared));
        return *this;
    }
    PackedText &operator=(PackedText &&other) noexcept
    {
        if (this != &other)
            release(std::exchange(m_block, std::exchange(other.m_block, nullptr)));
        return *this;
    }
    PackedText &operator=(const QString &text)
    {
        release(std::exchange(m_block, pack(text)));
        return *this;
    }
    ~PackedText() { release(m_block); }

    bool isEmpty() const { return !m_block; }
    qsizetype size() const;
    void clear() { release(std::exchange(m_block, nullptr)); }

    QString toString() const;
    operator QString() const { return toString(); }

    // For holders that keep a text among other values in one word: the word
    // is the block's address (0 for an empty text), whose low three bits are
    // always clear, free for the holder's own marks. The word carries the
    // text's share of the block until it is made a text again.
    static std::uintptr_t toWord(PackedText &&text) noexcept
    {
        return reinterpret_cast<std::uintptr_t>(std::exchange(text.m_block, nullptr));
    }
    static PackedText fromWord(std::uintptr_t word) noexcept
    {
        PackedText text;
        text.m_block = reinterpret_cast<Block *>(word);
        return text;
    }

    // Whether both hold the same block (a shared copy), for the tests.
    bool sharesBlockWith(const PackedText &other) const { return m_block == other.m_block; }

    friend bool operator==(const PackedText &a, QStringView b) { return a.equals(b); }
    friend bool operator==(const PackedText &a, const QString &b)
    {
        return a.equals(QStringView(b));
    }
    friend bool operator==(const PackedText &a, const PackedText &b) { return a.equals(b); }
    friend size_t qHash(const PackedText &text, size_t seed = 0) noexcept
    {
        return text.hash(seed);
    }

    struct Block; // defined where it is made

private:
    bool equals(QStringView text) const;
    bool equals(const PackedText &other) const;
    size_t hash(size_t seed) const noexcept;
    static Block *pack(QStringView text);
    static Block *share(Block *block) noexcept;
    static void release(Block *block) noexcept;

    Block *m_block = nullptr; // shared by its copies; null while empty
};
