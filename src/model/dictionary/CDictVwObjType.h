#pragma once

#include "CDictObjType.h"

// An object type viewed as a whole: diagram and matrix types. Knows its symbol types.
class CDictVwObjType : public CDictObjType
{
    KALV_DECLARE_CLASS(CDictVwObjType)

public:
    void Serialize(Archive &ar) override;
    QString GetTypeName(int form) const override;
    CheckTally CheckConsistency(const CheckLineSink &addLine) const override;

    // Among its symbol types, the first whose dictionary type has that id; none for 0.
    virtual CDiagRelType *FindSubType(int32_t dictTypeId) const;
    // Generation kinds 1 and 2 make a diagram's root object generated.
    bool IsGenKind1Or2() const { return m_genKind == 1 || m_genKind == 2; }

    int32_t m_genKind = 0; // N2
    // The symbol types whose diagram type this is (filled when they resolve); not owned.
    std::vector<CDiagRelType *> m_diagSymbolTypes;
};
