// Edits of a line's points, lines that follow their rectangles, and the
// stems, forks and wings of tree diagrams.
//
// Tree lines (organisation charts): a parent's stem (kind 2) or fork (kind 13)
// runs from the middle of the parent's bottom side down to a horizontal bar;
// the fork's points are the parent's point, the foot of the stem on the bar,
// and the bar's two ends. Each child hangs on the bar by a plain line (kind
// 12) leaving the same parent: its first point lies on the bar, straight above
// the middle of the child's top side. Children stand side by side under their
// parent, and Balance Fork centres them under the stem, so no two lines cross.
#include "CDiagRelLine.h"

#include "CDiagObj.h"
#include "CDiagRelRect.h"
#include "RoutingGeometry.h"
#include "RoutingSegments.h"
#include "SymbolInTheWay.h"
#include "SymbolView.h"

#include "CDictVwObjType.h"
#include "CProjDoc.h"
#include "UndoTransaction.h"

#include "GeomUtil.h"
#include "NumberedMessages.h"
#include "VarConv.h"

#include <algorithm>
#include <cstdlib>

int CDiagRelLine::LineKindFromCommand(int command)
{
    switch (command) {
    case 33120:
        return KindNormal;
    case 33121:
        return KindFork;
    case 33122:
        return KindShiftedRightWing;
    case 33123:
        return KindBothWings;
    case 33124:
        return KindRightWing;
    case 33127:
        return KindLeftWing;
    case 33128:
        return KindShiftedLeftWing;
    default:
        return 0;
    }
}

const CAtrType *CDiagRelLine::lineAtr(int32_t id) const
{
    return ObjAtr(this, id);
}

int CDiagRelLine::SetPoints(CProjDoc *doc, const CLijnstuk &points, int mode)
{
    if (points.IsEqual(m_polyline))
        return 1;
    const CLijnstuk old(m_polyline);
    const CAtrType *atr = lineAtr(AtrPoints);
    if (mode != SetUndo || !doc || !atr) {
        // Direct: the labels follow without undo records.
        points.CopyTo(m_polyline);
        for (int which : {0, 1}) {
            Size offset;
            Rect *label = m_labels.get(which);
            if (label && Routing::LabelOffset(*label, old.points(), points.points(), &offset))
                label->offset(offset);
        }
        return 1;
    }
    UndoTransaction trx(doc, this, atr);
    if (trx.refused())
        return 0;
    PointList list;
    list.lead = points.kind();
    for (const Point &p : points.points())
        list.points.append(p);
    Variant v;
    PointsToVar(list, v);
    SetAtrValue(SetUndo, doc, atr, v);
    // Labels and annotations that cannot follow refuse the change; a
    // transaction of the caller's is the caller's to undo.
    if (!MoveTextWithLine(doc, old, m_polyline) || !MoveCrossedElements(doc, old, m_polyline)) {
        trx.undoOwn();
        return 0;
    }
    return 1;
}

int CDiagRelLine::AddPoint(int mode, CProjDoc *doc, const Point &point, bool atEnd)
{
    if (doc && doc->IsReadOnly())
        return 0;
    if (m_pDiagram && !m_pDiagram->ContainsPoint(point)) {
        ShowMsg(96);
        return 0;
    }
    if (mode == SetPointsDirect) {
        m_polyline.AddPoint(point, !atEnd);
        return 1;
    }
    CLijnstuk list(m_polyline);
    list.AddPoint(point, !atEnd);
    return SetPoints(doc, list);
}

int CDiagRelLine::RemovePoint(CProjDoc *doc, int index)
{
    if ((doc && doc->IsReadOnly()) || index < 0 || index >= m_polyline.count())
        return 0;
    CLijnstuk list(m_polyline);
    list.points().erase(list.points().begin() + index);
    return SetPoints(doc, list);
}

