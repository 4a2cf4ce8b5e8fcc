/*
 * Stands in for the program's shell in tests: each override looks at its own std::function member
 * and either forwards its arguments unchanged or falls back to a fixed answer. Without a function,
 * yes-or-no requests answer true, requests for a view or an object answer null, and notifications
 * do nothing. The members are looked at on each call, so a test can set, swap or clear them while
 * the object is installed. Nested instances must end in reverse order, as each puts back the
 * pointer it found.
 */
#pragma once

#include "PathUtil.h"
#include "ProjectServices.h"

#include <QString>

#include <functional>
#include <vector>

// The program's services for tests of the layers below the shell: each
// service runs the function of the same name when a test gave one, else
// does what the document does alone (no dialog, nothing shown, one open
// project). Installs itself while it lives (and puts back what was installed
// before). Help requests: RecordedHelp.h.
class ScriptedServices : public ProjectServices
{
public:
    // The previous services are fetched in the initializer, before install() replaces them;
    // fetched afterwards, the pointer would name this object itself.
    ScriptedServices() : m_previous(ProjectServices::installed())
    {
        ProjectServices::install(this);
    }
    ~ScriptedServices() override { ProjectServices::install(m_previous); }
    // A copy would carry the same previous pointer and reinstall it when destroyed, even with the
    // original still in use.
    ScriptedServices(const ScriptedServices &) = delete;
    ScriptedServices &operator=(const ScriptedServices &) = delete;

    std::function<int()> openProjectCountFn;
    std::function<bool()> saveOptionsFn;
    std::function<void(CProjDoc *doc)> pathChangedFn;
    std::function<void(CProjDoc *doc, CObj *obj)> activateObjectFn;
    std::function<View *(CProjDoc *doc, CDictVwObj *obj)> openViewFn;
    std::function<View *(CProjDoc *doc)> openPropertyViewFn;
    std::function<CObj *(const CProjDoc *doc, bool activeView)> selectedObjFn;
    std::function<CDictVwObj *(CProjDoc *doc, CDictObj *owner,
                               const std::vector<CDictVwObj *> &candidates)>
        chooseViewObjFn;
    std::function<bool(CProjDoc *doc, bool show, QString *name, QString *siteFolder)>
        promptNewSiteFn;
    std::function<bool(CProjDoc *doc, const CObjType *type, QString *name)> promptNewObjNameFn;
    std::function<bool(CProjDoc *doc, SelObjRequest &request)> selectOrCreateObjFn;
    std::function<std::vector<DecisionSymbolFlows>(const SerialObject *decision)> decisionFlowsFn;

    int openProjectCount() override { return openProjectCountFn ? openProjectCountFn() : 1; }
    // The test for an empty function comes first because calling an empty std::function throws.
    bool saveOptions() override { return !saveOptionsFn || saveOptionsFn(); }
    void pathChanged(CProjDoc *doc) override
    {
        if (pathChangedFn)
            pathChangedFn(doc);
    }
    void activateObject(CProjDoc *doc, CObj *obj) override
    {
        if (activateObjectFn)
            activateObjectFn(doc, obj);
    }
    View *openView(CProjDoc *doc, CDictVwObj *obj) override
    {
        return openViewFn ? openViewFn(doc, obj) : nullptr;
    }
    View *openPropertyView(CProjDoc *doc) override
    {
        return openPropertyViewFn ? openPropertyViewFn(doc) : nullptr;
    }
    CObj *selectedObj(const CProjDoc *doc, bool activeView) override
    {
        return selectedObjFn ? selectedObjFn(doc, activeView) : nullptr;
    }
    CDictVwObj *chooseViewObj(CProjDoc *doc, CDictObj *owner,
                              const std::vector<CDictVwObj *> &candidates) override
    {
        // Null even when there are candidates: the first is not taken by default.
        return chooseViewObjFn ? chooseViewObjFn(doc, owner, candidates) : nullptr;
    }
    // `siteFolder` goes in as the parent folder and comes out as the site's own: "/work" with the
    // name "Site1" becomes Site1's path below /work. Both pointers must be valid here. A scripted
    // function gets the parent folder as it came and must do any joining itself.
    bool promptNewSite(CProjDoc *doc, bool show, QString *name, QString *siteFolder) override
    {
        if (promptNewSiteFn)
            return promptNewSiteFn(doc, show, name, siteFolder);
        *siteFolder = JoinPath(*siteFolder, *name); // below the folder, as proposed
        return true;
    }
    bool promptNewObjName(CProjDoc *doc, const CObjType *type, QString *name) override
    {
        // The default accepts the name just as the caller left it in `name`.
        return !promptNewObjNameFn || promptNewObjNameFn(doc, type, name);
    }
    bool selectOrCreateObj(CProjDoc *doc, SelObjRequest &request) override
    {
        // Likewise accepted by default, with the request unchanged.
        return !selectOrCreateObjFn || selectOrCreateObjFn(doc, request);
    }
    std::vector<DecisionSymbolFlows> decisionFlows(const SerialObject *decision) override
    {
        return decisionFlowsFn ? decisionFlowsFn(decision) : std::vector<DecisionSymbolFlows>{};
    }

private:
    // Not owned: it is only installed again at the end, so it must outlive this object.
    ProjectServices *m_previous;
};
