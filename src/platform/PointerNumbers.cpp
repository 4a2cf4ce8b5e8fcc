#include "PointerNumbers.h"

namespace {

constexpr size_t kFirstSize = 1024;

} // namespace

size_t PointerNumbers::slotFor(const void *key) const
{
    // Fibonacci hashing: the high bits of the product spread neighbouring
    // heap addresses over the table.
    const uint64_t bits = uint64_t(reinterpret_cast<uintptr_t>(key));
    return size_t((bits * 0x9E3779B97F4A7C15ull) >> m_shift);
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
