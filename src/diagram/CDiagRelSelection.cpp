// Operations of the diagram view on a selection of symbols, grid snapping and
// the look-up of a symbol in a list.
#include "CDiagRel.h"

#include "CDiagRelLine.h"
#include "CDiagRelRect.h"

#include "CDiagRelOle.h"
#include "CDiagRelSim.h"
#include "SymbolView.h"

#include "CAtrType.h"
#include "CDictVwObj.h"
#include "CProjDoc.h"
#include "UndoTransaction.h"

#include "VarConv.h"

#include "Variant.h"

#include <cstdlib>
#include <functional>

namespace {

// Gives the m_flags bit that marks an attribute as the symbol's own. 0 means the attribute has no
// such bit, and both selection operations branch on that: setting lets only the shape through,
// resetting passes over the id.
uint32_t ownFlagOf(int32_t atrId)
{
    switch (atrId) {
    case CDiagRel::AtrLineColour:
        return CDiagRel::OwnLineColour;
    case CDiagRel::AtrLineWidth:
        return CDiagRel::OwnLineWidth;
    case CDiagRel::AtrFillColour:
        return CDiagRel::OwnFillColour;
    case CDiagRel::AtrShadow:
        return CDiagRel::OwnShadow;
    default:
        return 0;
    }
}

// Symbols of these two classes are passed over by changeSelection before its callback sees them,
// so they are neither changed nor redrawn.
bool takesGraphicAtrs(const CDiagRel *symbol)
{
    return !symbol->isKindOf(CDiagRelOle::staticClass())
           && !symbol->isKindOf(CDiagRelSim::staticClass());
}

// Replaces the whole flag word through SetAtrValue in SetUndo mode, so callers pass the complete
// word, with their bit already added to or masked out of m_flags.
int setFlags(CProjDoc *doc, CDiagRel *symbol, uint32_t flags)
{
    return symbol->SetAtrValue(CObj::SetUndo, doc, ObjAtr(symbol, CDiagRel::AtrDefaultFlags),
                               Variant::fromLong(int32_t(flags)));
}

// Runs change on every symbol of a selection that takes graphic attributes,
// in one transaction: closed (and the diagram stamped) when anything
// changed, taken back otherwise. Every changed symbol is redrawn.
int changeSelection(CProjDoc *doc, const std::vector<CDiagRel *> &symbols, SymbolView *view,
                    const std::function<bool(CDiagRel *)> &change)
{
    if (!doc || doc->IsReadOnly())
        return 0;
    UndoTransaction trx(doc);
    if (trx.refused())
        return 0;
    bool changed = false;
    CDictVwObj *diagram = nullptr;
    for (CDiagRel *symbol : symbols) {
        // The callback comes last in the test, so it is never run on a null or excluded symbol;
        // its false also keeps the symbol out of the redraw.
        if (!symbol || !takesGraphicAtrs(symbol) || !change(symbol))
            continue;
        changed = true;
        // One diagram is stamped for the whole selection: that of the first changed symbol that
        // has one.
        if (!diagram)
            diagram = symbol->m_pDiagram;
        if (view)
            view->redrawSymbol(symbol);
    }
    if (changed) {
        if (diagram)
            diagram->StampModified(doc, nullptr, CObj::SetUndo);
        return 1;
    }
    trx.undoOwn();
    return 0;
}

void spreadLineEnds(CProjDoc *doc, CDiagRel *symbol)
{
    // The line ends on every side of a rectangle whose shape changed are
    // spread again.
    if (!symbol->IsLineSymbol() && symbol->isKindOf(CDiagRelRect::staticClass()))
        CDiagRelLine::SpreadAllSides(doc, static_cast<CDiagRelRect *>(symbol), nullptr);
}

} // namespace

