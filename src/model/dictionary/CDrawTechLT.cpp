/*
 * Stores a technique's entry as its flags followed by the template's id, and looks the template up
 * again by that id as soon as the entry is read.
 */
#include "CDrawTechLT.h"

#include "Archive.h"
#include "CLayTempl.h"

KALV_IMPLEMENT_SERIAL(CDrawTechLT, SerialObject, 1)

void CDrawTechLT::Serialize(Archive &ar)
{
    if (ar.isStoring()) {
        ar << uint32_t(m_flags) << int32_t(m_templ.id());
        return;
    }
    ar >> m_flags;
    m_templ.setId(ar.read<int32_t>());
    m_templ.resolve(FindLayTemplById);
}

std::unique_ptr<CDrawTechLT> CDrawTechLT::CopyTo() const
{
    auto copy = std::make_unique<CDrawTechLT>();
    copy->m_owner = m_owner;
    copy->m_templ = m_templ;
    copy->m_flags = m_flags;
    return copy;
}
