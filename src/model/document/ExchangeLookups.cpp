#include "ExchangeLookups.h"

#include "CDictObj.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "ObjLookups.h"
#include "TypeDictionary.h"

namespace {
bool isGenericFamily(const CObjType *type)
{
    return type->m_id == 49 || type->m_id == 50 || type->m_id == 138;
}

// The member of a generic family that the record names by short code (exact).
const CObjType *familyMember(const CObjType *family, const QString &typeText)
{
    for (const auto &candidate : TypeDictionary::current().ObjTypeList) {
        if (candidate->m_codeShort == typeText && candidate->IncludesType(family))
            return candidate.get();
    }
    return nullptr;
}
} // namespace

CObjType *FindNextExchangeType(const CObjType *previous, int command, bool dictTypes,
                               bool kind5Types)
{
    (void)command;
    const auto &types = TypeDictionary::current().ObjTypeList;
    auto it = types.begin();
    if (previous) {
        while (it != types.end() && it->get() != previous)
            ++it;
        if (it == types.end())
            return nullptr;
        ++it;
    }
    for (; it != types.end(); ++it) {
        if (IsSelectableType(it->get(), dictTypes, kind5Types))
            return it->get();
    }
    return nullptr;
}

CDictObj *FindImportTarget(const CProjDoc *doc, const CObjType *type, const QString &typeText,
                           int32_t number, const QString &key, int *status)
{
    if (!doc || !type)
        return nullptr;
    int dummy = 0;
    int &answer = status ? *status : dummy;
    if (isGenericFamily(type)) {
        if (typeText.isEmpty()) {
            answer = ImportTypeNameRequired;
            return nullptr;
        }
        type = familyMember(type, typeText);
        if (!type) {
            answer = ImportTypeNameInvalid;
            return nullptr;
        }
    }

    CDictObj *byNumber = nullptr;
    CDictObj *byKey = nullptr;
    for (const auto &obj : doc->GetObjList()) {
        if (obj->type() != type || !obj->isKindOf(CDictObj::staticClass()))
            continue;
        auto *candidate = static_cast<CDictObj *>(obj.get());
        if (number != 0 && !byNumber && candidate->m_number == number)
            byNumber = candidate;
        else if (!key.isEmpty() && !byKey && candidate->m_key == key)
            byKey = candidate;
        const bool numberSettled = number == 0 || byNumber;
        const bool keySettled = key.isEmpty() || byKey;
        if (numberSettled && keySettled)
            break;
    }

    if (byNumber && byKey) {
        if (type->testFlag(CObjType::FlagKeyNumber))
            return byNumber;
        return type->testFlag(CObjType::FlagKeyText) ? byKey : byNumber;
    }
    if (byKey)
        return byKey;
    if (byNumber) {
        // A number whose object carries another key text names something else.
        if (!key.isEmpty() && byNumber->m_key != key) {
            answer = ImportNumberKeyMismatch;
            return nullptr;
        }
        return byNumber;
    }
    answer = ImportNotFound;
    return nullptr;
}
