/*
 * Stores line symbols in the dictionary archive, loads them back, and looks them up in or clears
 * them from the current dictionary's list.
 */
#include "CSymLine.h"

#include "ModelState.h"
#include "SymbolRecord.h"
#include "TypeDictionary.h"

KALV_IMPLEMENT_SERIAL_VERSIONABLE(CSymLine, SerialObject, 1)

void CSymLine::Serialize(Archive &ar)
{
    if (ar.isStoring()) {
        ar << int32_t(m_id) << m_name << uint32_t(m_bin);
        SymbolRecord::writeElementTypes(ar, m_elementTypes);
        return;
    }
    const uint32_t schema = ar.objectSchema();
    ar >> m_id;
    // The file version, not the object schema, decides this part: older files hold an extra word
    // after the id and another form of the flags.
    const bool old = ModelState::dictFileVersion() < DictVersions::Flags;
    if (old)
        ar.read<int32_t>(); // a word of the old record, dropped
    ar >> m_name;
    if (old)
        m_bin = SymbolRecord::readOldFlagsAndDrawing(ar, m_bin);
    else
        ar >> m_bin;
    // Cleared for schema 0 too, so an object loaded again keeps no earlier pointers.
    m_elementTypes.clear();
    if (schema > 0)
        SymbolRecord::readElementTypes(ar, m_elementTypes);
}

CSymLine *FindSymLineById(int32_t id)
{
    if (id == 0)
        return nullptr;
    for (const auto &sym : TypeDictionary::current().SymLineList) {
        if (sym && sym->m_id == id)
            return sym.get();
    }
    return nullptr;
}

void DeleteSymLineList()
{
    TypeDictionary::current().SymLineList.clear();
}
