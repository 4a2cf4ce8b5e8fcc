// The line-style command on a tree's fork or wing: the structural line takes
// another fork or wing kind and the lines hanging on it are laid anew.
#include "CDiagRelLine.h"

#include "CDiagRelRect.h"
#include "SymbolView.h"

#include "CLijnstuk.h"
#include "CProjDoc.h"
#include "UndoTransaction.h"

#include "GeomUtil.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// How far the first bend of a shifted wing lies below the parent and beside
// its middle, at least.
constexpr int ShiftDrop = 180;
constexpr int ShiftAside = 180;
// The length of a fork or spine with nothing hanging on it yet.
constexpr int EmptyLength = 720;

} // namespace

int CDiagRelLine::ChangeTreeKind(CProjDoc *doc, SymbolView *view, int newKind)
{
    const int oldKind = kind();
    if (!IsForkOrWingKind(oldKind) || !IsForkOrWingKind(newKind) || newKind == oldKind
        || !m_source || m_polyline->count() < 2 || (doc && doc->IsReadOnly()))
        return 0;
    std::vector<CDiagRelLine *> hanging;
    for (CDiagRelLine *other : m_source->m_outgoing) {
        if (HangsOn(other) && other->target() && IsPlainKind(other->kind()))
            hanging.push_back(other);
    }
    const Point p0 = m_polyline->points().front();
    const Rect parent = NormalizeLogRect(m_source->m_rect);

    // The structural line and the new first points of what hangs on it.
    CLijnstuk mine(*m_polyline);
    mine.setKind(newKind);
    std::vector<std::pair<CDiagRelLine *, std::vector<Point>>> drops;
    if (newKind == KindFork) {
        int topmost = p0.y - 2 * EmptyLength;
        for (const CDiagRelLine *line : hanging)
            topmost = std::max(topmost, NormalizeLogRect(line->target()->m_rect).top);
        const int h = p0.y - (p0.y - topmost) / 2;
        mine.points() = {p0, Point(p0.x, h), Point(p0.x, h), Point(p0.x, h)};
        for (CDiagRelLine *line : hanging) {
            const Rect child = NormalizeLogRect(line->target()->m_rect);
            const int cx = child.left + (child.right - child.left) / 2;
            drops.push_back({line, {Point(cx, h), Point(cx, child.top)}});
        }
    } else {
        const bool shifted = newKind == KindShiftedRightWing || newKind == KindShiftedLeftWing;
        const int aside = std::max(ShiftAside, (parent.right - parent.left) / 4);
        const int x = !shifted ? p0.x
                      : newKind == KindShiftedRightWing ? p0.x + aside
                                                        : p0.x - aside;
        int lowest = p0.y - EmptyLength;
        for (const CDiagRelLine *line : hanging) {
            const Rect child = NormalizeLogRect(line->target()->m_rect);
            lowest = std::min(lowest, child.top - (child.top - child.bottom) / 2);
        }
        const int bend = p0.y - ShiftDrop;
        mine.points() = shifted ? std::vector<Point>{p0, Point(p0.x, bend), Point(x, bend),
                                                     Point(x, lowest)}
                                : std::vector<Point>{p0, Point(x, lowest)};
        for (CDiagRelLine *line : hanging) {
            const Rect child = NormalizeLogRect(line->target()->m_rect);
            const int m = child.top - (child.top - child.bottom) / 2;
            const int near = child.left >= x ? child.left : child.right;
            drops.push_back({line, {Point(x, m), Point(near, m)}});
        }
    }

    UndoTransaction trx(doc);
    if (trx.refused())
        return 0;
    const auto refuse = [&] {
        trx.undoOwn();
        return 0;
    };
    if (view)
        view->invalidateSymbol(this);
    if (!SetPoints(doc, mine))
        return refuse();
    for (auto &[line, points] : drops) {
        if (view)
            view->invalidateSymbol(line);
        CLijnstuk list(line->polyline());
        list.points() = points;
        if (!line->SetPoints(doc, list))
            return refuse();
        if (view)
            view->redrawSymbol(line);
    }
    if (!FitToSiblingLines(doc))
        return refuse();
    trx.end();
    if (view)
        view->redrawSymbol(this);
    return 1;
}
