/*
 * Adds only its own class line to the consistency check, after the checks of its base.
 */
#include "CDiagRelColType.h"

KALV_IMPLEMENT_SERIAL(CDiagRelColType, CDiagRelType, 0)

CheckTally CDiagRelColType::CheckConsistency(const CheckLineSink &addLine) const
{
    CheckTally counts = CDiagRelType::CheckConsistency(addLine);
    writeCheckLine(addLine, "CDiagRelColType");
    return counts;
}
