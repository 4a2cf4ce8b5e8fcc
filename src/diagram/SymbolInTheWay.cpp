#include "SymbolInTheWay.h"

#include "CDiagObj.h"
#include "CDiagRel.h"
#include "CDiagRelLine.h"

CDiagRel *SymbolInTheWay(const std::vector<CDiagRel *> &moved, const CDiagRel *ignore,
                         const std::vector<CDiagRel *> *passable)
{
    std::vector<CDiagRel *> skip = moved;
    if (passable)
        skip.insert(skip.end(), passable->begin(), passable->end());
    // The tests of the symbols' own moves (OffsetBy), at the places they
    // moved to.
    for (CDiagRel *symbol : moved) {
        if (!symbol->m_pDiagram || !symbol->m_pDiagram->isKindOf(CDiagObj::staticClass()))
            continue;
        const auto *diagram = static_cast<const CDiagObj *>(symbol->m_pDiagram.get());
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
