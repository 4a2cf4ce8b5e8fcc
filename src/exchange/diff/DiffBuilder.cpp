/*
 * Builds the list of differences in two passes over the object lists. The first takes the source's
 * objects, looks each up in the target by key and makes an entry if it is missing there or
 * differs. The second adds the target's objects that have no counterpart in the source. One
 * DiffComparer serves both passes with its key indexes.
 */
#include "DiffBuilder.h"

#include "DiffComparer.h"
#include "ImportParams.h"

#include <CDictObj.h>
#include <CDictVwObj.h>
#include <CProjDoc.h>

namespace {
// Flows and communications come and go with their relations.
bool comesWithRelation(const CDictObj *obj)
{
    return obj->typeId() == 34 || obj->typeId() == 41;
}

// Both objects must be present. The relations are not walked when the attributes already reported
// a relation difference, and the layout is not compared when an attribute difference has already
// been turned into one.
int32_t statusOf(const DiffComparer &comparer, const CDictObj *s, const CDictObj *t)
{
    int32_t status = comparer.compareAttributes(s, t);
    if (!(status & DiffEntry::StatusRelations))
        status |= comparer.compareRelations(s, t);
    if (const auto *view = dynamic_cast<const CDictVwObj *>(s)) {
        // A diagram's or matrix's own attributes belong to its layout.
        if (status & DiffEntry::StatusAttributes)
            status = (status & ~DiffEntry::StatusAttributes) | DiffEntry::StatusLayout;
        else
            status |= comparer.compareLayout(view, static_cast<const CDictVwObj *>(t));
    }
    return status;
}

// Either s or t may be null, but not both. The description comes from the source object if there
// is one, otherwise from the target's.
DiffEntry makeEntry(const ImportParams &params, const CDictObj *s, const CDictObj *t,
                    int32_t status)
{
    DiffEntry entry;
    entry.source = ObjKey::of(s);
    entry.target = ObjKey::of(t);
    entry.status = status;
    entry.action = DiffEntry::ActionFor(status, s && s->isKindOf(CDictVwObj::staticClass()),
                                        params.deleteMissing);
    entry.describe(s ? s : t, (s ? params.source : params.target)->projectName());
    return entry;
}
} // namespace

DiffEntryList FindDifferences(const ImportParams &params)
{
    DiffEntryList entries;
    if (!params.source || !params.target || params.types.empty())
        return entries;
    DiffComparer comparer(params);
    for (const auto &obj : params.source->GetObjList()) {
        if (!obj->isKindOf(CDictObj::staticClass()) || !params.isSelected(obj->type()))
            continue;
        const auto *s = static_cast<const CDictObj *>(obj.get());
        const CDictObj *t = comparer.targetIndex().counterpart(s);
        if (!t) {
            if (!comesWithRelation(s))
                entries.push_back(makeEntry(params, s, nullptr, DiffEntry::StatusNew));
            continue;
        }
        const int32_t status = statusOf(comparer, s, t);
        if (status != DiffEntry::StatusNone)
            entries.push_back(makeEntry(params, s, t, status));
    }
    // Pairs were handled in the first pass, so only objects without a counterpart are added here
    // and no pair appears twice.
    for (const auto &obj : params.target->GetObjList()) {
        if (!obj->isKindOf(CDictObj::staticClass()) || !params.isSelected(obj->type()))
            continue;
        const auto *t = static_cast<const CDictObj *>(obj.get());
        if (!comesWithRelation(t) && !comparer.sourceIndex().counterpart(t))
            entries.push_back(makeEntry(params, nullptr, t, DiffEntry::StatusOld));
    }
    return entries;
}
