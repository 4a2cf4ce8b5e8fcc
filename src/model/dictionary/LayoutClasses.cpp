/*
 * Adds eight runtime class objects to the ClassRegistry, one call each and with no state of its
 * own; a further class of this group needs its own line here to be registered with them.
 */
#include "LayoutClasses.h"

#include "CDrawTech.h"
#include "CDrawTechLT.h"
#include "CIEFileSpec.h"
#include "CLayTempl.h"
#include "CLayTemplObj.h"
#include "CLijnstuk.h"
#include "CSymLine.h"
#include "CSymRect.h"

#include "ClassRegistry.h"

void registerLayoutClasses()
{
    ClassRegistry::add(CLayTempl::staticClass());
    ClassRegistry::add(CLayTemplObj::staticClass());
    ClassRegistry::add(CSymRect::staticClass());
    ClassRegistry::add(CSymLine::staticClass());
    ClassRegistry::add(CDrawTech::staticClass());
    ClassRegistry::add(CDrawTechLT::staticClass());
    ClassRegistry::add(CIEFileSpec::staticClass());
    ClassRegistry::add(CLijnstuk::staticClass());
}