// The direction of a step: 1 right, 2 left, 3 up, 4 down, 0 none or sloped.
static int stepDirection(const Point &a, const Point &b)
{
    if (a.y == b.y && a.x != b.x)
        return b.x > a.x ? 1 : 2;
    if (a.x == b.x && a.y != b.y)
        return b.y > a.y ? 3 : 4;
    return 0;
}

int CDiagRelLine::TidyPolyline(CProjDoc *doc)
{
    if ((doc && doc->IsReadOnly()) || m_polyline.count() < 4)
        return 0;
    bool removed = true;
    while (removed && m_polyline.count() > 2) {
        removed = false;
        const auto &pts = m_polyline.points();
        for (int i = 1; i + 1 < int(pts.size()); ++i) {
            const int d1 = stepDirection(pts[size_t(i - 1)], pts[size_t(i)]);
            const int d2 = stepDirection(pts[size_t(i)], pts[size_t(i + 1)]);
            const int len = std::abs(pts[size_t(i + 1)].x - pts[size_t(i)].x)
                            + std::abs(pts[size_t(i + 1)].y - pts[size_t(i)].y);
            const bool straight = d1 != 0 && d1 == d2;
            // A short inner segment goes with its first point; the next
            // segment keeps the line right-angled by taking over its course.
            const bool shortInner = len < 20 && i + 2 < int(pts.size());
            if (straight || pts[size_t(i)] == pts[size_t(i - 1)]) {
                if (!RemovePoint(doc, i))
                    return 0;
                removed = true;
                break;
            }
            if (shortInner) {
                CLijnstuk list(m_polyline);
                auto &lp = list.points();
                const Point next = lp[size_t(i + 2)];
                // Keep the segment after the short one as it ran: its start
                // takes the removed point's place on the previous segment.
                if (stepDirection(lp[size_t(i - 1)], lp[size_t(i)]) >= 3)
                    lp[size_t(i)].y = next.y;
                else
                    lp[size_t(i)].x = next.x;
                lp.erase(lp.begin() + i + 1);
                if (!SetPoints(doc, list))
                    return 0;
                removed = true;
                break;
            }
        }
    }
    // The ends go back on the symbols' connection points.
    const auto &pts = m_polyline.points();
    if (pts.size() >= 2) {
        int side = 0;
        if (m_source) {
            const Point p = GetConnectPoint(m_source, pts[0], pts[1], true, &side, true);
            if (p != pts[0] && !MoveEnd(doc, true, p))
                return 0;
        }
        const auto &now = m_polyline.points();
        if (m_target) {
            const Point p =
                GetConnectPoint(m_target, now[now.size() - 2], now.back(), false, &side, true);
            if (p != now.back() && !MoveEnd(doc, false, p))
                return 0;
        }
    }
    return 1;
}

// Whether an end moved to q along its horizontal or vertical segment would
// reach or pass the segment's other point: the segment would shrink to
// nothing or turn back through the symbol the end lies on, its arrowhead
// pointing out of the symbol instead of into it.
static bool endTurnsBack(const std::vector<Point> &pts, bool atStart, const Point &q)
{
    if (pts.size() < 2)
        return false;
    const Point &end = atStart ? pts.front() : pts.back();
    const Point &next = atStart ? pts[1] : pts[pts.size() - 2];
    if (end.y == next.y && end.x != next.x)
        return Sign(q.x - next.x) != Sign(end.x - next.x);
    if (end.x == next.x && end.y != next.y)
        return Sign(q.y - next.y) != Sign(end.y - next.y);
    return false;
}

int CDiagRelLine::MoveEnd(CProjDoc *doc, bool atStart, const Point &point)
{
    const auto &pts = m_polyline.points();
    if (pts.empty() || (doc && doc->IsReadOnly()))
        return 0;
    if ((atStart ? pts.front() : pts.back()) == point)
        return 1;
    const Point &other = atStart ? pts.back() : pts.front();
    const bool sloped = pts.size() == 2 && point.x != other.x && point.y != other.y;
    // A line whose end segment would turn back is laid anew, that end taking
    // the side of its symbol that suits the new route.
    const bool back = endTurnsBack(pts, atStart, point);
    return MoveEnd(doc, nullptr, atStart ? 0 : 1, point, sloped || back, !(back && atStart),
                   !(back && !atStart));
}

