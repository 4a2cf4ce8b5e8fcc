#pragma once

#include "ObjectPool.h"
#include "PackedText.h"

#include <QString>

#include <bit>
#include <cstdint>
#include <new>
#include <utility>

// Several texts that most objects leave all empty, in one block made when
// the first is set: the holder takes one pointer for all of them, and the
// block has room for the texts set only (an object with one text of five
// takes a block of 16 bytes).
template <int N>
class RareTexts
{
    static_assert(N > 0 && N <= 16);

public:
    RareTexts() = default;
    RareTexts(const RareTexts &other) : m_block(Block::copy(other.m_block)) {}
    RareTexts(RareTexts &&other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
    RareTexts &operator=(const RareTexts &other)
    {
        if (this != &other)
            Block::destroy(std::exchange(m_block, Block::copy(other.m_block)));
        return *this;
    }
    RareTexts &operator=(RareTexts &&other) noexcept
    {
        if (this != &other)
            Block::destroy(std::exchange(m_block, std::exchange(other.m_block, nullptr)));
        return *this;
    }
    ~RareTexts() { Block::destroy(m_block); }

    QString at(int i) const { return text(i).toString(); }
    // The text, or an empty one.
    const PackedText &text(int i) const
    {
        static const PackedText empty;
        const PackedText *found = m_block ? m_block->find(i) : nullptr;
        return found ? *found : empty;
    }
    void set(int i, const PackedText &text)
    {
        if (PackedText *found = m_block ? m_block->find(i) : nullptr) {
            if (!text.isEmpty())
                *found = text;
            else
                Block::destroy(std::exchange(m_block, Block::remade(m_block, i, nullptr)));
        } else if (!text.isEmpty()) {
            Block::destroy(std::exchange(m_block, Block::remade(m_block, i, &text)));
        }
    }
    void clear() { Block::destroy(std::exchange(m_block, nullptr)); }

private:
    // A word of which texts are set, then the set texts in their order. From
    // the pool of same-sized objects: a project holds such blocks by the ten
    // thousand.
    struct Block
    {
        uint32_t present = 0;
        uint32_t count = 0;

        PackedText *texts() { return reinterpret_cast<PackedText *>(this + 1); }
        const PackedText *texts() const { return reinterpret_cast<const PackedText *>(this + 1); }
        static std::size_t bytes(uint32_t count)
        {
            return sizeof(Block) + count * sizeof(PackedText);
        }

        PackedText *find(int i)
        {
            const uint32_t bit = 1u << i;
            return present & bit ? texts() + std::popcount(present & (bit - 1)) : nullptr;
        }
        // A block with the texts of `from` (none when null) but text i, which
        // becomes `text` (dropped when null); null when no text is left.
        static Block *remade(Block *from, int i, const PackedText *text)
        {
            // Taken first: the text may be one of the block's own.
            const PackedText added = text ? *text : PackedText();
            const uint32_t bit = 1u << i;
            const uint32_t oldPresent = from ? from->present : 0;
            const uint32_t present = text ? oldPresent | bit : oldPresent & ~bit;
            if (!present)
                return nullptr;
            const auto count = uint32_t(std::popcount(present));
            auto *block = new (ObjectPool::allocate(bytes(count))) Block{present, count};
            PackedText *out = block->texts();
            for (uint32_t rest = present; rest; rest &= rest - 1) {
                const uint32_t each = rest & (0u - rest);
                if (each == bit)
                    new (out++) PackedText(added);
                else
                    new (out++) PackedText(std::move(*from->find(std::countr_zero(each))));
            }
            return block;
        }
        static Block *copy(const Block *from)
        {
            if (!from)
                return nullptr;
            auto *block =
                new (ObjectPool::allocate(bytes(from->count))) Block{from->present, from->count};
            const PackedText *in = from->texts();
            for (uint32_t i = 0; i < from->count; ++i)
                new (block->texts() + i) PackedText(in[i]);
            return block;
        }
        static void destroy(Block *block) noexcept
        {
            if (!block)
                return;
            const uint32_t count = block->count;
            for (uint32_t i = 0; i < count; ++i)
                block->texts()[i].~PackedText();
            block->~Block();
            ObjectPool::release(block, bytes(count));
        }
    };
    static_assert(sizeof(Block) == 8 && alignof(PackedText) <= 8);

    Block *m_block = nullptr; // owned; null while all are empty
};
