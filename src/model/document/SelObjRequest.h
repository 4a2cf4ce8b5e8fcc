#pragma once

#include "Variant.h"

#include <QString>

#include <vector>

class CAtrType;
class CDictObj;
class CObj;
class CObjType;
class CProjDoc;

// What the select-or-create object dialog is asked and what it answers: the
// objects that qualify for the choice, whether a new name or an existing
// object may be given, and the user's answer. PromptNewDictObj fills it and
// the program's dialog works on it.
struct SelObjRequest
{
    enum Mode : int {
        NewOnly = 1,
        ExistingOnly = 2,
        NewOrExisting = 3
    };

    // ---- Asked ------------------------------------------------------------
    int mode = NewOrExisting;
    int namingMode = 0;
    // An object qualifies when its type is one of these or includes one of
    // them; empty admits every type. With one entry that type names the
    // captions.
    std::vector<const CObjType *> allowedTypes;
    // Only diagrams qualify: with rootTest those whose root is this object,
    // without it those that show it without having it as root.
    const CObj *diagramFilter = nullptr;
    bool rootTest = true;
    // A diagram or matrix left out, or for dictionary objects the diagram on
    // which they must not yet be shown.
    const CObj *excluded = nullptr;
    std::vector<const CObj *> excludedList;
    // Only objects whose value of this attribute equals the value qualify.
    const CAtrType *filterAtr = nullptr;
    Variant filterValue;
    // When set, the dialog explains an intermediate step for this type.
    const CObjType *intermediateType = nullptr;
    // When set, the dialog offers to replace the relations of this type.
    const CObjType *replaceRelType = nullptr;

    // ---- Answered -----------------------------------------------------------
    CObj *result = nullptr; // an existing object; null for a new one
    QString name;           // the new object's name
    bool replace = false;

    // The type named in captions (the single allowed type), or null.
    const CObjType *singleType() const;
    // Whether an object qualifies for the choice.
    bool IsEligible(const CObj *obj) const;
    // The qualifying objects of the document counted up to two (0, 1 or 2);
    // with exactly one, it goes to *one.
    int CountEligibleObjs(const CProjDoc *doc, CObj **one) const;
};

// The object at the other end of a relation the user adds: an existing
// object of the type (other than `from`) or a new one, through the
// select-or-create dialog; null when cancelled (message 6 pending).
CDictObj *PromptRelatedDictObj(CProjDoc *doc, CObjType *type, const CDictObj *from);
