#pragma once

#include <InstalledService.h>

#include <QString>

#include <vector>

class CDictObj;
class CDictVwObj;
class CObjType;
class CProjDoc;

// What the user is offered when a new diagram or matrix is made: the type
// (or the types to choose from), the root object, a diagram the first page
// hands on, whether only the given type is offered, whether the wizard ends
// at once with Finish, the name and the number of levels of a tree.
struct NewDiagramPresets
{
    CObjType *type = nullptr;      // not owned
    std::vector<CObjType *> types; // not owned
    CDictObj *root = nullptr;      // not owned
    CDictVwObj *diagram = nullptr; // not owned
    bool typeFixed = false;
    bool finishAtOnce = false;
    QString name;
    int levels = 0;
};

// The new-diagram wizard and what follows it, which live in the views above
// the model: the wizard runs, and on Finish one undo transaction makes the
// root (unless an existing one was chosen) and the diagram or matrix, opens
// it and generates a diagram's first content. The shell installs it.
class NewDiagramService : public InstalledService<NewDiagramService>
{
public:
    virtual ~NewDiagramService() = default;
    // The new diagram or matrix, or null when cancelled or failed (the user
    // was told).
    virtual CDictVwObj *newDiagram(CProjDoc *doc, const NewDiagramPresets &presets) = 0;
};
