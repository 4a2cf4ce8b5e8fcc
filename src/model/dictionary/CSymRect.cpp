#include "CSymRect.h"

#include "ModelState.h"
#include "SymbolRecord.h"
#include "TypeDictionary.h"

KALV_IMPLEMENT_SERIAL_VERSIONABLE(CSymRect, SerialObject, 1)

void CSymRect::Serialize(Archive &ar)
{
    if (ar.isStoring()) {
        ar << int32_t(m_id) << int32_t(m_roundness) << m_name << uint32_t(m_bin);
        SymbolRecord::writeElementTypes(ar, m_elementTypes);
        return;
    }
    // Schema 0 records end before the element types. Outside an object read
    // (a record read on its own) the schema is unknown: take the current form.
    const uint32_t schema = ar.objectSchema();
    ar >> m_id >> m_roundness >> m_name;
    if (ModelState::dictFileVersion() < DictVersions::Flags)
        m_bin = SymbolRecord::readOldFlagsAndDrawing(ar, m_bin);
    else
        ar >> m_bin;
    m_elementTypes.clear();
    if (schema > 0)
        SymbolRecord::readElementTypes(ar, m_elementTypes);
}

CSymRect *FindSymRectById(int32_t id)
{
    if (id == 0)
        return nullptr;
    for (const auto &sym : TypeDictionary::current().SymRectList) {
        if (sym && sym->m_id == id)
            return sym.get();
    }
    return nullptr;
}

void DeleteSymRectList()
{
    TypeDictionary::current().SymRectList.clear();
}
