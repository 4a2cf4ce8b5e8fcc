/*
 * Stores the descriptor number and key flags of an object type and finds the relation types that
 * end at it. The relation lists are not stored: they are filled by CDictRelType::ResolveRefs, so
 * FindRelType finds nothing before the relations have been resolved.
 */
#include "CDictObjType.h"

#include "AtrId.h"
#include "CAtrType.h"
#include "CDictRelType.h"
#include "DictVersions.h"
#include "ModelState.h"

#include "Archive.h"

KALV_IMPLEMENT_SERIAL(CDictObjType, CDictType, 0)

CDictObjType::CDictObjType()
{
    // The bits are added to those the base constructor set, not put in their place.
    m_bin |= FlagObjDefault | FlagKeyNumber;
}

void CDictObjType::Serialize(Archive &ar)
{
    CDictType::Serialize(ar);
    if (ar.isStoring()) {
        ar << m_descriptorNr;
        return;
    }
    const uint32_t version = ModelState::dictFileVersion();
    ar >> m_descriptorNr;
    // Before Flags the two key settings were words of their own; a nonzero word turns on the
    // matching bit in m_bin. The three strings follow these words, so they are skipped last.
    if (version < DictVersions::Flags) {
        const uint32_t keyNumber = ar.read<uint32_t>();
        const uint32_t keyText = ar.read<uint32_t>();
        if (keyNumber)
            m_bin |= FlagKeyNumber;
        if (keyText)
            m_bin |= FlagKeyText;
        if (version < DictVersions::NoSymbolStrings)
            DictVersions::skipStrings(ar, 3);
    }
}

QString CDictObjType::GetTypeName(int form) const
{
    // Form 1 gives the name; every other form gives the code.
    return form == 1 ? m_name : m_code;
}

bool CDictObjType::SetPropValue(const CAtrType *atr, const Variant &value, int mode)
{
    if (!atr)
        return false;
    switch (atr->m_id) {
    case AtrId::KeyByNumber:
        setFlagFromValue(FlagKeyNumber, value);
        return true;
    case AtrId::KeyByText:
        setFlagFromValue(FlagKeyText, value);
        return true;
    default:
        return CDictType::SetPropValue(atr, value, mode);
    }
}

CheckTally CDictObjType::CheckConsistency(const CheckLineSink &addLine) const
{
    CheckTally counts = CDictType::CheckConsistency(addLine);
    writeCheckLine(addLine, "CDictObjType");
    return counts;
}

uint32_t CDictObjType::SetDefaultFlags()
{
    // Only adds bits, so other flags already set, FlagKeyText among them, remain.
    m_bin |= FlagObjDefault | FlagKeyNumber;
    m_descriptorNr = 0;
    return m_bin;
}

CDictRelType *CDictObjType::FindRelType(int direction, const CObjType *other,
                                        int32_t relTypeId) const
{
    // For a relation from A to B, A holds it in m_refRelTypes and B in m_isRefRelTypes. A
    // therefore finds it with direction 1 and other B, and B finds it with direction 0 and other
    // A.
    const auto &list = direction ? m_refRelTypes : m_isRefRelTypes;
    for (CDictRelType *rel : list) {
        // A given id decides alone: `other` is then ignored, even when another relation in the
        // list would fit it.
        if (relTypeId != 0) {
            if (rel->m_id == relTypeId)
                return rel;
            continue;
        }
        const CObjType *otherEnd = direction ? static_cast<const CObjType *>(rel->m_isRef)
                                             : static_cast<const CObjType *>(rel->m_ref);
        if (otherEnd == other)
            return rel;
    }
    return nullptr;
}
