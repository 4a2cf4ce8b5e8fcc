#pragma once

#include "CObj.h"

#include "CompactList.h"

#include <vector>

class CDictVwObj;

// A dictionary element of a project (an object or a relation): adds to the
// model object the list of the diagram symbols that show it. The symbols
// belong to the document's object list; each points back to its element.
class CDict : public CObj
{
    KALV_DECLARE_CLASS(CDict)

public:
    CDict();
    // The model object with document and type, then the type's default values.
    CDict(CProjDoc *doc, CObjType *type);

    void Serialize(Archive &ar) override;
    int SetAtrValue(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value) override;
    CheckTally CheckConsistency(const AnalysisContext &ctx) const override;

    // Links a symbol (none is accepted). A dictionary object placed on the
    // diagram of its root's kind (activity on type 12, unit on type 13) first
    // gets the relation from the root; 0, linking nothing, when that fails.
    int AddDiagRel(CProjDoc *doc, CObj *symbol);
    // Unlinks a symbol and clears its back pointer.
    void RemoveDiagRel(CObj *symbol);

    const CompactList<CObj *> &symbols() const { return m_symbols; }

    CompactList<CObj *> m_symbols; // not owned

protected:
    // Deletes every symbol with the mode; each leaves the list as it goes.
    void deleteSymbols(int mode, CProjDoc *doc);
};

// The root object (attribute 86) of a diagram or matrix, or none.
CObj *ViewRootObj(CProjDoc *doc, const CObj *view);
