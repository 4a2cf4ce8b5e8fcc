#pragma once

class CObj;
class CObjType;
class MenuBuilder;
class QMenu;

// The entries an object adds to the context menu of the window that shows it
// (the tree, the object list, a diagram's symbol): "Open Diagram..." and "New Diagram" for an
// object a diagram type may have as its root, and "Open Site" (at the top of the object menu, 140)
// for a site.
namespace ObjContextMenu {

enum : int {
    CmdOpenDiagram = 33003,
    CmdNewDiagram = 33157,
    CmdOpenSite = 33262,
    MenuObject = 140,
};

// Whether some diagram type of the dictionary has this type as its root.
bool TypeRootsDiagram(const CObjType *type);
// Appends the object's own entries to a menu of the given id.
void AppendObjContextMenu(int menuId, QMenu *menu, const MenuBuilder &builder, const CObj *obj);

} // namespace ObjContextMenu
