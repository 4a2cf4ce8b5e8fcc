/*
 * Adds the static class descriptions of three document classes to the program's class registry.
 */
#include "DocClasses.h"

#include "CProjDoc.h"
#include "CProjDocItem.h"
#include "CUndoInfo.h"

#include "ClassRegistry.h"

void registerDocClasses()
{
    ClassRegistry::add(CProjDoc::staticClass());
    ClassRegistry::add(CUndoInfo::staticClass());
    ClassRegistry::add(CProjDocItem::staticClass());
}
