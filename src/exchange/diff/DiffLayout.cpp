/*
 * Swaps the layout of a diagram or matrix for a copy of another project's: RemoveLayout empties a
 * view and CopyLayout fills one. CopyLayout works in passes, because a line can only be attached
 * once the rectangles at its ends have been copied. Two maps from source symbol to copy carry the
 * results from pass to pass. Each finished copy goes through enter, which gives it an id, an undo
 * record and its place in the document.
 */
#include "DiffLayout.h"

#include "DiffComparer.h"
#include "ObjKeyIndex.h"

#include <CDiagRel.h>
#include <CDiagRelCol.h>
#include <CDiagRelLine.h>
#include <CDiagRelOle.h>
#include <CDiagRelRect.h>
#include <CMatObj.h>

#include <CDictObj.h>
#include <CDictRel.h>
#include <CDictVwObj.h>
#include <CProjDoc.h>

#include <Variant.h>

#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Records the new symbol's creation and puts it into the document, its
// diagram and its element's symbol list.
void enter(CProjDoc *doc, CDiagRel *copy)
{
    // The id is settled first, so that the undo record and the document both see the final one.
    if (copy->id() == 0)
        copy->setId(doc->NewObjId());
    doc->AddUndoRec(copy, 1, nullptr, Variant(), Variant());
    copy->AddToDoc(doc);
}

// A copied object goes into the index at once, so a second symbol showing the same keyed object
// finds that copy instead of making another.
CDictObj *counterpartOrCopy(CDictObj *shown, CProjDoc *doc, ObjKeyIndex &index, bool copyDates)
{
    if (!shown)
        return nullptr;
    if (CDictObj *cp = index.counterpart(shown))
        return cp;
    CDictObj *copy = shown->CopyToObj(doc, nullptr, 0, false);
    TakeDates(copy, shown, copyDates);
    index.add(copy);
    return copy;
}
} // namespace

void TakeDates(CObj *copy, const CObj *from, bool copyDates)
{
    if (!copyDates)
        return;
    copy->setCreatedDate(from->GetCreatedDate());
    copy->setModifiedDate(from->GetModifiedDate());
}

void RemoveLayout(CProjDoc *doc, CDictVwObj *view)
{
    // The loop walks a copy of the list, since deleting symbols changes m_elements itself.
    const std::vector<CObj *> symbols = view->m_elements;
    for (CObj *symbol : symbols) {
        // A rectangle takes its lines with it: they may be gone already.
        if (view->IndexOfElement(symbol) >= 0)
            symbol->Delete(CObj::DeleteUndo, doc);
    }
    if (auto *matrix = dynamic_cast<CMatObj *>(view)) {
        matrix->m_colCount = 0;
        matrix->m_rowCount = 0;
    }
}

void CopyLayout(const CDictVwObj *source, CDictVwObj *target, CProjDoc *doc,
                ObjKeyIndex &targetIndex, bool copyDates)
{
    // Holds rectangles only, not headers or embedded items: lines are attached through this map.
    std::unordered_map<const CDiagRelRect *, CDiagRelRect *> copies;
    for (CObj *element : source->m_elements) {
        auto *symbol = dynamic_cast<CDiagRel *>(element);
        if (!symbol || symbol->IsLineSymbol())
            continue;
        CDiagRel *copy = nullptr;
        if (symbol->isKindOf(CDiagRelOle::staticClass())) {
            copy = symbol->CopySymbol(doc, nullptr, target);
        } else if (symbol->isKindOf(CDiagRelRect::staticClass())
                   || symbol->isKindOf(CDiagRelCol::staticClass())) {
            CDictObj *cp = counterpartOrCopy(dynamic_cast<CDictObj *>(symbol->GetShownElement()),
                                             doc, targetIndex, copyDates);
            if (auto *col = dynamic_cast<CDiagRelCol *>(symbol)) {
                // The new header gets its type and orientation before CopySymbol receives it.
                auto *colCopy = new CDiagRelCol;
                colCopy->setType(col->type());
                colCopy->m_isColumn = col->m_isColumn;
                copy = symbol->CopySymbol(doc, colCopy, target);
            } else {
                copy = symbol->CopySymbol(doc, nullptr, target);
                copies.emplace(static_cast<CDiagRelRect *>(symbol),
                               static_cast<CDiagRelRect *>(copy));
            }
            // Has to come before enter, which lists the symbol under the element it shows.
            copy->SetShownElement(cp);
        } else {
            continue; // simple symbols stay behind
        }
        TakeDates(copy, symbol, copyDates);
        enter(doc, copy);
    }
    // Last to first: each line goes below the others, so the copies keep the
    // source's drawing order.
    std::vector<std::pair<const CDiagRelLine *, CDiagRelLine *>> lines;
    std::unordered_map<const CDiagRelLine *, CDiagRelLine *> lineCopies;
    for (auto it = source->m_elements.rbegin(); it != source->m_elements.rend(); ++it) {
        auto *line = dynamic_cast<CDiagRelLine *>(*it);
        if (!line)
            continue;
        auto *copy = static_cast<CDiagRelLine *>(line->CopySymbol(doc, nullptr, target));
        const auto *rel = dynamic_cast<const CDictRel *>(line->GetShownElement());
        const DiffComparer::RelMatch match =
            rel ? DiffComparer::matchRelation(rel, nullptr, nullptr, targetIndex)
                : DiffComparer::RelMatch();
        // Unlike a missing object, a relation without a counterpart is not copied here.
        copy->SetShownElement(match.found);
        // Clears any ends taken over from the source. An end whose rectangle was not copied then
        // stays null.
        for (int role : {1, 2, 3})
            copy->setEnd(role, nullptr);
        lines.emplace_back(line, copy);
        lineCopies.emplace(line, copy);
    }
    // The new rectangles list their lines in the source's order: the
    // comparison pairs a rectangle's lines by their places in its lists.
    for (const auto &[from, to] : copies) {
        // Indexed by role - 1: role 1 is outgoing, 2 incoming, 3 the third lines. The map's own
        // order does not matter, as each rectangle takes its order from its own lists.
        const CompactList<CDiagRelLine *> *lists[] = {&from->m_outgoing, &from->m_incoming,
                                                      &from->m_thirdLines};
        for (int role : {1, 2, 3}) {
            for (const CDiagRelLine *line : *lists[role - 1]) {
                const auto copy = lineCopies.find(line);
                // A listed line that is not an element of this source view has no copy and is
                // skipped.
                if (copy != lineCopies.end())
                    copy->second->setEnd(role, to);
            }
        }
    }
    // Lines are entered only now, with their ends set, and still last to first.
    for (const auto &[line, copy] : lines) {
        TakeDates(copy, line, copyDates);
        enter(doc, copy);
    }
}
