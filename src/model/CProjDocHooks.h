#pragma once

#include <functional>

class CObj;
class CProjDoc;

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

void reset();

} // namespace CProjDocHooks
