/*
 * Translates between an element and the id and name by which an attribute refers to it. Both
 * directions choose by the id of the attribute type, because an element id alone does not tell
 * which list it belongs to. From element to id the element's class is tested as well; from id to
 * element the matching lookup is called.
 */
#include "DictElementLookup.h"

#include "AtrTypeLookup.h"
#include "CAtrType.h"
#include "CDict.h"
#include "CDrawTech.h"
#include "CLayTempl.h"
#include "CObj.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "CSymLine.h"
#include "CSymRect.h"

namespace {
enum ClassCode : int32_t {
    CodeLayTempl = 96,
    CodeDrawTech = 112,
    CodeSymbol = 115,
    CodeTypeFirst = 1095,
    CodeTypeLast = 1097,
    CodeAtrType = 1098,
    CodeAtrType2 = 1100,
};

int32_t codeOf(const CAtrType *atr)
{
    return atr ? atr->m_id : 0;
}

template <class T>
int32_t idAndName(const SerialObject *element, QString *name)
{
    // The cast is unchecked, so the caller must have tested isKindOf for T first.
    const auto *e = static_cast<const T *>(element);
    if (name)
        *name = e->m_name;
    return e->m_id;
}
} // namespace

int32_t GetDictElementIdName(const SerialObject *element, const CAtrType *atr, QString *name)
{
    if (name)
        name->clear();
    if (!element)
        return 0;
    const int32_t code = codeOf(atr);
    if (code == CodeLayTempl && element->isKindOf(CLayTempl::staticClass()))
        return idAndName<CLayTempl>(element, name);
    if (code == CodeSymbol && element->isKindOf(CSymRect::staticClass()))
        return idAndName<CSymRect>(element, name);
    if (code == CodeSymbol && element->isKindOf(CSymLine::staticClass()))
        return idAndName<CSymLine>(element, name);
    if (code == CodeDrawTech && element->isKindOf(CDrawTech::staticClass()))
        return idAndName<CDrawTech>(element, name);
    if (code >= CodeTypeFirst && code <= CodeTypeLast && element->isKindOf(CObjType::staticClass()))
        return idAndName<CObjType>(element, name);
    if ((code == CodeAtrType || code == CodeAtrType2)
        && element->isKindOf(CAtrType::staticClass())) {
        const auto *a = static_cast<const CAtrType *>(element);
        if (name)
            *name = a->m_rowHead;
        return a->m_id;
    }
    // Also reached when a code above matched but its class test failed: a project object under
    // code 112 still gives its own id.
    if (element->isKindOf(CObj::staticClass())) {
        const auto *obj = static_cast<const CObj *>(element);
        if (name)
            *name = obj->GetDisplayName(4);
        return obj->m_id;
    }
    return 0;
}

SerialObject *FindDictElement(CProjDoc *doc, int32_t id, const CObj *obj, const CAtrType *atr)
{
    if (id == 0)
        return nullptr;
    const int32_t code = codeOf(atr);
    switch (code) {
    case CodeLayTempl:
        return FindLayTemplById(id);
    case CodeSymbol:
        // Symbols are looked up through the object, so without one there is no answer.
        return obj ? obj->FindShapeById(id) : nullptr;
    case CodeDrawTech:
        return FindDrawTechById(id);
    case CodeAtrType:
    case CodeAtrType2:
        return FindAtrTypeById(id, obj ? obj->m_type : nullptr);
    default:
        // The type codes form a range and are tested here: 1096 finds a type, while 1099 goes on
        // to the project's objects.
        if (code >= CodeTypeFirst && code <= CodeTypeLast)
            return FindObjTypeById(id);
        return doc ? doc->FindObjInListById(id) : nullptr;
    }
}
