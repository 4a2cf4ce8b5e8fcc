#include "CDictObjAtDec.h"

#include "ProjectServices.h"

KALV_IMPLEMENT_SERIAL(CDictObjAtDec, CDictObjAtObj, 0)

CDictObjAtObj::FieldList CDictObjAtDec::fields()
{
    return {{1135, Logic, nullptr, true}, {1136, Text2, nullptr, true}};
}

CheckTally CDictObjAtDec::CheckConsistency(const BlockCheckContext &ctx) const
{
    CheckTally tally;
    if (!ctx.simulationData)
        return tally;
    if (!IsLogicValue(text(Logic), true))
        Report(ctx, tally, 146, ctx.ownerName);
    // The decision's symbols are the diagrams' business.
    ProjectServices *services = ProjectServices::installed();
    if (!services)
        return tally;
    // A line without a flow object has no probability: the probe leaves it
    // out, so it neither counts as open nor adds to the sum.
    for (const DecisionSymbolFlows &symbol : services->decisionFlows(ctx.owner)) {
        int open = 0;
        int64_t sum = 0;
        for (int32_t p : symbol.probabilities) {
            if (p == 0)
                ++open;
            else
                sum += p;
        }
        if (open > 1)
            Report(ctx, tally, 149, ctx.ownerName, symbol.diagramName, symbol.diagramId);
        else if (open == 1 && sum >= 100)
            Report(ctx, tally, 150, ctx.ownerName, symbol.diagramName, symbol.diagramId);
        else if (open == 0 && sum != 100)
            Report(ctx, tally, 151, ctx.ownerName, symbol.diagramName, symbol.diagramId);
    }
    return tally;
}
