/*
 * Extends a menu that is already built with commands that depend on the object: the diagram
 * commands go at its end, the site command at its top. Whether the diagram commands appear is
 * decided by searching the current dictionary's types on each call.
 */
#include "ObjContextMenu.h"

#include "CDiagObjType.h"
#include "CDictObj.h"
#include "CObjType.h"
#include "TypeDictionary.h"
#include "TypeId.h"

#include "MenuBuilder.h"

#include <QAction>
#include <QMenu>

namespace ObjContextMenu {

bool TypeRootsDiagram(const CObjType *type)
{
    if (!type)
        return false;
    for (const auto &candidate : TypeDictionary::current().ObjTypeList) {
        const auto *diagramType = dynamic_cast<const CDiagObjType *>(candidate.get());
        // The pointers are compared, so the root must be this very type object.
        if (diagramType && diagramType->m_refType == type)
            return true;
    }
    return false;
}

void AppendObjContextMenu(int menuId, QMenu *menu, const MenuBuilder &builder, const CObj *obj)
{
    if (!menu || !obj || !obj->isKindOf(CDictObj::staticClass()))
        return;
    if (TypeRootsDiagram(obj->type())) {
        menu->addSeparator();
        menu->addAction(
            builder.createCommandAction(CmdOpenDiagram, QStringLiteral("&Open Diagram..."), menu));
        menu->addAction(
            builder.createCommandAction(CmdNewDiagram, QStringLiteral("New Diagram"), menu));
    }
    if (menuId == MenuObject && obj->typeId() == TypeId::Site) {
        QAction *site =
            builder.createCommandAction(CmdOpenSite, QStringLiteral("Open &Site"), menu);
        const QList<QAction *> actions = menu->actions();
        // A null position makes insertAction() append, which covers a menu that is still empty.
        menu->insertAction(actions.isEmpty() ? nullptr : actions.first(), site);
    }
}

} // namespace ObjContextMenu
