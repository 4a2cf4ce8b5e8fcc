/*
 * Starts the tally for dictionary types, without calling the CObjType check.
 */
#include "CDictType.h"

KALV_IMPLEMENT_SERIAL(CDictType, CObjType, 0)

CheckTally CDictType::CheckConsistency(const CheckLineSink &addLine) const
{
    writeCheckLine(addLine, "CDictType");
    return CheckTally();
}
