/*
 * Compares two objects already matched by key, one from each project. visitAttributeDifferences
 * walks the attributes and hands each difference to a visitor, which can stop the walk;
 * compareAttributes uses it to get a status from the first one. compareRelations translates each
 * relation into the other project with matchRelation and asks the miss rules whether a missing one
 * counts. Ids are not comparable between projects, so project objects are matched through the two
 * key indexes.
 */
#include "DiffComparer.h"

#include "ExchangeColumn.h"

#include <CAtrType.h>
#include <CDictObj.h>
#include <CDictRel.h>
#include <CDictRelType.h>
#include <CObjType.h>
#include <CProjDoc.h>
#include <DictElementLookup.h>

#include <VarConv.h>

#include <algorithm>
#include <vector>

#include <Variant.h>

namespace {
constexpr int32_t RootObjectAtr = 86;
constexpr int32_t CreatedAtr = 56;
constexpr int32_t ModifiedAtr = 57;

bool isDateAtr(const CAtrType *atr)
{
    return atr->m_id == CreatedAtr || atr->m_id == ModifiedAtr;
}

CProjDoc *documentOf(const ImportParams &params, bool source)
{
    return source ? params.source : params.target;
}

// An element that was not found leaves the name empty, so an unset reference reads "0 ()".
QString referenceText(int32_t id, const SerialObject *element, const CAtrType *atr)
{
    QString name;
    if (element)
        GetDictElementIdName(element, atr, &name);
    return QStringLiteral("%1 (%2)").arg(id).arg(name);
}

// The relation of that type between the two objects, any intermediate object.
CDictRel *findRelBetween(const CObjType *type, const CDictObj *source, const CDictObj *target)
{
    for (CDictRel *rel : source->m_outgoing) {
        if (rel->type() == type && rel->m_target == target)
            return rel;
    }
    return nullptr;
}
// The exchange attributes of the object's type, up to its first column
// that is no attribute; the dates only when asked for (the program sets them
// itself, so the exchange leaves them out).
std::vector<const CAtrType *> comparedAttributes(const CDictObj *obj, bool dates)
{
    std::vector<const CAtrType *> list;
    for (const ExchangeColumn &column : ExchangeColumns(obj->type())) {
        if (column.kind != ExchangeColumn::Attribute || !column.attr)
            break;
        if (!isDateAtr(column.attr))
            list.push_back(column.attr);
    }
    // A diagram's root is compared even where the exchange leaves it out:
    // the relations' pass sets it before the relations it roots change.
    const CAtrType *root = ObjAtr(obj, RootObjectAtr);
    // The search keeps the root from being listed twice where the exchange has it already.
    if (root && std::find(list.begin(), list.end(), root) == list.end())
        list.push_back(root);
    // The dates go last, so any other difference is met before them.
    if (dates) {
        for (int32_t id : {CreatedAtr, ModifiedAtr}) {
            if (const CAtrType *atr = ObjAtr(obj, id))
                list.push_back(atr);
        }
    }
    return list;
}
} // namespace

DiffComparer::DiffComparer(const ImportParams &params)
    : m_params(params), m_source(params.source), m_target(params.target)
{}

void DiffComparer::visitAttributeDifferences(const CDictObj *s, const CDictObj *t, bool dates,
                                             const AtrVisitor &visit) const
{
    // The list is made once per object type, from the first object of it that comes along. Lists
    // with and without dates are kept apart.
    auto &cache = m_attributes[dates ? 1 : 0];
    auto cached = cache.find(s->type());
    if (cached == cache.end())
        cached = cache.emplace(s->type(), comparedAttributes(s, dates)).first;
    for (const CAtrType *atr : cached->second) {
        Variant sv, tv;
        s->GetAtrValue(atr, sv);
        t->GetAtrValue(atr, tv);
        AtrDifference diff;
        diff.atr = atr;
        // The value handed to the visitor is the source's value in the target's terms; a reference
        // to a project object is translated below.
        Variant value = sv;
        bool differs = false;
        if (atr->m_dataType == CAtrType::DtPointer) {
            const int32_t a = sv.longValue();
            const int32_t b = tv.longValue();
            if (a == 0 && b == 0)
                continue;
            const SerialObject *se =
                a ? FindDictElement(documentOf(m_params, true), a, s, atr) : nullptr;
            const SerialObject *te =
                b ? FindDictElement(documentOf(m_params, false), b, t, atr) : nullptr;
            diff.sourceText = referenceText(a, se, atr);
            diff.targetText = referenceText(b, te, atr);
            diff.rootObject = atr->m_id == RootObjectAtr;
            // A project object is the same when it is the other's counterpart
            // by key; ids of two projects say nothing of each other.
            const auto *sObj = dynamic_cast<const CDictObj *>(se);
            // Say the source refers to id 12, whose counterpart in the target has id 40. A target
            // holding 40 is equal although the numbers differ; one holding 41 differs, and the
            // visitor gets 40.
            if (sObj || diff.rootObject || dynamic_cast<const CDictObj *>(te)) {
                CDictObj *cp = sObj ? m_target.counterpart(sObj) : nullptr;
                differs = a == 0 || b == 0 || !cp || cp != te;
                value = Variant::fromLong(cp ? cp->id() : 0);
                // The value is 0 in two cases: the source has no reference, which can be
                // transferred, or it refers to an object without a counterpart, which cannot.
                diff.transferable = a == 0 || cp;
            } else {
                // If one side is unset they differ at once, so names are looked up only when both
                // ids are set.
                differs = a == 0 || b == 0
                          || GetDictElementIdName(se, atr, nullptr)
                                 != GetDictElementIdName(te, atr, nullptr);
                diff.transferable = true;
            }
        } else {
            differs = !(sv == tv);
            diff.sourceText = VarToString(sv);
            diff.targetText = VarToString(tv);
            diff.transferable = true;
        }
        if (differs && !visit(diff, value))
            return;
    }
}

