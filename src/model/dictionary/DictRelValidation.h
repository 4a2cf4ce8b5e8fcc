#pragma once

#include <cstdint>
#include <vector>

class CDictObj;
class CDictRel;
class CDictRelType;
class CObjType;
class CProjDoc;

// What a relation type allows. The dictionary carries these in the relation
// type's role words and type code:
//   N1  the most relations of the type a target may have (1: one)
//   N2  the most relations of the type a source may have (1: one)
//   N3  flags: ParallelAllowed, NoCycles
//   TYPE 4: a generic type, standing for the relation types whose single
//   super type it is
namespace RelTypeRules {
enum Flag : uint32_t {
    ParallelAllowed = 4,
    NoCycles = 8
};
constexpr int32_t GenericKind = 4;

int32_t maxPerTarget(const CDictRelType *type);
int32_t maxPerSource(const CDictRelType *type);
uint32_t flags(const CDictRelType *type);
bool isGeneric(const CDictRelType *type);
} // namespace RelTypeRules

// Whether a new relation of the type may join the two objects; direction 1
// makes `first` the source. 0 after catalogue message 9 (end types), 10
// (exists), 11 (one per end), 86 (with itself) or 12 (cycle); `disregard` is a
// relation the check passes over (the one whose end is being changed). With
// show clear the message is only left pending.
int ValidateNewRel(CProjDoc *doc, CDictObj *first, int direction, CDictObj *second,
                   CDictRelType *type, CDictRel *disregard = nullptr, bool show = true);

// Whether a relation counts as one of the type: its type is the type, or the
// type stands for the relation's generic type and the relation's ends have the
// type's end types (a flow between two activities counts as the activities'
// flow type). Lists of relations by type (tree groups, symbol texts) ask this.
bool RelCountsAsType(const CDictRel *rel, const CDictRelType *type);

// The type a new relation of the type is made with: the generic type that the
// type stands for, else the type itself. Relations carry the generic type, so
// that they have its intermediate object and creation hook and the diagrams
// that draw the generic type show them.
CDictRelType *RelTypeToCreate(CDictRelType *type);

// Direction 1: a relation in obj's outgoing list to other; 0: in its incoming
// list from other. A null type takes every type.
CDictRel *FindRelBetween(const CDictObj *obj, int direction, const CDictObj *other,
                         const CDictRelType *type);

// Appends obj and every object it reaches over relations of the type
// (direction 1 to targets, 0 to sources), each once, skipping one relation.
void CollectReachableObjs(CDictObj *obj, int direction, const CDictRelType *type,
                          std::vector<CDictObj *> &list, const CDictRel *skip = nullptr);
