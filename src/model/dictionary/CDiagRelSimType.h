#pragma once

#include "CDiagRelType.h"

// A symbol type of simulation symbols; it adds nothing to its base.
class CDiagRelSimType : public CDiagRelType
{
    KALV_DECLARE_CLASS(CDiagRelSimType)
};
