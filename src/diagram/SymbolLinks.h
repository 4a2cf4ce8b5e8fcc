#pragma once

#include <cstdint>

class CDict;
class CLayTempl;
class CObj;
class CProjDoc;

// The few services of the document and of dictionary elements that the
// symbol classes use to link themselves, kept in one place.
namespace SymbolLinks {

// The document's object of that id, or null (no document, id 0, absent).
CObj *FindObject(const CProjDoc *doc, int32_t id);
// Enters the symbol in the element's list of symbols once; takes it out.
void AttachToElement(CDict *element, CObj *symbol);
void DetachFromElement(CDict *element, CObj *symbol);
// A layout template by element-type id and number: the dictionary's, else the
// project's user-defined ones. Null when neither knows it.
CLayTempl *FindLayTempl(const CProjDoc *doc, int32_t typeId, int32_t number);

} // namespace SymbolLinks
