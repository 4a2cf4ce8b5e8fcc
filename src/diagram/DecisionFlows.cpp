/*
 * Walks the symbols of a decision and gathers, for each rectangle on a diagram not hidden from
 * checks, the probabilities found behind its outgoing lines. An object that is not a CDict gives
 * an empty result, while a symbol whose lines yield nothing still gets its entry, with an empty
 * list.
 */
#include "DecisionFlows.h"

#include "CDiagRelLine.h"
#include "CDiagRelRect.h"

#include <CDictObj.h>
#include <CDictObjAtFla.h>
#include <CDictRel.h>
#include <CDictVwObj.h>

namespace {
constexpr uint32_t HiddenFromChecks = 0x100;
}

std::vector<DecisionSymbolFlows> CollectDecisionFlows(const SerialObject *decision)
{
    std::vector<DecisionSymbolFlows> result;
    const auto *owner = dynamic_cast<const CDict *>(decision);
    if (!owner)
        return result;
    for (CObj *symbol : owner->symbols()) {
        const auto *rect = dynamic_cast<const CDiagRelRect *>(symbol);
        const CDictVwObj *diagram = rect ? rect->m_pDiagram.get() : nullptr;
        if (!diagram || (diagram->m_flags & HiddenFromChecks))
            continue;
        DecisionSymbolFlows flows;
        flows.diagramId = diagram->m_id;
        flows.diagramName = diagram->GetDisplayName(0);
        for (const CDiagRelLine *line : rect->m_outgoing) {
            // A null at one link makes the later ones null too, so a broken chain drops just this
            // line.
            const auto *rel = dynamic_cast<const CDictRel *>(line ? line->m_pDict.get() : nullptr);
            const CDictObj *flow = rel ? rel->m_intermediate : nullptr;
            const auto *block = flow ? dynamic_cast<const CDictObjAtFla *>(flow->block()) : nullptr;
            if (block)
                flows.probabilities.push_back(block->m_probability);
        }
        result.push_back(std::move(flows));
    }
    return result;
}
