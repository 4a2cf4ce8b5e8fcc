#include "CProjDocHooks.h"

#include <utility>

namespace {
struct Hooks
{
    CProjDocHooks::DocHook closePropertyFrame;
    CProjDocHooks::ReloadHook reloadPropertyView;
    CProjDocHooks::DocHook refreshTitle;
    CProjDocHooks::DocHook updateAllViews;
    CProjDocHooks::CountHook openProjectCount;
    CProjDocHooks::SaveHook saveOptions;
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

void reset() { hooks() = Hooks(); }

} // namespace CProjDocHooks
