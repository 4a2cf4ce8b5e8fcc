/*
 * Finds the object types and existing objects that exchange records refer to. A reference is first
 * narrowed to a concrete type, then matched by number and by key text, and one shared rule picks
 * between the two matches. FindImportTarget scans the document on each call, while
 * ImportTargetIndex scans once and then answers from its maps; both must keep giving the same
 * result. A status is written only for certain failures, so callers must set it beforehand.
 */
#include "ExchangeLookups.h"

#include "CDictObj.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "ObjLookups.h"
#include "TypeDictionary.h"

namespace {
// These three types stand for a whole family, so a record must also name the member by its short
// code.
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
        // Resumes after the previous type, and null starts from the front. A previous type that is
        // not in the list ends the walk instead of restarting it.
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

namespace {
// The type a reference names: a generic family's member by the record's type
// text; null with the status when that fails.
const CObjType *concreteType(const CObjType *type, const QString &typeText, int &answer)
{
    if (!isGenericFamily(type))
        return type;
    if (typeText.isEmpty()) {
        answer = ImportTypeNameRequired;
        return nullptr;
    }
    const CObjType *member = familyMember(type, typeText);
    if (!member)
        answer = ImportTypeNameInvalid;
    return member;
}

// The choice between the first object of the number and the first other
// object of the key text.
CDictObj *chooseImportTarget(const CObjType *type, CDictObj *byNumber, CDictObj *byKey,
                             const QString &key, int &answer)
{
    // With two different objects at hand the type's flags decide: the number flag is asked first,
    // then the key text flag, and with neither set the number wins.
    if (byNumber && byKey) {
        if (type->testFlag(CObjType::FlagKeyNumber))
            return byNumber;
        return type->testFlag(CObjType::FlagKeyText) ? byKey : byNumber;
    }
    if (byKey)
        return byKey;
    if (byNumber) {
        // A number whose object carries another key text names something else.
        if (!key.isEmpty() && byNumber->key() != key) {
            // Example: the record says number 7 and key "B", no object has key "B", and object 7
            // has key "A".
            answer = ImportNumberKeyMismatch;
            return nullptr;
        }
        return byNumber;
    }
    answer = ImportNotFound;
    return nullptr;
}
} // namespace

CDictObj *FindImportTarget(const CProjDoc *doc, const CObjType *type, const QString &typeText,
                           int32_t number, const QString &key, int *status)
{
    if (!doc || !type)
        return nullptr;
    int dummy = 0;
    // Lets the helpers write a status even when the caller passed none.
    int &answer = status ? *status : dummy;
    type = concreteType(type, typeText, answer);
    if (!type)
        return nullptr;

    CDictObj *byNumber = nullptr;
    CDictObj *byKey = nullptr;
    for (const auto &obj : doc->GetObjList()) {
        if (obj->type() != type || !obj->isKindOf(CDictObj::staticClass()))
            continue;
        auto *candidate = static_cast<CDictObj *>(obj.get());
        // An object taken for its number is not also taken for its key. If object 7 has key "A"
        // and the record names both, byKey stays null unless a second object carries "A".
        if (number != 0 && !byNumber && candidate->m_number == number)
            byNumber = candidate;
        else if (!key.isEmpty() && !byKey && candidate->key() == key)
            byKey = candidate;
        // A part the record does not give counts as settled, so the scan can stop early.
        const bool numberSettled = number == 0 || byNumber;
        const bool keySettled = key.isEmpty() || byKey;
        if (numberSettled && keySettled)
            break;
    }
    return chooseImportTarget(type, byNumber, byKey, key, answer);
}

// A snapshot holding plain pointers: objects added later are not found, and the indexed ones must
// outlive the index.
ImportTargetIndex::ImportTargetIndex(const CProjDoc *doc)
{
    if (!doc)
        return;
    for (const auto &obj : doc->GetObjList()) {
        if (!obj->isKindOf(CDictObj::staticClass()))
            continue;
        auto *dict = static_cast<CDictObj *>(obj.get());
        // try_emplace keeps the first object of each type and number, as the scan in
        // FindImportTarget does.
        m_byNumber.try_emplace({dict->type(), dict->m_number}, dict);
        if (dict->key().isEmpty())
            continue;
        // Two objects per key are enough, because find passes over at most one of them, the object
        // already matched by number.
        auto &first = m_byKey[{dict->type(), dict->key()}];
        if (!first[0])
            first[0] = dict;
        else if (!first[1])
            first[1] = dict;
    }
}

CDictObj *ImportTargetIndex::find(const CObjType *type, const QString &typeText, int32_t number,
                                  const QString &key, int *status) const
{
    if (!type)
        return nullptr;
    int dummy = 0;
    int &answer = status ? *status : dummy;
    type = concreteType(type, typeText, answer);
    if (!type)
        return nullptr;
    CDictObj *byNumber = nullptr;
    if (number != 0) {
        const auto it = m_byNumber.find({type, number});
        byNumber = it == m_byNumber.end() ? nullptr : it->second;
    }
    CDictObj *byKey = nullptr;
    if (!key.isEmpty()) {
        const auto it = m_byKey.find({type, key});
        // Takes the first holder of the key that is not the number's object. With no number match
        // byNumber is null, so the first holder is taken.
        if (it != m_byKey.end())
            byKey = it->second[0] != byNumber ? it->second[0] : it->second[1];
    }
    return chooseImportTarget(type, byNumber, byKey, key, answer);
}
