#pragma once

#include "SerialObject.h"

#include <QString>

#include <cstdint>

class CAtrType;
class CDescriptor;
class DescribedObject;

// One unit of a descriptor: a text before, the value of one attribute and a
// text after.
class CDescUnit : public SerialObject
{
    KALV_DECLARE_CLASS(CDescUnit)

public:
    // Bits of m_bin.
    enum Flag : uint32_t {
        FlagBeforeAlways = 0x01, // write BEFORE even when the value is empty
        FlagAfterAlways = 0x02,  // write AFTER even when the value is empty
    };

    CDescUnit() = default;

    void Serialize(Archive &ar) override;

    // The stored attribute id becomes the attribute type, looked up in the
    // descriptor's object type (the global list when it has none, or in files
    // whose attributes join their types later); 0 or an unknown id gives none.
    virtual void ResolveRefs(const CDescriptor *descriptor);

    // Appends this unit's part of an object's text.
    void appendText(QString &text, const DescribedObject &object) const;

    // The attribute's id as stored (the resolved attribute's id when set).
    int32_t attrId() const;
    // Sets the attribute (and the id stored for it).
    void setAttr(CAtrType *atr);

    int32_t m_seqNr = 0;        // SEQNR
    QString m_before;           // BEFORE
    CAtrType *m_attr = nullptr; // ID_ATTR; not owned; may be none
    int32_t m_attrId = 0;       // the id as read, until ResolveRefs
    QString m_after;            // AFTER
    uint32_t m_bin = 0;         // BIN
};
