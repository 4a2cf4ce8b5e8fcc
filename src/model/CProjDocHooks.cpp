/*
 * Keeps one program-wide table of callbacks through which code working on a project document
 * reaches the layers above it, such as the property view, the title and the prompts. Setters fill
 * the slots, and the plain calls forward to them or give a fixed answer while a slot is empty, so
 * the document also works with no user interface installed. Opening a view has logic of its own:
 * the object is resolved to one view object, by way of its diagrams if need be, before the hook
 * sees it.
 */
#include "CProjDocHooks.h"

#include "CDictVwObj.h"
#include "CObjType.h"
#include "CProjDoc.h"

#include <QString>

#include <algorithm>
#include <utility>

namespace {
// A default-constructed slot means that no hook is installed; the calls below test for that first,
// and reset() relies on it.
struct Hooks
{
    CProjDocHooks::DocHook closePropertyFrame;
    CProjDocHooks::ReloadHook reloadPropertyView;
    CProjDocHooks::CheckHook commitPropertyInput;
    CProjDocHooks::CheckHook htmlEditorsMayClose;
    CProjDocHooks::DocHook refreshTitle;
    CProjDocHooks::DocHook updateAllViews;
    CProjDocHooks::CountHook openProjectCount;
    CProjDocHooks::SaveHook saveOptions;
    CProjDocHooks::ViewHook openPropertyView;
    CProjDocHooks::ObjHook activateObject;
    CProjDocHooks::SitePromptHook promptNewSite;
    CProjDocHooks::NamePromptHook promptNewObjName;
    CProjDocHooks::DocHook pathChanged;
    CProjDocHooks::OpenViewHook openView;
    CProjDocHooks::ChooseViewObjHook chooseViewObj;
};

// A diagram's type names class code 2; matrices and other views are not
// among the diagrams offered for an object.
constexpr int32_t DiagramTypeCode = 2;

// Being a local static, the table is built on first use, so a setter may run even during the
// static initialisation of another source file.
Hooks &hooks()
{
    static Hooks h;
    return h;
}
} // namespace

