#pragma once

#include "CObjType.h"

class CDictType;
class CDictVwObjType;

// One entry of a model object's list of linked elements, as the diagram model
// hands it to FindAttrSource: the element, its type's id and the entry's flags.
struct LinkedElement
{
    SerialObject *element = nullptr;
    int32_t typeId = 0;
    uint32_t flags = 0;
};

// A symbol type: how a diagram (or matrix) type draws one dictionary type.
class CDiagRelType : public CObjType
{
    KALV_DECLARE_CLASS(CDiagRelType)

public:
    void Serialize(Archive &ar) override;
    bool ResolveRefs(QString *errorMessage = nullptr) override;
    bool SetPropValue(const CAtrType *atr, const Variant &value, int mode) override;
    CheckTally CheckConsistency(const CheckLineSink &addLine) const override;
    bool CanStore(QString *errorMessage) const override;

    // For attribute 96: the element of the first linked entry of this type
    // with flag 0x01, else what the single super type finds; null otherwise.
    virtual SerialObject *FindAttrSource(int32_t atrId,
                                         const std::vector<LinkedElement> &links) const;

    int32_t m_kind = 1;                   // N1
    CDictVwObjType *m_diagType = nullptr; // ID_1: the diagram (or matrix) type
    CDictType *m_dictType = nullptr;      // ID_2: the type drawn; may be none

protected:
    int32_t m_diagTypeId = 0; // as read
    int32_t m_dictTypeId = 0;
};

// The first symbol type of the list with that diagram type and dictionary type.
CDiagRelType *FindDiagRelType(const std::vector<CDiagRelType *> &symbolTypes,
                              const CObjType *diagType, const CObjType *dictType);
