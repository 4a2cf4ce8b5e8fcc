/*
 * Decides whether a relation may join two objects, and searches the objects' relation lists to
 * find out. ValidateNewRel tests end types, existing relations, self relation and cycles in that
 * order, and the first failure leaves through refuse with its message number. Direction 1 means
 * from source to target along m_outgoing; other values go back along m_incoming. Relations may
 * carry a generic type in place of the specific one, and genericOf links the two for the functions
 * that count and create relations.
 */
#include "DictRelValidation.h"

#include "CDictObj.h"
#include "CDictObjType.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "TypeDictionary.h"

#include "NumberedMessages.h"

#include "Variant.h"

#include <algorithm>

namespace RelTypeRules {

// Callers read 1 as a limit of one and 2 or more as several; the 0 for a null type is neither.
int32_t maxPerTarget(const CDictRelType *type)
{
    return type ? type->m_roles[0] : 0;
}

int32_t maxPerSource(const CDictRelType *type)
{
    return type ? type->m_roles[1] : 0;
}

uint32_t flags(const CDictRelType *type)
{
    return type ? uint32_t(type->m_roles[2]) : 0;
}

bool isGeneric(const CDictRelType *type)
{
    return type && type->m_typeCode == GenericKind;
}

} // namespace RelTypeRules

namespace {
// Answers 0 so that a check can return its result directly. A null text becomes an empty Variant,
// while an empty but non-null text is still passed as a string.
int refuse(uint32_t number, bool show, const QString &p1 = QString(), const QString &p2 = QString(),
           const QString &p3 = QString())
{
    const auto param = [](const QString &text) {
        return text.isNull() ? Variant() : Variant::fromString(text);
    };
    ShowNumberedMessage(number, param(p1), param(p2), param(p3), 0, true, !show);
    return 0;
}

bool endsFit(const CDictRelType *type, const CDictObj *source, const CDictObj *target)
{
    // m_ref is the type at the source end and m_isRef the one at the target end. The match is
    // exact: super types are not searched.
    return type->m_ref == source->m_type && type->m_isRef == target->m_type;
}

// The first relation of the type in the list other than `disregard`.
CDictRel *firstOfType(std::span<CDictRel *const> list, const CDictRelType *type,
                      const CDictRel *disregard)
{
    for (CDictRel *rel : list) {
        if (rel != disregard && rel->m_type == type)
            return rel;
    }
    return nullptr;
}

QString nameOf(const CDictObj *obj)
{
    return obj ? obj->GetName() : QString();
}
} // namespace

int ValidateNewRel(CProjDoc *, CDictObj *first, int direction, CDictObj *second, CDictRelType *type,
                   CDictRel *disregard, bool show)
{
    if (!first || !second || !type)
        return refuse(9, show);
    // From here on the code works with source and target alone, so the order of the arguments no
    // longer matters.
    CDictObj *source = direction == 1 ? first : second;
    CDictObj *target = direction == 1 ? second : first;

    // 1. End types.
    if (RelTypeRules::isGeneric(type)) {
        // A generic type is not tested by its own ends. It is enough that one relation type with
        // it as single super type fits these two objects.
        bool fits = false;
        for (const auto &candidate : TypeDictionary::current().ObjTypeList) {
            const auto *derived = dynamic_cast<const CDictRelType *>(candidate.get());
            if (derived && derived->GetSingleListItem() == type
                && endsFit(derived, source, target)) {
                fits = true;
                break;
            }
        }
        if (!fits)
            return refuse(9, show);
    } else if (!endsFit(type, source, target)) {
        return refuse(9, show);
    }

    const int32_t perTarget = RelTypeRules::maxPerTarget(type);
    const int32_t perSource = RelTypeRules::maxPerSource(type);
    // Both limits and the flag are needed. With limits 2 per target and 1 per source the flag has
    // no effect: the block below runs and holds the source to one relation.
    const bool parallel = perTarget >= 2 && perSource >= 2
                          && (RelTypeRules::flags(type) & RelTypeRules::ParallelAllowed);

    // 2. Existing relations.
    if (!parallel) {
        CDictRel *existing = FindRelBetween(source, 1, target, type);
        if (existing && existing != disregard)
            return refuse(10, show);
        // A relation whose end is being changed comes in as disregard and so does not use up the
        // target's single place. The message names the occupied end first, then the relation, then
        // the object at its other end.
        if (perTarget == 1) {
            if (CDictRel *found = firstOfType(target->m_incoming, type, disregard))
                return refuse(11, show, nameOf(found->m_target), type->m_relName,
                              nameOf(found->m_source));
        }
        if (perSource == 1) {
            if (CDictRel *found = firstOfType(source->m_outgoing, type, disregard))
                return refuse(11, show, nameOf(found->m_source), type->m_name2,
                              nameOf(found->m_target));
        }
    }

    // 3. A relation with itself.
    if (parallel && source == target)
        return refuse(86, show);

    // 4. Cycles.
    if (RelTypeRules::flags(type) & RelTypeRules::NoCycles) {
        // The new relation closes a cycle if a path already leads from target to source. With A to
        // B to C in place, a new relation from C to A walks from A, reaches C and is refused. The
        // other branch walks the same path backwards from the source. The start object is itself
        // in the list, so a relation from an object to itself is refused here too.
        std::vector<CDictObj *> reached;
        if (perTarget == 1) {
            CollectReachableObjs(target, 1, type, reached, disregard);
            if (std::find(reached.begin(), reached.end(), source) != reached.end())
                return refuse(12, show);
        } else {
            CollectReachableObjs(source, 0, type, reached, disregard);
            if (std::find(reached.begin(), reached.end(), target) != reached.end())
                return refuse(12, show);
        }
    }
    return 1;
}

