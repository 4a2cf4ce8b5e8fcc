// The check of line symbols: which lines stand for a relation.
#include "CDiagRelLine.h"

#include <CDictObj.h>
#include <CDictRel.h>

#include <algorithm>

CheckTally CDiagRelLine::CheckConsistency(CProjDoc *doc, int level,
                                          const CheckLineSink &addLine) const
{
    CheckTally tally = CDiagRel::CheckConsistency(doc, level, addLine);
    if (level != 3)
        return tally;
    // Stems, forks and wings only hold a tree together; every other line
    // draws a relation.
    const int k = kind();
    const bool structural = k == KindStem || IsForkOrWingKind(k);
    if (structural && m_pDict)
        reportFinding(doc, addLine, tally,
                      QStringLiteral("Error: xtra ref from CDiagRelLine to CDict!"));
    else if (!structural && !m_pDict)
        reportFinding(doc, addLine, tally,
                      QStringLiteral("Error: no ref from CDiagRelLine to CDict!"));
    return tally;
}

std::vector<const CObj *> CDiagRelLine::CarriedProducts() const
{
    std::vector<const CObj *> products;
    const CDictObj *flow = CarriedObject();
    if (!flow)
        return products;
    for (const CDictRel *rel : flow->m_outgoing) {
        if (rel && rel->typeId() == 39 && rel->m_target
            && std::find(products.begin(), products.end(), rel->m_target) == products.end())
            products.push_back(rel->m_target);
    }
    return products;
}
