/*
 * Copies a held diagram or matrix, with the elements its symbols show and relations between them,
 * into the target document of the numbering. DiagramCopier works in a fixed order: it finds the
 * symbols, collects the elements behind them, copies those, then the view, then the symbols that
 * are not lines and last the lines. Each step relies on the one before through m_copies, which
 * leads from an original element to its copy and is used to connect relations, the root and the
 * symbols. In a cut within one project, elements still in the document are mapped to themselves
 * instead.
 */
#include "PasteDiagram.h"
#include "PasteNumbering.h"

#include "CDiagObj.h"
#include "CDiagRelLine.h"
#include "CDiagRelRect.h"

#include "CDictObj.h"
#include "AtrId.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CDictVwObjType.h"
#include "CProjDoc.h"
#include "CUndoInfo.h"
#include "DictRelValidation.h"
#include "CObjType.h"
#include "TypeId.h"

#include <Variant.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

// The structure relations of tree diagrams: an activity's sub-activities,
// a unit's sub-units.
constexpr int32_t ActivityStructure = 7;
constexpr int32_t UnitStructure = 5;
// Products and the relation that ties one to a flow it is annotated on.
constexpr int32_t ProductOnFlow = 39;

// The lookup by id must give back this very object; finding nothing, or another object under the
// same id, means the element is no longer in the document.
bool isLive(const CProjDoc *doc, const CObj *element)
{
    return element && doc->FindObjInListById(element->id()) == element;
}

// The symbols of a diagram (a matrix's rows and columns); of a cut one,
// those its deletion took into the same undo transaction's deletion records.
std::vector<CDiagRel *> symbolsOf(const CProjDoc *source, CDictVwObj *held)
{
    std::vector<CDiagRel *> symbols;
    for (CObj *element : held->m_elements) {
        if (auto *symbol = dynamic_cast<CDiagRel *>(element))
            symbols.push_back(symbol);
    }
    if (isLive(source, held))
        return symbols;
    const auto &undo = source->undoList();
    int32_t trx = 0;
    // Goes from the newest record back, so that the latest deletion of the view counts. If no
    // record owns the view, trx stays 0 and the loop below adds nothing.
    for (auto it = undo.rbegin(); it != undo.rend() && !trx; ++it) {
        if ((*it)->m_kind == CUndoInfo::KindDeleted && (*it)->ownedObject() == held)
            trx = (*it)->m_trxId;
    }
    for (const auto &record : undo) {
        if (!trx || record->m_trxId != trx || record->m_kind != CUndoInfo::KindDeleted)
            continue;
        auto *symbol = dynamic_cast<CDiagRel *>(record->ownedObject());
        // A symbol belongs to the view if it points to it or has its id stored; the search keeps
        // out symbols that the view's own list already gave.
        if (symbol && (symbol->GetHoldingView() == held || symbol->storedDiagramId() == held->id())
            && std::find(symbols.begin(), symbols.end(), symbol) == symbols.end())
            symbols.push_back(symbol);
    }
    return symbols;
}

// The elements behind the symbols, each once, in the order first met.
class Collected
{
public:
    void add(CObj *element)
    {
        if (element && m_seen.insert(element).second)
            m_elements.push_back(element);
    }
    bool contains(const CObj *element) const { return m_seen.count(element) != 0; }
    const std::vector<CObj *> &elements() const { return m_elements; }

private:
    // The vector keeps the order, which the set of pointers would lose; the set answers quickly
    // whether an element is already in.
    std::vector<CObj *> m_elements;
    std::unordered_set<const CObj *> m_seen;
};

// Meant for a single run(): the collected elements and the map of copies fill up step by step and
// are not reset.
class DiagramCopier
{
public:
    DiagramCopier(CProjDoc *source, PasteNumbering &numbering, CDictVwObj *held)
        : m_source(source),
          m_target(numbering.target()),
          m_numbering(numbering),
          m_held(held),
          // A cut within one project is a move: what is still there stays.
          m_move(source == m_target && !isLive(source, held))
    {}

