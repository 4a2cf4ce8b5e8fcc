#include "ChangePropagation.h"

#include "CDictObj.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CDictVwObj.h"
#include "CLayTempl.h"
#include "CLayTemplObj.h"
#include "DictRelValidation.h"
#include "TypeDictionary.h"
#include "CProjDoc.h"

#include "Variant.h"

#include <unordered_set>
#include <vector>

namespace {

// A list in the order first met, without repeats (a hub may be met thousands
// of times).
template <class T>
class OrderedSet
{
public:
    void add(T *item)
    {
        if (item && m_seen.insert(item).second)
            m_items.push_back(item);
    }
    const std::vector<T *> &items() const { return m_items; }

private:
    std::vector<T *> m_items;
    std::unordered_set<const T *> m_seen;
};

// The relations a text line's step may pass from an object: its outgoing and
// incoming ones, and those it carries as their intermediate object.
template <class F>
void forEachStep(const CDictObj *obj, F f)
{
    for (const auto *list : {&obj->m_outgoing, &obj->m_incoming, &obj->m_carried}) {
        for (const CDictRel *rel : *list) {
            if (rel)
                f(rel);
        }
    }
}

void addEnds(OrderedSet<CDictObj> &set, const CDictRel *rel)
{
    set.add(rel->m_source);
    set.add(rel->m_target);
    set.add(rel->m_intermediate);
}

void addViewsOf(OrderedSet<CDictVwObj> &views, const CDict *element)
{
    if (!element)
        return;
    for (const CObj *symbol : element->symbols())
        views.add(dynamic_cast<CDictVwObj *>(symbol ? symbol->GetHoldingView() : nullptr));
}

// The relation types that the first step of a two-step text line passes
// (with the generic types they stand for); any, when a line takes any type.
struct FirstSteps
{
    bool any = false;
    std::unordered_set<const CObjType *> types;

    FirstSteps()
    {
        for (const auto &templ : TypeDictionary::current().LayTemplList) {
            if (!templ)
                continue;
            for (const auto &line : templ->m_objects) {
                if (!line || line->m_type != CLayTemplObj::SourceTwoSteps)
                    continue;
                CObjType *type = line->m_steps[0].relType.get();
                any = any || !type;
                types.insert(type);
                if (auto *relType = dynamic_cast<CDictRelType *>(type))
                    types.insert(RelTypeToCreate(relType));
            }
        }
    }
    bool passes(const CDictRel *rel) const { return any || types.count(rel->m_type); }
};

// The views that may show a change of obj. A symbol's text line reaches its
// own element, a relation's intermediate object, or what lies one or two
// relation steps away (with the relations passed and their ends), so only
// symbols of obj, of the relations it carries, and of the objects within two
// steps of it can show it: the views holding those symbols are the index of
// the diagrams by shown object, and no other view is asked. An object two
// steps away is reached only over a relation that the first step of some
// two-step line may pass, so a hub's thousands of other relations are
// passed over.
OrderedSet<CDictVwObj> viewsThatMayShow(CObj *obj)
{
    OrderedSet<CDictVwObj> views;
    OrderedSet<CDictObj> near; // obj, or one step from it
    if (auto *rel = dynamic_cast<CDictRel *>(obj)) {
        addViewsOf(views, rel);
        addEnds(near, rel);
    } else if (auto *dictObj = dynamic_cast<CDictObj *>(obj)) {
        near.add(dictObj);
        for (CDictRel *carried : dictObj->m_carried)
            addViewsOf(views, carried);
        forEachStep(dictObj, [&](const CDictRel *rel) { addEnds(near, rel); });
    } else if (auto *dict = dynamic_cast<CDict *>(obj)) {
        addViewsOf(views, dict);
    }
    const FirstSteps firstSteps;
    for (const CDictObj *middle : near.items()) {
        addViewsOf(views, middle);
        forEachStep(middle, [&](const CDictRel *rel) {
            if (!firstSteps.passes(rel))
                return;
            addViewsOf(views, rel->m_source);
            addViewsOf(views, rel->m_target);
            addViewsOf(views, rel->m_intermediate);
        });
    }
    return views;
}

} // namespace

void PropagateChangeToDiagrams(CProjDoc *doc, CObj *obj, const CAtrType *atr,
                               const Variant &oldValue, const Variant &newValue)
{
    if (!doc || !doc->StampsDates() || !obj)
        return;
    const OrderedSet<CDictVwObj> views = viewsThatMayShow(obj);
    const OleDate trxTime = doc->GetTrxTime();
    for (CDictVwObj *view : views.items()) {
        // A view stamped in this transaction already is not asked again.
        if (view->GetModifiedDate() == trxTime)
            continue;
        if (view->ShowsChange(obj, atr, oldValue, newValue))
            view->StampModified(doc, nullptr, 1);
    }
}

void PropagateChangeToDiagrams(CProjDoc *doc, CObj *obj)
{
    PropagateChangeToDiagrams(doc, obj, nullptr, Variant(), Variant());
}
