#pragma once

#include "Archive.h"
#include "ArchiveException.h"
#include "CObjType.h"
#include "DictVersions.h"
#include "ObList.h"

#include <cstdint>
#include <memory>
#include <vector>

// Pieces the two symbol records share.
namespace SymbolRecord {

// The element types: a count and one id each. Types are read before the
// symbols, so ids are looked up at once; an id that names no type is dropped
// (an empty entry would only be a trap for every later user of the list).
inline void readElementTypes(Archive &ar, std::vector<CObjType *> &types)
{
    const uint32_t count = DictVersions::readDwordCount(ar, 4);
    types.clear();
    for (uint32_t i = 0; i < count; ++i) {
        if (CObjType *type = FindObjTypeById(ar.read<int32_t>()))
            types.push_back(type);
    }
}

inline void writeElementTypes(Archive &ar, const std::vector<CObjType *> &types)
{
    int32_t count = 0;
    for (const CObjType *type : types)
        count += type ? 1 : 0;
    ar << count;
    for (const CObjType *type : types) {
        if (type)
            ar << int32_t(type->m_id);
    }
}

// Files older than 10100003: two flag words in place of BIN (the default 2
// gains 1 and 2), then an object list of the old drawing that is dropped.
inline uint32_t readOldFlagsAndDrawing(Archive &ar, uint32_t bin)
{
    const int32_t a = ar.read<int32_t>();
    const int32_t b = ar.read<int32_t>();
    bin |= (a != 0 ? 1u : 0u) | (b != 0 ? 2u : 0u);
    std::vector<std::unique_ptr<SerialObject>> dropped;
    ObList::read(ar, dropped, ObList::Empty::Kept);
    return bin;
}

} // namespace SymbolRecord
