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

#include <algorithm>
#include <unordered_map>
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

void addViewsOf(OrderedSet<CDictVwObj> &views, const CDict *element)
{
    if (!element)
        return;
    for (const CObj *symbol : element->symbols())
        views.add(dynamic_cast<CDictVwObj *>(symbol ? symbol->GetHoldingView() : nullptr));
}

// The relation types one step of a text line passes: its own type and the
// generic type it stands for, or any type when the step names none.
class StepTypes
{
public:
    void add(CObjType *type)
    {
        if (!type) {
            m_any = true;
            return;
        }
        addOnce(type);
        if (auto *relType = dynamic_cast<CDictRelType *>(type))
            addOnce(RelTypeToCreate(relType));
    }
    void add(const StepTypes &other)
    {
        m_any = m_any || other.m_any;
        for (const CObjType *type : other.m_types)
            addOnce(type);
    }
    bool empty() const { return !m_any && m_types.empty(); }
    // A template names a handful of types: a list beats a hash here.
    bool passes(const CObjType *type) const
    {
        return m_any || std::find(m_types.begin(), m_types.end(), type) != m_types.end();
    }

private:
    void addOnce(const CObjType *type)
    {
        if (!passes(type))
            m_types.push_back(type);
    }
    bool m_any = false;
    std::vector<const CObjType *> m_types;
};

// The dictionary's two-step text lines, each as the types its two steps pass.
class TwoStepLines
{
public:
    TwoStepLines()
    {
        for (const auto &templ : TypeDictionary::current().LayTemplList) {
            if (!templ)
                continue;
            for (const auto &line : templ->m_objects) {
                if (!line || line->m_type != CLayTemplObj::SourceTwoSteps)
                    continue;
                Line &steps = m_lines.emplace_back();
                steps.first.add(line->m_steps[0].relType.get());
                steps.second.add(line->m_steps[1].relType.get());
            }
        }
    }
    // What the first step may pass in the lines whose second step passes a
    // relation of this type.
    StepTypes firstStepsBefore(const CObjType *secondType) const
    {
        StepTypes first;
        for (const Line &line : m_lines) {
            if (line.second.passes(secondType))
                first.add(line.first);
        }
        return first;
    }

private:
    struct Line
    {
        StepTypes first;
        StepTypes second;
    };
    std::vector<Line> m_lines;
};

// The objects one relation step from the changed object, each with the
// relation types a two-step line may pass from it to reach a symbol's
// element: only the lines whose second step passes a relation that joins
// the object to the changed one count.
class Middles
{
public:
    explicit Middles(const TwoStepLines &lines) : m_lines(lines) {}

    // The ends of a relation that touches the changed object (or is it).
    void addEndsOf(const CDictRel *rel)
    {
        const StepTypes first = m_lines.firstStepsBefore(rel->m_type);
        for (CDictObj *end :
             {rel->m_source.get(), rel->m_target.get(), rel->m_intermediate.get()}) {
            m_near.add(end);
            if (end && !first.empty())
                m_firstSteps[end].add(first);
        }
    }
    void add(CDictObj *obj) { m_near.add(obj); }

    const std::vector<CDictObj *> &items() const { return m_near.items(); }
    // What a first step from the object may pass; null when no line leads
    // from it to the changed object.
    const StepTypes *firstStepsFrom(const CDictObj *obj) const
    {
        const auto found = m_firstSteps.find(obj);
        return found == m_firstSteps.end() ? nullptr : &found->second;
    }

private:
    const TwoStepLines &m_lines;
    OrderedSet<CDictObj> m_near;
    std::unordered_map<const CDictObj *, StepTypes> m_firstSteps;
};

// The views that may show a change of obj. A symbol's text line reaches its
// own element, a relation's intermediate object, or what lies one or two
// relation steps away (with the relations passed and their ends), so only
// symbols of obj, of the relations it carries, and of the objects within two
// steps of it can show it: the views holding those symbols are the index of
// the diagrams by shown object, and no other view is asked. An object two
// steps away is reached only over a middle object joined to obj by a
// relation that the second step of some two-step line passes, and from that
// middle only over a relation that the same line's first step passes: a
// hub's thousands of other relations are not walked.
OrderedSet<CDictVwObj> viewsThatMayShow(CObj *obj)
{
    OrderedSet<CDictVwObj> views;
    const TwoStepLines lines;
    Middles middles(lines);
    if (auto *rel = dynamic_cast<CDictRel *>(obj)) {
        addViewsOf(views, rel);
        middles.addEndsOf(rel);
    } else if (auto *dictObj = dynamic_cast<CDictObj *>(obj)) {
        middles.add(dictObj);
        for (CDictRel *carried : dictObj->m_carried)
            addViewsOf(views, carried);
        forEachStep(dictObj, [&](const CDictRel *rel) { middles.addEndsOf(rel); });
    } else if (auto *dict = dynamic_cast<CDict *>(obj)) {
        addViewsOf(views, dict);
    }
    for (const CDictObj *middle : middles.items()) {
        addViewsOf(views, middle);
        const StepTypes *firstSteps = middles.firstStepsFrom(middle);
        if (!firstSteps)
            continue;
        forEachStep(middle, [&](const CDictRel *rel) {
            if (!firstSteps->passes(rel->m_type))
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