int32_t DiffComparer::compareAttributes(const CDictObj *s, const CDictObj *t) const
{
    int32_t status = 0;
    visitAttributeDifferences(s, t, m_params.checkDates,
                              [&status](const AtrDifference &diff, const Variant &) {
                                  // Returning false ends the walk, so the first difference alone
                                  // decides. An attribute listed before the root gives 4 even when
                                  // the root differs too.
                                  status = diff.rootObject ? 8 : 4;
                                  return false;
                              });
    return status;
}

// Self must be an end of the relation. The answer is the opposite end's counterpart in the other
// project, or null if it has none.
CDictObj *DiffComparer::RelMatch::otherEnd(const CDictRel *rel, const CDictObj *self) const
{
    return rel->m_source == self ? target : source;
}

// Looks for the relation in the other project. The counterpart of self is given by the caller, and
// only the remaining objects are looked up by key. When an end has no counterpart, found stays
// empty but the end that was resolved is kept, because the miss rules need it.
DiffComparer::RelMatch DiffComparer::matchRelation(const CDictRel *rel, const CDictObj *self,
                                                   CDictObj *selfCounterpart,
                                                   const ObjKeyIndex &other)
{
    RelMatch match;
    // A relation lacking an end gives an empty match, which neither miss rule counts as a
    // difference.
    if (!rel->m_source || !rel->m_target)
        return match;
    match.source = rel->m_source == self ? selfCounterpart : other.counterpart(rel->m_source);
    match.target = rel->m_target == self ? selfCounterpart : other.counterpart(rel->m_target);
    if (rel->m_intermediate)
        match.intermediate = other.counterpart(rel->m_intermediate);
    if (!match.source || !match.target)
        return match;
    match.found = FindDictRel(rel->type(), match.source, match.target, match.intermediate);
    // An intermediate object without a key of its own in the other project
    // (numbered apart in each) does not make the relation another one.
    if (!match.found && rel->m_intermediate && !match.intermediate)
        match.found = findRelBetween(rel->type(), match.source, match.target);
    return match;
}

bool DiffComparer::endsSelected(const CDictRel *rel) const
{
    return rel->m_source && rel->m_target && m_params.isSelected(rel->m_source->type())
           && m_params.isSelected(rel->m_target->type());
}

bool DiffComparer::relationTakesPart(const CDictRel *rel) const
{
    return !m_params.onlySelectedRelations || endsSelected(rel);
}

// With both end types selected a miss counts even if an end has no counterpart yet. Otherwise it
// counts only if the relation's target end was resolved.
bool DiffComparer::forwardMissIsDifference(const CDictRel *rel, const RelMatch &match) const
{
    return endsSelected(rel) || match.target != nullptr;
}

// If the far end has no counterpart, the relation hangs on an object that only this project has
// and is no difference of the pair.
bool DiffComparer::backwardMissIsDifference(const CDictRel *rel, const CDictObj *self,
                                            const RelMatch &match)
{
    return match.otherEnd(rel, self) != nullptr;
}

// Goes through the source's relations first, then the target's, and answers 8 at the first miss
// that counts. If the source has A to B and the target also has A to C, the first pass finds
// everything; the second reports A to C if C exists in the source as well.
int32_t DiffComparer::compareRelations(const CDictObj *s, const CDictObj *t) const
{
    auto *self = const_cast<CDictObj *>(t);
    for (const auto *list : {&s->m_outgoing, &s->m_incoming}) {
        for (const CDictRel *rel : *list) {
            if (!relationTakesPart(rel))
                continue;
            const RelMatch match = matchRelation(rel, s, self, m_target);
            if (!match.found && forwardMissIsDifference(rel, match))
                return 8;
        }
    }
    // The roles are swapped for the way back: t is now self, s its counterpart, and the lookup
    // goes to the source's index. The const_cast only fits matchRelation's parameter; nothing here
    // changes the objects.
    auto *sourceSelf = const_cast<CDictObj *>(s);
    for (const auto *list : {&t->m_outgoing, &t->m_incoming}) {
        for (const CDictRel *rel : *list) {
            if (!relationTakesPart(rel))
                continue;
            const RelMatch match = matchRelation(rel, t, sourceSelf, m_source);
            if (!match.found && backwardMissIsDifference(rel, t, match))
                return 8;
        }
    }
    return 0;
}
