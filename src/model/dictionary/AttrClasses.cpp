/*
 * Passes the static class object of each attribute class to the registry; a class added to this
 * group needs its own line.
 */
#include "AttrClasses.h"

#include "CAtrType.h"
#include "CAtrTypeDef.h"
#include "CAtrTypeVal.h"
#include "CDescUnit.h"
#include "CDescriptor.h"

#include "ClassRegistry.h"

void registerAttrClasses()
{
    ClassRegistry::add(CAtrTypeVal::staticClass());
    ClassRegistry::add(CAtrType::staticClass());
    ClassRegistry::add(CAtrTypeDef::staticClass());
    ClassRegistry::add(CDescriptor::staticClass());
    ClassRegistry::add(CDescUnit::staticClass());
}
