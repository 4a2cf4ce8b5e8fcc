#pragma once

// A project with a few objects and a site whose folders lie in the target's
// scratch folder, for the targets that read a site's pages and templates.

#include <QString>

#include <memory>

class CDictObj;
class CProjDoc;

namespace Fuzz {

struct SiteProject
{
    SiteProject();
    ~SiteProject();
    SiteProject(const SiteProject &) = delete;
    SiteProject &operator=(const SiteProject &) = delete;

    std::unique_ptr<CProjDoc> doc;
    CDictObj *site = nullptr; // the project's
    QString root;             // the site's folder, emptied for every input
};

// One site project for the whole process, made at its first use, for the
// targets whose inputs only read the project.
SiteProject &processSite();

} // namespace Fuzz
