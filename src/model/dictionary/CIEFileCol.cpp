/*
 * Reads and writes one column as a fixed run of fields, with attribute and type as bare ids that
 * the specification resolves afterwards through ResolveRefs.
 */
#include "CIEFileCol.h"

#include "CAtrType.h"
#include "CObjType.h"

#include "Archive.h"

void CIEFileCol::read(Archive &ar)
{
    m_attr.setId(ar.read<int32_t>());
    ar >> m_refCode;
    m_type.setId(ar.read<int32_t>());
    ar >> m_name >> m_position >> m_maxLength >> m_removeLeadingZeros >> m_stringConv >> m_codeConv
        >> m_resultConv;
}

void CIEFileCol::write(Archive &ar) const
{
    ar << int32_t(m_attr.id()) << m_refCode << int32_t(m_type.id()) << m_name << m_position
       << m_maxLength << m_removeLeadingZeros << m_stringConv << m_codeConv << m_resultConv;
}
