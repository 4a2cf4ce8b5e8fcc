/*
 * Passes the class records of CObj, CDict, CDictObj and CDictRel, in that order, to
 * ClassRegistry::add.
 */
#include "ObjectClasses.h"

#include "CDictObj.h"
#include "CDictRel.h"

#include "ClassRegistry.h"

void registerObjectClasses()
{
    for (const RuntimeClass *cls : {CObj::staticClass(), CDict::staticClass(),
                                    CDictObj::staticClass(), CDictRel::staticClass()})
        ClassRegistry::add(cls);
}
