/*
 * Reads, writes, copies and compares one domain value, whose texts are held only as string table
 * ids and looked up when asked for. Reading depends on the version of the dictionary file being
 * loaded, so ModelState must know that version before the first value is read.
 */
#include "CAtrTypeVal.h"
#include "DictVersions.h"

#include "StringTable.h"

#include "ModelState.h"

#include "Archive.h"

KALV_IMPLEMENT_SERIAL(CAtrTypeVal, SerialObject, 0)

// Dictionary files older than this keep the flags as separate words.

void CAtrTypeVal::Serialize(Archive &ar)
{
    if (ar.isStoring()) {
        ar << m_idDom << m_numValInt << m_strIdValInt << m_strIdDescExt << m_bin;
        return;
    }
    ar >> m_idDom >> m_numValInt >> m_strIdValInt >> m_strIdDescExt;
    if (ModelState::dictFileVersion() < DictVersions::Flags) {
        // The old form kept the two flags as separate words.
        uint32_t userDefined = 0;
        uint32_t shown = 0;
        ar >> userDefined >> shown;
        // Any nonzero word counts as set: userDefined 1 and shown 0 give m_bin 1, both set give 3.
        m_bin = (userDefined ? uint32_t(FlagUserDefined) : 0u)
                | (shown ? uint32_t(FlagShowInLists) : 0u);
    } else {
        ar >> m_bin;
    }
}

CAtrTypeVal *CAtrTypeVal::CopyTo(CAtrTypeVal *target) const
{
    if (!target)
        target = new CAtrTypeVal;
    target->m_idDom = m_idDom;
    target->m_numValInt = m_numValInt;
    target->m_strIdValInt = m_strIdValInt;
    target->m_strIdDescExt = m_strIdDescExt;
    target->m_bin = m_bin;
    return target;
}

bool CAtrTypeVal::sameFields(const CAtrTypeVal &other) const
{
    // Compares string ids, not the texts behind them, so two ids with the same wording count as
    // different.
    return m_idDom == other.m_idDom && m_numValInt == other.m_numValInt
           && m_strIdValInt == other.m_strIdValInt && m_strIdDescExt == other.m_strIdDescExt
           && m_bin == other.m_bin;
}

QString CAtrTypeVal::resourceText(uint32_t stringId)
{
    return stringId == 0 ? QString() : StringTable::lookup(stringId);
}
