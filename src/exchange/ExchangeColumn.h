#pragma once

#include <QString>

#include <cstdint>

#include <vector>

class CAtrType;
class CIEFileCol;
class CObjType;

// One column in which the data exchange sees a type: database tables, text
// files, data-definition scripts and the import from another project all
// read and write a type's objects as a row of these.
struct ExchangeColumn
{
    // Kinds of column: the values are stored in file specifications.
    enum Kind : int {
        Attribute = 0,
        SourceTypeName = 10, // generic relation types only
        SourceNumber = 11,
        SourceKey = 12,
        TargetTypeName = 15, // generic relation types only
        TargetNumber = 16,
        TargetKey = 17,
        ManyToOneNumber = 20, // the one target of the object's relation
        ManyToOneKey = 21,
        OneToManyNumber = 22, // the one source of the object's relation
        OneToManyKey = 23,
    };

    CAtrType *attr = nullptr; // for the type-name columns the built-in 1040
    int kind = Attribute;
    CObjType *relatedType = nullptr; // end type (10-17) or relation type (20-23)
    QString heading;                 // row heading, or the generated name
    QString name;                    // attribute code, or the generated name

    // Reference columns name other objects; they are resolved after the
    // record's own values.
    bool isReference() const { return kind >= SourceTypeName; }
};

// The columns of a type in their order: its attributes that take part in the
// exchange, then for a many-to-many relation type (or an intermediate-object
// type of one) its source and target references, or for an object type the
// one-end references of its many-to-one and one-to-many relation types.
// A list, not a program-wide cursor, so that enumerations may nest.
std::vector<ExchangeColumn> ExchangeColumns(const CObjType *type);

// The types the exchange offers for a direction (the import or the export
// command), in the dictionary's order: the exchangeable types that have
// columns. A type without any (the project, the system) has nothing to
// read or write.
std::vector<CObjType *> ExchangeTypes(int command);

// Makes a file specification's column take the exchange column: its
// attribute, kind, related type and name (the other fields stay).
void AssignColumn(CIEFileCol &col, const ExchangeColumn &column);

// Whether an attribute's flags put it in the exchange (0x4 or 0x8, not 0x100),
// and whether an import may write it (0x8).
bool IsExchangeAttribute(const CAtrType *atr);
bool IsImportableAttribute(const CAtrType *atr);
// The data type an attribute's column has in the exchange: the attribute's
// own for the value lists 1 (none), 6 and 7, text (1) for the others, whose
// values travel as their texts. Database tables, their record sets and the
// data-definition scripts all go by it.
int32_t ExchangeDataType(const CAtrType *atr);

// The status and the creation and modification dates: the program sets them
// itself, and an import never writes them.
bool IsSystemAttribute(const CAtrType *atr);
