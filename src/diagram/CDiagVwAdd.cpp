// What the tools add on behalf of the view: the model objects of new symbols.
#include "CDiagVw.h"
#include "MessageIds.h"

#include "CDiagObj.h"
#include "CDiagRelLine.h"
#include "CDiagRelRect.h"
#include "CDlgRelChoice.h"

#include "CDiagRelType.h"
#include "CDictObj.h"
#include "CDictObjType.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CDictType.h"
#include "CProjDoc.h"
#include "DictRelValidation.h"
#include "SelObjRequest.h"
#include "ViewHint.h"

#include "NumberedMessages.h"

namespace {
// Ties a symbol drawn by a tool to the model object or relation it shows, either an existing one
// or a new one. An object set beforehand wins over the prompt; a relation is looked up by its ends
// on a tree and elsewhere taken from a preset or the choice dialog. Existing elements take the
// symbol through AddDiagRel, whose refusal comes back as null. Moving a line's ends changes the
// shown relation itself, between two view hints. An absent or read-only document stops all three
// methods before they change anything.
enum : uint32_t {
    MsgNoRelationType = 9
};
} // namespace

CDictObj *CDiagVw::GetOrCreateDictObj(CDiagRelRect *symbol)
{
    CProjDoc *doc = projDoc();
    CDiagObj *diag = diagram();
    if (!doc || doc->IsReadOnly() || !symbol || !diag)
        return nullptr;
    // Cleared before AddDiagRel is tried, so a refused placement still uses the object up and the
    // next rectangle prompts again.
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
    // With status 1 the object is new and has the symbol as its first already; an existing object
    // still has to take it below.
    if (!obj || status == 1)
        return obj;
    return obj->AddDiagRel(doc, symbol) ? obj : nullptr;
}

CDictRel *CDiagVw::GetOrCreateRelation(CDiagRelLine *line, CDictObj *source, CDictObj *target,
                                       CDictObj *third, CDictRelType *type)
{
    CProjDoc *doc = projDoc();
    CDiagObj *diag = diagram();
    if (!doc || doc->IsReadOnly() || !source || !target || !diag)
        return nullptr;
    // The type comes from the caller, else from the line's symbol type, else from the source's
    // type looking toward the target.
    if (!type && line) {
        if (const auto *symbolType = dynamic_cast<const CDiagRelType *>(line->type()))
            type = dynamic_cast<CDictRelType *>(symbolType->m_dictType);
    }
    if (!type) {
        if (const auto *sourceType = dynamic_cast<const CDictObjType *>(source->type()))
            type = sourceType->FindRelType(1, target->type(), 0);
    }
    if (!type) {
        ShowMsg(MsgNoRelationType);
        return nullptr;
    }
    CDictRel *rel = nullptr;
    if (isTreeDiagram()) {
        rel = FindRelBetween(source, 1, target, type);
    } else if (m_relationToPlace) {
        rel = m_relationToPlace;
        m_relationToPlace = nullptr;
    } else {
        rel = ChooseRelation(doc, diag, type, 0, source, target, nullptr);
        // A null relation alone would lead on to making a new one, so a cancelled dialog has to be
        // told apart by its pending message.
        if (PendingMsgNumber() == MessageId::Cancelled)
            return nullptr;
    }
    if (rel)
        return rel->AddDiagRel(doc, line) ? rel : nullptr;
    if (!ValidateNewRel(doc, source, 1, target, type))
        return nullptr;
    return new CDictRel(doc, RelTypeToCreate(type), line, source, target, third);
}

int CDiagVw::ReattachRelationEnds(CDiagRelLine *line, CDictObj *newSource, CDictObj *newTarget)
{
    CProjDoc *doc = projDoc();
    auto *rel = line ? dynamic_cast<CDictRel *>(line->GetShownElement()) : nullptr;
    if (!doc || doc->IsReadOnly() || !rel || !newSource || !newTarget)
        return 0;
    // The views drop the relation under its old ends and list it again under
    // its new ones.
    doc->UpdateAllViews(nullptr, HintObjectRemoved, rel);
    int done = 1;
    if (newSource != rel->m_source)
        done = rel->ChangeEnd(doc, 0, newSource, diagram()) ? 1 : 0;
    if (done && newTarget != rel->m_target)
        done = rel->ChangeEnd(doc, 1, newTarget, diagram()) ? 1 : 0;
    // Sent after a refused change too, since the views have already dropped the relation and must
    // list it again.
    doc->UpdateAllViews(nullptr, HintObjectAdded, rel);
    return done;
}