namespace {
// The generic type a type stands for (its single super type of kind 4).
CDictRelType *genericOf(const CDictRelType *type)
{
    // The cast gives null when the super type is not a relation type, and isGeneric answers false
    // for null.
    auto *generic = type ? dynamic_cast<CDictRelType *>(type->GetSingleListItem()) : nullptr;
    return RelTypeRules::isGeneric(generic) ? generic : nullptr;
}
} // namespace

bool RelCountsAsType(const CDictRel *rel, const CDictRelType *type)
{
    if (!rel || !type)
        return false;
    if (rel->m_type == type)
        return true;
    // The relation carries the generic type, so its ends must tell which specific type it stands
    // for. Testing rel->m_type first keeps an untyped relation from matching a type that has no
    // generic one.
    return rel->m_type && rel->m_type == genericOf(type) && rel->m_source && rel->m_target
           && endsFit(type, rel->m_source, rel->m_target);
}

CDictRelType *RelTypeToCreate(CDictRelType *type)
{
    CDictRelType *generic = genericOf(type);
    // A null type comes back as null.
    return generic ? generic : type;
}

CDictRel *FindRelBetween(const CDictObj *obj, int direction, const CDictObj *other,
                         const CDictRelType *type)
{
    if (!obj)
        return nullptr;
    const auto &list = direction == 1 ? obj->m_outgoing : obj->m_incoming;
    for (CDictRel *rel : list) {
        const CDictObj *end = direction == 1 ? rel->m_target : rel->m_source;
        // Where parallel relations exist, the first in list order is returned.
        if (end == other && (!type || rel->m_type == type))
            return rel;
    }
    return nullptr;
}

void CollectReachableObjs(CDictObj *obj, int direction, const CDictRelType *type,
                          std::vector<CDictObj *> &list, const CDictRel *skip)
{
    // An object met before is not walked again, so a cycle ends the walk.
    if (!obj || std::find(list.begin(), list.end(), obj) != list.end())
        return;
    // Added before the recursion: with A to B to A, the second visit finds A in the list and
    // stops. Objects already in the list on entry are taken as walked, so callers start with an
    // empty one.
    list.push_back(obj);
    const auto &rels = direction == 1 ? obj->m_outgoing : obj->m_incoming;
    const CompactList<CDictRel *> copy = rels;
    for (CDictRel *rel : copy) {
        // A null type here follows just relations without a type, unlike in FindRelBetween, where
        // it takes all.
        if (rel == skip || rel->m_type != type)
            continue;
        CollectReachableObjs(direction == 1 ? rel->m_target : rel->m_source, direction, type, list,
                             skip);
    }
}
