/*
 * Matches the objects of two projects by their external keys. rebuild walks one project's objects
 * and add files each under its type and key, in one hash for numbers and one for texts. find forms
 * the same slot again, and counterpart calls it with an object of the other project. KeyedByNumber
 * picks the hash for storing and finding alike, so the two must keep sharing it. Nothing removes a
 * single entry: objects that leave the project are dropped only by rebuild.
 */
#include "ObjKeyIndex.h"

#include "ImportParams.h"

#include <CDictObj.h>
#include <CDictObjType.h>
#include <CObjType.h>
#include <CProjDoc.h>

#include <algorithm>

namespace {
quint64 numberSlot(int32_t typeId, int32_t number)
{
    // The type fills the upper 32 bits and the number the lower: type 2 with number 5 gives
    // 8589934597. Going through uint32_t keeps a negative number's sign from spreading into the
    // type's half.
    return (quint64(uint32_t(typeId)) << 32) | uint32_t(number);
}

QString textSlot(int32_t typeId, const QString &text)
{
    // The separator keeps type 1 with text "23" apart from type 12 with text "3".
    return QString::number(typeId) + QChar(0x1F) + text;
}

bool hasKey(const CObjType *type, int32_t number, const QString &text)
{
    // Only the part that the type is keyed by counts; the other is ignored.
    return KeyedByNumber(type) ? number >= 1 : !text.isEmpty();
}
} // namespace

bool ImportParams::isSelected(const CObjType *type) const
{
    return type && std::find(types.begin(), types.end(), type) != types.end();
}

bool KeyedByNumber(const CObjType *type)
{
    return type && type->TestFlag20OrNot40();
}

ObjKey ObjKey::of(const CDictObj *obj)
{
    ObjKey key;
    if (!obj || !obj->type())
        return key;
    key.typeId = obj->type()->m_id;
    if (KeyedByNumber(obj->type()))
        key.number = obj->m_number;
    else
        key.text = obj->key();
    return key;
}

ObjKeyIndex::ObjKeyIndex(const CProjDoc *doc)
{
    if (doc)
        rebuild(doc);
}

void ObjKeyIndex::rebuild(const CProjDoc *doc)
{
    // Cleared before the null test, so a null document leaves an empty index.
    m_byNumber.clear();
    m_byText.clear();
    if (!doc)
        return;
    m_byNumber.reserve(qsizetype(doc->GetObjList().size()));
    for (const auto &obj : doc->GetObjList()) {
        if (obj->isKindOf(CDictObj::staticClass()))
            add(static_cast<CDictObj *>(obj.get()));
    }
}

void ObjKeyIndex::add(CDictObj *obj)
{
    const CObjType *type = obj ? obj->type() : nullptr;
    if (!type || !type->isKindOf(CDictObjType::staticClass())
        || !hasKey(type, obj->m_number, obj->key()))
        return;
    // The first object in document order keeps the key.
    if (KeyedByNumber(type)) {
        const quint64 slot = numberSlot(type->m_id, obj->m_number);
        if (!m_byNumber.contains(slot))
            m_byNumber.insert(slot, obj);
    } else {
        const QString slot = textSlot(type->m_id, obj->key());
        if (!m_byText.contains(slot))
            m_byText.insert(slot, obj);
    }
}

CDictObj *ObjKeyIndex::find(const CObjType *type, int32_t number, const QString &text) const
{
    if (!type || !hasKey(type, number, text))
        return nullptr;
    // QHash's value gives a null pointer for a slot it does not hold.
    return KeyedByNumber(type) ? m_byNumber.value(numberSlot(type->m_id, number))
                               : m_byText.value(textSlot(type->m_id, text));
}

CDictObj *ObjKeyIndex::find(const ObjKey &key) const
{
    return find(FindObjTypeById(key.typeId), key.number, key.text);
}

CDictObj *ObjKeyIndex::counterpart(const CDictObj *obj) const
{
    return obj ? find(obj->type(), obj->m_number, obj->key()) : nullptr;
}

bool IsImportOfferedType(const CObjType *type)
{
    if (!type || !type->isKindOf(CDictObjType::staticClass()))
        return false;
    if (type->m_id == 142 || type->m_id == 87 || type->m_typeCode == 4)
        return false;
    return type->m_typeCode != 3 || type->m_id == 34 || type->m_id == 41;
}
