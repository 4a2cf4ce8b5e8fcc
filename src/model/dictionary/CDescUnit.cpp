#include "CDescUnit.h"
#include "DictVersions.h"

#include "AtrTypeLookup.h"
#include "CAtrType.h"
#include "CDescriptor.h"
#include "DescribedObject.h"
#include "ModelState.h"

#include "VarConv.h"

#include "Archive.h"

KALV_IMPLEMENT_SERIAL(CDescUnit, SerialObject, 0)

// Dictionary files older than this keep the two flags as separate words.

int32_t CDescUnit::attrId() const
{
    return m_attr ? m_attr->m_id : m_attrId;
}

void CDescUnit::setAttr(CAtrType *atr)
{
    m_attr = atr;
    m_attrId = atr ? atr->m_id : 0;
}

void CDescUnit::Serialize(Archive &ar)
{
    if (ar.isStoring()) {
        ar << m_seqNr << m_before << m_bin << attrId() << m_after;
        return;
    }
    m_attr = nullptr;
    if (ModelState::dictFileVersion() < DictVersions::Flags) {
        uint32_t before = 0;
        uint32_t after = 0;
        ar >> m_seqNr >> m_before >> before >> m_attrId >> m_after >> after;
        m_bin =
            (before ? uint32_t(FlagBeforeAlways) : 0u) | (after ? uint32_t(FlagAfterAlways) : 0u);
    } else {
        ar >> m_seqNr >> m_before >> m_bin >> m_attrId >> m_after;
    }
}

void CDescUnit::ResolveRefs(const CDescriptor *descriptor)
{
    m_attr = nullptr;
    if (m_attrId == 0)
        return;
    const CObjType *type = descriptor ? descriptor->m_objType : nullptr;
    m_attr = FindAtrTypeById(m_attrId, type);
    // Descriptors are resolved before the attributes of the oldest files have
    // joined their types (that happens with the attribute types' fix-up), so
    // there the global list stands in for the type's.
    if (!m_attr && type && ModelState::dictFileVersion() < DictVersions::Flags)
        m_attr = FindAtrTypeById(m_attrId, nullptr);
}

void CDescUnit::appendText(QString &text, const DescribedObject &object) const
{
    // A unit without attribute has no value: only its flags can add its texts.
    const QString value = m_attr ? VarToString(object.GetAtrValue(m_attr)) : QString();
    if ((m_bin & FlagBeforeAlways) || !value.isEmpty())
        text += m_before;
    text += value;
    if ((m_bin & FlagAfterAlways) || !value.isEmpty())
        text += m_after;
}
