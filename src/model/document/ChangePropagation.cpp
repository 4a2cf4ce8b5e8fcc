#include "ChangePropagation.h"

#include "CDict.h"
#include "CProjDoc.h"
#include "CDictVwObj.h"

#include "Variant.h"

void PropagateChangeToDiagrams(CProjDoc *doc, CObj *obj, const CAtrType *atr,
                               const Variant &oldValue, const Variant &newValue)
{
    if (!doc || !doc->StampsDates())
        return;
    const OleDate trxTime = doc->GetTrxTime();
    std::vector<CObj *> diagrams;
    for (const auto &candidate : doc->GetObjList()) {
        if (IsKindOfClass(candidate.get(), "CDiagObj"))
            diagrams.push_back(candidate.get());
    }
    for (CObj *diagram : diagrams) {
        // A diagram stamped in this transaction already is not asked again.
        if (diagram->GetModifiedDate() == trxTime)
            continue;
        auto *view = dynamic_cast<CDictVwObj *>(diagram);
        if (view && view->ShowsChange(obj, atr, oldValue, newValue))
            diagram->StampModified(doc, nullptr, 1);
    }
}

void PropagateChangeToDiagrams(CProjDoc *doc, CObj *obj)
{
    PropagateChangeToDiagrams(doc, obj, nullptr, Variant(), Variant());
}
