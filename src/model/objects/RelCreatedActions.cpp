/*
 * Fills in attributes that follow from a new relation: RunRelCreatedAction picks the step by the
 * relation's type id. The steps count the relations in the end objects' lists, so the new one must
 * already be linked there. Values are set in undo mode through SetAtrValue, and each path of the
 * dispatch answers 1.
 */
#include "RelCreatedActions.h"

#include "AtrId.h"
#include "CAtrType.h"
#include "CDictObj.h"
#include "CDictRel.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "ModelState.h"
#include "ProjectLoadContext.h"

#include "VarConv.h"

#include "Variant.h"

#include <algorithm>

namespace {
// Either sign is enough: the load context names this document, or its version still differs from
// the program's. A null document is not being read.
bool isBeingRead(const CProjDoc *doc)
{
    return doc
           && (ProjectLoadContext::document() == doc
               || doc->version() != ModelState::ProgramVersion);
}

// The attribute of an object's own type (never one of another type, whose slot
// would be another attribute's).
const CAtrType *ownAtr(const CObj *obj, int32_t atrId)
{
    return obj && obj->m_type ? obj->m_type->findAtr(atrId) : nullptr;
}

int32_t longValue(const CObj *obj, const CAtrType *atr)
{
    Variant value;
    obj->GetAtrValue(atr, value);
    int32_t n = 0;
    VarToLong(value, n);
    return n;
}
} // namespace

int RunRelCreatedAction(CProjDoc *doc, CDictRel *rel)
{
    // A null relation becomes id 0 and ends in the default case.
    switch (rel ? rel->typeId() : 0) {
    case 139:
        return AcceptNewRelation(doc, rel);
    case 56:
        return LabelDecisionOutcome(doc, rel);
    case 7:
    case 5:
        InitRelOrderNumber(doc, rel);
        return 1;
    default:
        return 1;
    }
}

int AcceptNewRelation(CProjDoc *, CDictRel *)
{
    return 1;
}

int LabelDecisionOutcome(CProjDoc *doc, CDictRel *rel)
{
    if (!rel || isBeingRead(doc) || !rel->m_source || rel->m_source->typeId() != 20)
        return 1;
    const auto &outgoing = rel->m_source->m_outgoing;
    const auto count = std::count_if(outgoing.begin(), outgoing.end(),
                                     [](const CDictRel *r) { return r->typeId() == 56; });
    // The count includes the new relation, so the first outcome gets Yes, the second No, and the
    // third and later ones Other.
    const QString label = count <= 1   ? QStringLiteral("Yes")
                          : count == 2 ? QStringLiteral("No")
                                       : QStringLiteral("Other");
    // The label is the relation's own attribute, or its flow object's.
    CObj *holder = rel;
    const CAtrType *atr = ownAtr(rel, AtrId::Outcome);
    if (!atr && rel->m_intermediate) {
        holder = rel->m_intermediate;
        atr = ownAtr(holder, AtrId::Outcome);
    }
    if (atr)
        holder->SetAtrValue(CObj::SetUndo, doc, atr, Variant::fromString(label));
    return 1;
}

void InitRelOrderNumber(CProjDoc *doc, CDictRel *rel)
{
    if (!rel || !rel->m_source || !rel->m_target || (doc && doc->IsBusy()))
        return;
    const int32_t relTypeId = rel->typeId();
    int32_t orderAtrId = 0;
    if (relTypeId == 7) {
        // A target that already has another incoming relation of type 7 keeps the number it got
        // there.
        const auto &incoming = rel->m_target->m_incoming;
        if (std::count_if(incoming.begin(), incoming.end(),
                          [](const CDictRel *r) { return r->typeId() == 7; })
            > 1)
            return;
        orderAtrId = 1102;
    } else if (relTypeId == 5) {
        orderAtrId = 1101;
    } else {
        return;
    }
    const CAtrType *atr = ownAtr(rel->m_target, orderAtrId);
    // A number other than 0 counts as given and is not overwritten.
    if (!atr || longValue(rel->m_target, atr) != 0)
        return;
    // One past the highest among the source's other targets, without filling gaps: 1, 2 and 5 give
    // 6, and a first target gets 1.
    int32_t highest = 0;
    for (const CDictRel *other : rel->m_source->m_outgoing) {
        if (other == rel || other->m_type != rel->m_type || !other->m_target)
            continue;
        // Looked up per target, because the siblings' targets may differ in type and so in slot.
        if (const CAtrType *otherAtr = ownAtr(other->m_target, orderAtrId))
            highest = std::max(highest, longValue(other->m_target, otherAtr));
    }
    rel->m_target->SetAtrValue(CObj::SetUndo, doc, atr, Variant::fromLong(highest + 1));
}
