/*
 * Brings the registration of attribute, layout and type classes under one call.
 */
#include "ModelClasses.h"

#include "AttrClasses.h"
#include "LayoutClasses.h"
#include "TypeClasses.h"

void registerModelClasses()
{
    registerAttrClasses();
    registerLayoutClasses();
    registerTypeClasses();
}
