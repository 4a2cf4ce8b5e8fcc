#include "ViewsClasses.h"

#include "CDiagRelCol.h"
#include "CMatObj.h"

#include "AtrHooks.h"
#include "AtrId.h"
#include "CAtrType.h"
#include "CDictVwObj.h"
#include "CProjDoc.h"
#include "ViewHint.h"

#include "ClassRegistry.h"

namespace {
bool validateMatrixLength(CProjDoc *, CObj *obj, const CAtrType *atr, Variant &value,
                          QString *error)
{
    // Only matrices have these lengths; another object keeps its own rules.
    if (!dynamic_cast<CMatObj *>(obj))
        return true;
    return CMatObj::ValidateLength(obj, atr->m_id, value, error);
}

// The lengths of a diagram or matrix read in the new unit wherever they show
// (the property window, the rulers), the window that changed it included.
void unitChanged(CProjDoc *doc, CObj *obj, const CAtrType *, const Variant &)
{
    if (doc && obj && obj->isKindOf(CDictVwObj::staticClass()))
        doc->UpdateAllViews(nullptr, HintDiagramSize, obj);
}
} // namespace

void registerViewsClasses()
{
    ClassRegistry::add(CMatObj::staticClass());
    ClassRegistry::add(CDiagRelCol::staticClass());
    for (int32_t id = AtrId::ColStart; id <= AtrId::ColWidth; ++id)
        RegisterAtrValidateFunc(id, validateMatrixLength);
    RegisterAtrChangedFunc(AtrId::Unit, unitChanged);
}
