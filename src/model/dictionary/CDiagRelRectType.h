#pragma once

#include "CDiagRelType.h"

#include <array>

class CDiagRelLineType;

// A symbol type drawn as a rectangle. Knows the line symbol types that end at
// it in each of their three roles (filled when the line types resolve).
class CDiagRelRectType : public CDiagRelType
{
    KALV_DECLARE_CLASS(CDiagRelRectType)

public:
    void Serialize(Archive &ar) override;
    bool SetPropValue(const CAtrType *atr, const Variant &value, int mode) override;
    CheckTally CheckConsistency(const CheckLineSink &addLine) const override;

    int32_t m_defaultWidth = 0;  // N2, 1/720 inch (property 48); not stored
    int32_t m_defaultHeight = 0; // N3 (property 49); not stored
    // Line symbol types referring to this one in their first, second and third role.
    std::array<std::vector<CDiagRelLineType *>, 3> m_lineTypes;
};
