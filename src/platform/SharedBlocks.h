#pragma once

#include "FreshBlocks.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>

// Records made by the ten thousand and shared like separate objects (the
// findings of an analysis of a large project), cut from blocks instead of one
// allocation each. A record handed out shares ownership of its block, so a
// holder may keep it after the list it came from let it go; a block goes when
// its last record does. A block's room is taken only as records are made in
// it, so a generous size hint costs address space, not memory.
template <class T>
class SharedBlocks
{
public:
    // A new record, value-initialised.
    std::shared_ptr<T> make()
    {
        if (!m_block || m_block->made == m_block->capacity) {
            m_block = std::make_shared<Block>(m_nextSize);
            m_nextSize = std::min(m_nextSize * 2, LargestBlock);
        }
        T *record = new (m_block->records + m_block->made) T();
        ++m_block->made;
        return std::shared_ptr<T>(m_block, record);
    }
    // The next block holds room for about `count` records: a caller that
    // knows how many a run may make has them in one block. Later blocks, when
    // it fills, are of the usual size.
    void expect(std::size_t count)
    {
        m_block.reset();
        m_nextSize = std::max(count, FirstBlock);
    }
    // The next record starts a new block of the first size; records handed
    // out keep theirs.
    void restart()
    {
        m_block.reset();
        m_nextSize = FirstBlock;
    }

private:
    static constexpr std::size_t FirstBlock = 16;
    static constexpr std::size_t LargestBlock = 1024;

    struct Block
    {
        // A large block comes from the system, its pages huge ones from its
        // first record on, each cleared once, by the system, as records are
        // first made in it.
        explicit Block(std::size_t size)
            : records(static_cast<T *>(FreshBlocks::allocateZeroed(size * sizeof(T)))),
              capacity(size)
        {
            static_assert(alignof(T) <= alignof(std::max_align_t));
        }
        ~Block()
        {
            std::destroy_n(records, made);
            FreshBlocks::release(records, capacity * sizeof(T));
        }
        Block(const Block &) = delete;
        Block &operator=(const Block &) = delete;

        T *records; // owned; the first `made` are alive
        std::size_t capacity;
        std::size_t made = 0;
    };

    std::shared_ptr<Block> m_block;
    std::size_t m_nextSize = FirstBlock;
};
