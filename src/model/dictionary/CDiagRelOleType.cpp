/*
 * Holds only the serialization macro; reading, resolving and checks are inherited from
 * CDiagRelType.
 */
#include "CDiagRelOleType.h"

KALV_IMPLEMENT_SERIAL(CDiagRelOleType, CDiagRelType, 0)
