/*
 * Adds thirteen runtime class objects to the ClassRegistry by looping over a list written in
 * place. It keeps no record of earlier calls, so a repeated call hands the same class objects to
 * the registry again.
 */
#include "TypeClasses.h"

#include "CDiagObjType.h"
#include "CDiagRelColType.h"
#include "CDiagRelLineType.h"
#include "CDiagRelOleType.h"
#include "CDiagRelRectType.h"
#include "CDiagRelSimType.h"
#include "CDictRelType.h"
#include "CMatObjType.h"

#include "ClassRegistry.h"

void registerTypeClasses()
{
    for (const RuntimeClass *cls :
         {CObjType::staticClass(), CDiagRelType::staticClass(), CDiagRelRectType::staticClass(),
          CDiagRelOleType::staticClass(), CDiagRelSimType::staticClass(),
          CDiagRelColType::staticClass(), CDiagRelLineType::staticClass(), CDictType::staticClass(),
          CDictObjType::staticClass(), CDictVwObjType::staticClass(), CDiagObjType::staticClass(),
          CMatObjType::staticClass(), CDictRelType::staticClass()})
        ClassRegistry::add(cls);
}
