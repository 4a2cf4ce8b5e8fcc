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

TypeDictionary &TypeDictionary::current()
{
    auto &slot = currentSlot();
    if (!slot)
        slot = std::make_unique<TypeDictionary>();
    return *slot;
}

std::unique_ptr<TypeDictionary> TypeDictionary::setCurrent(std::unique_ptr<TypeDictionary> dictionary)
{
    auto &slot = currentSlot();
    std::unique_ptr<TypeDictionary> previous = std::move(slot);
    slot = dictionary ? std::move(dictionary) : std::make_unique<TypeDictionary>();
    return previous;
}

TypeDictionaryScope::TypeDictionaryScope(std::unique_ptr<TypeDictionary> dictionary)
    : m_previous(TypeDictionary::setCurrent(std::move(dictionary)))
{
}

TypeDictionaryScope::~TypeDictionaryScope()
{
    if (!m_committed)
        TypeDictionary::setCurrent(std::move(m_previous));
}

std::unique_ptr<TypeDictionary> TypeDictionaryScope::commit()
{
    m_committed = true;
    return std::move(m_previous);
}
