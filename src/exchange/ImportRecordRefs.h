#pragma once

#include "ExchangeLog.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class CDictObj;
class CDictRelType;
class CObj;
class CObjType;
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

// The one-end references of an object record whose other end the import has
// not read yet: a record may name an object of a type whose table comes later
// in the same import, or a row further down its own table or file.
struct WaitingRefs
{
    // Whether objects of the type are still to be read; empty: none are.
    std::function<bool(const CObjType *)> mayWaitFor;
    // Whether the object is a record whose own references wait: one that
    // names it waits with it, to be rejected with it.
    std::function<bool(const CDictObj *)> waitsItself;
    ImportRefs refs; // the current record's references that wait (relations only)
};

// Turns the record's references into the project's objects: a relation
// record gets its source and target, an object record the relations its
// one-end references name, each checked against the dictionary. 0 when all
// resolved; 1 after the first failure, which is logged. The caller rolls the
// record back, relations made for it included. With `waiting`, a one-end
// reference that finds nothing, to a type still to be read, is put there
// instead of failing the record.
int ImportRecordRefs(CProjDoc *doc, CObj *target, int recordNr, const ImportRefs &refs,
                     const ExchangeLog &log, WaitingRefs *waiting = nullptr);

// An accepted record whose references waited for the end of the import.
struct WaitingRecord
{
    CDictObj *obj = nullptr; // the document's
    int recordNr = 0;
    ImportRefs refs;
};

// The waiting references once the import has read everything. A record one
// of whose references still finds nothing, or finds a record rejected here,
// is rejected as it would have been at once: its failure is logged and its
// object deleted with the relations made for it. The others get their
// relations, each checked against the dictionary (a refusal rejects the
// record too). Answers how many records were rejected.
int ImportWaitingRefs(CProjDoc *doc, std::vector<WaitingRecord> &records, const ExchangeLog &log);
