/*
 * Finds the relation types that can fill a matrix's cells, and the type whose attributes describe
 * them. Both functions only read the dictionary's types and return pointers they do not own.
 */
#include "MatrixRelTypes.h"

#include "CDictObjType.h"
#include "CDictRelType.h"
#include "TypeDictionary.h"

namespace {
// One-way: the row or column type may include the relation's end type, but not the reverse.
bool counts(const CObjType *type, const CObjType *wanted)
{
    return type && wanted && (type == wanted || type->IncludesType(wanted));
}
} // namespace

std::vector<MatrixRelType> MatrixRelTypesBetween(const CObjType *rowType, const CObjType *colType)
{
    std::vector<MatrixRelType> out;
    if (!rowType || !colType)
        return out;
    for (const auto &owned : TypeDictionary::current().ObjTypeList) {
        auto *rel = dynamic_cast<CDictRelType *>(owned.get());
        if (!rel)
            continue;
        // Forward is tried first, so a relation type that fits both ways, as when rows and columns
        // share a type, is entered once, as forward.
        if (counts(rowType, rel->m_ref) && counts(colType, rel->m_isRef))
            out.push_back({rel, true});
        else if (counts(colType, rel->m_ref) && counts(rowType, rel->m_isRef))
            out.push_back({rel, false});
    }
    return out;
}

const CObjType *MatrixAttributeOwner(const CObjType *relType)
{
    const auto *rel = dynamic_cast<const CDictRelType *>(relType);
    return rel && rel->m_sub ? static_cast<const CObjType *>(rel->m_sub) : relType;
}
