/*
 * Decides which objects of a project satisfy a selection request. IsEligible applies the request's
 * conditions one after another, skips those that are not set, and rejects at the first that fails.
 * CountEligibleObjs runs it over the document's objects to tell none, exactly one and several
 * apart.
 */
#include "SelObjRequest.h"

#include "CDict.h"
#include "CDictVwObj.h"
#include "CObj.h"
#include "CObjType.h"
#include "CProjDoc.h"

#include <algorithm>

namespace {

constexpr int32_t RootAtr = 86;

// The object a view object names as its root (attribute 86 carries its id).
int32_t rootIdOf(const CObj *view)
{
    Variant value;
    // An object without the attribute, or without a value for it, answers 0 as its root id.
    const CAtrType *atr = ObjAtr(view, RootAtr);
    if (!atr || !view->GetAtrValue(atr, value))
        return 0;
    return value.longValue();
}

// True when at least one of the object's symbols is held by the view; an object that is no CDict
// has no symbols to check and answers false.
bool showsOn(const CObj *obj, const CObj *view)
{
    const auto *dict = dynamic_cast<const CDict *>(obj);
    if (!dict)
        return false;
    return std::any_of(dict->symbols().begin(), dict->symbols().end(),
                       [view](const CObj *symbol) { return symbol->GetHoldingView() == view; });
}

} // namespace

const CObjType *SelObjRequest::singleType() const
{
    return allowedTypes.size() == 1 ? allowedTypes.front() : nullptr;
}

bool SelObjRequest::IsEligible(const CObj *obj) const
{
    if (!obj)
        return false;
    // An empty list allows every type; otherwise the object's type must be a listed one or include
    // one.
    if (!allowedTypes.empty()) {
        const CObjType *type = obj->type();
        if (!type
            || std::none_of(allowedTypes.begin(), allowedTypes.end(), [type](const CObjType *t) {
                   return t == type || type->IncludesType(t);
               }))
            return false;
    }
    if (std::find(excludedList.begin(), excludedList.end(), obj) != excludedList.end())
        return false;
    if (excluded) {
        if (obj == excluded)
            return false;
        // Beyond the excluded object itself, this drops objects that already have a symbol on it.
        // View objects are exempt from the symbol check.
        if (!dynamic_cast<const CDictVwObj *>(obj) && showsOn(obj, excluded))
            return false;
    }
    if (diagramFilter) {
        const auto *view = dynamic_cast<const CDictVwObj *>(obj);
        if (!view)
            return false;
        // With rootTest set, only views rooted at diagramFilter pass. With it clear, those are
        // refused, and a view must instead show a symbol of diagramFilter.
        const bool rooted = rootIdOf(view) == diagramFilter->id();
        if (rootTest != rooted)
            return false;
        if (!rootTest && !showsOn(diagramFilter, view))
            return false;
    }
    if (filterAtr) {
        Variant value;
        if (!obj->GetAtrValue(filterAtr, value) || !(value == filterValue))
            return false;
    }
    return true;
}

int SelObjRequest::CountEligibleObjs(const CProjDoc *doc, CObj **one) const
{
    int count = 0;
    if (one)
        *one = nullptr;
    if (!doc)
        return 0;
    for (const auto &obj : doc->GetObjList()) {
        if (!IsEligible(obj.get()))
            continue;
        if (++count == 1 && one)
            *one = obj.get();
        // Two stands for "more than one": with five eligible objects the loop ends at the second,
        // answers 2 and clears *one, so *one is set only when the count is exactly 1.
        if (count == 2) {
            if (one)
                *one = nullptr;
            break;
        }
    }
    return count;
}
