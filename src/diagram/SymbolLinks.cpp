/*
 * Finds document objects and layout templates by id, and enters symbols in an element's list or
 * takes them out. Missing documents and elements are tolerated and give null or no change.
 */
#include "SymbolLinks.h"

#include "CDict.h"
#include "CLayTempl.h"
#include "CProjDoc.h"

#include <algorithm>

namespace SymbolLinks {

CObj *FindObject(const CProjDoc *doc, int32_t id)
{
    return doc && id != 0 ? doc->FindObjInListById(id) : nullptr;
}

void AttachToElement(CDict *element, CObj *symbol)
{
    if (!element || !symbol)
        return;
    auto &list = element->m_symbols;
    if (std::find(list.begin(), list.end(), symbol) == list.end())
        list.push_back(symbol);
}

void DetachFromElement(CDict *element, CObj *symbol)
{
    if (!element)
        return;
    auto &list = element->m_symbols;
    list.erase(std::remove(list.begin(), list.end(), symbol), list.end());
}

CLayTempl *FindLayTempl(const CProjDoc *doc, int32_t typeId, int32_t number)
{
    // The dictionary wins: the project's own entries are searched only when this finds nothing.
    if (CLayTempl *templ = FindLayTemplByTypeAndNr(typeId, number))
        return templ;
    if (!doc)
        return nullptr;
    for (const CProjDoc::ForeignTemplate &entry : doc->foreignTemplates()) {
        // The first matching entry decides, even if its replacement id finds no template.
        if (entry.elementTypeId == typeId && entry.seqNr == number)
            return FindLayTemplById(entry.replacementId);
    }
    return nullptr;
}

} // namespace SymbolLinks
