#pragma once

#include "NewDiagramService.h"

// The new-diagram wizard and what follows Finish: in one undo transaction
// the root (when a new one is asked for) and the diagram or matrix are
// made, the new one opens in its view, and a diagram gets its first content
// generated. The matrix page offers the rows of the project's object list.
// The shell installs one.
class NewDiagramRunner : public NewDiagramService
{
public:
    CDictVwObj *newDiagram(CProjDoc *doc, const NewDiagramPresets &presets) override;
};
