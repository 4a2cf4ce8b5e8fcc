/*
 * Keeps the default values that object types define for attributes, in a list ordered by the
 * attribute's m_seqNr and then by definition type. Lookups answer an exact definition type first
 * and otherwise fall back to the greatest positive one. Storing asks that same lookup first, so a
 * value already in force adds no entry. The object-type functions at the end pass the type's own
 * list to the list functions and handle a null type.
 */
#include "CAtrTypeDef.h"

#include "AtrTypeLookup.h"
#include "CAtrType.h"
#include "CObjType.h"

#include "Archive.h"

KALV_IMPLEMENT_SERIAL(CAtrTypeDef, SerialObject, 0)

int32_t CAtrTypeDef::attrId() const
{
    // The live attribute's id wins, so an id changed after loading is saved correctly; an id that
    // matched nothing is written back as it was read.
    return m_attr ? m_attr->m_id : m_attrId;
}

void CAtrTypeDef::setAttr(CAtrType *atr)
{
    m_attr = atr;
    m_attrId = atr ? atr->m_id : 0;
}

void CAtrTypeDef::Serialize(Archive &ar)
{
    if (ar.isStoring()) {
        // The trailing zero word keeps the record's layout: reading consumes it too, and without
        // it the next record would start at the wrong place. m_idRef is not written.
        ar << attrId() << m_default << m_type << uint32_t(0);
        return;
    }
    uint32_t reserved = 0;
    ar >> m_attrId;
    // The attribute types are read before the object types that hold these
    // entries; an id that names none leaves the entry without attribute.
    m_attr = FindAtrTypeById(m_attrId, nullptr);
    ar >> m_default >> m_type >> reserved;
}

static int32_t seqNrOf(const CAtrTypeDef &def)
{
    return def.m_attr ? def.m_attr->m_seqNr : 0;
}

CAtrTypeDef *InsertAtrTypeDefSorted(AtrTypeDefList &list, std::unique_ptr<CAtrTypeDef> def)
{
    const int32_t seqNr = seqNrOf(*def);
    auto it = list.begin();
    for (; it != list.end(); ++it) {
        const int32_t other = seqNrOf(**it);
        // Equal entries are passed over, so a new one lands after them. With (SEQNR, TYPE) entries
        // (10,1), (10,3), (20,1), a new (10,2) goes before (10,3).
        if (other > seqNr || (other == seqNr && (*it)->m_type > def->m_type))
            break;
    }
    return list.insert(it, std::move(def))->get();
}

void InsertAtrTypeBySeqnr(std::vector<CAtrType *> &list, CAtrType *atr)
{
    auto it = list.begin();
    while (it != list.end() && (*it)->m_seqNr <= atr->m_seqNr)
        ++it;
    list.insert(it, atr);
}

bool GetAtrTypeDefDefault(const AtrTypeDefList &list, const CAtrType *atr, Variant &out,
                          int32_t &defType)
{
    out.clear();
    const CAtrTypeDef *best = nullptr;
    for (const auto &def : list) {
        if (def->m_attr != atr)
            continue;
        if (defType != 0 && def->m_type == defType) {
            out = def->m_default;
            return true;
        }
        // The strict comparison keeps the first of equal types. Asking for type 2 among types 1
        // and 3 ends with the default of type 3, and defType becomes 3.
        if (def->m_type > 0 && (!best || def->m_type > best->m_type))
            best = def.get();
    }
    if (!best) {
        defType = 0;
        return false;
    }
    out = best->m_default;
    defType = best->m_type;
    return true;
}

bool SetAtrTypeDefDefault(AtrTypeDefList &list, const CAtrType *constAtr, const Variant &value,
                          int32_t defType, int32_t refId)
{
    // Dictionary entries refer to attribute types as mutable dictionary data.
    CAtrType *atr = const_cast<CAtrType *>(constAtr);
    Variant current;
    int32_t currentType = defType;
    // The lookup overwrites its type argument, hence the copy. The fallback counts as well: if
    // type 2 has no entry and type 5 supplies 10, storing 10 for type 2 changes nothing and
    // answers false.
    if (GetAtrTypeDefDefault(list, atr, current, currentType) && current == value)
        return false;

    CAtrTypeDef *entry = nullptr;
    for (const auto &def : list) {
        if (def->m_attr == atr && def->m_type == defType && def->m_idRef == 0) {
            entry = def.get();
            break;
        }
    }
    if (!entry) {
        auto created = std::make_unique<CAtrTypeDef>();
        created->setAttr(atr);
        created->m_type = defType;
        entry = InsertAtrTypeDefSorted(list, std::move(created));
    }
    entry->m_default = value;
    entry->m_type = defType;
    entry->m_idRef = refId;
    return true;
}

bool GetObjTypeAtrDefault(const CObjType *type, const CAtrType *atr, Variant &out, int32_t &defType)
{
    if (!type) {
        out.clear();
        defType = 0;
        return false;
    }
    return GetAtrTypeDefDefault(type->atrTypeDefs(), atr, out, defType);
}

bool SetObjTypeAtrDefault(CObjType *type, const CAtrType *atr, const Variant &value,
                          int32_t defType, int32_t refId)
{
    if (!type)
        return false;
    return SetAtrTypeDefDefault(type->atrTypeDefs(), atr, value, defType, refId);
}
