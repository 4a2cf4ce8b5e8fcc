/*
 * Holds the dictionary in use and finds its object types by id. One slot owns the current
 * dictionary; setCurrent moves a new one in and the old one out, and TypeDictionaryScope uses that
 * to swap and restore. Lookups go through a hash of list positions that is built on first need and
 * checked against the list.
 */
#include "TypeDictionary.h"

#include "CAtrType.h"
#include "CAtrTypeVal.h"
#include "CDescriptor.h"
#include "CDrawTech.h"
#include "CIEFileSpec.h"
#include "CLayTempl.h"
#include "CObjType.h"
#include "CSymLine.h"
#include "CSymRect.h"

namespace {

std::unique_ptr<TypeDictionary> &currentSlot()
{
    static std::unique_ptr<TypeDictionary> current;
    return current;
}

} // namespace

TypeDictionary::TypeDictionary() = default;

// Left to themselves, the members would be destroyed in reverse order of declaration; clear()
// keeps the file order.
TypeDictionary::~TypeDictionary()
{
    clear();
}

void TypeDictionary::clear()
{
    AtrTypeValList.clear();
    AtrTypeList.clear();
    ObjTypeList.clear();
    SymRectList.clear();
    SymLineList.clear();
    DescriptorList.clear();
    LayTemplList.clear();
    FileSpecList.clear();
    DrawTechList.clear();
}

void TypeDictionary::indexObjTypes() const
{
    m_objTypeAt.clear();
    m_objTypeAt.reserve(qsizetype(ObjTypeList.size()));
    for (size_t i = 0; i < ObjTypeList.size(); ++i) {
        const CObjType *type = ObjTypeList[i].get();
        if (type && !m_objTypeAt.contains(type->m_id)) // the first of an id answers
            m_objTypeAt.insert(type->m_id, i);
    }
    // The storage address and count tell objTypeById when the list has grown, shrunk or moved. An
    // element replaced in place changes neither, which is why a hit also has its id checked.
    m_objTypesIndexed = ObjTypeList.data();
    m_objTypeCountIndexed = ObjTypeList.size();
}

CObjType *TypeDictionary::objTypeById(int32_t id) const
{
    if (m_objTypesIndexed != ObjTypeList.data() || m_objTypeCountIndexed != ObjTypeList.size())
        indexObjTypes();
    const auto at = m_objTypeAt.constFind(id);
    if (at != m_objTypeAt.cend()) {
        CObjType *type = ObjTypeList[at.value()].get();
        if (type && type->m_id == id)
            return type;
    }
    // A type replaced or renumbered in place since the index was built: the
    // list itself answers, and the index follows it.
    for (const auto &type : ObjTypeList) {
        if (type && type->m_id == id) {
            indexObjTypes();
            return type.get();
        }
    }
    // An id no type carries costs a walk through the whole list each time.
    return nullptr;
}

TypeDictionary &TypeDictionary::current()
{
    auto &slot = currentSlot();
    if (!slot)
        slot = std::make_unique<TypeDictionary>();
    return *slot;
}

std::unique_ptr<TypeDictionary> TypeDictionary::setCurrent(
    std::unique_ptr<TypeDictionary> dictionary)
{
    auto &slot = currentSlot();
    std::unique_ptr<TypeDictionary> previous = std::move(slot);
    slot = dictionary ? std::move(dictionary) : std::make_unique<TypeDictionary>();
    return previous;
}

TypeDictionaryScope::TypeDictionaryScope(std::unique_ptr<TypeDictionary> dictionary)
    : m_previous(TypeDictionary::setCurrent(std::move(dictionary)))
{}

TypeDictionaryScope::~TypeDictionaryScope()
{
    // The dictionary handed back by setCurrent is not kept, so the scoped one is deleted here.
    if (!m_committed)
        TypeDictionary::setCurrent(std::move(m_previous));
}

std::unique_ptr<TypeDictionary> TypeDictionaryScope::commit()
{
    m_committed = true;
    return std::move(m_previous);
}
