// The line-style command on a tree's fork or wing: the structural line takes
// another fork or wing kind and the lines hanging on it are laid anew.
#include "CDiagRelLine.h"
#include "MessageIds.h"

#include "CDiagObj.h"
#include "CDiagRelRect.h"
#include "SymbolView.h"
#include "ToolTables.h"
#include "TreePlacement.h"

#include "CLijnstuk.h"
#include "CProjDoc.h"
#include "UndoTransaction.h"

#include "GeomUtil.h"
#include "NumberedMessages.h"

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
// Between a wing's spine and a child beside it, at least.
constexpr int SpineGap = TreePlacement::SiblingGap / 2;

// The children that stand across the spine's place at x move aside, with
// what hangs below them, to the side the wing's kind names (a wing on both
// sides: the side of the child's middle), so that the spine passes beside
// them. 0 when one cannot go there; its reason is pending.
int makeRoomForSpine(CProjDoc *doc, SymbolView *view, CDiagRelLine *wing, int kind, int x,
                     const std::vector<CDiagRelLine *> &hanging)
{
    // The lines about to be laid anew do not block the children's way.
    std::vector<CDiagRel *> passable{wing};
    passable.insert(passable.end(), hanging.begin(), hanging.end());
    for (CDiagRelLine *line : hanging) {
        CDiagRelRect *child = line->TreeChild();
        const Rect r = NormalizeLogRect(child->m_rect);
        if (x < r.left || x > r.right)
            continue;
        const bool right =
            kind == CDiagRelLine::KindRightWing || kind == CDiagRelLine::KindShiftedRightWing
            || (kind == CDiagRelLine::KindBothWings && r.left + (r.right - r.left) / 2 >= x);
        const int dx = right ? x + SpineGap - r.left : x - SpineGap - r.right;
        // What stands right of the child (its later siblings, and those of
        // its parent and further up, with their sub-trees) makes room there.
        if (right && !TreePlacement::MakeRoomBeside(doc, view, child, r.translated(dx, 0)))
            return 0;
        if (!TreePlacement::MoveSubtree(doc, view, child, Size(dx, 0), line, passable))
            return 0;
    }
    return 1;
}

// A wing on one side of the kind leaving the parent, with a child on it.
CDiagRelLine *oneSidedWingOf(const CDiagRelRect *parent, int kind)
{
    if (kind == CDiagRelLine::KindFork || kind == CDiagRelLine::KindBothWings)
        return nullptr;
    for (CDiagRelLine *line : parent->m_outgoing) {
        if (line->kind() == kind && !line->target() && !line->HangingLines().empty())
            return line;
    }
    return nullptr;
}

} // namespace

