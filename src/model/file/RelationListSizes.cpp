#include "RelationListSizes.h"

#include "CDictObj.h"
#include "CDictRel.h"

#include <algorithm>

namespace {

// A relation's ends in the order of their lists' counts.
std::array<CDictObj *, 3> endsOf(const CDictRel *rel)
{
    return {rel->m_source, rel->m_target, rel->m_intermediate};
}

const CDictRel *asRelation(const CObj *obj)
{
    // The class record answers without the type information's walk a
    // failing cast takes, for each of the objects that are no relation.
    return obj && obj->isKindOf(CDictRel::staticClass()) ? static_cast<const CDictRel *>(obj)
                                                         : nullptr;
}

} // namespace

RelationListSizes::RelationListSizes(int32_t largestId, std::size_t expectedIds)
    : m_largestId(largestId)
{
    // Ids mostly run from 1 to about the number of objects: sized once, the
    // table is neither moved nor cleared again as it grows, each time into
    // memory of its own.
    if (largestId > 0)
        m_counts.resize(std::min(expectedIds, std::size_t(largestId)) + 1);
}

std::array<uint32_t, 3> *RelationListSizes::countsOf(int32_t id)
{
    if (id <= 0 || id > m_largestId)
        return nullptr;
    const auto at = std::size_t(id);
    if (at >= m_counts.size()) {
        // Ids beyond those expected: the table grows by doubling.
        m_counts.resize(
            std::min(std::max(at + 1, 2 * m_counts.size()), std::size_t(m_largestId) + 1));
    }
    return &m_counts[at];
}

void RelationListSizes::count(const CObj *obj)
{
    const CDictRel *rel = asRelation(obj);
    if (!rel)
        return;
    const std::array<CDictObj *, 3> ends = endsOf(rel);
    for (std::size_t which = 0; which < ends.size(); ++which) {
        if (ends[which]) {
            if (std::array<uint32_t, 3> *counts = countsOf(ends[which]->id()))
                ++(*counts)[which];
        }
    }
}

void RelationListSizes::reserveFor(CObj *obj)
{
    const CDictRel *rel = asRelation(obj);
    if (!rel)
        return;
    const std::array<CDictObj *, 3> ends = endsOf(rel);
    for (std::size_t which = 0; which < ends.size(); ++which) {
        CDictObj *end = ends[which];
        if (!end || end->id() <= 0 || std::size_t(end->id()) >= m_counts.size())
            continue;
        // Taken once, by the first relation that enters the list.
        uint32_t &count = m_counts[std::size_t(end->id())][which];
        if (count == 0)
            continue;
        CompactList<CDictRel *> &list = which == 0   ? end->m_outgoing
                                        : which == 1 ? end->m_incoming
                                                     : end->m_carried;
        list.reserve(list.size() + count);
        count = 0;
    }
}
