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
// proportion to the objects.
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
    std::vector<CObj *> m_dense; // by id; null where none
    QHash<int32_t, CObj *> m_sparse;
    size_t m_count = 0;
};
