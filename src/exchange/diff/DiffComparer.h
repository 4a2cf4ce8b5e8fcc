#pragma once

#include "ImportParams.h"
#include "ObjKeyIndex.h"

#include <QString>

#include <functional>
#include <unordered_map>
#include <vector>

class CAtrType;
class CDictObj;
class CDictRel;
class CDictVwObj;
class CObjType;
class Variant;

// The comparisons of one object of the source project with its counterpart
// in the target, on the projects and options of the import parameters. The
// difference builder asks whether they differ; the executor walks the same
// differences to carry them over, so both see the same things as different.
class DiffComparer
{
public:
    explicit DiffComparer(const ImportParams &params);

    const ImportParams &params() const { return m_params; }
    ObjKeyIndex &sourceIndex() { return m_source; }
    ObjKeyIndex &targetIndex() { return m_target; }
    const ObjKeyIndex &sourceIndex() const { return m_source; }
    const ObjKeyIndex &targetIndex() const { return m_target; }

    // One attribute that differs: the two values, their texts, and the value
    // the target takes (a reference turned into the target's own element).
    struct AtrDifference
    {
        const CAtrType *atr = nullptr;
        QString sourceText;
        QString targetText;
        bool rootObject = false; // attribute 86, left to the relations
        bool transferable = false;
    };
    using AtrVisitor = std::function<bool(const AtrDifference &difference, const Variant &value)>;
    // Walks the exchange attributes of s's type that differ between s and t
    // (the dates only with `dates`) until the visitor answers false.
    void visitAttributeDifferences(const CDictObj *s, const CDictObj *t, bool dates,
                                   const AtrVisitor &visit) const;
    // 0, or the status bit of the first difference: 4 attributes, 8 the root object.
    int32_t compareAttributes(const CDictObj *s, const CDictObj *t) const;
    // 0, or 8 when a relation of one has no counterpart in the other.
    int32_t compareRelations(const CDictObj *s, const CDictObj *t) const;
    // 0, or 16 when the diagrams or matrices are laid out differently.
    int32_t compareLayout(const CDictVwObj *s, const CDictVwObj *t) const;

    // A relation's counterpart in the other project: its ends and
    // intermediate object by key (self stands for selfCounterpart), and the
    // relation of the same type between them.
    struct RelMatch
    {
        CDictObj *source = nullptr;
        CDictObj *target = nullptr;
        CDictObj *intermediate = nullptr;
        CDictRel *found = nullptr;
        CDictObj *otherEnd(const CDictRel *rel, const CDictObj *self) const;
    };
    static RelMatch matchRelation(const CDictRel *rel, const CDictObj *self,
                                  CDictObj *selfCounterpart, const ObjKeyIndex &other);
    // Whether the relation's end objects both have selected types.
    bool endsSelected(const CDictRel *rel) const;
    // Whether a relation is looked at: every relation, or with
    // OnlySelectedRelations those between selected types.
    bool relationTakesPart(const CDictRel *rel) const;
    // Forward (a source relation missing in the target) and backward (a
    // target relation missing in the source): whether the miss is a difference.
    bool forwardMissIsDifference(const CDictRel *rel, const RelMatch &match) const;
    static bool backwardMissIsDifference(const CDictRel *rel, const CDictObj *self,
                                         const RelMatch &match);

private:
    bool symbolsDiffer(const CDictVwObj *s, const CDictVwObj *t) const;
    bool matrixHeadersDiffer(const CDictVwObj *s, const CDictVwObj *t) const;

    const ImportParams &m_params;
    // The compared attributes of each type, without and with the dates.
    mutable std::unordered_map<const CObjType *, std::vector<const CAtrType *>> m_attributes[2];
    ObjKeyIndex m_source;
    ObjKeyIndex m_target;
};
