/*
 * Adds the diagram-specific part to a viewed object type: one stored reference to another type,
 * four property ids and the lookup of a default drawing technique. Loading keeps only the id of
 * the reference, and ResolveRefs turns it into a pointer afterwards. The layout read depends on
 * the dictionary file version, while storing has a single layout.
 */
#include "CDiagObjType.h"

#include "AtrId.h"
#include "CAtrType.h"
#include "CAtrTypeDef.h"
#include "CDrawTech.h"
#include "DictVersions.h"
#include "ModelState.h"

#include "VarConv.h"

#include "Archive.h"

KALV_IMPLEMENT_SERIAL(CDiagObjType, CDictVwObjType, 0)

void CDiagObjType::Serialize(Archive &ar)
{
    CDictVwObjType::Serialize(ar);
    if (ar.isStoring()) {
        ar << storedRef(m_refType, m_refTypeId);
        return;
    }
    const uint32_t version = ModelState::dictFileVersion();
    if (version < DictVersions::DrawTechs) {
        // The older layout has 20 bytes here, 16 and then 4. Both reads go into the same buffer
        // only to move the archive on to the next field.
        char dropped[16];
        ar.readBytes(dropped, 16);
        ar.readBytes(dropped, 4);
    }
    // Layouts before Flags hold no id, so it is zeroed first and no value from earlier survives.
    m_refTypeId = 0;
    if (version >= DictVersions::Flags)
        ar >> m_refTypeId;
    m_refType = nullptr;
}

bool CDiagObjType::ResolveRefs(QString *errorMessage)
{
    // Taken before the base call so that the choice below rests on the state at entry.
    const bool pending = m_refsPending;
    if (!CDictVwObjType::ResolveRefs(errorMessage))
        return false;
    // The lookup result is not checked, so an id that finds no type does not make this method
    // fail.
    if (pending && ModelState::dictFileVersion() >= DictVersions::Flags)
        m_refType = FindObjTypeById(m_refTypeId);
    return true;
}

bool CDiagObjType::SetPropValue(const CAtrType *atr, const Variant &value, int mode)
{
    if (!atr)
        return false;
    switch (atr->m_id) {
    case AtrId::DiagFlag1:
        setFlagFromValue(FlagDiag80, value);
        return true;
    case AtrId::DiagFlag2:
        setFlagFromValue(FlagDiag100, value);
        return true;
    case AtrId::DiagFlag3:
        setFlagFromValue(FlagDiag200, value);
        return true;
    case AtrId::DiagNumber:
        VarToLong(value, m_number);
        return true;
    default:
        return CDictVwObjType::SetPropValue(atr, value, mode);
    }
}

CheckTally CDiagObjType::CheckConsistency(const CheckLineSink &addLine) const
{
    CheckTally counts = CDictVwObjType::CheckConsistency(addLine);
    writeCheckLine(addLine, "CDiagObjType");
    return counts;
}

CDrawTech *CDiagObjType::GetPropObject(int32_t atrId) const
{
    if (atrId != 112)
        return nullptr;
    const CAtrType *atr = findAtr(112);
    if (!atr)
        return nullptr;
    Variant value;
    int32_t defType = 0;
    if (!GetObjTypeAtrDefault(this, atr, value, defType))
        return nullptr;
    // A default of 0 means no technique, because FindDrawTechById answers null for it.
    int32_t id = 0;
    VarToLong(value, id);
    return FindDrawTechById(id);
}
