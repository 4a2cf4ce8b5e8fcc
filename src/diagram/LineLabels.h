#pragma once

#include "Geom.h"
#include "ObjectPool.h"

#include <new>
#include <optional>
#include <type_traits>
#include <utility>

// The label rectangles of a relation line (where its layout template's first
// two text lines stand) in one word: most lines of a large project have none,
// and a line with either keeps both in one block of the object pool, where
// two optional rectangles took a word each and a block each.
class LineLabels
{
public:
    LineLabels() = default;
    LineLabels(const LineLabels &other) { *this = other; }
    LineLabels &operator=(const LineLabels &other)
    {
        if (this != &other) {
            for (int which : {0, 1})
                set(which, other.value(which));
        }
        return *this;
    }
    ~LineLabels() { clear(); }

    // The label of text line `which` (0 or 1), null when it has none.
    const Rect *get(int which) const
    {
        return m_block && m_block->present[which] ? &m_block->rects[which] : nullptr;
    }
    Rect *get(int which)
    {
        return m_block && m_block->present[which] ? &m_block->rects[which] : nullptr;
    }
    std::optional<Rect> value(int which) const
    {
        const Rect *rect = get(which);
        return rect ? std::optional<Rect>(*rect) : std::nullopt;
    }
    void set(int which, const std::optional<Rect> &rect)
    {
        if (!rect) {
            if (m_block) {
                m_block->present[which] = false;
                if (!m_block->present[1 - which])
                    clear();
            }
            return;
        }
        if (!m_block)
            m_block = new (ObjectPool::allocate(sizeof(Block))) Block();
        m_block->rects[which] = *rect;
        m_block->present[which] = true;
    }
    void clear()
    {
        if (m_block)
            ObjectPool::release(std::exchange(m_block, nullptr), sizeof(Block));
    }

private:
    struct Block
    {
        Rect rects[2];
        bool present[2] = {false, false};
    };
    static_assert(std::is_trivially_destructible_v<Block> && alignof(Block) <= 8);
    Block *m_block = nullptr; // owned, from the object pool; null without labels
};
