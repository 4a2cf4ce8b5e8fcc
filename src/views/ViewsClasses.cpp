#include "ViewsClasses.h"

#include "CDiagRelCol.h"
#include "CMatObj.h"

#include "ClassRegistry.h"

void registerViewsClasses()
{
    ClassRegistry::add(CMatObj::staticClass());
    ClassRegistry::add(CDiagRelCol::staticClass());
}
