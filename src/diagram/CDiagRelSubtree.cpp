// The sub-tree operations of symbols on tree diagrams: collecting and moving
// what hangs below a symbol, moving or sizing a symbol with it, and removing
// the stems, forks and wings of a tree.
#include "CDiagRel.h"

#include "CDiagObj.h"
#include "CDiagRelLine.h"
#include "CDiagRelOle.h"
#include "CDiagRelRect.h"
#include "SymbolInTheWay.h"
#include "SymbolView.h"
#include "TreePlacement.h"

#include "CAtrType.h"
#include "CDictVwObjType.h"
#include "CProjDoc.h"
#include "UndoTransaction.h"

#include "GeomUtil.h"
#include "NumberedMessages.h"
#include "VarConv.h"

#include <algorithm>
#include <new>

namespace {

bool addOnce(std::vector<CDiagRel *> &list, CDiagRel *symbol)
{
    if (!symbol || std::find(list.begin(), list.end(), symbol) != list.end())
        return false;
    list.push_back(symbol);
    return true;
}

bool contains(const std::vector<CDiagRel *> &list, const CDiagRel *symbol)
{
    return std::find(list.begin(), list.end(), symbol) != list.end();
}

CDiagRelLine *asLine(CDiagRel *symbol)
{
    return symbol && symbol->isKindOf(CDiagRelLine::staticClass())
               ? static_cast<CDiagRelLine *>(symbol)
               : nullptr;
}

CDiagRelRect *asRect(CDiagRel *symbol)
{
    return symbol && symbol->isKindOf(CDiagRelRect::staticClass())
               ? static_cast<CDiagRelRect *>(symbol)
               : nullptr;
}

CProjDoc *documentOf(const CDiagRel *symbol)
{
    return symbol->m_pDiagram ? symbol->m_pDiagram->document() : nullptr;
}

// Undoes what an operation did inside the transaction it opened itself; a
// caller's transaction is left to the caller.
int refuse(UndoTransaction &trx)
{
    trx.undoOwn();
    return 0;
}

// The lines that hang a child below a rectangle, and the forks and wings
// they hang on, as a copy (moves never change the lists, but deletions may).
std::vector<CDiagRelLine *> childLinesOf(CDiagRel *symbol)
{
    if (CDiagRelRect *rect = asRect(symbol))
        return rect->TreeChildLines();
    return {};
}

int setRect(CDiagRel *symbol, CProjDoc *doc, const Rect &rect)
{
    const CAtrType *atr = ObjAtr(symbol, CDiagRel::AtrRect);
    if (!atr) {
        symbol->m_rect = rect;
        return 1;
    }
    Variant v;
    RectToVar(rect, v);
    symbol->SetAtrValue(doc ? CObj::SetUndo : CObj::SetNoUndo, doc, atr, v);
    return symbol->m_rect == rect ? 1 : 0;
}

} // namespace

void CDiagRel::CollectSubtree(int depth, std::vector<CDiagRel *> &list)
{
    if (depth <= 0)
        return;
    if (CDiagRelLine *line = asLine(this)) {
        if (CDiagRelRect *end = line->TreeChild()) {
            if (addOnce(list, end))
                end->CollectSubtree(depth, list);
            return;
        }
        // A fork or wing: the lines hanging on it, and what hangs below them.
        if (!line->source())
            return;
        for (CDiagRelLine *other : childLinesOf(line->source())) {
            if (other->kind() == CDiagRelLine::KindStem || !line->HangsOn(other))
                continue;
            if (!addOnce(list, other))
                continue;
            if (CDiagRelLine::IsPlainKind(other->kind()) && other->TreeChild()) {
                if (addOnce(list, other->TreeChild()))
                    other->TreeChild()->CollectSubtree(depth - 1, list);
            } else {
                other->CollectSubtree(depth, list);
            }
        }
        return;
    }
    for (CDiagRelLine *line : childLinesOf(this)) {
        if (!addOnce(list, line))
            continue;
        CDiagRelRect *end = line->TreeChild();
        if (end && !contains(list, end)) {
            end->CollectSubtree(depth - 1, list);
            addOnce(list, end);
        }
    }
}

// The collection of OffsetSubtree, without moving.
static void collectForOffset(CDiagRel *symbol, int mode, std::vector<CDiagRel *> &list)
{
    if (mode == 0 && !addOnce(list, symbol))
        return; // met before: a loop in a damaged tree
    std::vector<CDiagRelLine *> added;
    if (CDiagRelLine *line = asLine(symbol)) {
        if (line->source()) {
            std::vector<CDiagRel *> reached;
            line->CollectSubtree(1, reached);
            for (CDiagRelLine *other : childLinesOf(line->source())) {
                if (other != line && contains(reached, other) && addOnce(list, other))
                    added.push_back(other);
            }
        }
    } else {
        for (CDiagRelLine *line : childLinesOf(symbol)) {
            const int k = line->kind();
            if (mode >= 3 && k != CDiagRelLine::KindNormal)
                continue;
            if (mode >= 2 && (k == CDiagRelLine::KindStem || k == CDiagRelLine::KindTree))
                continue;
            if (addOnce(list, line))
                added.push_back(line);
        }
    }
    for (CDiagRelLine *line : added) {
        if (CDiagRelRect *end = line->TreeChild())
            collectForOffset(end, 0, list);
    }
}

