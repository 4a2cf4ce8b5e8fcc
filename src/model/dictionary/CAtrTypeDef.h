#pragma once

#include "SerialObject.h"
#include "Variant.h"

#include <cstdint>
#include <memory>
#include <vector>

class CAtrType;
class CObjType;

// The definition of one attribute for one object type: a default value of a
// given definition type (the variant of the default the entry gives).
class CAtrTypeDef : public SerialObject
{
    KALV_DECLARE_CLASS(CAtrTypeDef)

public:
    CAtrTypeDef() = default;

    void Serialize(Archive &ar) override;

    // The attribute's id as stored (the attribute's own id when it is set).
    int32_t attrId() const;
    // Sets the attribute (and the id stored for it).
    void setAttr(CAtrType *atr);

    CAtrType *m_attr = nullptr; // ID_ATTR; not owned
    int32_t m_attrId = 0;       // the id as read; kept when it names no attribute
    int32_t m_type = 0;         // TYPE: the definition type
    int32_t m_idRef = 0;        // ID_REF: always 0 here; not stored
    Variant m_default;          // NUMDEF / STRDEF
};

// An object type's definitions, ordered by the attribute's SEQNR, then TYPE.
using AtrTypeDefList = std::vector<std::unique_ptr<CAtrTypeDef>>;

// Inserts before the first entry whose attribute has a greater SEQNR, or the
// same SEQNR and a greater TYPE; else at the end. Answers the entry.
CAtrTypeDef *InsertAtrTypeDefSorted(AtrTypeDefList &list, std::unique_ptr<CAtrTypeDef> def);
// Inserts an attribute type before the first entry with a greater SEQNR.
void InsertAtrTypeBySeqnr(std::vector<CAtrType *> &list, CAtrType *atr);

// The default of an attribute among definitions. With a nonzero defType, an
// entry of exactly that type answers at once (and defType stays); otherwise
// the entry with the greatest TYPE above 0 gives it (the first of equal ones)
// and defType becomes that TYPE, or 0 when none. `out` is empty when nothing
// was found; answers whether something was.
bool GetAtrTypeDefDefault(const AtrTypeDefList &list, const CAtrType *atr, Variant &out,
                          int32_t &defType);
// Stores a default: false when the default in force for defType already
// equals the value, else true after the entry (attribute, defType, reference
// id refId) holds a copy of it, created in order when missing.
bool SetAtrTypeDefDefault(AtrTypeDefList &list, const CAtrType *atr, const Variant &value,
                          int32_t defType, int32_t refId = 0);

// The same for an object type's definitions (nothing found / false without a type).
bool GetObjTypeAtrDefault(const CObjType *type, const CAtrType *atr, Variant &out,
                          int32_t &defType);
bool SetObjTypeAtrDefault(CObjType *type, const CAtrType *atr, const Variant &value,
                          int32_t defType, int32_t refId = 0);
