#include "DiagramClasses.h"

#include "CDiagObj.h"
#include "CDiagRel.h"
#include "CDiagRelLine.h"
#include "CDiagRelOle.h"
#include "CDiagRelRect.h"
#include "CDiagRelSim.h"

#include "AtrHooks.h"
#include "AtrId.h"
#include "CAtrType.h"
#include "CProjDoc.h"
#include "ViewHint.h"

#include "ClassRegistry.h"

namespace {
// A diagram's width or height must stay within the limits and hold its symbols.
bool validateDiagramSize(CProjDoc *, CObj *obj, const CAtrType *atr, Variant &value, QString *error)
{
    if (!obj || !obj->isKindOf(CDiagObj::staticClass()))
        return true;
    return CDiagObj::ValidateDiagramSize(obj, atr->m_id, value, error);
}

// The window of the diagram shows or hides its rulers by the new flags.
void rulersChanged(CProjDoc *doc, CObj *obj, const CAtrType *, const Variant &)
{
    if (doc && obj && obj->isKindOf(CDiagObj::staticClass()))
        doc->UpdateAllViews(nullptr, HintDiagramSize, obj);
}
} // namespace

void registerDiagramClasses()
{
    ClassRegistry::add(CDiagObj::staticClass());
    ClassRegistry::add(CDiagRel::staticClass());
    ClassRegistry::add(CDiagRelRect::staticClass());
    ClassRegistry::add(CDiagRelLine::staticClass());
    ClassRegistry::add(CDiagRelSim::staticClass());
    ClassRegistry::add(CDiagRelOle::staticClass());
    RegisterAtrValidateFunc(AtrId::Width, validateDiagramSize);
    RegisterAtrValidateFunc(AtrId::Height, validateDiagramSize);
    RegisterAtrChangedFunc(AtrId::RulerTop, rulersChanged);
    RegisterAtrChangedFunc(AtrId::RulerLeft, rulersChanged);
}