int CDiagRelLine::MoveEnd(CProjDoc *doc, SymbolView *view, int end, const Point &q, bool reroute,
                          bool keepStart, bool keepEnd, bool keepHanging)
{
    if (doc && doc->IsReadOnly())
        return 0;
    const auto &cur = m_polyline.points();
    if (cur.empty())
        return 0;
    if (reroute)
        return Reroute(doc, view, end == 0 ? q : cur.front(), end == 0 ? cur.back() : q, keepStart,
                       keepEnd)
                   ? 1
                   : 0;
    CLijnstuk list(m_polyline);
    auto &p = list.points();
    const size_t i = end == 0 ? 0 : p.size() - 1;
    if (p.size() >= 2) {
        const size_t j = end == 0 ? 1 : p.size() - 2;
        const int sx = Sign(p[i].x - p[j].x);
        const int sy = Sign(p[i].y - p[j].y);
        // On a two-point line the neighbour is the other end, which stays on
        // its symbol unless the caller keeps the line hanging straight.
        if (p.size() >= 3 || keepHanging) {
            if (p[i].y == p[j].y)
                p[j].y = q.y;
            else
                p[j].x = q.x;
        }
        p[i] = q;
        if (p[i] == p[j])
            p[i] += Size(sx, sy);
    } else {
        p[i] = q;
    }
    if (!insideDiagram(p)) {
        ShowMsg(96, 0, true, true);
        return 0;
    }
    if (view)
        view->invalidateSymbol(this);
    const int done = SetPoints(doc, list);
    if (view)
        view->redrawSymbol(this);
    return done;
}

// The side of a symbol an end on its outline lies on; 0 for a point off it.
static int sideOnOutline(const CDiagRel *symbol, const Point &p)
{
    const Rect r = NormalizeLogRect(symbol->GetRect());
    const bool onVertical = (p.x == r.left || p.x == r.right) && r.bottom <= p.y && p.y <= r.top;
    const bool onHorizontal = (p.y == r.bottom || p.y == r.top) && r.left <= p.x && p.x <= r.right;
    return onVertical || onHorizontal ? Routing::SideOfEnd(r, p) : 0;
}

int CDiagRelLine::Reroute(CProjDoc *doc, SymbolView *view, const Point &first, const Point &last,
                          bool keepStart, bool keepEnd)
{
    if (doc && doc->IsReadOnly())
        return 0;
    CDiagRelRect *start = m_source ? m_source : m_third;
    CDiagRelRect *finish = m_target ? m_target : m_third;
    Point a = first, b = last;
    int sideA = 0, sideB = 0;
    // Where the diagram decides no side, the route leaves and enters through
    // the sides the ends lie on, so that it never runs across its symbols.
    if (start) {
        a = GetConnectPoint(start, a, b, true, &sideA, keepStart, this);
        if (!sideA)
            sideA = sideOnOutline(start, a);
    }
    if (finish) {
        b = GetConnectPoint(finish, a, b, false, &sideB, keepEnd, this);
        if (!sideB)
            sideB = sideOnOutline(finish, b);
    }
    if (view)
        view->invalidateSymbol(this);
    // The route's storing moves the labels and the crossed annotations along.
    const int done = RouteLine(doc, start, finish, a, sideA, b, sideB);
    if (view)
        view->redrawSymbol(this);
    return done;
}

