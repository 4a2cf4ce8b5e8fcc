#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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

private:
    struct Slot
    {
        const void *key = nullptr;
        uint32_t number = 0;
    };
    size_t slotFor(const void *key) const;
    void grow(size_t size);

    // A power of two, at most two thirds used: a probe that misses then
    // passes a few slots of one or two cache lines, and the table of a large
    // store (fresh memory, each page cleared by the system as it is first
    // touched) is half the size it would be at most half used.
    std::vector<Slot> m_slots;
    size_t m_count = 0;
    int m_shift = 64;
};
