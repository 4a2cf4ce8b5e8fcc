/*
 * Keeps the symbols and layout template entries of a drawing technique and finds the default
 * template for a symbol type. Symbols are stored as ids and looked up while reading, whereas
 * entries are owned and read as objects. Every entry goes in through addEntry, which also records
 * the technique at the template. The default is chosen by the symbol type's own FindAttrSource,
 * working on links built from the entries.
 */
#include "CDrawTech.h"

#include "CDiagRelType.h"
#include "CDrawTechLT.h"
#include "CLayTempl.h"
#include "CSymLine.h"
#include "CSymRect.h"
#include "DictVersions.h"
#include "TypeDictionary.h"

#include "Archive.h"
#include "ObList.h"

#include <algorithm>

KALV_IMPLEMENT_SERIAL(CDrawTech, SerialObject, 1)

CDrawTech::CDrawTech() = default;

// The dictionary is deleted as a whole, so neither a technique nor a template
// reaches into the other when it goes (their order is the lists' order).
CDrawTech::~CDrawTech() = default;

template <class Sym>
static void writeSymbolIds(Archive &ar, const std::vector<Sym *> &symbols)
{
    // The count comes first, so the list must hold no null: each symbol writes exactly one id.
    ar << int32_t(symbols.size());
    for (const Sym *sym : symbols)
        ar << int32_t(sym->m_id);
}

// Symbols are read before the techniques; an id that names none gives no entry.
template <class Sym>
static void readSymbolIds(Archive &ar, std::vector<Sym *> &symbols, Sym *(*find)(int32_t))
{
    const uint32_t count = DictVersions::readDwordCount(ar, 4);
    symbols.clear();
    for (uint32_t i = 0; i < count; ++i) {
        // The id is read even when it finds no symbol, which keeps the archive in step. With ids
        // 4, 9, 5 and no symbol 9, the list becomes 4, 5.
        if (Sym *sym = find(ar.read<int32_t>()))
            symbols.push_back(sym);
    }
}

void CDrawTech::Serialize(Archive &ar)
{
    if (ar.isStoring()) {
        ar << int32_t(m_id) << uint32_t(m_flags) << m_name << m_description;
        writeSymbolIds(ar, m_symRects);
        writeSymbolIds(ar, m_symLines);
        ObList::write(ar, m_entries);
        return;
    }
    ar >> m_id >> m_flags >> m_name >> m_description;
    readSymbolIds(ar, m_symRects, FindSymRectById);
    readSymbolIds(ar, m_symLines, FindSymLineById);
    // Entries are collected here first, so that a read that breaks off has not yet touched this
    // technique's entries or any template.
    std::vector<std::unique_ptr<CDrawTechLT>> entries;
    ObList::read(ar, entries);
    // Nothing can fail from here on, so no template is left listing a
    // technique whose read was abandoned.
    for (auto &entry : entries)
        addEntry(std::move(entry));
}

CDrawTechLT *CDrawTech::addEntry(std::unique_ptr<CDrawTechLT> entry)
{
    // Kept because the pointer is moved away below, while the caller still needs the address.
    CDrawTechLT *added = entry.get();
    added->m_owner = this;
    // The template gets one listing per entry, so a second entry with the same template lists this
    // technique twice. An entry without a template is kept but recorded nowhere.
    if (CLayTempl *templ = added->m_templ.get())
        templ->m_drawTechs.push_back(this);
    m_entries.push_back(std::move(entry));
    return added;
}

CDrawTechLT *CDrawTech::findEntry(const CLayTempl *templ) const
{
    // Without this test a null argument would match an entry that has no template.
    if (!templ)
        return nullptr;
    for (const auto &entry : m_entries) {
        if (entry->m_templ.get() == templ)
            return entry.get();
    }
    return nullptr;
}

CLayTempl *CDrawTech::DefaultTemplateFor(const CObjType *elementType) const
{
    // This test is what makes the static_cast to CDiagRelType below valid.
    if (!elementType || !elementType->isKindOf(CDiagRelType::staticClass()))
        return nullptr;
    std::vector<LinkedElement> links;
    links.reserve(m_entries.size());
    for (const auto &entry : m_entries) {
        CLayTempl *templ = entry->m_templ.get();
        // Each entry becomes a link with the template as element and m_idDrt as type id. An entry
        // without a template gives a null element, which FindAttrSource skips.
        links.push_back({templ, templ ? templ->m_idDrt : 0, entry->m_flags});
    }
    SerialObject *found = static_cast<const CDiagRelType *>(elementType)->FindAttrSource(96, links);
    // The search answers a general SerialObject, so its class is checked before the cast.
    return found && found->isKindOf(CLayTempl::staticClass()) ? static_cast<CLayTempl *>(found)
                                                              : nullptr;
}

bool CDrawTech::MoveDefaultMark(const CLayTempl *newTempl, const CObjType *elementType)
{
    // The current default may have been found through a super type of elementType; the mark is
    // then taken from that template.
    const CLayTempl *current = DefaultTemplateFor(elementType);
    if (current == newTempl)
        return false;
    CDrawTechLT *currentEntry = findEntry(current);
    CDrawTechLT *newEntry = findEntry(newTempl);
    // Both entries are needed before either flag changes, so a refusal leaves the marks as they
    // were. With no current default there is nothing to move, and the answer is false.
    if (!currentEntry || !newEntry)
        return false;
    currentEntry->m_flags &= ~uint32_t(CDrawTechLT::FlagDefault);
    newEntry->m_flags |= CDrawTechLT::FlagDefault;
    return true;
}

CDrawTech *FindDrawTechById(int32_t id)
{
    // Id 0 stands for no technique, so it is never searched for.
    if (id == 0)
        return nullptr;
    for (const auto &tech : TypeDictionary::current().DrawTechList) {
        if (tech && tech->m_id == id)
            return tech.get();
    }
    return nullptr;
}

void DeleteDrawTechList()
{
    TypeDictionary &dict = TypeDictionary::current();
    // The templates would otherwise keep listing techniques that are gone.
    for (const auto &templ : dict.LayTemplList)
        templ->m_drawTechs.clear();
    // Destroys the techniques together with the entries they own, so pointers handed out by
    // FindDrawTechById or addEntry end here.
    dict.DrawTechList.clear();
}
