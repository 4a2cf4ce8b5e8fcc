#pragma once

#include "CDictObjAtDec.h"

#include <InstalledService.h>

#include <vector>

class CDictObj;
class CDictVwObj;
class CObj;
class CObjType;
class CProjDoc;
class QString;
class SerialObject;
class View;
struct SelObjRequest;

// What the model asks of the program around it: the windows, dialogs and
// diagram services that live in the layers above. The shell implements it
// once and installs it at start-up (a start-up test checks that it did);
// tests install a scripted twin (tests/support/ScriptedServices.h).
//
// Without an installed one (tests of the model alone, the tools that build
// projects) the document works by itself: nothing is shown, nothing is asked,
// and the defaults below apply.
class ProjectServices : public InstalledService<ProjectServices>
{
public:
    virtual ~ProjectServices() = default;

    // How many project documents are open over all templates (alone: 1). A
    // project saved under another dictionary definition is only matched
    // while it is the only one.
    virtual int openProjectCount() = 0;
    // Saves the user's copy of the dictionary after a load created
    // attributes. False when that failed (the caller tells the user).
    virtual bool saveOptions() = 0;
    // Save As gave the project a new path.
    virtual void pathChanged(CProjDoc *doc) = 0;

    // Shows an object in a view of the document and activates that view.
    virtual void activateObject(CProjDoc *doc, CObj *obj) = 0;
    // Opens a diagram or matrix of the document in its view: activates its
    // open view, or makes one in a new frame. The view, or null.
    virtual View *openView(CProjDoc *doc, CDictVwObj *obj) = 0;
    // Opens the project's property window (none is open yet); its view, or
    // null. Alone: none.
    virtual View *openPropertyView(CProjDoc *doc) = 0;
    // The object selected in the active window of the document's views
    // (activeView), else in the newest window behind it that has a
    // selection. Alone: none.
    virtual CObj *selectedObj(const CProjDoc *doc, bool activeView) = 0;
    // Lets the user pick one of a dictionary object's diagrams; the choice,
    // or null when cancelled.
    virtual CDictVwObj *chooseViewObj(CProjDoc *doc, CDictObj *owner,
                                      const std::vector<CDictVwObj *> &candidates) = 0;

    // The new-site dialog: given the proposed name and the folder in which
    // the site's folder is made, with show clear it takes them as they are;
    // answers the name and the site's own folder, false when cancelled.
    // Alone: the site's folder is made below the folder without asking.
    virtual bool promptNewSite(CProjDoc *doc, bool show, QString *name, QString *siteFolder) = 0;
    // Asks the name of a new object of the type (empty: the default name);
    // false when cancelled. Alone: the default name, without asking.
    virtual bool promptNewObjName(CProjDoc *doc, const CObjType *type, QString *name) = 0;
    // The select-or-create object dialog on the request: the user picks a
    // qualifying object (its result) or names a new one; false when
    // cancelled. Alone: a new object with the default name.
    virtual bool selectOrCreateObj(CProjDoc *doc, SelObjRequest &request) = 0;

    // The symbols of a decision on its diagrams (leaving out diagrams whose
    // flags word has bit 0x100) with the probabilities of the flows that
    // leave each. Alone: none.
    virtual std::vector<DecisionSymbolFlows> decisionFlows(const SerialObject *decision) = 0;
};
