#pragma once

#include "CDictType.h"

class CDictRelType;

// An object type. Knows the relation types that end at it, by end.
class CDictObjType : public CDictType
{
    KALV_DECLARE_CLASS(CDictObjType)

public:
    CDictObjType();

    void Serialize(Archive &ar) override;
    QString GetTypeName(int form) const override;
    bool SetPropValue(const CAtrType *atr, const Variant &value, int mode) override;
    CheckTally CheckConsistency(const CheckLineSink &addLine) const override;

    // Sets flags 0x10 and 0x20 and clears the descriptor number; answers the flags.
    virtual uint32_t SetDefaultFlags();

    // With a nonzero direction among the relation types whose DORef end is this
    // type, else among those whose DOIsRef end is; with relTypeId 0 the first
    // whose other end is `other`, else the first with that id.
    CDictRelType *FindRelType(int direction, const CObjType *other, int32_t relTypeId) const;

    int32_t m_descriptorNr = 0; // N1: the descriptor (from 1) giving the display text; 0 none
    // Relation types whose DORef, DOIsRef and DOSub end is this type; not owned.
    std::vector<CDictRelType *> m_refRelTypes;
    std::vector<CDictRelType *> m_isRefRelTypes;
    std::vector<CDictRelType *> m_subRelTypes;
};
