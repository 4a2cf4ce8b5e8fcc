#pragma once

#include <QString>

#include <cstdint>

class CAtrType;
class CObjType;

// Lookups of attribute types: in a type's attribute list, or in the current
// dictionary's global attribute list when no type is given.

// None for id 0; the built-in "TYPE" entry for id 1040 (even when a list
// holds another attribute 1040); else the first attribute with that id.
CAtrType *FindAtrTypeById(int32_t id, const CObjType *type);
// None for an empty code; the built-in entry for exactly "TYPE"; else the
// first attribute whose code equals the text (case-sensitive).
CAtrType *FindAtrTypeByCode(const QString &code, const CObjType *type);
// The first attribute with that storage kind; none for kind 0 or when absent.
CAtrType *FindAtrTypeByKind(int32_t metaType, const CObjType *type);
