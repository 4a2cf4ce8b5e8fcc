#pragma once

#include "CDiagRelType.h"

// A symbol type of embedded items; it adds nothing to its base.
class CDiagRelOleType : public CDiagRelType
{
    KALV_DECLARE_CLASS(CDiagRelOleType)
};
