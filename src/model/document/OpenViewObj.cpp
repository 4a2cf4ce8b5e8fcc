/*
 * Finds the diagrams rooted at an object and opens one of them, or opens a given view object
 * directly. OpenViewObj first settles on a single view object, taking its candidates from
 * DiagramsOf when the object is not itself a view, and then hands it to the installed
 * ProjectServices. Without installed services nothing opens.
 */
#include "OpenViewObj.h"

#include "CDictVwObj.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "ProjectServices.h"
#include "TypeId.h"

#include <algorithm>

namespace {
// A diagram's type names class code 2; matrices and other views are not
// among the diagrams offered for an object.
} // namespace

std::vector<CDictVwObj *> DiagramsOf(CProjDoc *doc, const CDictObj *owner,
                                     const CObjType *diagramType, const CDictVwObj *current)
{
    std::vector<CDictVwObj *> diagrams;
    if (!doc || !owner)
        return diagrams;
    // Follows the owner's own list, which gives the result its order; entries of other classes,
    // without a type or outside this document are passed over.
    for (CObj *rooted : owner->rootedViews()) {
        auto *diagram = dynamic_cast<CDictVwObj *>(rooted);
        if (!diagram || diagram == current || !diagram->m_type
            || diagram->m_type->m_typeCode != TypeCode::DiagramOrMatrix
            || !doc->ContainsObj(diagram))
            continue;
        if (diagramType && diagram->m_type != diagramType
            && !diagram->m_type->IncludesType(diagramType))
            continue;
        // An owner may list the same diagram twice; a duplicate would turn a single candidate into
        // a needless choice.
        if (std::find(diagrams.begin(), diagrams.end(), diagram) == diagrams.end())
            diagrams.push_back(diagram);
    }
    return diagrams;
}

View *OpenViewObj(CProjDoc *doc, CObj *obj, const CObjType *diagramType, const CDictVwObj *current)
{
    if (!doc || !obj || !doc->ContainsObj(obj))
        return nullptr;
    ProjectServices *services = ProjectServices::installed();
    auto *viewObj = dynamic_cast<CDictVwObj *>(obj);
    if (!viewObj) {
        // Null for an object that is no dictionary object either; DiagramsOf then answers an empty
        // list.
        auto *owner = dynamic_cast<CDictObj *>(obj);
        const std::vector<CDictVwObj *> diagrams = DiagramsOf(doc, owner, diagramType, current);
        // With no candidates, a cancelled choice or several candidates but no services, viewObj
        // stays null, which the search below does not find in the list.
        if (diagrams.size() == 1)
            viewObj = diagrams.front();
        else if (diagrams.size() > 1 && services)
            viewObj = services->chooseViewObj(doc, owner, diagrams);
        // Only what was offered may be opened.
        if (std::find(diagrams.begin(), diagrams.end(), viewObj) == diagrams.end())
            return nullptr;
    }
    return services ? services->openView(doc, viewObj) : nullptr;
}
