#include "ChangePropagation.h"

#include "CDictObj.h"
#include "CDictRel.h"
#include "CDictVwObj.h"
#include "CProjDoc.h"

#include "Variant.h"

#include <unordered_set>
#include <vector>

namespace {

// A list in the order first met, without repeats (a hub may be met thousands
// of times).
template <class T> class OrderedSet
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

void addEnds(OrderedSet<CDictObj> &set, const CDictRel *rel)
{
    set.add(rel->m_source);
    set.add(rel->m_target);
}

void addNeighbours(OrderedSet<CDictObj> &set, const CDictObj *obj)
{
    for (const auto *list : {&obj->m_outgoing, &obj->m_incoming}) {
        for (const CDictRel *rel : *list)
            addEnds(set, rel);
    }
}

// The elements whose symbols may show a change of obj. A symbol's text line
// reaches its own element, a relation's intermediate object, or what lies one
// or two relation steps away (with the relations passed and their
// intermediates), so only obj, the relations it carries, and the objects
// within two steps of it can show it. The diagrams holding their symbols
// are the index of the diagrams by shown object: no other diagram is asked.
std::vector<CDict *> elementsThatMayShow(CObj *obj)
{
    std::vector<CDict *> elements;
    OrderedSet<CDictObj> near; // obj, or one step from it
    if (auto *rel = dynamic_cast<CDictRel *>(obj)) {
        elements.push_back(rel);
        addEnds(near, rel);
    } else if (auto *dictObj = dynamic_cast<CDictObj *>(obj)) {
        near.add(dictObj);
        for (CDictRel *carried : dictObj->m_carried) {
            elements.push_back(carried);
            addEnds(near, carried);
        }
        addNeighbours(near, dictObj);
    } else if (auto *dict = dynamic_cast<CDict *>(obj)) {
        elements.push_back(dict);
    }
    OrderedSet<CDictObj> reach = near;
    for (const CDictObj *middle : near.items())
        addNeighbours(reach, middle);
    elements.insert(elements.end(), reach.items().begin(), reach.items().end());
    return elements;
}

} // namespace

void PropagateChangeToDiagrams(CProjDoc *doc, CObj *obj, const CAtrType *atr,
                               const Variant &oldValue, const Variant &newValue)
{
    if (!doc || !doc->StampsDates() || !obj)
        return;
    OrderedSet<CDictVwObj> views;
    for (const CDict *element : elementsThatMayShow(obj)) {
        for (const CObj *symbol : element->symbols())
            views.add(dynamic_cast<CDictVwObj *>(symbol ? symbol->GetHoldingView() : nullptr));
    }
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