int CDiagRelLine::MoveSegment(CProjDoc *doc, SymbolView *view, const Rect &to,
                              const std::vector<CDiagRel *> &exclude, CDiagRel **blocking)
{
    if (blocking)
        *blocking = nullptr;
    if ((doc && doc->IsReadOnly()) || m_polyline.count() < 2)
        return 0;
    CDiagRelLine *joined = FindJoinedLine();
    const int k = joined ? joined->kind() : 0;
    const bool shifted = k == KindShiftedRightWing || k == KindShiftedLeftWing;
    if (!joined || joined->polyline().count() < (k == KindFork || shifted ? 4 : 2))
        return 0;
    const auto &jp = joined->polyline().points();
    const Rect r = NormalizeLogRect(to);

    // The new first segment s0-s1, the bar or spine point that stretches to
    // reach it, and the step by which the path tests start off the line.
    Point s0, s1;
    int stretched = -1;
    Point stretchTo;
    Size stretchStep, startStep;
    if (k == KindFork) {
        const int c = r.left + (r.right - r.left) / 2;
        const int h = jp[1].y;
        s0 = Point(c, h);
        s1 = Point(c, r.top);
        if (c < jp[2].x) {
            stretched = 2;
            stretchStep = Size(-1, 0);
        } else if (c > jp[3].x) {
            stretched = 3;
            stretchStep = Size(1, 0);
        }
        stretchTo = s0;
    } else {
        const size_t e = shifted ? 3 : 1;
        const int x = jp[e].x;
        const int m = r.top - std::abs(r.bottom - r.top) / 2;
        const bool toRight = r.left < x;
        s0 = Point(x, m);
        s1 = Point(toRight ? r.right : r.left, m);
        startStep = Size(toRight ? -1 : 1, 0);
        if (m < jp[e].y) {
            stretched = int(e);
            stretchStep = Size(0, -1);
        }
        stretchTo = s0;
    }

    const auto *diagram = m_pDiagram && m_pDiagram->isKindOf(CDiagObj::staticClass())
                              ? static_cast<const CDiagObj *>(m_pDiagram.get())
                              : nullptr;
    // The lines hanging on the same bar or spine touch it where they start,
    // which the path tests (edges included) would take for a crossing.
    std::vector<CDiagRel *> skip = exclude;
    for (CDiagRelLine *other : TreeParent()->TreeChildLines()) {
        if (joined->HangsOn(other))
            skip.push_back(other);
    }
    const auto blocked = [&](const Point &from, const Point &toPoint) {
        if (!diagram)
            return false;
        const Point path[2] = {from, toPoint};
        CDiagRel *found = nullptr;
        if (!diagram->IsPathBlocked(path, 2, joined, &found, &skip))
            return false;
        if (blocking)
            *blocking = found;
        if (view)
            view->selectInTheWay(found);
        return true;
    };
    if ((stretched >= 0 && blocked(jp[size_t(stretched)] + stretchStep, stretchTo))
        || blocked(s0 + startStep, s1)) {
        ShowMsg(63, 0, true, true);
        return 0;
    }

    // Both lines change in one step: a refusal of either leaves neither
    // changed (a caller's transaction is the caller's to undo).
    UndoTransaction trx(doc);
    if (trx.refused())
        return 0;
    const auto refuse = [&] {
        trx.undoOwn();
        return 0;
    };
    if (view)
        view->invalidateSymbol(this);
    // The line is the new segment only: bends drawn before would leave a
    // tail ending where the child was.
    CLijnstuk mine(m_polyline);
    mine.points() = InTreeOrder({s0, s1});
    if (!SetPoints(doc, mine))
        return refuse();
    if (view)
        view->redrawSymbol(this);
    if (stretched >= 0) {
        if (view)
            view->invalidateSymbol(joined);
        CLijnstuk bar(joined->polyline());
        bar.points()[size_t(stretched)] = stretchTo;
        if (!joined->SetPoints(doc, bar))
            return refuse();
        if (view)
            view->redrawSymbol(joined);
    }
    if (!joined->FitToSiblingLines(doc))
        return refuse();
    return 1;
}

