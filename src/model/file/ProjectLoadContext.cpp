#include "ProjectLoadContext.h"

#include <algorithm>

namespace {
struct State
{
    CProjDoc *doc = nullptr;
    int32_t highestId = 0;
    ProjectLoadContext::OldTextReader reader;
    QString error;
    std::vector<CObj *> nested;
};

State &state()
{
    static State s;
    return s;
}
} // namespace

CProjDoc *ProjectLoadContext::document()
{
    return state().doc;
}

int32_t ProjectLoadContext::highestObjId()
{
    return state().highestId;
}

void ProjectLoadContext::raiseHighestObjId(int32_t id)
{
    if (id > state().highestId)
        state().highestId = id;
}

const ProjectLoadContext::OldTextReader &ProjectLoadContext::oldTextReader()
{
    return state().reader;
}

void ProjectLoadContext::noteNestedObject(CObj *obj)
{
    if (obj)
        state().nested.push_back(obj);
}

bool ProjectLoadContext::takeNestedObject(CObj *obj)
{
    auto &nested = state().nested;
    const auto it = std::find(nested.begin(), nested.end(), obj);
    if (it == nested.end())
        return false;
    nested.erase(it);
    return true;
}

std::vector<CObj *> ProjectLoadContext::nestedObjects()
{
    return state().nested;
}

QString ProjectLoadContext::errorText()
{
    return state().error;
}

void ProjectLoadContext::setErrorText(const QString &text)
{
    state().error = text;
}

void ProjectLoadContext::set(CProjDoc *doc, OldTextReader reader)
{
    state().doc = doc;
    state().highestId = 0;
    state().reader = std::move(reader);
    state().error.clear();
    state().nested.clear();
}

ProjectLoadScope::ProjectLoadScope(CProjDoc *doc, ProjectLoadContext::OldTextReader reader)
{
    ProjectLoadContext::set(doc, std::move(reader));
}

ProjectLoadScope::~ProjectLoadScope()
{
    // The error text stays for the loader to show after the scope ended.
    const QString error = ProjectLoadContext::errorText();
    ProjectLoadContext::set(nullptr, {});
    ProjectLoadContext::setErrorText(error);
}
