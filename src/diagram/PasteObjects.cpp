/*
 * Carries out a paste of held elements. PasteHeldObjects opens the undo transaction, fills a
 * request from the clipboard and undoes its work when PasteObjects returns false. PasteObjects
 * goes through the elements once and sends each by its kind to symbol placing, diagram copying, a
 * new relation or a plain copy. One numbering object serves the whole run, so the references step
 * at the end sees the copies made through it.
 */
#include "PasteObjects.h"

#include "CDiagObj.h"
#include "CDiagRelRect.h"
#include "PasteDiagram.h"
#include "PasteNumbering.h"
#include "PasteReferences.h"
#include "ProgramClipboard.h"
#include "SymbolView.h"

#include "CDictObj.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CProjDoc.h"
#include "CUndoInfo.h"
#include "DictRelValidation.h"
#include "UndoTransaction.h"
#include "ViewHint.h"

#include <Prompt.h>
#include <Variant.h>

#include <algorithm>
#include <unordered_map>

namespace {

constexpr int PasteInset = 720;
constexpr int PasteStep = 50;

// Diagrams and matrices are dictionary objects too, so they have to be ruled out by their own
// class.
bool isPlainDictObj(const CObj *obj)
{
    return obj && obj->isKindOf(CDictObj::staticClass())
           && !obj->isKindOf(CDictVwObj::staticClass());
}

// A new symbol entered in the document and its diagram, recorded for undo.
void enter(CProjDoc *doc, CDiagRel *symbol)
{
    doc->AddUndoRec(symbol, CUndoInfo::KindCreated, nullptr, Variant(), Variant());
    symbol->AddToDoc(doc);
}

// A copy of a held symbol (rectangle, embedded or simple) on the diagram,
// its top-left corner at the point. In another project it shows a copy of
// its object, made once however many held symbols show that object.
CDiagRel *placeSymbol(CProjDoc *source, PasteNumbering &numbering, CDiagRel *held,
                      CDiagObj *diagram, const Point &at,
                      std::unordered_map<const CObj *, CDict *> &copied)
{
    CProjDoc *doc = numbering.target();
    CDict *shown = held->GetShownElement();
    // Within the same project the new symbol shows the very object the held one shows. Across
    // projects the map gives two held symbols of one object the same copy, where a second
    // numbering.copy would make a duplicate.
    if (shown && doc != source) {
        auto it = copied.find(shown);
        if (it == copied.end()) {
            auto *copy = dynamic_cast<CDict *>(numbering.copy(shown));
            if (!copy)
                return nullptr;
            it = copied.emplace(shown, copy).first;
        }
        shown = it->second;
    }
    CDiagRel *copy = held->CopySymbol(doc, nullptr, diagram);
    if (!copy)
        return nullptr;
    copy->SetShownElement(shown);
    const Rect r = copy->m_rect;
    // The stored corners may be swapped, so the smaller x and the larger y (y up) make the
    // top-left corner. With at (720, -720) and a rectangle from x 300 to 100 and y 50 to 200, the
    // offset is (620, -920), which puts that corner exactly on the point.
    copy->m_rect.offset(at.x - std::min(r.left, r.right), at.y - std::max(r.top, r.bottom));
    enter(doc, copy);
    return copy;
}

} // namespace

bool PasteObjects(CProjDoc *source, PasteRequest &request)
{
    CProjDoc *target = request.target ? request.target : source;
    if (request.missing > 0 || !source || !target) {
        Prompt::current().messageBox(
            QStringLiteral("Sorry, the data on the clipboard has been deleted due to a file-save "
                           "or the limited size of the undo-list"),
            MsgBox::Ok, 0);
        return false;
    }
    Point at;
    if (request.view && request.diagram)
        at = request.view->DPtoLP(Point(0, 0));
    // Y grows upwards, so a negative offset moves down. From a corner at (0, 0) the first symbol
    // lands at (720, -720) and the second at (770, -770).
    at.offset(PasteInset, -PasteInset);
    PasteNumbering numbering(target);
    std::unordered_map<const CObj *, CDict *> shownCopies;
    for (CObj *element : request.held) {
        auto *symbol = dynamic_cast<CDiagRel *>(element);
        if (symbol && !symbol->IsLineSymbol()) {
            // Without a target diagram a symbol is passed over and the paste still succeeds. The
            // point moves on just for a symbol that was placed, so a failed one leaves no gap in
            // the cascade.
            if (request.diagram
                && placeSymbol(source, numbering, symbol, request.diagram, at, shownCopies))
                at.offset(PasteStep, -PasteStep);
            continue;
        }
        if (auto *view = dynamic_cast<CDictVwObj *>(element)) {
            PasteDiagram(source, numbering, view);
            continue;
        }
        if (!isPlainDictObj(element))
            continue;
        auto *obj = static_cast<CDictObj *>(element);
        auto *relType = dynamic_cast<CDictRelType *>(request.relationType);
        auto *end = dynamic_cast<CDictObj *>(request.relationEnd);
        if (relType && end) {
            // Dropped onto an object: related to it, not copied.
            if (!ValidateNewRel(target, end, request.direction ? 1 : 0, obj, relType))
                return false;
            new CDictRel(target, relType, nullptr, request.direction ? end : obj,
                         request.direction ? obj : end);
            continue;
        }
        numbering.copy(obj);
    }
    // This waits for the end of the loop because an application may refer to an object held later
    // in the list; by now that object's copy is known.
    KeepPastedReferences(numbering);
    return true;
}

bool CanPasteHeldObjects(const CProjDoc *doc)
{
    // The held project may be another open one: a project that closes takes
    // its held list along (ProgramClipboard::forget).
    if (!doc || doc->IsReadOnly() || !ProgramClipboard::clipboardOffersHeldList()
        || !ProgramClipboard::heldDocument())
        return false;
    // Elements that can no longer be found are left out of this list, so the test passes when all
    // of them are gone. The paste then counts them as missing and shows its message.
    const std::vector<CObj *> held = ProgramClipboard::heldElements();
    return std::all_of(held.begin(), held.end(),
                       [](const CObj *obj) { return obj->isKindOf(CDictObj::staticClass()); });
}

bool PasteHeldObjects(CProjDoc *doc, CDiagObj *diagram, SymbolView *view)
{
    UndoTransaction trx(doc);
    if (trx.refused())
        return false;
    PasteRequest request;
    request.held = ProgramClipboard::heldElements(&request.missing);
    request.target = doc;
    request.diagram = diagram;
    request.view = view;
    if (!PasteObjects(ProgramClipboard::heldDocument(), request)) {
        trx.undoOwn();
        return false;
    }
    return true;
}
