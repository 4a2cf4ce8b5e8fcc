#pragma once

#include <cstddef>
#include <cstdint>

// Numbers given to pointers (an archive's index of the objects it stored),
// found or made in one probe of a flat table: a store of a large project asks
// it once per object reference, and a table of linked nodes costs a cache miss
// or two more per question. A table destroyed hands its slots to a spare kept
// per thread, which goes when the thread ends: a table that may live until
// the program ends is made once and never destroyed, not a static (the spare
// would go first).
class PointerNumbers
{
public:
    PointerNumbers() = default;
    ~PointerNumbers();
    PointerNumbers(const PointerNumbers &) = delete;
    PointerNumbers &operator=(const PointerNumbers &) = delete;

    // The number kept for key (not null), or a new entry holding 0 for the
    // caller to set. The reference holds until the next call.
    uint32_t &findOrAdd(const void *key);
    size_t size() const { return m_count; }
    // Makes room for count keys at once, sparing the table's growth.
    void reserve(size_t count);
    // How many slots finding a key passes, on average over the keys held
    // (1: each is in the slot it hashes to).
    double meanProbes() const;

private:
    // All bits zero when free, so that memory known to be zero is a table of
    // free slots as it comes.
    struct Slot
    {
        const void *key = nullptr;
        uint32_t number = 0;
    };
    // A block of 2^kBlockBits 16-byte units (4 KiB of addresses) keeps its
    // keys' slots side by side.
    static constexpr int kBlockBits = 8;
    size_t slotFor(const void *key) const;
    void grow(size_t size);

    // m_size slots, a power of two, at most two thirds used: a probe that
    // misses then passes a few slots of one or two cache lines, and the table
    // of a large store (fresh memory, each page cleared by the system as it
    // is first touched) is half the size it would be at most half used. The
    // array may hold more (m_capacity): a larger table given up before.
    Slot *m_slots = nullptr; // owned: FreshBlocks of m_capacity slots
    size_t m_size = 0;
    size_t m_capacity = 0;
    size_t m_count = 0;
    int m_shift = 64;
};
