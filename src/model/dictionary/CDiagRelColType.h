#pragma once

#include "CDiagRelType.h"

// A symbol type of matrix columns.
class CDiagRelColType : public CDiagRelType
{
    KALV_DECLARE_CLASS(CDiagRelColType)

public:
    CheckTally CheckConsistency(const CheckLineSink &addLine) const override;
};
