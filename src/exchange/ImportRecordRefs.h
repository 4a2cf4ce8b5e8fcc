#pragma once

#include "ExchangeLog.h"

#include <QString>

#include <cstdint>
#include <vector>

class CDictRelType;
class CObj;
class CProjDoc;

// The references of one imported record, by external ids.
struct ImportRefs
{
    // A one-end reference of an object record (columns of kinds 20-23).
    struct RelationRef
    {
        CDictRelType *type = nullptr;
        int32_t number = 0;
        QString key;
        bool recordIsSource = false;
        bool present() const { return number != 0 || !key.isEmpty(); }
    };
    struct End
    {
        QString typeName; // the concrete type of a generic family's member
        int32_t number = 0;
        QString key;
        bool present() const { return number != 0 || !key.isEmpty(); }
    };

    End source; // REF
    End target; // ISREF
    std::vector<RelationRef> relations;

    // The entry of a relation type, made on first use.
    RelationRef &relation(CDictRelType *type, bool recordIsSource);
    // Takes the value of a reference column of the given kind (an
    // ExchangeColumn kind of 10 or more): its text for the type names and
    // keys, its number for the numeric ids.
    void note(int kind, CDictRelType *relType, const QString &text, int32_t number);
};

// Turns the record's references into the project's objects: a relation
// record gets its source and target, an object record the relations its
// one-end references name, each checked against the dictionary. 0 when all
// resolved; 1 after the first failure, which is logged. The caller rolls the
// record back, relations made for it included.
int ImportRecordRefs(CProjDoc *doc, CObj *target, int recordNr, const ImportRefs &refs,
                     const ExchangeLog &log);
