#pragma once

#include "CDiagRelType.h"

#include <array>

class CDiagRelRectType;

// A symbol type drawn as a line, with the rectangle symbol types of its three roles.
class CDiagRelLineType : public CDiagRelType
{
    KALV_DECLARE_CLASS(CDiagRelLineType)

public:
    void Serialize(Archive &ar) override;
    bool ResolveRefs(QString *errorMessage = nullptr) override;
    CheckTally CheckConsistency(const CheckLineSink &addLine) const override;

    int32_t m_n2 = 0; // N2, carried
    int32_t m_n3 = 0; // N3, carried
    // ID_5, ID_6, ID_7: first, second and third role; each may be none.
    std::array<CDiagRelRectType *, 3> m_rectTypes{};

private:
    std::array<int32_t, 3> m_rectTypeIds{}; // as read
};