// Where an end on the old rectangle goes on the new one: by the offset when
// only moved; after a resize along the side it lies on, in proportion.
static Point followEnd(const Point &p, const Rect &oldRect, const Rect &newRect, bool movedOnly)
{
    const Rect o = NormalizeLogRect(oldRect);
    const Rect n = NormalizeLogRect(newRect);
    const Point moved(p.x + n.left - o.left, p.y + n.top - o.top);
    if (movedOnly)
        return moved;
    const int64_t ow = o.right - o.left, oh = o.top - o.bottom;
    const int64_t nw = n.right - n.left, nh = n.top - n.bottom;
    const auto scaleY = [&] {
        return oh > 0 ? int(n.bottom + (p.y - o.bottom) * nh / oh) : n.bottom + int(nh / 2);
    };
    const auto scaleX = [&] {
        return ow > 0 ? int(n.left + (p.x - o.left) * nw / ow) : n.left + int(nw / 2);
    };
    if (p.x == o.left)
        return Point(n.left, scaleY());
    if (p.x == o.right)
        return Point(n.right, scaleY());
    if (p.y == o.top)
        return Point(scaleX(), n.top);
    if (p.y == o.bottom)
        return Point(scaleX(), n.bottom);
    return moved;
}

int CDiagRelLine::FollowMove(CProjDoc *doc, CDiagRelRect *rect, const Rect &oldRect, bool movedOnly,
                             const std::vector<CDiagRelLine *> &exclude, SymbolView *view)
{
    if (!rect)
        return 0;
    const Rect newRect = rect->GetRect();
    // A copy: moving a line never changes the lists, but a refusal must not
    // leave us walking a list that changed under us.
    std::vector<CDiagRelLine *> lines;
    for (const auto *list : {&rect->m_outgoing, &rect->m_incoming, &rect->m_thirdLines}) {
        for (CDiagRelLine *line : *list) {
            if (std::find(lines.begin(), lines.end(), line) == lines.end()
                && std::find(exclude.begin(), exclude.end(), line) == exclude.end())
                lines.push_back(line);
        }
    }
    for (CDiagRelLine *line : lines) {
        const auto &pts = line->polyline().points();
        if (pts.empty())
            continue;
        if (view)
            view->invalidateSymbol(line);
        // A line from the rectangle to itself moves both ends.
        for (bool atStart : {true, false}) {
            const bool here =
                atStart ? line->source() == rect
                        : line->target() == rect || (!line->target() && line->third() == rect);
            if (!here)
                continue;
            const Point p = atStart ? pts.front() : pts.back();
            if (!line->MoveEnd(doc, atStart, followEnd(p, oldRect, newRect, movedOnly)))
                return 0;
        }
        if (view)
            view->redrawSymbol(line);
    }
    return 1;
}

int CDiagRelLine::OffsetBy(CProjDoc *doc, const Size &offset, int, const CDiagRel *ignore,
                           const std::vector<CDiagRel *> *ignoreList)
{
    CLijnstuk moved(m_polyline);
    for (Point &p : moved.points())
        p += offset;
    if (!SetPoints(doc, moved))
        return 0;
    Rect r = m_rect;
    r.offset(offset);
    if (const CAtrType *atr = lineAtr(AtrRect)) {
        Variant v;
        RectToVar(r, v);
        CDiagRel::SetAtrValue(doc ? SetUndo : SetNoUndo, doc, atr, v);
    } else {
        m_rect = r;
    }
    if (!m_pDiagram || !m_pDiagram->isKindOf(CDiagObj::staticClass()))
        return 1;
    const auto *diagram = static_cast<const CDiagObj *>(m_pDiagram.get());
    CDiagRel *found = nullptr;
    const auto &pts = m_polyline.points();
    return diagram->IsPathBlocked(pts.data(), int(pts.size()), ignore, &found, ignoreList) ? 0 : 1;
}

// --- tree lines ------------------------------------------------------------------------

// Whether p lies on the segment a-b.
static bool onSegment(const Point &a, const Point &b, const Point &p)
{
    const int64_t cross = int64_t(b.x - a.x) * (p.y - a.y) - int64_t(b.y - a.y) * (p.x - a.x);
    return cross == 0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x)
           && std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
}

