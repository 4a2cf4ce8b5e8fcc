#include "PointerNumbers.h"

#include "FreshBlocks.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace {

constexpr size_t kFirstSize = 1024;

} // namespace

size_t PointerNumbers::slotFor(const void *key) const
{
    // Objects are mostly stored in the order they were made, so the objects
    // of one small block of addresses keep neighbouring slots (a cache line
    // serves several), while the blocks scatter over the whole table
    // (Fibonacci hashing). Blocks larger than this made long runs of slots
    // taken by one pool's objects; where two runs met, every key probed to
    // the end of both (a store of 200 000 objects spent a quarter of its
    // time there).
    const uint64_t unit = uint64_t(reinterpret_cast<uintptr_t>(key)) >> 4;
    const uint64_t block = unit >> kBlockBits;
    const uint64_t start = (block * 0x9E3779B97F4A7C15ull) >> m_shift;
    return size_t((start + (unit & ((uint64_t(1) << kBlockBits) - 1))) & (m_size - 1));
}

double PointerNumbers::meanProbes() const
{
    if (m_count == 0)
        return 0.0;
    const size_t mask = m_size - 1;
    size_t probes = 0;
    for (size_t i = 0; i < m_size; ++i) {
        if (m_slots[i].key)
            probes += ((i - slotFor(m_slots[i].key)) & mask) + 1;
    }
    return double(probes) / double(m_count);
}

namespace {

// The largest table given up on this thread, kept for the next one: a store
// of a large project is repeated with every save, and a table of fresh memory
// costs a page fault every few slots before it holds anything.
struct SpareSlots
{
    void *slots = nullptr; // owned: FreshBlocks of `bytes`
    size_t bytes = 0;
    ~SpareSlots() { FreshBlocks::release(slots, bytes); }
};

SpareSlots &spareSlots()
{
    thread_local SpareSlots spare;
    return spare;
}

// Keeps the slots as the spare when they are more than it holds, else
// releases them.
void giveUp(void *slots, size_t bytes)
{
    SpareSlots &spare = spareSlots();
    if (bytes > spare.bytes) {
        std::swap(spare.slots, slots);
        std::swap(spare.bytes, bytes);
    }
    FreshBlocks::release(slots, bytes);
}

} // namespace

PointerNumbers::~PointerNumbers()
{
    giveUp(m_slots, m_capacity * sizeof(Slot));
}

void PointerNumbers::reserve(size_t count)
{
    size_t size = m_size == 0 ? kFirstSize : m_size;
    while (size * 2 < count * 3)
        size *= 2;
    if (size > m_size)
        grow(size);
}

void PointerNumbers::grow(size_t size)
{
    static_assert(std::is_trivially_copyable_v<Slot>);
    Slot *const old = m_slots;
    const size_t oldSize = m_size;
    const size_t oldCapacity = m_capacity;
    SpareSlots &spare = spareSlots();
    if (spare.bytes >= size * sizeof(Slot)) {
        // Written by a table before: cleared here.
        m_slots = static_cast<Slot *>(std::exchange(spare.slots, nullptr));
        m_capacity = std::exchange(spare.bytes, 0) / sizeof(Slot);
        std::fill_n(m_slots, size, Slot{});
    } else {
        // Fresh from the system, zero already: the table of a large store
        // (64 MB for 200 000 objects) is cleared once, by the system as its
        // pages are first written, where clearing it here as well cost as
        // much again.
        m_slots = static_cast<Slot *>(FreshBlocks::allocateZeroed(size * sizeof(Slot)));
        m_capacity = size;
    }
    m_size = size;
    m_shift = 64;
    for (size_t s = size; s > 1; s >>= 1)
        --m_shift;
    const size_t mask = size - 1;
    for (size_t o = 0; o < oldSize; ++o) {
        const Slot &slot = old[o];
        if (!slot.key)
            continue;
        size_t i = slotFor(slot.key);
        while (m_slots[i].key)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
    giveUp(old, oldCapacity * sizeof(Slot));
}

uint32_t &PointerNumbers::findOrAdd(const void *key)
{
    if ((m_count + 1) * 3 > m_size * 2)
        grow(m_size == 0 ? kFirstSize : m_size * 2);
    const size_t mask = m_size - 1;
    size_t i = slotFor(key);
    while (m_slots[i].key) {
        if (m_slots[i].key == key)
            return m_slots[i].number;
        i = (i + 1) & mask;
    }
    m_slots[i].key = key;
    ++m_count;
    return m_slots[i].number;
}
