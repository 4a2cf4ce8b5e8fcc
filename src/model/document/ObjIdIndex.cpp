#include "ObjIdIndex.h"

#include <algorithm>

namespace {

// Ids up to this many slots per object (and a margin for small documents) go
// into the vector.
constexpr size_t kSlotsPerObject = 2;
constexpr size_t kMargin = 4096;
// An address is kept as its distance from the base in words of 8 bytes (every
// object is aligned so), plus one; the base lies 16 GB below the first
// object indexed, so that the 32 bits reach as far on either side of it.
constexpr std::uintptr_t kWord = 8;
constexpr std::uintptr_t kBelowFirst = std::uintptr_t(1) << 34;

} // namespace

void ObjIdIndex::clear()
{
    m_dense.clear();
    m_sparse.clear();
    m_count = 0;
    m_base = NoBase;
}

uint32_t ObjIdIndex::compressed(const CObj *obj)
{
    const auto address = reinterpret_cast<std::uintptr_t>(obj);
    if (!obj || address % kWord != 0)
        return 0;
    if (m_base == NoBase)
        m_base = address - std::min(address, kBelowFirst);
    if (address < m_base)
        return 0;
    const std::uintptr_t words = (address - m_base) / kWord + 1;
    return words <= UINT32_MAX ? uint32_t(words) : 0;
}

CObj *ObjIdIndex::expanded(uint32_t word) const
{
    return reinterpret_cast<CObj *>(m_base + (word - 1) * kWord);
}

void ObjIdIndex::reserve(size_t objects, int32_t highestId)
{
    // The vector takes its final length at once, rather than growing (and
    // filling) step by step as the ids come.
    const size_t dense =
        std::min(size_t(std::max(highestId, 0)) + 1, kSlotsPerObject * objects + kMargin);
    if (dense > m_dense.size())
        m_dense.resize(dense, 0);
}

CObj *ObjIdIndex::value(int32_t id) const
{
    if (id > 0 && size_t(id) < m_dense.size()) {
        if (const uint32_t word = m_dense[size_t(id)])
            return expanded(word);
    }
    return m_sparse.isEmpty() ? nullptr : m_sparse.value(id);
}

bool ObjIdIndex::insertFirst(int32_t id, CObj *obj)
{
    if (!obj || contains(id))
        return false;
    ++m_count;
    const uint32_t word = compressed(obj);
    if (word && id > 0 && size_t(id) < kSlotsPerObject * m_count + kMargin) {
        if (size_t(id) >= m_dense.size())
            m_dense.resize(std::max(size_t(id) + 1, m_dense.size() + m_dense.size() / 2), 0);
        m_dense[size_t(id)] = word;
    } else {
        m_sparse.insert(id, obj);
    }
    return true;
}

void ObjIdIndex::eraseIf(int32_t id, const CObj *obj)
{
    if (id > 0 && size_t(id) < m_dense.size() && m_dense[size_t(id)] != 0
        && expanded(m_dense[size_t(id)]) == obj) {
        m_dense[size_t(id)] = 0;
        --m_count;
        return;
    }
    const auto found = m_sparse.constFind(id);
    if (found != m_sparse.cend() && found.value() == obj) {
        m_sparse.erase(found);
        --m_count;
    }
}