int CDiagRel::OffsetSubtree(const Size &offset, int mode, std::vector<CDiagRel *> &list, bool move,
                            CProjDoc *doc, const CDiagRel *ignore,
                            const std::vector<CDiagRel *> *extra)
{
    if (doc && doc->IsReadOnly())
        return 0;
    UndoTransaction trx(doc);
    if (trx.refused())
        return 0;
    try {
        if (move)
            list.clear();
        collectForOffset(this, mode, list);
        if (move) {
            std::vector<CDiagRel *> moved = list;
            if (extra)
                moved.insert(moved.end(), extra->begin(), extra->end());
            for (CDiagRel *symbol : list) {
                if (!symbol->OffsetBy(doc, offset, 0, ignore, &moved))
                    return refuse(trx);
            }
        }
    } catch (const std::bad_alloc &) {
        if (!trx.ownsTrx())
            throw;
        refuse(trx);
        ShowMsg(41);
        return 0;
    }
    return 1;
}

// The lines on the outlines of the symbol and of the rectangles of a list.
static std::vector<CDiagRel *> linesOnRects(const std::vector<CDiagRel *> &symbols,
                                            CDiagRel *symbol)
{
    std::vector<CDiagRel *> lines;
    std::vector<CDiagRel *> rects = symbols;
    rects.push_back(symbol);
    for (CDiagRel *member : rects) {
        if (CDiagRelRect *rect = asRect(member)) {
            for (const auto *list : {&rect->m_outgoing, &rect->m_incoming, &rect->m_thirdLines})
                lines.insert(lines.end(), list->begin(), list->end());
        }
    }
    return lines;
}

// The lines that join the moved symbol or its sub-tree to symbols that stayed
// (relations other than the tree's own) keep their ends on the moved ones.
static bool followOutsideLines(CDiagRel *symbol, const Rect &old, const Rect &now,
                               const Size &offset, const std::vector<CDiagRel *> &moved,
                               CDiagRelLine *incoming, SymbolView *view)
{
    std::vector<CDiagRelLine *> exclude;
    if (incoming)
        exclude.push_back(incoming);
    for (CDiagRel *member : moved) {
        if (auto *line = dynamic_cast<CDiagRelLine *>(member))
            exclude.push_back(line);
    }
    for (CDiagRel *member : moved) {
        CDiagRelRect *rect = asRect(member);
        if (!rect || member == symbol)
            continue;
        const Rect before = rect->GetRect().translated(-offset.cx, -offset.cy);
        if (!rect->FollowMove(before, true, exclude, view))
            return false;
    }
    CDiagRelRect *self = asRect(symbol);
    const bool movedOnly = now.right - now.left == old.right - old.left
                           && now.top - now.bottom == old.top - old.bottom;
    return !self || self->FollowMove(old, movedOnly, exclude, view);
}

// The line that hangs a rectangle below its parent.
static CDiagRelLine *parentLine(CDiagRel *symbol)
{
    CDiagRelRect *rect = asRect(symbol);
    return rect ? TreePlacement::ParentLineOf(rect) : nullptr;
}

