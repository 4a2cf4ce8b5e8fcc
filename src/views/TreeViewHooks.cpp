/*
 * Keeps one set of callbacks for the whole process, which the setters replace and the getters hand
 * back by reference. A slot that was not set is an empty std::function, which throws when called,
 * so callers must test it first.
 */
#include "TreeViewHooks.h"

namespace {

struct Hooks
{
    TreeViewHooks::OpenViewHook openView;
    TreeViewHooks::SyncSelectionHook syncSelection;
    TreeViewHooks::DeleteHook deleteWithDialog;
    TreeViewHooks::PasteHook pasteObjects;
    TreeViewHooks::PasteHook canPaste;
    TreeViewHooks::NewDiagramHook newDiagram;
    TreeViewHooks::PromptNewObjHook promptNewDictObj;
    TreeViewHooks::OpenViewHook openSiteView;
    TreeViewHooks::OpenViewHook openLinkedDocument;
    TreeViewHooks::RootToggleHook toggleRoot;
    TreeViewHooks::DropHook dropObjects;
    TreeViewHooks::TypePropsHook typeProperties;
    TreeViewHooks::PlainHook hideHtmlProperties;
};

Hooks &hooks()
{
    // Built on first use, so a setter called early in start-up already finds it constructed.
    static Hooks h;
    return h;
}

} // namespace

namespace TreeViewHooks {

// Getter names both the function and the field of Hooks, so the two must be spelled alike.
#define KALV_TREE_HOOK(Setter, Getter, Type)                                                \
    void Setter(Type hook) { hooks().Getter = std::move(hook); }                            \
    const Type &Getter() { return hooks().Getter; }

KALV_TREE_HOOK(setOpenView, openView, OpenViewHook)
KALV_TREE_HOOK(setSyncSelection, syncSelection, SyncSelectionHook)
KALV_TREE_HOOK(setDeleteWithDialog, deleteWithDialog, DeleteHook)
KALV_TREE_HOOK(setNewDiagram, newDiagram, NewDiagramHook)
KALV_TREE_HOOK(setPromptNewDictObj, promptNewDictObj, PromptNewObjHook)
KALV_TREE_HOOK(setOpenSiteView, openSiteView, OpenViewHook)
KALV_TREE_HOOK(setOpenLinkedDocument, openLinkedDocument, OpenViewHook)
KALV_TREE_HOOK(setToggleRoot, toggleRoot, RootToggleHook)
KALV_TREE_HOOK(setDropObjects, dropObjects, DropHook)
KALV_TREE_HOOK(setTypeProperties, typeProperties, TypePropsHook)
KALV_TREE_HOOK(setHideHtmlProperties, hideHtmlProperties, PlainHook)

#undef KALV_TREE_HOOK

void setPasteObjects(PasteHook paste, PasteHook canPaste)
{
    // The paste and its test are bound in one call, so they stay a matching pair.
    hooks().pasteObjects = std::move(paste);
    hooks().canPaste = std::move(canPaste);
}
const PasteHook &pasteObjects() { return hooks().pasteObjects; }
const PasteHook &canPaste() { return hooks().canPaste; }

// Assigning a fresh Hooks empties every slot; references handed out earlier stay valid but now see
// empty functions.
void reset() { hooks() = Hooks(); }

} // namespace TreeViewHooks
