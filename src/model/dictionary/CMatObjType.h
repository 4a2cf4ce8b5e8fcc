/*
 * Derives a serializable dictionary type that extends the inherited self-check.
 */
#pragma once

#include "CDictVwObjType.h"

// A matrix type.
class CMatObjType : public CDictVwObjType
{
    KALV_DECLARE_CLASS(CMatObjType)

public:
    CheckTally CheckConsistency(const CheckLineSink &addLine) const override;
};
