#pragma once

#include "SerialObject.h"

#include <QString>

#include <cstdint>

// One value of a value domain: the number an object stores and the string
// resources of its external value and description texts.
class CAtrTypeVal : public SerialObject
{
    KALV_DECLARE_CLASS(CAtrTypeVal)

public:
    // Bits of m_bin.
    enum Flag : uint32_t {
        FlagUserDefined = 0x01, // carried and saved
        FlagShowInLists = 0x02, // "Show in lists to user?"
    };

    CAtrTypeVal() = default;

    void Serialize(Archive &ar) override;

    // Copies all five fields into target, or into a new value (flags 2 before
    // the copy) when target is null; answers the target. A new value belongs
    // to the caller.
    virtual CAtrTypeVal *CopyTo(CAtrTypeVal *target) const;

    // The external value and description texts, from the program's string
    // table (empty when it has none, or for id 0).
    QString valueText() const { return resourceText(m_strIdValInt); }
    QString descText() const { return resourceText(m_strIdDescExt); }
    static QString resourceText(uint32_t stringId);

    // True when all five fields are equal.
    bool sameFields(const CAtrTypeVal &other) const;

    int32_t m_idDom = 0;              // ID_DOM: the domain the value belongs to
    int32_t m_numValInt = 0;          // NUMVALINT: the internal value
    uint32_t m_strIdValInt = 0;       // STRIDVALINT: string id of the external value text
    uint32_t m_strIdDescExt = 0;      // STRIDDESCEXT: string id of the external description
    uint32_t m_bin = FlagShowInLists; // BIN
};
