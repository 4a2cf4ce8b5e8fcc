/*
 * Hands the runtime class descriptors of seven classes to ClassRegistry, where journal replay
 * looks up a recorded object's class by name.
 */
#include "ViewObjectClasses.h"

#include "CDictObjAtAct.h"
#include "CDictObjAtCon.h"
#include "CDictObjAtDec.h"
#include "CDictObjAtFla.h"
#include "CDictObjAtObj.h"
#include "CDictObjAtOpo.h"
#include "CDictVwObj.h"

#include "ClassRegistry.h"

void registerViewObjectClasses()
{
    // ProjJournal::readRecord throws BadClass for an object whose class name the registry cannot
    // find, so a class must be registered before its records are replayed.
    ClassRegistry::add(CDictObjAtObj::staticClass());
    ClassRegistry::add(CDictObjAtAct::staticClass());
    ClassRegistry::add(CDictObjAtFla::staticClass());
    ClassRegistry::add(CDictObjAtDec::staticClass());
    ClassRegistry::add(CDictObjAtCon::staticClass());
    ClassRegistry::add(CDictObjAtOpo::staticClass());
    ClassRegistry::add(CDictVwObj::staticClass());
}