namespace CProjDocHooks {

void setClosePropertyFrame(DocHook hook) { hooks().closePropertyFrame = std::move(hook); }
void closePropertyFrame(CProjDoc *doc)
{
    if (hooks().closePropertyFrame)
        hooks().closePropertyFrame(doc);
}

void setReloadPropertyView(ReloadHook hook) { hooks().reloadPropertyView = std::move(hook); }
// Without a hook the answer is false: nothing was reloaded.
bool reloadPropertyView(CProjDoc *doc)
{
    return hooks().reloadPropertyView && hooks().reloadPropertyView(doc);
}

void setCommitPropertyInput(CheckHook hook) { hooks().commitPropertyInput = std::move(hook); }
// Without a hook the answer is true, since no pending input can hold the caller up; false comes
// only from an installed hook.
bool commitPropertyInput(CProjDoc *doc)
{
    return !hooks().commitPropertyInput || hooks().commitPropertyInput(doc);
}

void setHtmlEditorsMayClose(CheckHook hook) { hooks().htmlEditorsMayClose = std::move(hook); }
bool htmlEditorsMayClose(CProjDoc *doc)
{
    return !hooks().htmlEditorsMayClose || hooks().htmlEditorsMayClose(doc);
}

void setRefreshTitle(DocHook hook) { hooks().refreshTitle = std::move(hook); }
void refreshTitle(CProjDoc *doc)
{
    if (hooks().refreshTitle)
        hooks().refreshTitle(doc);
}

void setUpdateAllViews(DocHook hook) { hooks().updateAllViews = std::move(hook); }
void updateAllViews(CProjDoc *doc)
{
    if (hooks().updateAllViews)
        hooks().updateAllViews(doc);
}

void setOpenProjectCount(CountHook hook) { hooks().openProjectCount = std::move(hook); }
// Without a hook, doc's project counts as the only one open.
int openProjectCount()
{
    return hooks().openProjectCount ? hooks().openProjectCount() : 1;
}

void setSaveOptions(SaveHook hook) { hooks().saveOptions = std::move(hook); }
bool saveOptions()
{
    return !hooks().saveOptions || hooks().saveOptions();
}

void setOpenPropertyView(ViewHook hook) { hooks().openPropertyView = std::move(hook); }
View *openPropertyView(CProjDoc *doc)
{
    return hooks().openPropertyView ? hooks().openPropertyView(doc) : nullptr;
}

void setActivateObject(ObjHook hook) { hooks().activateObject = std::move(hook); }
void activateObject(CProjDoc *doc, CObj *obj)
{
    if (hooks().activateObject)
        hooks().activateObject(doc, obj);
}

void setPromptNewSite(SitePromptHook hook) { hooks().promptNewSite = std::move(hook); }
// Lets a caller tell a missing prompt from a declined one, as promptNewSite answers false for
// both.
bool hasPromptNewSite() { return bool(hooks().promptNewSite); }
bool promptNewSite(CProjDoc *doc, bool show, QString *name, QString *siteFolder)
{
    return hooks().promptNewSite && hooks().promptNewSite(doc, show, name, siteFolder);
}

void setPromptNewObjName(NamePromptHook hook) { hooks().promptNewObjName = std::move(hook); }
bool hasPromptNewObjName() { return bool(hooks().promptNewObjName); }
bool promptNewObjName(CProjDoc *doc, const CObjType *type, QString *name)
{
    return hooks().promptNewObjName && hooks().promptNewObjName(doc, type, name);
}

void setPathChanged(DocHook hook) { hooks().pathChanged = std::move(hook); }
void pathChanged(CProjDoc *doc)
{
    if (hooks().pathChanged)
        hooks().pathChanged(doc);
}

void setOpenView(OpenViewHook hook) { hooks().openView = std::move(hook); }
void setChooseViewObj(ChooseViewObjHook hook) { hooks().chooseViewObj = std::move(hook); }

// Keeps the order of the owner's rooted views; a null document or owner gives an empty list.
std::vector<CDictVwObj *> DiagramsOf(CProjDoc *doc, const CDictObj *owner,
                                     const CObjType *diagramType, const CDictVwObj *current)
{
    std::vector<CDictVwObj *> diagrams;
    if (!doc || !owner)
        return diagrams;
    for (CObj *rooted : owner->m_rootedViews) {
        auto *diagram = dynamic_cast<CDictVwObj *>(rooted);
        // A deleted object leaves the object list but may live on in an undo record, so membership
        // in the list decides whether a diagram is offered.
        if (!diagram || diagram == current || !diagram->m_type
            || diagram->m_type->m_typeCode != DiagramTypeCode || !doc->ContainsObj(diagram))
            continue;
        // A null diagramType accepts every diagram; otherwise the diagram's type must equal it or
        // include it, not the other way round.
        if (diagramType && diagram->m_type != diagramType
            && !diagram->m_type->IncludesType(diagramType))
            continue;
        // A diagram rooted twice must count once: two entries would make OpenViewObj ask for a
        // choice where there is none.
        if (std::find(diagrams.begin(), diagrams.end(), diagram) == diagrams.end())
            diagrams.push_back(diagram);
    }
    return diagrams;
}

// A view object is opened directly, with diagramType and current ignored; any other object goes
// through its diagrams.
View *OpenViewObj(CProjDoc *doc, CObj *obj, const CObjType *diagramType,
                  const CDictVwObj *current)
{
    if (!doc || !obj || !doc->ContainsObj(obj))
        return nullptr;
    auto *viewObj = dynamic_cast<CDictVwObj *>(obj);
    if (!viewObj) {
        auto *owner = dynamic_cast<CDictObj *>(obj);
        // An object that is no CDictObj gives a null owner, hence an empty list and a null result
        // below.
        const std::vector<CDictVwObj *> diagrams = DiagramsOf(doc, owner, diagramType, current);
        // One diagram opens without a question, three go to the chooser, and none leaves viewObj
        // null. The list never holds null, so the check below also ends the case of no diagram, no
        // chooser or no choice.
        if (diagrams.size() == 1)
            viewObj = diagrams.front();
        else if (diagrams.size() > 1 && hooks().chooseViewObj)
            viewObj = hooks().chooseViewObj(doc, owner, diagrams);
        // Only what was offered may be opened.
        if (std::find(diagrams.begin(), diagrams.end(), viewObj) == diagrams.end())
            return nullptr;
    }
    return hooks().openView ? hooks().openView(doc, viewObj) : nullptr;
}

// Drops all hooks at once, together with whatever they captured, and brings back the answers for
// empty slots.
void reset() { hooks() = Hooks(); }

} // namespace CProjDocHooks
