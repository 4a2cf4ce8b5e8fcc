#pragma once

#include <vector>

class CDictRelType;
class CObjType;

// A relation type that joins the rows of a matrix to its columns: forward
// when it goes from the row type to the column type, else backward.
struct MatrixRelType
{
    CDictRelType *type = nullptr; // not owned
    bool forward = true;
};

// The dictionary's relation types between the two types in either direction
// (each once, in dictionary order), a type counting for the types it
// includes. Empty when either type is missing.
std::vector<MatrixRelType> MatrixRelTypesBetween(const CObjType *rowType, const CObjType *colType);

// Where the attributes of a matrix's cells live, for its selection and shown
// attribute: the relation type's attribute source when it names one, else
// the relation type itself; none without a relation type.
const CObjType *MatrixAttributeOwner(const CObjType *relType);