int CDiagRel::ResizeWithSubtree(SymbolView *view, const Rect &rect)
{
    CProjDoc *doc = documentOf(this);
    if (doc && doc->IsReadOnly())
        return 0;
    const Rect old = m_rect;
    if (rect == old)
        return 1;
    UndoTransaction trx(doc);
    if (trx.refused())
        return 0;
    if (view)
        view->invalidateSymbol(this);
    const int genKind = CDiagRelLine::generationKindOf(this);
    const bool tree = (genKind == 1 || genKind == 2) && !isKindOf(CDiagRelOle::staticClass());
    if (tree) {
        const Size offset((rect.left + (rect.right - rect.left) / 2)
                              - (old.left + (old.right - old.left) / 2),
                          rect.bottom - old.bottom);
        // The lines that join the sub-tree to symbols outside it follow the
        // move afterwards: where they touch its new place they do not block it.
        std::vector<CDiagRel *> moved;
        OffsetSubtree(offset, 1, moved, false, nullptr, this, nullptr);
        const std::vector<CDiagRel *> following = linesOnRects(moved, this);
        if (!OffsetSubtree(offset, 1, moved, true, doc, this, &following)) {
            ShowMsg(63, 0, true, true); // shown by the caller after its undo
            if (view)
                view->selectInTheWay(SymbolInTheWay(moved, this, &following));
            return refuse(trx);
        }
        CDiagRelLine *incoming = parentLine(this);
        if (m_pDiagram && m_pDiagram->isKindOf(CDiagObj::staticClass())) {
            // What moved along and the lines on the symbol's own outline
            // touch its new place without blocking it.
            std::vector<CDiagRel *> skip = moved;
            skip.insert(skip.end(), following.begin(), following.end());
            if (incoming)
                skip.push_back(incoming);
            CDiagRel *found = nullptr;
            if (static_cast<CDiagObj *>(m_pDiagram.get())
                    ->FindSymbolInRect(NormalizeLogRect(rect), this, &skip, &found)) {
                ShowMsg(63, 0, true, true);
                if (view)
                    view->selectInTheWay(found);
                return refuse(trx);
            }
        }
        if (incoming && incoming->polyline().count() >= 2) {
            // Hanging on a fork or wing: the line is laid anew from the bar
            // or spine, which stretches to it. Without one, its end follows
            // and the line stays straight, its start sliding on the parent.
            int moved = 0;
            if (incoming->FindJoinedLine()) {
                moved = incoming->MoveSegment(doc, view, rect, {this, incoming});
            } else {
                // The child's end: the last, or the first of a line that
                // runs up from the child to its parent. A straight line
                // whose other end would slide off the parent follows the
                // move as the other lines do.
                const bool up = incoming->source() == this;
                const auto &points = incoming->polyline().points();
                const Point end = (up ? points.front() : points.back()) + offset;
                const CDiagRelRect *parent = up ? incoming->target() : incoming->source();
                const Rect p = parent ? NormalizeLogRect(parent->GetRect()) : Rect();
                if (points.size() == 2 && points[0].x == points[1].x && parent
                    && (end.x < p.left || end.x > p.right)) {
                    incoming = nullptr;
                    moved = 1;
                } else {
                    moved = incoming->MoveEnd(doc, view, up ? 0 : 1, end, false, true, true, true);
                }
            }
            if (!moved)
                return refuse(trx);
        }
        if (!setRect(this, doc, rect))
            return refuse(trx);
        if (!followOutsideLines(this, old, rect, offset, moved, incoming, view))
            return refuse(trx);
    } else {
        if (!setRect(this, doc, rect))
            return refuse(trx);
        const bool movedOnly = rect.right - rect.left == old.right - old.left
                               && rect.top - rect.bottom == old.top - old.bottom;
        if (CDiagRelRect *self = asRect(this)) {
            if (!self->FollowMove(old, movedOnly, {}, view))
                return refuse(trx);
            // An annotation changes the flow line it is tied to.
            if (!CDiagRelLine::RelateObjectToFlowLine(doc, self, &old))
                return refuse(trx);
        }
    }
    trx.end();
    if (view)
        view->redrawSymbol(this);
    return 1;
}

int CDiagRel::DeleteTreeLine(CProjDoc *doc, int mode, SymbolView *view, CDiagRel *symbol)
{
    CDiagRelLine *line = asLine(symbol);
    if (!line || (doc && doc->IsReadOnly()))
        return 0;
    UndoTransaction trx(doc);
    if (trx.refused())
        return 0;
    if (view)
        view->invalidateSymbol(line);
    const int k = line->kind();
    CDiagRelRect *parent = line->source();
    const std::vector<Point> pts = line->polyline().points();
    if (CDiagRelLine::IsPlainKind(k) || !parent || pts.size() < 2)
        return 1;
    if (k == CDiagRelLine::KindStem) {
        const int treeLines = int(std::count_if(
            parent->m_outgoing.begin(), parent->m_outgoing.end(),
            [](const CDiagRelLine *other) { return other->kind() == CDiagRelLine::KindTree; }));
        // Found while the stem still stands: the fork starts at its foot.
        CDiagRelLine *fork = parent->FindAlignedOutgoingLine();
        if (treeLines > 0) {
            line->FitToSiblingLines(doc);
        } else {
            line->Delete(mode, doc);
            if (doc)
                doc->AddUndoMarker();
            std::vector<CDiagRel *> moved;
            // The fork comes up to the parent, which must not block it.
            if (!parent->OffsetSubtree(pts[0] - pts[1], 2, moved, true, doc, parent, nullptr)) {
                // Back to the marker: only the fork reaches up to the parent.
                if (doc)
                    doc->UndoTrx(trx.id(), true);
                if (fork) {
                    CLijnstuk list(fork->polyline());
                    list.points().front() = pts[0];
                    fork->SetPoints(doc, list);
                    if (view)
                        view->redrawSymbol(fork);
                }
            }
        }
    } else {
        int hanging = 0;
        for (CDiagRelLine *other : parent->TreeChildLines()) {
            if (line->HangsOn(other))
                ++hanging;
        }
        if (hanging > 0) {
            line->FitToSiblingLines(doc);
        } else {
            CDiagRelLine *feeding = nullptr;
            const Point first = pts.front();
            for (CDiagRelLine *other : parent->m_outgoing) {
                const auto &o = other->polyline().points();
                if (other == line)
                    continue;
                if (other->kind() == CDiagRelLine::KindFork && o.size() >= 4 && o[2].y == first.y
                    && std::min(o[2].x, o[3].x) <= first.x && first.x <= std::max(o[2].x, o[3].x))
                    feeding = other;
                else if (other->kind() == CDiagRelLine::KindStem && o.size() >= 2 && o[1] == first)
                    feeding = other;
                if (feeding)
                    break;
            }
            line->Delete(mode, doc);
            if (feeding)
                DeleteTreeLine(doc, mode, view, feeding);
        }
    }
    return 1;
}
