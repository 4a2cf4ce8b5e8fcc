#pragma once

#include "CDict.h"

#include "NearPointer.h"

class CDictObj;
class CDictRelType;

// A typed relation of the project dictionary from a source to a target
// object, optionally through an intermediate object that carries its data.
// While a reference is set the referenced object's list (outgoing, incoming,
// carried) holds the relation; a deletion with undo keeps the references.
class CDictRel : public CDict
{
    KALV_DECLARE_CLASS(CDictRel)

public:
    CDictRel();
    ~CDictRel() override;
    // Inside the caller's undo transaction: numbered, appended to the document,
    // entered in the ends' lists (which are stamped), given a new intermediate
    // object when the type asks for one and none is given, announced to the
    // type's creation hook, linked to the symbol and put into the views.
    CDictRel(CProjDoc *doc, CDictRelType *type, CObj *symbol, CDictObj *source, CDictObj *target,
             CDictObj *intermediate = nullptr, int viewHint = 0);

    void Serialize(Archive &ar) override;
    void SerializeBody(Archive &ar) override;
    void LinkAfterLoad(CProjDoc *doc) override;
    void RelinkOnRestore(CProjDoc *doc) override;
    QString GetDisplayName(int style) const override;
    CObj *CopyTo(CProjDoc *doc, CObj *target) override;
    void Delete(int mode, CProjDoc *doc, bool cascade = false) override;
    void AddToDoc(CProjDoc *doc) override;
    int SetAtrValue(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value) override;
    bool GetAtrValue(const CAtrType *atr, Variant &value) const override;
    void ResetValues() override;
    CheckTally CheckConsistency(const AnalysisContext &ctx) const override;

    // Moves one end (0 source, 1 target) to another object with undo; the
    // relation's symbols on other diagrams than keepDiagram are deleted first.
    int ChangeEnd(CProjDoc *doc, int end, CDictObj *newObj, CObj *keepDiagram);

    CDictRelType *relType() const;
    // Enters the relation in the lists of the objects it refers to (once).
    void enterInLists();

    // In 32 bits each (NearPointer.h): a project holds relations by the
    // hundred thousand.
    NearPointer<CDictObj> m_source;       // 89
    NearPointer<CDictObj> m_target;       // 90
    NearPointer<CDictObj> m_intermediate; // 91

private:
    // The parts of the consistency check (CDictRelCheck.cpp).
    void checkLinks(const AnalysisContext &ctx, CheckTally &tally) const;
    void checkEnds(const AnalysisContext &ctx, CheckTally &tally) const;

    void leaveList(CDictObj *obj, int which);
};
