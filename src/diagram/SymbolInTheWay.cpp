#include "SymbolInTheWay.h"

#include "CDiagObj.h"
#include "CDiagRel.h"
#include "CDiagRelLine.h"

namespace {

const CDiagObj *diagramOf(const CDiagRel *symbol)
{
    if (!symbol->m_pDiagram || !symbol->m_pDiagram->isKindOf(CDiagObj::staticClass()))
        return nullptr;
    return static_cast<const CDiagObj *>(symbol->m_pDiagram.get());
}

// The tests of the symbols' own moves (OffsetBy), at the places they moved
// to: the first symbol met that is not skipped.
CDiagRel *firstMet(const std::vector<CDiagRel *> &moved, const CDiagRel *ignore,
                   const std::vector<CDiagRel *> &skip)
{
    for (CDiagRel *symbol : moved) {
        const CDiagObj *diagram = diagramOf(symbol);
        if (!diagram)
            continue;
        CDiagRel *found = nullptr;
        if (const auto *line = dynamic_cast<const CDiagRelLine *>(symbol)) {
            const auto &pts = line->polyline().points();
            diagram->IsPathBlocked(pts.data(), int(pts.size()), ignore, &found, &skip);
        } else {
            diagram->FindSymbolInRect(symbol->GetRect(), ignore ? ignore : symbol, &skip, &found);
        }
        if (found)
            return found;
    }
    return nullptr;
}

} // namespace

CDiagRel *SymbolInTheWay(const std::vector<CDiagRel *> &moved, const CDiagRel *ignore,
                         const std::vector<CDiagRel *> *passable)
{
    std::vector<CDiagRel *> skip = moved;
    if (passable)
        skip.insert(skip.end(), passable->begin(), passable->end());
    // A moved sub-tree's lines meet the lines of its neighbours wherever it
    // meets their symbols, and lines lie lowest: the symbol a user sees in
    // the way is the box, so boxes are looked for first.
    std::vector<CDiagRel *> skipLines = skip;
    for (CDiagRel *symbol : moved) {
        if (const CDiagObj *diagram = diagramOf(symbol)) {
            for (CDiagRel *other : diagram->symbols()) {
                if (dynamic_cast<CDiagRelLine *>(other))
                    skipLines.push_back(other);
            }
            break;
        }
    }
    if (CDiagRel *box = firstMet(moved, ignore, skipLines))
        return box;
    return firstMet(moved, ignore, skip);
}
