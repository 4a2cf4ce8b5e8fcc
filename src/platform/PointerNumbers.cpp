#include "PointerNumbers.h"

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

void PointerNumbers::grow()
{
    std::vector<Slot> old;
    old.swap(m_slots);
    const size_t size = old.empty() ? kFirstSize : old.size() * 2;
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
}

uint32_t &PointerNumbers::findOrAdd(const void *key)
{
    if ((m_count + 1) * 2 > m_slots.size())
        grow();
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