int CDiagRelLine::ChangeTreeKind(CProjDoc *doc, SymbolView *view, int newKind)
{
    const int oldKind = kind();
    if (!IsForkOrWingKind(oldKind) || !IsForkOrWingKind(newKind) || newKind == oldKind || !m_source
        || m_polyline.count() < 2 || (doc && doc->IsReadOnly()))
        return 0;
    const std::vector<CDiagRelLine *> hanging = HangingLines();
    const Point p0 = m_polyline.points().front();
    const Rect parent = NormalizeLogRect(m_source->m_rect);

    UndoTransaction trx(doc);
    if (trx.refused())
        return 0;
    const auto refuse = [&] {
        trx.undoOwn();
        return 0;
    };

    // The structural line and the new first points of what hangs on it.
    CLijnstuk mine(m_polyline);
    mine.setKind(newKind);
    std::vector<std::pair<CDiagRelLine *, std::vector<Point>>> drops;
    if (newKind == KindFork) {
        int topmost = p0.y - 2 * EmptyLength;
        for (const CDiagRelLine *line : hanging)
            topmost = std::max(topmost, NormalizeLogRect(line->TreeChild()->m_rect).top);
        const int h = p0.y - (p0.y - topmost) / 2;
        mine.points() = {p0, Point(p0.x, h), Point(p0.x, h), Point(p0.x, h)};
        for (CDiagRelLine *line : hanging) {
            const Rect child = NormalizeLogRect(line->TreeChild()->m_rect);
            const int cx = child.left + (child.right - child.left) / 2;
            drops.push_back({line, line->InTreeOrder({Point(cx, h), Point(cx, child.top)})});
        }
    } else {
        const bool shifted = newKind == KindShiftedRightWing || newKind == KindShiftedLeftWing;
        const int aside = std::max(ShiftAside, (parent.right - parent.left) / 4);
        const int x = !shifted                          ? p0.x
                      : newKind == KindShiftedRightWing ? p0.x + aside
                                                        : p0.x - aside;
        if (!makeRoomForSpine(doc, view, this, newKind, x, hanging))
            return refuse();
        int lowest = p0.y - EmptyLength;
        for (const CDiagRelLine *line : hanging) {
            const Rect child = NormalizeLogRect(line->TreeChild()->m_rect);
            lowest = std::min(lowest, child.top - (child.top - child.bottom) / 2);
        }
        const int bend = p0.y - ShiftDrop;
        mine.points() =
            shifted ? std::vector<Point>{p0, Point(p0.x, bend), Point(x, bend), Point(x, lowest)}
                    : std::vector<Point>{p0, Point(x, lowest)};
        for (CDiagRelLine *line : hanging) {
            const Rect child = NormalizeLogRect(line->TreeChild()->m_rect);
            const int m = child.top - (child.top - child.bottom) / 2;
            const int near = child.left >= x ? child.left : child.right;
            drops.push_back({line, line->InTreeOrder({Point(x, m), Point(near, m)})});
        }
    }
    // Laid where the children left room, no part may pass through a symbol
    // it does not join.
    if (dragBlocked(mine.points(), {m_source}))
        return refuse();
    for (const auto &[line, points] : drops) {
        if (line->dragBlocked(points, {m_source, line->TreeChild()}))
            return refuse();
    }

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

int CDiagRelLine::editKind() const
{
    if (const int own = kind())
        return own;
    return IsLineKindAllowed(type(), KindFreePolyline) ? KindFreePolyline : KindNormal;
}

std::vector<CDiagRelLine *> CDiagRelLine::HangingLines() const
{
    std::vector<CDiagRelLine *> hanging;
    if (!m_source)
        return hanging;
    for (CDiagRelLine *other : m_source->TreeChildLines()) {
        if (HangsOn(other) && other->TreeChild() && IsPlainKind(other->kind()))
            hanging.push_back(other);
    }
    return hanging;
}

int CDiagRelLine::joinWing(CProjDoc *doc, SymbolView *view, CDiagRelLine *wing)
{
    const std::vector<CDiagRelLine *> hanging = wing->HangingLines();
    const auto lowest = std::min_element(
        hanging.begin(), hanging.end(), [](const CDiagRelLine *a, const CDiagRelLine *b) {
            return NormalizeLogRect(a->TreeChild()->m_rect).bottom
                   < NormalizeLogRect(b->TreeChild()->m_rect).bottom;
        });
    const Rect below = NormalizeLogRect((*lowest)->TreeChild()->m_rect);
    CDiagRelRect *child = TreeChild();
    const Rect r = NormalizeLogRect(child->m_rect);
    const int x = wing->polyline().points().back().x;
    const bool right = wing->kind() == KindRightWing || wing->kind() == KindShiftedRightWing;
    const Size offset(right ? below.left - r.left : below.right - r.right,
                      below.bottom - SpineGap - r.top);
    // The diagram grows down to hold the child and what hangs below it.
    std::vector<CDiagRel *> members{child};
    child->CollectSubtree(INT_MAX, members);
    Rect reach = r;
    for (const CDiagRel *member : members) {
        if (!member->IsLineSymbol())
            UnionLogRect(&reach, NormalizeLogRect(member->GetRect()));
    }
    auto *diagram = dynamic_cast<CDiagObj *>(m_pDiagram.get());
    if (diagram && !diagram->GrowToHold(doc, reach.translated(offset.cx, offset.cy))) {
        ShowMsg(MessageId::OutsideDiagram, 0, true, true);
        return 0;
    }
    std::vector<CDiagRel *> passable{wing};
    passable.insert(passable.end(), hanging.begin(), hanging.end());
    if (!TreePlacement::MoveSubtree(doc, view, child, offset, this, passable))
        return 0;
    const Rect moved = NormalizeLogRect(child->m_rect);
    const int m = moved.top - (moved.top - moved.bottom) / 2;
    CLijnstuk branch(m_polyline);
    branch.setKind(KindNormal);
    branch.points() = InTreeOrder({Point(x, m), Point(right ? moved.left : moved.right, m)});
    if (dragBlocked(branch.points(), {wing->source(), child}))
        return 0;
    if (view)
        view->invalidateSymbol(this);
    // The spine reaches down to the new branch, past nothing in its way.
    CLijnstuk spine(wing->polyline());
    std::vector<Point> points = spine.points();
    points.back().y = std::min(points.back().y, m);
    spine.points() = points;
    return !wing->dragBlocked(points, {wing->source()}) && SetPoints(doc, branch)
           && wing->SetPoints(doc, spine) && wing->FitToSiblingLines(doc);
}

CDiagRelLine *CDiagRelLine::BranchFromNormal(CProjDoc *doc, SymbolView *view, int newKind)
{
    auto *diagram = dynamic_cast<CDiagObj *>(m_pDiagram.get());
    // From the parent down to the child, whichever way the line runs.
    CDiagRelRect *parent = TreeParent();
    CDiagRelRect *below = TreeChild();
    const std::vector<Point> pts = TreePoints();
    if (editKind() != KindNormal || !IsForkOrWingKind(newKind) || !diagram || !parent || !below
        || pts.size() < 2 || pts[0].x != pts[1].x || pts[1].y >= pts[0].y || FindJoinedLine()
        || (doc && doc->IsReadOnly()))
        return nullptr;
    UndoTransaction trx(doc);
    if (trx.refused())
        return nullptr;
    const auto refuse = [&]() -> CDiagRelLine * {
        trx.undoOwn();
        return nullptr;
    };
    if (CDiagRelLine *wing = oneSidedWingOf(parent, newKind)) {
        if (!joinWing(doc, view, wing))
            return refuse();
        trx.end();
        if (view) {
            view->redrawSymbol(this);
            view->redrawSymbol(wing);
        }
        return wing;
    }
    if (view)
        view->invalidateSymbol(this);
    // The structural line starts where this one did; this one drops from the
    // bar halfway down to the middle of the child's top. A line too short for
    // a bar between the two first takes the child and what hangs below it
    // down to the tree's level spacing.
    const Point p0 = pts.front();
    const int length = p0.y - NormalizeLogRect(below->m_rect).top;
    if (length < TreePlacement::LevelGap / 2
        && !TreePlacement::MoveSubtree(doc, view, below, Size(0, length - TreePlacement::LevelGap),
                                       this))
        return refuse();
    const Rect child = NormalizeLogRect(below->m_rect);
    const int cx = child.left + (child.right - child.left) / 2;
    const int h = p0.y - (p0.y - child.top) / 2;
    auto *fork = new CDiagRelLine(doc, diagram, type());
    fork->setLayTempl(layTempl());
    CLijnstuk bar(m_polyline);
    bar.setKind(KindFork);
    bar.points() = {p0, Point(p0.x, h), Point(p0.x, h), Point(p0.x, h)};
    CLijnstuk drop(m_polyline);
    drop.setKind(KindNormal);
    drop.points() = InTreeOrder({Point(cx, h), Point(cx, child.top)});
    if (!parent->AttachLine(SetUndo, doc, fork, 1) || !fork->SetPoints(doc, bar)
        || !SetPoints(doc, drop) || !fork->FitToSiblingLines(doc))
        return refuse();
    if (newKind != KindFork && !fork->ChangeTreeKind(doc, view, newKind))
        return refuse();
    trx.end();
    if (view) {
        view->redrawSymbol(this);
        view->redrawSymbol(fork);
    }
    return fork;
}

CDiagRelLine *CDiagRelLine::MergeIntoNormal(CProjDoc *doc, SymbolView *view)
{
    const std::vector<CDiagRelLine *> hanging = HangingLines();
    if (!IsForkOrWingKind(kind()) || hanging.size() != 1 || !m_source || m_polyline.count() < 2
        || (doc && doc->IsReadOnly()))
        return nullptr;
    CDiagRelLine *line = hanging.front();
    UndoTransaction trx(doc);
    if (trx.refused())
        return nullptr;
    if (view) {
        view->invalidateSymbol(this);
        view->invalidateSymbol(line);
    }
    // Straight down where the child lies below the start, else down to
    // halfway and across above the child.
    const Point p0 = m_polyline.points().front();
    const Rect child = NormalizeLogRect(line->TreeChild()->m_rect);
    const int cx = child.left + (child.right - child.left) / 2;
    CLijnstuk list(line->polyline());
    list.setKind(KindNormal);
    if (child.left <= p0.x && p0.x <= child.right) {
        list.points() = line->InTreeOrder({p0, Point(p0.x, child.top)});
    } else {
        const int h = p0.y - (p0.y - child.top) / 2;
        list.points() = line->InTreeOrder({p0, Point(p0.x, h), Point(cx, h), Point(cx, child.top)});
    }
    if (!line->SetPoints(doc, list)) {
        trx.undoOwn();
        return nullptr;
    }
    Delete(DeleteUndo, doc); // this line is gone from here on
    trx.end();
    if (view)
        view->redrawSymbol(line);
    return line;
}
