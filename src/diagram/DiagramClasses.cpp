#include "DiagramClasses.h"

#include "CDiagObj.h"
#include "CDiagRel.h"
#include "CDiagRelLine.h"
#include "CDiagRelOle.h"
#include "CDiagRelRect.h"
#include "CDiagRelSim.h"

#include "ClassRegistry.h"

void registerDiagramClasses()
{
    ClassRegistry::add(CDiagObj::staticClass());
    ClassRegistry::add(CDiagRel::staticClass());
    ClassRegistry::add(CDiagRelRect::staticClass());
    ClassRegistry::add(CDiagRelLine::staticClass());
    ClassRegistry::add(CDiagRelSim::staticClass());
    ClassRegistry::add(CDiagRelOle::staticClass());
}
