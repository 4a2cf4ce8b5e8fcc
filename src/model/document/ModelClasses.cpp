/*
 * Gathers the model's registration groups behind one call, running them in a fixed order from
 * attributes to document classes.
 */
#include "ModelClasses.h"

#include "AttrClasses.h"
#include "DocClasses.h"
#include "LayoutClasses.h"
#include "ObjectClasses.h"
#include "TypeClasses.h"
#include "ViewObjectClasses.h"

void registerModelClasses()
{
    registerAttrClasses();
    registerLayoutClasses();
    registerTypeClasses();
    registerObjectClasses();
    registerViewObjectClasses();
    registerDocClasses();
}
