// The object tool: a click places a new rectangle symbol of the current type.
#include "CDiagTool.h"

#include "CDiagObj.h"
#include "CDiagRelLine.h"
#include "CDiagRelRect.h"
#include "CDiagVw.h"

#include "CDiagRelType.h"
#include "CDictObj.h"
#include "CDictVwObjType.h"
#include "CDrawTech.h"
#include "CLayTempl.h"
#include "CProjDoc.h"
#include "UndoTransaction.h"
#include "ViewHint.h"
#include "TypeId.h"

#include "NumberedMessages.h"

#include <algorithm>

namespace {

enum : uint32_t {
    MsgNoDiagram = 62,
    MsgNoParent = 95
};

// The diagram type's root types: the types a diagram of it is rooted at, whose
// symbols stand without a parent.
bool isRootSymbolType(const CDiagObj *diagram, const CDiagRelType *symbolType)
{
    const CObjType *root = diagram->rootType();
    return root && symbolType->m_dictType == root;
}

} // namespace

CDiagObjTool &CDiagObjTool::instance()
{
    static CDiagObjTool tool;
    return tool;
}

int CDiagObjTool::OnLButtonDown(CDiagVw *view, Qt::KeyboardModifiers, const Point &point)
{
    CProjDoc *doc = view->projDoc();
    CDiagObj *diagram = view->diagram();
    auto *symbolType = dynamic_cast<CDiagRelType *>(view->currentType());
    if (!doc || doc->IsReadOnly() || !diagram || !symbolType)
        return 0;
    UndoTransaction trx(doc);
    if (trx.refused())
        return 0;
    ResetMsg();
    // The constructor puts the symbol on top of the diagram's symbols, once.
    auto *symbol = new CDiagRelRect(doc, view->DPtoLP(point), symbolType, diagram,
                                    view->templateSourceFor(symbolType));
    if (const int step = view->snapStep()) {
        Rect snapped = symbol->m_rect;
        symbol->SnapRectToGrid(&snapped, true, step);
        symbol->m_rect = snapped;
    }
    if (!placeNewRect(view, symbol, point)) {
        trx.undoOwn();
        ShowPendingMsg();
        view->RefreshTrackers();
        return 0;
    }
    CDict *object = symbol->GetShownElement();
    diagram->StampModified(doc, nullptr, CObj::SetUndo);
    if (object)
        object->StampModified(doc, nullptr, CObj::SetUndo);
    if (!view->isTreeDiagram())
        CDiagRelLine::RelateObjectToFlowLine(doc, symbol, nullptr);
    doc->UpdateAllViews(nullptr, HintObjectAdded, symbol);
    Cancel(view, true);
    trx.end();
    view->Select(symbol, CDiagVw::SelClearFirst | CDiagVw::SelShowInStatus);
    return 1;
}

int CDiagObjTool::placeNewRect(CDiagVw *view, CDiagRelRect *symbol, const Point &device)
{
    CDiagObj *diagram = view->diagram();
    if (!symbol->m_pDiagram) {
        ShowMsg(MsgNoDiagram);
        return 0;
    }
    const auto *diagType = dynamic_cast<const CDictVwObjType *>(diagram->type());
    const auto *symbolType = dynamic_cast<const CDiagRelType *>(symbol->type());
    const bool free =
        diagType
        && (diagType->testFlag(CObjType::FlagDiag80) || diagType->testFlag(CObjType::FlagDiag200));
    const bool rootLike =
        symbolType
        && (isRootSymbolType(diagram, symbolType)
            || (symbolType->m_dictType && symbolType->m_dictType->m_id == TypeId::TextBlock));
    // On a tree a click on a rectangle hangs the new symbol below it, even
    // one of the root's own type (a unit below a unit).
    auto *parent =
        view->isTreeDiagram() && !free
            ? dynamic_cast<CDiagRelRect *>(view->HitTestSymbols(view->DPtoLP(device), true, symbol))
            : nullptr;
    if (parent)
        return AttachUnderParent(view, symbol, parent, view->currentCommand());
    // Symbols stand where they are put on diagrams that are no trees.
    if (free || rootLike || !view->isTreeDiagram()) {
        if (free && !diagType->testFlag(CObjType::FlagDiag80)
            && view->HitTestSymbols(view->DPtoLP(device), true, symbol))
            return 0;
        ResetMsg();
        if (!view->GetOrCreateDictObj(symbol))
            return 0;
        // Its name known, the new symbol takes the room its texts need.
        if (symbol->GrowToFitTexts() && !diagram->GrowToHold(view->projDoc(), symbol->GetRect()))
            return 0;
        return 1;
    }
    ShowMsg(MsgNoParent);
    return 0;
}
