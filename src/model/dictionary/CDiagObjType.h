#pragma once

#include "CDictVwObjType.h"

class CDrawTech;

// A diagram type.
class CDiagObjType : public CDictVwObjType
{
    KALV_DECLARE_CLASS(CDiagObjType)

public:
    void Serialize(Archive &ar) override;
    bool ResolveRefs(QString *errorMessage = nullptr) override;
    bool SetPropValue(const CAtrType *atr, const Variant &value, int mode) override;
    CheckTally CheckConsistency(const CheckLineSink &addLine) const override;

    // For attribute 112: the drawing technique whose id is this type's default
    // of attribute 112; none for any other id.
    virtual CDrawTech *GetPropObject(int32_t atrId) const;

    int32_t m_number = 0;          // N3 (property 54); not stored
    CObjType *m_refType = nullptr; // ID_1, carried; may be none

private:
    int32_t m_refTypeId = 0; // as read
};
