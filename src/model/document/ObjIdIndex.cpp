#include "ObjIdIndex.h"

#include <algorithm>

namespace {

// Ids up to this many slots per object (and a margin for small documents) go
// into the vector.
constexpr size_t kSlotsPerObject = 2;
constexpr size_t kMargin = 4096;

} // namespace

void ObjIdIndex::clear()
{
    m_dense.clear();
    m_sparse.clear();
    m_count = 0;
}

void ObjIdIndex::reserve(size_t objects, int32_t highestId)
{
    // The vector takes its final length at once, rather than growing (and
    // filling) step by step as the ids come.
    const size_t dense =
        std::min(size_t(std::max(highestId, 0)) + 1, kSlotsPerObject * objects + kMargin);
    if (dense > m_dense.size())
        m_dense.resize(dense, nullptr);
}

CObj *ObjIdIndex::value(int32_t id) const
{
    if (id > 0 && size_t(id) < m_dense.size()) {
        if (CObj *obj = m_dense[size_t(id)])
            return obj;
    }
    return m_sparse.isEmpty() ? nullptr : m_sparse.value(id);
}

bool ObjIdIndex::insertFirst(int32_t id, CObj *obj)
{
    if (!obj || contains(id))
        return false;
    ++m_count;
    if (id > 0 && size_t(id) < kSlotsPerObject * m_count + kMargin) {
        if (size_t(id) >= m_dense.size())
            m_dense.resize(std::max(size_t(id) + 1, m_dense.size() + m_dense.size() / 2), nullptr);
        m_dense[size_t(id)] = obj;
    } else {
        m_sparse.insert(id, obj);
    }
    return true;
}

void ObjIdIndex::eraseIf(int32_t id, const CObj *obj)
{
    if (id > 0 && size_t(id) < m_dense.size() && m_dense[size_t(id)] == obj) {
        m_dense[size_t(id)] = nullptr;
        --m_count;
        return;
    }
    const auto found = m_sparse.constFind(id);
    if (found != m_sparse.cend() && found.value() == obj) {
        m_sparse.erase(found);
        --m_count;
    }
}