bool CDiagRelLine::HangsOn(const CDiagRelLine *other) const
{
    // Lines of one parent: those down from it and those up to it from a
    // symbol below (a position to its unit), each from the parent's end.
    if (!other || other == this || !m_source || other->TreeParent() != TreeParent()
        || other->kind() == KindStem)
        return false;
    const std::vector<Point> mine = TreePoints();
    const std::vector<Point> theirs = other->TreePoints();
    if (mine.size() < 2 || theirs.empty() || theirs.front() == mine.front())
        return false;
    // A fork carries every line that starts at the height of its bar, also
    // one that has just slid past the bar's end.
    if (kind() == KindFork)
        return theirs.front().y == mine[1].y;
    // A stem carries only what starts at its foot; a wing carries the lines
    // branching off anywhere along it, its spine being its first segment.
    for (size_t i = kind() == KindStem ? 2 : 1; i < mine.size(); ++i) {
        if (onSegment(mine[i - 1], mine[i], theirs.front()))
            return true;
    }
    return theirs.front() == mine.back();
}

CDiagRelLine *CDiagRelLine::FindJoinedLine() const
{
    CDiagRelRect *parent = TreeParent();
    if (!parent)
        return nullptr;
    // Only stems, forks and wings carry lines: a line laid without a kind
    // is a plain connection however another line starts on it.
    for (CDiagRelLine *other : parent->m_outgoing) {
        if (other != this && IsCarryingKind(other->kind()) && other->HangsOn(this))
            return other;
    }
    return nullptr;
}

bool CDiagRelLine::GetForkSpan(Point *left, Point *right) const
{
    const auto &pts = m_polyline.points();
    if (!m_source || pts.size() < 2)
        return false;
    bool any = false;
    for (const CDiagRelLine *other : m_source->TreeChildLines()) {
        if (!HangsOn(other))
            continue;
        // On a spine the branches start one above the other: the ends are
        // then the highest and the lowest.
        const Point p = other->TreePoints().front();
        if (!any || p.x < left->x || (p.x == left->x && p.y > left->y))
            *left = p;
        if (!any || p.x > right->x || (p.x == right->x && p.y < right->y))
            *right = p;
        any = true;
    }
    return any;
}

int CDiagRelLine::FitToSiblingLines(CProjDoc *doc)
{
    const int k = kind();
    if (!IsCarryingKind(k))
        return 1;
    Point left, right;
    if (!GetForkSpan(&left, &right))
        return 1;
    CLijnstuk list(m_polyline);
    auto &pts = list.points();
    if (k == KindFork && pts.size() >= 4) {
        pts[2] = Point(left.x, pts[1].y);
        pts[3] = Point(right.x, pts[1].y);
    } else if (pts.size() >= 2) {
        // A stem or a wing: its last segment reaches the farthest sibling.
        Point &last = pts.back();
        const Point &prev = pts[pts.size() - 2];
        if (prev.y == last.y)
            last.x = std::abs(left.x - prev.x) > std::abs(right.x - prev.x) ? left.x : right.x;
        else if (prev.x == last.x)
            last.y = std::abs(left.y - prev.y) > std::abs(right.y - prev.y) ? left.y : right.y;
    }
    return SetPoints(doc, list);
}

