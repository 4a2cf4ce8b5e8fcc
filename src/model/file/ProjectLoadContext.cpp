#include "ProjectLoadContext.h"

#include <QHash>

namespace {
struct State
{
    CProjDoc *doc = nullptr;
    int32_t highestId = 0;
    ProjectLoadContext::OldTextReader reader;
    QString error;
    // In the order met, with a hole where one was taken back; and where
    // each stands, so that taking one back is no search (a large project may
    // hold thousands at once).
    std::vector<CObj *> nested;
    QHash<const CObj *, size_t> nestedAt;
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
    if (!obj)
        return;
    auto &s = state();
    s.nestedAt.insert(obj, s.nested.size());
    s.nested.push_back(obj);
}

bool ProjectLoadContext::takeNestedObject(CObj *obj)
{
    auto &s = state();
    const auto it = s.nestedAt.constFind(obj);
    if (it == s.nestedAt.cend())
        return false;
    s.nested[it.value()] = nullptr;
    s.nestedAt.erase(it);
    if (s.nestedAt.isEmpty())
        s.nested.clear();
    return true;
}

std::vector<CObj *> ProjectLoadContext::nestedObjects()
{
    std::vector<CObj *> left;
    left.reserve(size_t(state().nestedAt.size()));
    for (CObj *obj : state().nested) {
        if (obj)
            left.push_back(obj);
    }
    return left;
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
    state().nestedAt.clear();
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
