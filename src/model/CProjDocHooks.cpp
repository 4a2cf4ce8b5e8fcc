#include "CProjDocHooks.h"

#include <QString>

#include <utility>

namespace {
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
};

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
bool reloadPropertyView(CProjDoc *doc)
{
    return hooks().reloadPropertyView && hooks().reloadPropertyView(doc);
}

void setCommitPropertyInput(CheckHook hook) { hooks().commitPropertyInput = std::move(hook); }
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

void reset() { hooks() = Hooks(); }

} // namespace CProjDocHooks
