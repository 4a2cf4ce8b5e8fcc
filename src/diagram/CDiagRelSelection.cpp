// Operations of the diagram view on a selection of symbols, grid snapping and
// the look-up of a symbol in a list.
#include "CDiagRel.h"

#include "CDiagRelOle.h"
#include "CDiagRelSim.h"
#include "SymbolView.h"

#include "CAtrType.h"
#include "CDictVwObj.h"
#include "CProjDoc.h"

#include "VarConv.h"

#include "Variant.h"

#include <cstdlib>

namespace {

CDiagRel::SpreadLineEndsHook g_spreadLineEnds = nullptr;

uint32_t ownFlagOf(int32_t atrId)
{
    switch (atrId) {
    case CDiagRel::AtrLineColour: return CDiagRel::OwnLineColour;
    case CDiagRel::AtrLineWidth: return CDiagRel::OwnLineWidth;
    case CDiagRel::AtrFillColour: return CDiagRel::OwnFillColour;
    case CDiagRel::AtrShadow: return CDiagRel::OwnShadow;
    default: return 0;
    }
}

bool takesGraphicAtrs(const CDiagRel *symbol)
{
    return !symbol->isKindOf(CDiagRelOle::staticClass())
           && !symbol->isKindOf(CDiagRelSim::staticClass());
}

int setFlags(CProjDoc *doc, CDiagRel *symbol, uint32_t flags)
{
    return symbol->SetAtrValue(CObj::SetUndo, doc, ObjAtr(symbol, CDiagRel::AtrDefaultFlags),
                               Variant::fromLong(int32_t(flags)));
}

// Closes a transaction that changed something (stamping the diagram), or
// takes back one that did not.
int finish(CProjDoc *doc, int32_t trx, bool changed, CDictVwObj *diagram)
{
    if (changed) {
        if (diagram)
            diagram->StampModified(doc, nullptr, CObj::SetUndo);
        doc->EndUndoTrx(trx);
        return 1;
    }
    if (trx >= CProjDoc::FirstTrxId)
        doc->UndoTrx(trx, false);
    return 0;
}

} // namespace

void CDiagRel::SetSpreadLineEndsHook(SpreadLineEndsHook hook)
{
    g_spreadLineEnds = hook;
}

int CDiagRel::SetGraphicAtrOfSelection(CProjDoc *doc, const std::vector<CDiagRel *> &symbols,
                                       int32_t atrId, const Variant &value, SymbolView *view)
{
    if (!doc || doc->IsReadOnly())
        return 0;
    const int32_t trx = doc->BeginUndoTrx();
    if (trx == CProjDoc::TrxBusy)
        return 0;
    bool changed = false;
    CDictVwObj *diagram = nullptr;
    for (CDiagRel *symbol : symbols) {
        if (!symbol || !takesGraphicAtrs(symbol))
            continue;
        const CAtrType *atr = ObjAtr(symbol, atrId);
        if (!atr)
            continue;
        bool thisChanged = false;
        if (const uint32_t bit = ownFlagOf(atrId)) {
            thisChanged = setFlags(doc, symbol, symbol->m_flags | bit) != 0;
            thisChanged = symbol->SetAtrValue(SetUndo, doc, atr, value) != 0 || thisChanged;
        } else if (atrId == AtrShape) {
            thisChanged = symbol->SetAtrValue(SetUndo, doc, atr, value) != 0;
            if (thisChanged && !symbol->IsLineSymbol() && g_spreadLineEnds)
                g_spreadLineEnds(doc, symbol);
        }
        if (!thisChanged)
            continue;
        changed = true;
        if (!diagram)
            diagram = symbol->m_pDiagram;
        if (view)
            view->redrawSymbol(symbol);
    }
    return finish(doc, trx, changed, diagram);
}

int CDiagRel::ResetGraphicAtrsOfSelection(CProjDoc *doc, const std::vector<CDiagRel *> &symbols,
                                          const std::vector<int32_t> &atrIds, SymbolView *view)
{
    if (!doc || doc->IsReadOnly())
        return 0;
    const int32_t trx = doc->BeginUndoTrx();
    if (trx == CProjDoc::TrxBusy)
        return 0;
    bool changed = false;
    CDictVwObj *diagram = nullptr;
    for (CDiagRel *symbol : symbols) {
        if (!symbol || !takesGraphicAtrs(symbol))
            continue;
        bool thisChanged = false;
        for (int32_t atrId : atrIds) {
            if (atrId == AtrShape) {
                const CAtrType *atr = ObjAtr(symbol, AtrShape);
                if (symbol->m_pShape || symbol->shapeId() != 0) {
                    if (atr && symbol->SetAtrValue(SetUndo, doc, atr, Variant::fromLong(0))) {
                        thisChanged = true;
                        if (!symbol->IsLineSymbol() && g_spreadLineEnds)
                            g_spreadLineEnds(doc, symbol);
                    }
                }
                continue;
            }
            if (atrId == AtrFillColour && symbol->IsLineSymbol())
                continue;
            const uint32_t bit = ownFlagOf(atrId);
            if (bit && (symbol->m_flags & bit))
                thisChanged = setFlags(doc, symbol, symbol->m_flags & ~bit) != 0 || thisChanged;
        }
        if (!thisChanged)
            continue;
        changed = true;
        if (!diagram)
            diagram = symbol->m_pDiagram;
        if (view)
            view->redrawSymbol(symbol);
    }
    return finish(doc, trx, changed, diagram);
}

int CDiagRel::SnapToGrid(int c, int step)
{
    if (step <= 0)
        return c;
    const int a = std::abs(c);
    int q = a / step;
    if ((q + 1) * step - a < a - q * step)
        ++q;
    return c < 0 ? -q * step : q * step;
}

void CDiagRel::SnapRectToGrid(Rect *rect, bool moved, int step) const
{
    if (!rect || step <= 0)
        return;
    if (moved) {
        const int dx = SnapToGrid(rect->left, step) - rect->left;
        const int dy = SnapToGrid(rect->top, step) - rect->top;
        rect->offset(dx, dy);
        return;
    }
    if (rect->left != m_rect.left)
        rect->left = SnapToGrid(rect->left, step);
    else if (rect->right != m_rect.right)
        rect->right = SnapToGrid(rect->right, step);
    if (rect->top != m_rect.top)
        rect->top = SnapToGrid(rect->top, step);
    else if (rect->bottom != m_rect.bottom)
        rect->bottom = SnapToGrid(rect->bottom, step);
}

CDiagRel *CDiagRel::FindDiagRelInList(const std::vector<CDiagRel *> &list,
                                      const CDictVwObj *diagram, const CDict *element)
{
    for (CDiagRel *symbol : list) {
        if (symbol && symbol->m_pDiagram == diagram && symbol->m_pDict == element)
            return symbol;
    }
    return nullptr;
}
