#pragma once

#include <functional>
#include <vector>

class CDictObj;
class CDictRelType;
class CObj;
class CObjType;
class CProjDoc;
class View;

// The project services the tree's commands call that live with other views
// or in the shell (opening a diagram's view, the delete dialog, the
// new-diagram wizard, ...). The shell binds them at start-up; a
// command whose service is not bound is disabled, and reset() unbinds all.
namespace TreeViewHooks {

// Opens a diagram or matrix in its view (activating an open one); for a
// dictionary object, lets the user choose one of its diagrams.
using OpenViewHook = std::function<void(CProjDoc *doc, CObj *obj)>;
void setOpenView(OpenViewHook hook);
const OpenViewHook &openView();

// Selects the element in the document's other views.
using SyncSelectionHook = std::function<void(CProjDoc *doc, View *sender, CObj *obj)>;
void setSyncSelection(SyncSelectionHook hook);
const SyncSelectionHook &syncSelection();

// Delete (57632), Copy (57634) or Cut (57635) of the listed elements through
// the document's delete dialog; true when done.
using DeleteHook = std::function<bool(CProjDoc *doc, int command, const std::vector<CObj *> &)>;
void setDeleteWithDialog(DeleteHook hook);
const DeleteHook &deleteWithDialog();

// Pastes the internal clipboard into the project (inside the caller's undo
// transaction); true when done; canPaste says whether it holds anything.
using PasteHook = std::function<bool(CProjDoc *doc)>;
void setPasteObjects(PasteHook paste, PasteHook canPaste);
const PasteHook &pasteObjects();
const PasteHook &canPaste();

// The new-diagram wizard for a diagram or matrix type (none: the user picks
// it), with a proposed root object (or none).
using NewDiagramHook = std::function<void(CProjDoc *doc, const CObjType *type, CObj *root)>;
void setNewDiagram(NewDiagramHook hook);
const NewDiagramHook &newDiagram();

// Asks for a new object of the type (or an existing one); none when cancelled.
using PromptNewObjHook = std::function<CDictObj *(CProjDoc *doc, const CObjType *type)>;
void setPromptNewDictObj(PromptNewObjHook hook);
const PromptNewObjHook &promptNewDictObj();

// The site view of a site object, and the document linked to a site object.
void setOpenSiteView(OpenViewHook hook);
const OpenViewHook &openSiteView();
void setOpenLinkedDocument(OpenViewHook hook);
const OpenViewHook &openLinkedDocument();

// Adds or removes the relation from a diagram's root to an object on it.
using RootToggleHook = std::function<void(CProjDoc *doc, CObj *diagram, CObj *obj)>;
void setToggleRoot(RootToggleHook hook);
const RootToggleHook &toggleRoot();

// Dropped objects become related to the owner through the relation type
// (direction 1: owner is the source), or are copied from another project,
// through the action-log dialog; true when it ended with OK.
using DropHook = std::function<bool(CProjDoc *doc, CProjDoc *source,
                                    const std::vector<CObj *> &objects, CDictObj *owner,
                                    int direction, CDictRelType *relType)>;
void setDropObjects(DropHook hook);
const DropHook &dropObjects();

// The type-properties dialog for a type.
using TypePropsHook = std::function<void(const CObjType *type)>;
void setTypeProperties(TypePropsHook hook);
const TypePropsHook &typeProperties();

// The HTML properties palette hidden when a view becomes active.
using PlainHook = std::function<void()>;
void setHideHtmlProperties(PlainHook hook);
const PlainHook &hideHtmlProperties();

void reset();

} // namespace TreeViewHooks