    CDictVwObj *run()
    {
        const std::vector<CDiagRel *> symbols = symbolsOf(m_source, m_held);
        collect(symbols);
        copyElements();
        auto *diagram = dynamic_cast<CDictVwObj *>(m_numbering.copy(m_held));
        if (!diagram)
            return nullptr;
        // The root is looked up among the copies, so copyElements() must have run before.
        // collect() adds the root itself, so it is there even if no symbol shows it.
        if (auto *copied = dynamic_cast<CDiagObj *>(diagram))
            copied->setRoot(dynamic_cast<CDictObj *>(mapped(rootOf(m_held))));
        // Leads from an original box to its copy. All boxes are copied before the first line,
        // because a line may come earlier in the list than the boxes it joins.
        std::unordered_map<const CDiagRel *, CDiagRelRect *> rects;
        for (CDiagRel *symbol : symbols) {
            if (symbol->IsLineSymbol())
                continue;
            CDiagRel *copy = copySymbol(symbol, diagram);
            if (auto *rect = dynamic_cast<CDiagRelRect *>(copy))
                rects[symbol] = rect;
        }
        for (CDiagRel *symbol : symbols) {
            auto *line = dynamic_cast<CDiagRelLine *>(symbol);
            if (!line)
                continue;
            const auto end = [&rects](const CDiagRelRect *rect) -> CDiagRelRect * {
                const auto it = rects.find(rect);
                return it == rects.end() ? nullptr : it->second;
            };
            CDiagRelRect *from = end(line->source());
            CDiagRelRect *to = end(line->target());
            // A line is left out unless both its ends were copied, and its third end too where it
            // has one.
            if (!from || !to || (line->third() && !end(line->third())))
                continue;
            auto *copy = static_cast<CDiagRelLine *>(line->CopySymbol(m_target, nullptr, diagram));
            copy->setEnd(1, from);
            copy->setEnd(2, to);
            copy->setEnd(3, end(line->third()));
            enter(copy, line);
        }
        return diagram;
    }

private:
    static CDictObj *rootOf(const CDictVwObj *view)
    {
        const auto *diagram = dynamic_cast<const CDiagObj *>(view);
        return diagram ? diagram->root() : nullptr;
    }

    // Adds the root, then each symbol's element, with the two ends of a relation ahead of the
    // relation itself. After that a matrix adds its cells, while a diagram adds relations that no
    // symbol need show.
    void collect(const std::vector<CDiagRel *> &symbols)
    {
        m_collected.add(rootOf(m_held));
        for (CDiagRel *symbol : symbols) {
            CObj *element = symbol->GetShownElement();
            if (auto *rel = dynamic_cast<CDictRel *>(element)) {
                m_collected.add(rel->m_source);
                m_collected.add(rel->m_target);
            }
            m_collected.add(element);
        }
        // This has to be a copy of the list: the loops below add to m_collected while they walk
        // it, and growing the vector would invalidate their iterators.
        const std::vector<CObj *> objects = m_collected.elements();
        if (!m_held->IsDiagram()) {
            collectCells(objects);
            return;
        }
        // The products annotated on the diagram's flows keep their relation
        // to the flow, which comes with the flow's relation.
        std::unordered_set<const CObj *> carried;
        for (CObj *obj : objects) {
            if (auto *rel = dynamic_cast<CDictRel *>(obj); rel && rel->m_intermediate)
                carried.insert(rel->m_intermediate);
        }
        for (CObj *obj : objects) {
            auto *product = dynamic_cast<CDictObj *>(obj);
            if (!product || product->typeId() != TypeId::Product)
                continue;
            // The product may be at either end of the relation, so both lists are searched and the
            // far end is whichever one is not the product.
            for (const auto *list : {&product->m_outgoing, &product->m_incoming}) {
                for (CDictRel *rel : *list) {
                    const CObj *far = rel->m_source == product ? rel->m_target : rel->m_source;
                    if (rel->typeId() == ProductOnFlow && carried.count(far))
                        m_collected.add(rel);
                }
            }
        }
        const auto *type = dynamic_cast<const CDictVwObjType *>(m_held->type());
        if (!type || !type->IsGenKind1Or2())
            return;
        // A tree keeps its structure even where no line shows a relation.
        for (CObj *obj : objects) {
            auto *dict = dynamic_cast<CDictObj *>(obj);
            if (!dict || obj->isKindOf(CDictRel::staticClass()))
                continue;
            // The outgoing lists are enough, as every collected object is visited. With units A
            // and B collected but not C, A to B is added from A's list, while B to C is not.
            for (CDictRel *rel : dict->m_outgoing) {
                const int32_t id = rel->typeId();
                if ((id == ActivityStructure || id == UnitStructure)
                    && m_collected.contains(rel->m_target))
                    m_collected.add(rel);
            }
        }
    }

    // A matrix's cells: the relations of its relation type (any, without
    // one) between its rows' and columns' objects.
    void collectCells(const std::vector<CObj *> &objects)
    {
        Variant value;
        const CAtrType *atr = ObjAtr(m_held, AtrId::MatRelType);
        // A missing or unset attribute gives 0, which below lets a relation of any type count as a
        // cell.
        const int32_t relTypeId = atr && m_held->GetAtrValue(atr, value) ? value.longValue() : 0;
        const auto *relType = dynamic_cast<const CDictRelType *>(FindObjTypeById(relTypeId));
        for (CObj *obj : objects) {
            auto *dict = dynamic_cast<CDictObj *>(obj);
            if (!dict || obj->isKindOf(CDictRel::staticClass()))
                continue;
            for (CDictRel *rel : dict->m_outgoing) {
                if (m_collected.contains(rel->m_target)
                    && (!relTypeId || rel->typeId() == relTypeId
                        || (relType && RelCountsAsType(rel, relType))))
                    m_collected.add(rel);
            }
        }
    }

