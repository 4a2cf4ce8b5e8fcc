#pragma once

#include <functional>
#include <vector>

class CDictObj;
class CDictVwObj;
class CObj;
class CObjType;
class CProjDoc;
class QString;
class View;

// What the project document asks of the views above it. The shell registers
// the functions at start-up; a hook left empty does nothing, so tests build
// documents without any view.
namespace CProjDocHooks {

// Closes the property frame when it shows an element of the document (unless
// the property window keeps itself open). Called when a transaction opens and
// before an undo.
using DocHook = std::function<void(CProjDoc *doc)>;
void setClosePropertyFrame(DocHook hook);
void closePropertyFrame(CProjDoc *doc);

// The property view of the document reloads its controls; true when it
// reloaded anything (the user's Undo then only does that).
using ReloadHook = std::function<bool(CProjDoc *doc)>;
void setReloadPropertyView(ReloadHook hook);
bool reloadPropertyView(CProjDoc *doc);

// Before the project is saved or closed: the property view of the document
// stores the input pending in its controls, and every HTML editor of the
// document agrees to close (it asks about its own unsaved page). False, said
// by the view itself, stops the save or the close; true without a hook.
using CheckHook = std::function<bool(CProjDoc *doc)>;
void setCommitPropertyInput(CheckHook hook);
bool commitPropertyInput(CProjDoc *doc);
void setHtmlEditorsMayClose(CheckHook hook);
bool htmlEditorsMayClose(CProjDoc *doc);

// The title shows the modified mark: refreshed after every transaction.
void setRefreshTitle(DocHook hook);
void refreshTitle(CProjDoc *doc);

// Every view of the document reads the model anew (after an undo).
void setUpdateAllViews(DocHook hook);
void updateAllViews(CProjDoc *doc);

// How many project documents are open over all templates (1 when no shell
// counts them): a project saved under another dictionary definition is only
// matched while it is the only one.
using CountHook = std::function<int()>;
void setOpenProjectCount(CountHook hook);
int openProjectCount();

// Saves the user's copy of the dictionary after a load created attributes
// (the shell knows the dictionary folder). False when that failed.
using SaveHook = std::function<bool()>;
void setSaveOptions(SaveHook hook);
bool saveOptions();

// The property window: opens a property frame for the document through the
// property template and answers its view (a ProjViewClient), or null.
using ViewHook = std::function<View *(CProjDoc *doc)>;
void setOpenPropertyView(ViewHook hook);
View *openPropertyView(CProjDoc *doc);

// Shows an object in a view of the document and activates that view.
using ObjHook = std::function<void(CProjDoc *doc, CObj *obj)>;
void setActivateObject(ObjHook hook);
void activateObject(CProjDoc *doc, CObj *obj);

// The new-site dialog: given the proposed name and the folder in which the
// site's folder is made, with show clear it takes them as they are; answers
// the name and the site's own folder, and false when the user cancelled.
using SitePromptHook =
    std::function<bool(CProjDoc *doc, bool show, QString *name, QString *siteFolder)>;
void setPromptNewSite(SitePromptHook hook);
bool hasPromptNewSite();
bool promptNewSite(CProjDoc *doc, bool show, QString *name, QString *siteFolder);

// The dialog that asks for a new object of a type: the name typed (empty for
// the default name); false when cancelled. Without it no dialog is shown.
using NamePromptHook =
    std::function<bool(CProjDoc *doc, const CObjType *type, QString *name)>;
void setPromptNewObjName(NamePromptHook hook);
bool hasPromptNewObjName();
bool promptNewObjName(CProjDoc *doc, const CObjType *type, QString *name);

// Save As gave the project a new path (the application follows its folder).
void setPathChanged(DocHook hook);
void pathChanged(CProjDoc *doc);

// Opens a diagram or matrix of the document in its view: activates its open
// view, or makes one in a new frame of the object's template. Answers the
// view, or null when none opened.
using OpenViewHook = std::function<View *(CProjDoc *doc, CDictVwObj *obj)>;
void setOpenView(OpenViewHook hook);

// Lets the user pick one of a dictionary object's diagrams (more than one
// qualifies); answers the choice, or null when cancelled.
using ChooseViewObjHook = std::function<CDictVwObj *(
    CProjDoc *doc, CDictObj *owner, const std::vector<CDictVwObj *> &candidates)>;
void setChooseViewObj(ChooseViewObjHook hook);

// The diagrams of the document whose root is the object, in the order the
// object lists them: of the diagram type when one is given (or a type it
// includes), leaving out `current`.
std::vector<CDictVwObj *> DiagramsOf(CProjDoc *doc, const CDictObj *owner,
                                     const CObjType *diagramType = nullptr,
                                     const CDictVwObj *current = nullptr);

// The document's open-view operation. A diagram or matrix of the document
// opens in its view. For a dictionary object the user picks one of its
// diagrams (DiagramsOf): a single one opens without asking, none opens
// nothing. Answers the view, or null.
View *OpenViewObj(CProjDoc *doc, CObj *obj, const CObjType *diagramType = nullptr,
                  const CDictVwObj *current = nullptr);

void reset();

} // namespace CProjDocHooks
