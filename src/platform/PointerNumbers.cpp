#include "PointerNumbers.h"

#include "HeapGrowthAdvice.h"

namespace {

constexpr size_t kFirstSize = 1024;

} // namespace

size_t PointerNumbers::slotFor(const void *key) const
{
    // Objects are mostly stored in the order they were made, so neighbouring
    // addresses keep neighbouring slots (a cache line serves several), while
    // the address bits above the table's size scatter (Fibonacci hashing)
    // the regions that would otherwise fold onto one another.
    const uint64_t unit = uint64_t(reinterpret_cast<uintptr_t>(key)) >> 4;
    const int tableBits = 64 - m_shift;
    const uint64_t region = unit >> tableBits;
    return size_t((unit + ((region * 0x9E3779B97F4A7C15ull) >> m_shift)) & (m_slots.size() - 1));
}

namespace {

// The largest table given up on this thread, kept for the next one: a store
// of a large project is repeated with every save, and a table of fresh memory
// costs a page fault every few slots before it holds anything.
template <class Slot>
std::vector<Slot> &spareSlots()
{
    thread_local std::vector<Slot> spare;
    return spare;
}

template <class Slot>
void giveUp(std::vector<Slot> &slots)
{
    std::vector<Slot> &spare = spareSlots<Slot>();
    if (slots.capacity() > spare.capacity()) {
        spare.swap(slots);
        spare.clear();
    }
}

} // namespace

PointerNumbers::~PointerNumbers()
{
    giveUp(m_slots);
}

void PointerNumbers::reserve(size_t count)
{
    size_t size = m_slots.empty() ? kFirstSize : m_slots.size();
    while (size * 2 < count * 3)
        size *= 2;
    if (size > m_slots.size())
        grow(size);
}

void PointerNumbers::grow(size_t size)
{
    std::vector<Slot> old;
    old.swap(m_slots);
    std::vector<Slot> &spare = spareSlots<Slot>();
    if (spare.capacity() >= size) {
        m_slots.swap(spare);
    } else {
        m_slots.reserve(size);
        HeapGrowthAdvice::adviseBlock(m_slots.data(), m_slots.capacity() * sizeof(Slot));
    }
    m_slots.assign(size, Slot{});
    m_shift = 64;
    for (size_t s = size; s > 1; s >>= 1)
        --m_shift;
    const size_t mask = size - 1;
    for (const Slot &slot : old) {
        if (!slot.key)
            continue;
        size_t i = slotFor(slot.key);
        while (m_slots[i].key)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
    giveUp(old);
}

uint32_t &PointerNumbers::findOrAdd(const void *key)
{
    if ((m_count + 1) * 3 > m_slots.size() * 2)
        grow(m_slots.empty() ? kFirstSize : m_slots.size() * 2);
    const size_t mask = m_slots.size() - 1;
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