    // Objects first, then the relations between their copies; an object a
    // relation stands for comes with the relation's copy.
    void copyElements()
    {
        // Objects that a relation stands for are held back from the first pass, which would
        // otherwise copy them once alone and once more with their relation.
        std::unordered_set<const CObj *> carried;
        for (CObj *element : m_collected.elements()) {
            if (auto *rel = dynamic_cast<CDictRel *>(element); rel && rel->m_intermediate)
                carried.insert(rel->m_intermediate);
        }
        for (CObj *element : m_collected.elements()) {
            if (element->isKindOf(CDictRel::staticClass()) || carried.count(element))
                continue;
            // A kept element is its own entry, so copied relations and symbols connect to the
            // original that is still in the document.
            m_copies[element] = keeps(element) ? element : m_numbering.copy(element);
        }
        // The order matters here, as an end may itself be an object that an earlier relation
        // stands for. A product's relation to a flow finds the flow's copy because collect()
        // appends it after the relations that symbols show.
        for (CObj *element : m_collected.elements()) {
            auto *rel = dynamic_cast<CDictRel *>(element);
            if (!rel)
                continue;
            if (keeps(rel)) {
                m_copies[rel] = rel;
                // The first pass skipped this object, so it gets its entry here; without one, a
                // symbol showing it would not be copied.
                if (rel->m_intermediate)
                    m_copies[rel->m_intermediate] = rel->m_intermediate;
                continue;
            }
            auto *source = dynamic_cast<CDictObj *>(mapped(rel->m_source));
            auto *target = dynamic_cast<CDictObj *>(mapped(rel->m_target));
            if (!source || !target)
                continue;
            auto *copy = new CDictRel(m_target, rel->relType(), nullptr, source, target);
            // The qualified name calls CObj's own CopyTo whatever a derived class overrides; the
            // type and the new ends were already given to the constructor.
            rel->CObj::CopyTo(m_target, copy);
            // When the new relation comes with an object of its own, the original's is copied into
            // that one rather than into a second object.
            if (rel->m_intermediate && copy->m_intermediate) {
                m_numbering.copy(rel->m_intermediate, copy->m_intermediate);
                m_copies[rel->m_intermediate] = copy->m_intermediate;
            }
            m_copies[rel] = copy;
        }
    }

    // False for every element unless this is a move. Elements that were deleted together with the
    // view are copied even then.
    bool keeps(const CObj *element) const { return m_move && isLive(m_source, element); }

    // Null for an element without a copy, and for null itself, which is never entered as a key.
    CObj *mapped(CObj *element) const
    {
        const auto it = m_copies.find(element);
        return it == m_copies.end() ? nullptr : it->second;
    }

    CDiagRel *copySymbol(CDiagRel *symbol, CDictVwObj *diagram)
    {
        CObj *shown = symbol->GetShownElement();
        auto *element = dynamic_cast<CDict *>(mapped(shown));
        // A symbol that shows nothing is still copied, but one whose element has no copy is left
        // out, and with it the lines that end on it.
        if (shown && !element)
            return nullptr;
        CDiagRel *copy = symbol->CopySymbol(m_target, nullptr, diagram);
        if (!copy)
            return nullptr;
        enter(copy, symbol);
        return copy;
    }

    // The copy shows the copy of the original's element and enters the
    // document and the diagram, recorded for undo.
    void enter(CDiagRel *copy, const CDiagRel *original)
    {
        copy->SetShownElement(dynamic_cast<CDict *>(mapped(original->GetShownElement())));
        m_target->AddUndoRec(copy, CUndoInfo::KindCreated, nullptr, Variant(), Variant());
        copy->AddToDoc(m_target);
    }

    CProjDoc *m_source;
    CProjDoc *m_target;
    PasteNumbering &m_numbering;
    CDictVwObj *m_held;
    // Its initialiser reads m_target, so it must stay declared after that member: members are
    // initialised in the order of declaration.
    bool m_move;
    Collected m_collected;
    std::unordered_map<const CObj *, CObj *> m_copies;
};

} // namespace

// Returns the new view, or null when an argument or the numbering's target is missing or the view
// could not be copied.
CDictVwObj *PasteDiagram(CProjDoc *source, PasteNumbering &numbering, CDictVwObj *held)
{
    if (!source || !numbering.target() || !held)
        return nullptr;
    return DiagramCopier(source, numbering, held).run();
}
