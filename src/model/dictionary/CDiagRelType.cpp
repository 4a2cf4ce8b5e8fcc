/*
 * Links a diagram type with the dictionary type it draws. Serialize reads both ids, and
 * ResolveRefs turns them into pointers and enters this symbol type in the list of each end, which
 * is what searches such as CDictVwObjType::FindSubType walk through. CanStore then insists on the
 * diagram end alone. FindAttrSource picks a linked element for this type, falling back on its
 * super type.
 */
#include "CDiagRelType.h"

#include "AtrId.h"
#include "CDictType.h"
#include "CDictVwObjType.h"
#include "CAtrType.h"
#include "DictVersions.h"
#include "ModelState.h"

#include "Archive.h"

KALV_IMPLEMENT_SERIAL(CDiagRelType, CObjType, 0)

void CDiagRelType::Serialize(Archive &ar)
{
    CObjType::Serialize(ar);
    if (ar.isStoring()) {
        ar << storedRef(m_diagType, m_diagTypeId) << storedRef(m_dictType, m_dictTypeId) << m_kind;
        return;
    }
    const uint32_t version = ModelState::dictFileVersion();
    ar >> m_diagTypeId >> m_dictTypeId;
    // These version tests follow the order of the fields in the record: the dropped word, six
    // dropped strings, then the kind. A file older than all three versions passes through both
    // skips and gets kind 1.
    if (version < DictVersions::DrawTechs)
        DictVersions::skipDwords(ar, 1);
    if (version < DictVersions::NoSymbolStrings)
        DictVersions::skipStrings(ar, 6);
    if (version >= DictVersions::Flags)
        ar >> m_kind;
    else
        m_kind = 1;
    m_diagType = nullptr;
    m_dictType = nullptr;
}

bool CDiagRelType::ResolveRefs(QString *errorMessage)
{
    // Saved before the base call, because the decision below must use the state at entry.
    const bool pending = m_refsPending;
    if (!CObjType::ResolveRefs(errorMessage))
        return false;
    if (!pending)
        return true;
    CObjType *type = nullptr;
    if (!resolveTypeRef(m_diagTypeId, &type, errorMessage))
        return false;
    // An id naming a type of another class gives null and no error; CanStore later refuses a
    // symbol type whose diagram type is null.
    m_diagType = dynamic_cast<CDictVwObjType *>(type);
    // The list entry is made only here, so the pending test above also keeps a repeated call from
    // entering the symbol twice.
    if (m_diagType)
        m_diagType->m_diagSymbolTypes.push_back(this);
    if (!resolveTypeRef(m_dictTypeId, &type, errorMessage))
        return false;
    m_dictType = dynamic_cast<CDictType *>(type);
    if (m_dictType)
        m_dictType->m_symbolTypes.push_back(this);
    return true;
}

bool CDiagRelType::CanStore(QString *errorMessage) const
{
    if (m_diagType)
        return true;
    if (errorMessage) {
        *errorMessage = QStringLiteral("The symbol type \"%1\" (id %2) has no diagram type.")
                            .arg(m_name)
                            .arg(m_id);
    }
    return false;
}

bool CDiagRelType::SetPropValue(const CAtrType *atr, const Variant &value, int mode)
{
    if (!atr)
        return false;
    switch (atr->m_id) {
    case AtrId::SymFlag1:
        setFlagFromValue(FlagSym400, value);
        return true;
    case AtrId::SymFlag2:
        setFlagFromValue(FlagSym800, value);
        return true;
    default:
        return CObjType::SetPropValue(atr, value, mode);
    }
}

CheckTally CDiagRelType::CheckConsistency(const CheckLineSink &addLine) const
{
    // Does not call the base check, so the tally starts at zero here and derived symbol types
    // build on it.
    writeCheckLine(addLine, "CDiagRelType");
    return CheckTally();
}

SerialObject *CDiagRelType::FindAttrSource(int32_t atrId,
                                           const std::vector<LinkedElement> &links) const
{
    if (atrId != 96)
        return nullptr;
    for (const LinkedElement &link : links) {
        // Type id and flag must both fit. For a symbol type with id 7, an entry with type 7 and
        // flags 0 is passed over, and a later one with type 7 and flags 3 is taken.
        if (link.element && link.typeId == m_id && (link.flags & 0x01))
            return link.element;
    }
    // The super type searches the same links with its own id, and so on upwards. The cast gives
    // null when there is no single super type or it is not a symbol type, which ends the search.
    if (const auto *super = dynamic_cast<const CDiagRelType *>(GetSingleListItem()))
        return super->FindAttrSource(atrId, links);
    return nullptr;
}

CDiagRelType *FindDiagRelType(const std::vector<CDiagRelType *> &symbolTypes,
                              const CObjType *diagType, const CObjType *dictType)
{
    for (CDiagRelType *symbol : symbolTypes) {
        // The casts bring both pointers to the common base for comparing. A null dictType thus
        // finds a symbol type that draws no dictionary type.
        if (symbol && static_cast<const CObjType *>(symbol->m_diagType) == diagType
            && static_cast<const CObjType *>(symbol->m_dictType) == dictType)
            return symbol;
    }
    return nullptr;
}