int CDiagRelLine::BalanceFork(CProjDoc *doc, SymbolView *view)
{
    if (!doc || doc->IsReadOnly() || kind() != KindFork || m_polyline.count() < 4)
        return 0;
    Point left, right;
    if (!GetForkSpan(&left, &right))
        return 1;
    const int d = (left.x + right.x) / 2 - m_polyline.point(1).x;
    if (d >= -2 && d <= 2)
        return 1;
    UndoTransaction trx(doc);
    if (trx.refused())
        return 0;
    if (view)
        view->invalidateSymbol(this);
    // The lines hanging on the fork and what hangs below them move; the fork
    // stays, and so do the parent's other lines. Those all leave where the
    // fork branches, so a child's line coming under the stem meets them
    // there: they are no obstacle.
    std::vector<CDiagRel *> parentLines;
    if (m_source) {
        const std::vector<CDiagRelLine *> lines = m_source->TreeChildLines();
        parentLines.assign(lines.begin(), lines.end());
    }
    std::vector<CDiagRel *> moved;
    if (!OffsetSubtree(Size(-d, 0), 3, moved, true, doc, this, &parentLines)) {
        CDiagRel *inTheWay = SymbolInTheWay(moved, this, &parentLines);
        trx.undoOwn();
        // Made pending only: the command shows it, once.
        ShowMsg(63, 0, true, true);
        if (view)
            view->selectInTheWay(inTheWay);
        return 0;
    }
    CLijnstuk list(m_polyline);
    list.points()[2] = Point(left.x - d, list.points()[1].y);
    list.points()[3] = Point(right.x - d, list.points()[1].y);
    SetPoints(doc, list);
    trx.end();
    if (view)
        view->redrawSymbol(this);
    return 1;
}

int CDiagRelLine::ShiftSiblings(CProjDoc *doc, CDiagRelRect *symbol, SymbolView *view, int targetX,
                                bool right)
{
    if (!symbol || (doc && doc->IsReadOnly()))
        return 0;
    // Kind 3 counts as a plain line here as in every search of tree lines.
    CDiagRelLine *incoming = symbol->FindFirstIncomingFlowLine();
    std::vector<CDiagRelRect *> row{symbol};
    const int ownX = symbol->GetRect().center().x;
    if (incoming && incoming->source()) {
        for (CDiagRelLine *line : incoming->source()->m_outgoing) {
            CDiagRelRect *sibling = line->target();
            if (line == incoming || !IsPlainKind(line->kind()) || !sibling || sibling == symbol)
                continue;
            const int x = sibling->GetRect().center().x;
            if ((right && x >= ownX) || (!right && x <= ownX))
                row.push_back(sibling);
        }
    }
    std::stable_sort(row.begin(), row.end(), [](CDiagRelRect *a, CDiagRelRect *b) {
        return a->GetRect().center().x < b->GetRect().center().x;
    });
    if (right)
        std::reverse(row.begin(), row.end());
    const int dx = targetX - NormalizeLogRect(symbol->GetRect()).left;
    for (CDiagRelRect *sibling : row) {
        Rect r = sibling->GetRect();
        r.offset(dx, 0);
        if (!sibling->ResizeWithSubtree(view, r))
            return 0;
    }
    return 1;
}

// --- checks for the relation tool ------------------------------------------------------

int CDiagRelLine::ValidateNewRelationLine(const CDiagObj *diagram, const Point &a, const Point &b,
                                          CDiagRelRect **from, CDiagRelRect **to)
{
    *from = nullptr;
    *to = nullptr;
    if (!diagram)
        return 0;
    int refusal = 0;
    if (!diagram->ContainsPoint(a) || !diagram->ContainsPoint(b)) {
        refusal = 96;
    } else {
        // The topmost rectangle under each point.
        for (auto it = diagram->m_elements.rbegin(); it != diagram->m_elements.rend(); ++it) {
            if (!(*it)->isKindOf(CDiagRelRect::staticClass()))
                continue;
            auto *rect = static_cast<CDiagRelRect *>(*it);
            if (!*from && PtInLogRect(rect->GetRect(), a))
                *from = rect;
            if (!*to && PtInLogRect(rect->GetRect(), b))
                *to = rect;
        }
        if (*from && *from == *to)
            refusal = 48;
        else if (!*from && !*to)
            refusal = 49;
        else if (std::abs(a.x - b.x) + std::abs(a.y - b.y) < 70)
            refusal = 44;
    }
    if (refusal)
        ShowMsg(uint32_t(refusal));
    return refusal;
}
