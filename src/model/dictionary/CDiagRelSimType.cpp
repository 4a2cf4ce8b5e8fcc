/*
 * Holds only the serialization macro; reading, resolving and checks are inherited from
 * CDiagRelType.
 */
#include "CDiagRelSimType.h"

KALV_IMPLEMENT_SERIAL(CDiagRelSimType, CDiagRelType, 0)
