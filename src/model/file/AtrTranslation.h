#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class CAtrType;
class CObjType;

// One attribute as a project file stored it, matched to the attribute type
// that now stands for it. Built while a project is read: for the user-defined
// attributes the file lists, and, for upgrade steps, for the regular ones.
struct AtrTranslation
{
    CObjType *objType = nullptr;
    QString name; // the stored name (user-defined attributes)
    int32_t storedId = 0;
    int32_t storedDataType = 0;  // 0: the file holds no value for it
    CAtrType *current = nullptr; // the attribute that takes the value; none drops it
    CAtrType *chosen = nullptr;  // filled by the matching dialog
};

using AtrTranslationList = std::vector<AtrTranslation>;

// The translation lists of the object types while a project is read; the
// value record of every object (CObj::SerializeAtrValues) reads through them.
// A type without a list reads its values in the order of its attribute list.
namespace AtrTranslationTables {
// Null when the type has no list of that kind.
const AtrTranslationList *regular(const CObjType *type);
const AtrTranslationList *user(const CObjType *type);
void setRegular(const CObjType *type, AtrTranslationList list);
void setUser(const CObjType *type, AtrTranslationList list);
void clearUser(const CObjType *type);
// Drops every list (the end of every read and store).
void clear();
} // namespace AtrTranslationTables

// Builds the type's translation list of regular attributes for an upgrade
// step: one record per slot attribute that is not user-defined, with its own
// data type, except the attributes that files of that step did not hold.
void BuildStoredAtrMapping(CObjType *type, int step);
