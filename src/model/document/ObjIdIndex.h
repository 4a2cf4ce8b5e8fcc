#pragma once

#include <QHash>

#include <cstddef>
#include <cstdint>
#include <vector>

class CObj;

// A document's objects by id, each id keeping the first object given for it.
// Ids are handed out in sequence, so nearly all sit in a vector indexed by the
// id itself (one memory access per lookup, which linking a large project does
// for every relation and symbol); ids far beyond the number of objects, as an
// edited or damaged file may hold, go to a hash, so that memory stays in
// proportion to the objects. The vector keeps each object's address in 32
// bits, as its distance in words from a base near the first object indexed:
// a project's objects lie within a few gigabytes of each other, and one that
// lies farther goes to the hash as well.
class ObjIdIndex
{
public:
    void clear();
    // Room for this many objects with ids up to highestId.
    void reserve(size_t objects, int32_t highestId);
    CObj *value(int32_t id) const;
    bool contains(int32_t id) const { return value(id) != nullptr; }
    // Answers false, and keeps the object it has, when the id has one already.
    bool insertFirst(int32_t id, CObj *obj);
    // Forgets the id when obj is its object.
    void eraseIf(int32_t id, const CObj *obj);

private:
    // The 32-bit form of an address, 0 where it has none (nor has null).
    uint32_t compressed(const CObj *obj);
    CObj *expanded(uint32_t word) const;

    std::vector<uint32_t> m_dense; // by id; 0 where none
    QHash<int32_t, CObj *> m_sparse;
    size_t m_count = 0;
    static constexpr std::uintptr_t NoBase = ~std::uintptr_t(0);
    std::uintptr_t m_base = NoBase; // set by the first object indexed
};
