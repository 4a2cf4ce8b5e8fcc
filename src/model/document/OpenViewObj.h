#pragma once

#include <vector>

class CDictObj;
class CDictVwObj;
class CObj;
class CObjType;
class CProjDoc;
class View;

// The diagrams of the document whose root is the object, in the order the
// object lists them: of the diagram type when one is given (or a type it
// includes), leaving out `current`.
std::vector<CDictVwObj *> DiagramsOf(CProjDoc *doc, const CDictObj *owner,
                                     const CObjType *diagramType = nullptr,
                                     const CDictVwObj *current = nullptr);

// The document's open-view operation. A diagram or matrix of the document
// opens in its view (ProjectServices::openView). For a dictionary object the
// user picks one of its diagrams (DiagramsOf): a single one opens without
// asking, none opens nothing. Answers the view, or null.
View *OpenViewObj(CProjDoc *doc, CObj *obj, const CObjType *diagramType = nullptr,
                  const CDictVwObj *current = nullptr);
