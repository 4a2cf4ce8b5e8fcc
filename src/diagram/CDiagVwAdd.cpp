// What the tools add on behalf of the view: the model objects of new symbols.
#include "CDiagVw.h"

#include "CDiagObj.h"
#include "CDiagRelRect.h"

#include "CDiagRelType.h"
#include "CDictObj.h"
#include "CDictType.h"
#include "CProjDoc.h"
#include "SelObjRequest.h"

CDictObj *CDiagVw::GetOrCreateDictObj(CDiagRelRect *symbol)
{
    CProjDoc *doc = projDoc();
    CDiagObj *diag = diagram();
    if (!doc || doc->IsReadOnly() || !symbol || !diag)
        return nullptr;
    if (CDictObj *obj = m_objectToPlace) {
        m_objectToPlace = nullptr;
        return obj->AddDiagRel(doc, symbol) ? obj : nullptr;
    }
    const auto *symbolType = dynamic_cast<const CDiagRelType *>(symbol->type());
    auto *type = symbolType ? dynamic_cast<CObjType *>(symbolType->m_dictType) : nullptr;
    if (!type)
        return nullptr;
    SelObjRequest request;
    request.mode = SelObjRequest::NewOrExisting;
    request.allowedTypes.push_back(type);
    // Objects already on this diagram are not offered again.
    request.excluded = diag;
    // On a tree the root is the parent of what is added below it, never a
    // child of its own.
    if (isTreeDiagram() && diag->root())
        request.excludedList.push_back(diag->root());
    int status = request.mode;
    CDictObj *obj = PromptNewDictObj(doc, true, &status, type, &request, symbol);
    if (!obj || status == 1)
        return obj;
    return obj->AddDiagRel(doc, symbol) ? obj : nullptr;
}