int CDiagRel::SetGraphicAtrOfSelection(CProjDoc *doc, const std::vector<CDiagRel *> &symbols,
                                       int32_t atrId, const Variant &value, SymbolView *view)
{
    return changeSelection(doc, symbols, view, [&](CDiagRel *symbol) {
        const CAtrType *atr = ObjAtr(symbol, atrId);
        if (!atr)
            return false;
        if (const uint32_t bit = ownFlagOf(atrId)) {
            // The flag result is kept and tested after the value is written, so the write takes
            // place either way, and a symbol that only gained the flag still counts as changed.
            const bool flagged = setFlags(doc, symbol, symbol->m_flags | bit) != 0;
            return symbol->SetAtrValue(SetUndo, doc, atr, value) != 0 || flagged;
        }
        // Of the attributes without an own flag only the shape is accepted; any other id leaves
        // the symbol as it is.
        if (atrId != AtrShape || !symbol->SetAtrValue(SetUndo, doc, atr, value))
            return false;
        spreadLineEnds(doc, symbol);
        return true;
    });
}

// Clears the own flags and leaves the stored colours, widths and shadow values alone. The shape
// has no flag, so it is reset by writing 0 as its value.
int CDiagRel::ResetGraphicAtrsOfSelection(CProjDoc *doc, const std::vector<CDiagRel *> &symbols,
                                          const std::vector<int32_t> &atrIds, SymbolView *view)
{
    return changeSelection(doc, symbols, view, [&](CDiagRel *symbol) {
        bool changed = false;
        for (int32_t atrId : atrIds) {
            if (atrId == AtrShape) {
                const CAtrType *atr = ObjAtr(symbol, AtrShape);
                if (atr && symbol->SetAtrValue(SetUndo, doc, atr, Variant::fromLong(0))) {
                    spreadLineEnds(doc, symbol);
                    changed = true;
                }
                continue;
            }
            if (atrId == AtrFillColour && symbol->IsLineSymbol())
                continue;
            const uint32_t bit = ownFlagOf(atrId);
            // m_flags is read again for each id, so bits cleared for earlier ids stay cleared. The
            // call stands left of the || because it must run even when changed is already true.
            if (bit && (symbol->m_flags & bit))
                changed = setFlags(doc, symbol, symbol->m_flags & ~bit) != 0 || changed;
        }
        return changed;
    });
}

// Rounds to the nearest multiple of step on the absolute value, so both signs behave alike, and a
// tie goes towards zero. With step 10, 15 gives 10, 16 gives 20 and -16 gives -20. A step of 0 or
// less returns c unchanged, which also avoids the division by zero.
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
    // A moved rectangle is shifted as a whole by its left top corner and keeps its size, so its
    // right and bottom may lie off the grid: with step 10, left 13 and right 38 become 10 and 35.
    if (moved) {
        const int dx = SnapToGrid(rect->left, step) - rect->left;
        const int dy = SnapToGrid(rect->top, step) - rect->top;
        rect->offset(dx, dy);
        return;
    }
    // When sizing, the edge that differs from m_rect is taken as the dragged one, so m_rect must
    // still hold the old rectangle. If both edges of an axis differ, only left or top is snapped.
    if (rect->left != m_rect.left)
        rect->left = SnapToGrid(rect->left, step);
    else if (rect->right != m_rect.right)
        rect->right = SnapToGrid(rect->right, step);
    if (rect->top != m_rect.top)
        rect->top = SnapToGrid(rect->top, step);
    else if (rect->bottom != m_rect.bottom)
        rect->bottom = SnapToGrid(rect->bottom, step);
}

// Returns the first match in list order. A null element is compared like any other, so it finds a
// symbol of the diagram whose m_pDict is null.
CDiagRel *CDiagRel::FindDiagRelInList(const std::vector<CDiagRel *> &list,
                                      const CDictVwObj *diagram, const CDict *element)
{
    for (CDiagRel *symbol : list) {
        if (symbol && symbol->m_pDiagram == diagram && symbol->m_pDict == element)
            return symbol;
    }
    return nullptr;
}
