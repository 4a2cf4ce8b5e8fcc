/*
 * Holds the per-type translation lists in two tables shared by the whole program, one for regular
 * and one for user-defined attributes. BuildStoredAtrMapping fills the regular table for an
 * upgrade step; the user table is filled from outside through setUser. Lists stay until they are
 * replaced or cleared.
 */
#include "AtrTranslation.h"

#include "CAtrType.h"
#include "CObjType.h"

#include <QHash>

#include <algorithm>
#include <initializer_list>

namespace {
struct Tables
{
    QHash<const CObjType *, AtrTranslationList> regular;
    QHash<const CObjType *, AtrTranslationList> user;
};

Tables &tables()
{
    static Tables t;
    return t;
}

const AtrTranslationList *find(const QHash<const CObjType *, AtrTranslationList> &hash,
                               const CObjType *type)
{
    // The pointer returned leads into the table itself, so a later insert, remove or clear there
    // may leave it dangling.
    const auto it = hash.constFind(type);
    return it == hash.constEnd() ? nullptr : &it.value();
}

// Attributes that files of an upgrade step did not hold, by type id and step.
std::vector<int32_t> missingAttributes(int32_t typeId, int step)
{
    struct Row
    {
        int32_t typeId;
        int step;
        std::initializer_list<int32_t> atrIds;
    };
    // A type may need a row per step: for type 4, step 1 lacks five attributes and step 2 still
    // lacks two of them. A pair without a row lacks none.
    static const Row rows[] = {
        {48, 1, {1042}},      {4, 1, {1077, 1078, 1079, 1122, 1123}},
        {4, 2, {1122, 1123}}, {1, 1, {1121}},
        {3, 1, {1081}},       {3, 2, {1101}},
        {2, 1, {1102}},
    };
    for (const Row &row : rows) {
        if (row.typeId == typeId && row.step == step)
            return std::vector<int32_t>(row.atrIds);
    }
    return {};
}
} // namespace

namespace AtrTranslationTables {

const AtrTranslationList *regular(const CObjType *type)
{
    return find(tables().regular, type);
}

const AtrTranslationList *user(const CObjType *type)
{
    return find(tables().user, type);
}

void setRegular(const CObjType *type, AtrTranslationList list)
{
    tables().regular.insert(type, std::move(list));
}

void setUser(const CObjType *type, AtrTranslationList list)
{
    tables().user.insert(type, std::move(list));
}

void clearUser(const CObjType *type)
{
    tables().user.remove(type);
}

void clear()
{
    tables().regular.clear();
    tables().user.clear();
}

} // namespace AtrTranslationTables

void BuildStoredAtrMapping(CObjType *type, int step)
{
    if (!type)
        return;
    const std::vector<int32_t> missing = missingAttributes(type->m_id, step);
    AtrTranslationList list;
    for (CAtrType *atr : type->m_atrTypes) {
        if (!atr || atr->m_metaType != CAtrType::MetaSlot || atr->isUserDefined())
            continue;
        AtrTranslation record;
        record.objType = type;
        record.storedId = atr->m_id;
        record.current = atr;
        // A missing attribute keeps its record, with data type 0 for "no value in the file". For
        // type 4 at step 2 that applies to 1122 and 1123.
        const bool notStored =
            std::find(missing.begin(), missing.end(), atr->m_id) != missing.end();
        record.storedDataType = notStored ? 0 : atr->m_dataType;
        list.push_back(std::move(record));
    }
    AtrTranslationTables::setRegular(type, std::move(list));
}
