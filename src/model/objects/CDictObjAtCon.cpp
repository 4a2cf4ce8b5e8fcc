/*
 * Gives connections a one-row field table for the base class and a logic-text check.
 */
#include "CDictObjAtCon.h"

KALV_IMPLEMENT_SERIAL(CDictObjAtCon, CDictObjAtObj, 0)

CDictObjAtObj::FieldList CDictObjAtCon::fields()
{
    return {{1133, Logic, nullptr, true}};
}

CheckTally CDictObjAtCon::CheckConsistency(const BlockCheckContext &ctx) const
{
    CheckTally tally;
    // An empty text or "ANDX" is reported too.
    if (ctx.simulationData && !IsLogicValue(text(Logic), false))
        Report(ctx, tally, 146, ctx.ownerName);
    return tally;
}
