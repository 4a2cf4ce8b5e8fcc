/*
 * Runs the inherited self-check first, then writes this class's own line; the inherited counts
 * pass through unchanged.
 */
#include "CMatObjType.h"

KALV_IMPLEMENT_SERIAL(CMatObjType, CDictVwObjType, 0)

CheckTally CMatObjType::CheckConsistency(const CheckLineSink &addLine) const
{
    CheckTally counts = CDictVwObjType::CheckConsistency(addLine);
    writeCheckLine(addLine, "CMatObjType");
    return counts;
}
