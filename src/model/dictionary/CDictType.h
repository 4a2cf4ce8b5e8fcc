#pragma once

#include "CObjType.h"

class CDiagRelType;

// A dictionary type: a kind of object or relation of a project.
class CDictType : public CObjType
{
    KALV_DECLARE_CLASS(CDictType)

public:
    CheckTally CheckConsistency(const CheckLineSink &addLine) const override;

    // The symbol types that draw this type (filled when they resolve); not owned.
    std::vector<CDiagRelType *> m_symbolTypes;
};
