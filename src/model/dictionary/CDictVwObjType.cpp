/*
 * Adds the generation kind to the stored record and searches the symbol types of a diagram or
 * matrix type. The symbol list is filled by CDiagRelType::ResolveRefs, so a search before that
 * finds nothing.
 */
#include "CDictVwObjType.h"

#include "CDiagRelType.h"

#include "Archive.h"

KALV_IMPLEMENT_SERIAL(CDictVwObjType, CDictObjType, 0)

void CDictVwObjType::Serialize(Archive &ar)
{
    CDictObjType::Serialize(ar);
    if (ar.isStoring())
        ar << m_genKind;
    else
        ar >> m_genKind;
}

QString CDictVwObjType::GetTypeName(int) const
{
    // The form is ignored, so unlike CDictObjType the code is never given.
    return m_name;
}

CheckTally CDictVwObjType::CheckConsistency(const CheckLineSink &addLine) const
{
    CheckTally counts = CDictObjType::CheckConsistency(addLine);
    writeCheckLine(addLine, "CDictVwObjType");
    return counts;
}

CDiagRelType *CDictVwObjType::FindSubType(int32_t dictTypeId) const
{
    if (dictTypeId == 0)
        return nullptr;
    for (CDiagRelType *symbol : m_diagSymbolTypes) {
        // Symbol types without a dictionary type are passed over. If two draw the same type, the
        // one that resolved first wins.
        if (symbol->m_dictType && symbol->m_dictType->m_id == dictTypeId)
            return symbol;
    }
    return nullptr;
}
