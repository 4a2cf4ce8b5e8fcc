#pragma once

#include "NewDiagramService.h"

#include <functional>
#include <vector>

class CObj;

// The new-diagram wizard and what follows Finish: in one undo transaction
// the root (when a new one is asked for) and the diagram or matrix are
// made, the new one opens in its view, and a diagram gets its first content
// generated. The shell installs one.
class NewDiagramRunner : public NewDiagramService
{
public:
    CDictVwObj *newDiagram(CProjDoc *doc, const NewDiagramPresets &presets) override;

    // The objects of the project's object list (for the matrix page's
    // "Objects in ListView"); none offered until one is given.
    using ListObjectsFn = std::function<std::vector<CObj *>(CProjDoc *doc)>;
    void setListObjects(ListObjectsFn fn) { m_listObjects = std::move(fn); }

private:
    ListObjectsFn m_listObjects;
};
