#pragma once

#include <cstdint>
#include <unordered_map>

class CObj;
class CObjType;
class CProjDoc;
struct RuntimeClass;

// The highest number each object type has handed out, and the first site
// object, gathered one object at a time: a walk that has each object at hand
// anyway (linking a freshly read project) counts them on the way instead of
// walking the whole list once more.
class TypeCounterScan
{
public:
    // Counts every type, or only `only` when given.
    explicit TypeCounterScan(const CObjType *only = nullptr) : m_only(only) {}

    void add(CObj *obj);
    // Sets the document's counters to what was found (every type of the
    // dictionary, or the one type), and its site when it has none.
    void apply(CProjDoc &doc) const;

private:
    const CObjType *m_only;
    std::unordered_map<int32_t, int32_t> m_highest; // keeps its elements in place
    // Objects of one type tend to follow each other: the last type's count
    // is at hand without a lookup.
    const CObjType *m_lastType = nullptr;
    int32_t *m_lastHighest = nullptr;
    const RuntimeClass *m_lastClass = nullptr;
    bool m_lastClassCounts = false; // a dictionary object's class
    CObj *m_firstSite = nullptr;
};
