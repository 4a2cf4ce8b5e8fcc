#include "ViewsClasses.h"

#include "CDiagRelCol.h"
#include "CMatObj.h"

#include "AtrHooks.h"
#include "AtrId.h"
#include "CAtrType.h"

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
} // namespace

void registerViewsClasses()
{
    ClassRegistry::add(CMatObj::staticClass());
    ClassRegistry::add(CDiagRelCol::staticClass());
    for (int32_t id = AtrId::ColStart; id <= AtrId::ColWidth; ++id)
        RegisterAtrValidateFunc(id, validateMatrixLength);
}
