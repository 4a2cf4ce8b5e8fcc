// A segment of a line dragged across itself with the select tool.
#include "CDiagRelLine.h"

#include "CDiagObj.h"
#include "CDiagRelRect.h"
#include "CDiagTracker.h"

#include "CLijnstuk.h"
#include "CProjDoc.h"
#include "UndoTransaction.h"

#include "GeomUtil.h"
#include "NumberedMessages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

enum : uint32_t {
    MsgInsideAttached = 80,
    MsgLeavesOrCrosses = 81
};

// How far a stub runs from an end before it turns to a moved segment, at
// most (half the segment when that is shorter).
constexpr int StubLength = CDiagRelLine::RouteClearanceX;

// Whether a segment runs through the inside of a rectangle (its outline not
// counted): the segment clipped to the rectangle shrunk by one unit.
bool crossesInside(const Rect &r, const Point &a, const Point &b)
{
    const double x0 = r.left + 1, x1 = r.right - 1, y0 = r.bottom + 1, y1 = r.top - 1;
    if (x0 > x1 || y0 > y1)
        return false;
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const auto clip = [&](double p, double q) {
        if (p == 0)
            return q >= 0;
        const double t = q / p;
        if (p < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        return t0 <= t1;
    };
    return clip(-dx, a.x - x0) && clip(dx, x1 - a.x) && clip(-dy, a.y - y0) && clip(dy, y1 - a.y);
}

// The point `length` along a-b from a.
Point along(const Point &a, const Point &b, int length)
{
    if (a.y == b.y)
        return Point(a.x + Sign(b.x - a.x) * length, a.y);
    if (a.x == b.x)
        return Point(a.x, a.y + Sign(b.y - a.y) * length);
    const double full = std::hypot(double(b.x - a.x), double(b.y - a.y));
    const double f = full > 0 ? length / full : 0;
    return Point(a.x + int((b.x - a.x) * f), a.y + int((b.y - a.y) * f));
}

// Drops repeated points and the middle points of straight horizontal or
// vertical runs; the ends stay.
void dropSuperfluous(std::vector<Point> &pts)
{
    bool removed = true;
    while (removed && pts.size() > 2) {
        removed = false;
        for (size_t i = 1; i + 1 < pts.size(); ++i) {
            const Point &a = pts[i - 1], &p = pts[i], &b = pts[i + 1];
            const bool repeated = p == a || p == b;
            const bool straight = (a.x == p.x && p.x == b.x) || (a.y == p.y && p.y == b.y);
            if (repeated || straight) {
                pts.erase(pts.begin() + long(i));
                removed = true;
                break;
            }
        }
    }
}

} // namespace

std::vector<Point> CDiagRelLine::PointsWithSegmentMoved(const std::vector<Point> &points,
                                                        int segment, const Size &by,
                                                        const Rect *sourceRect,
                                                        const Rect *targetRect)
{
    const int n = int(points.size());
    if (segment < 0 || segment + 1 >= n)
        return {};
    const Point a = points[size_t(segment)];
    const Point b = points[size_t(segment + 1)];
    const Size d = a.y == b.y ? Size(0, by.cy) : Size(by.cx, 0);
    std::vector<Point> out = points;
    if (d == Size())
        return out;
    out[size_t(segment)] = a + d;
    out[size_t(segment + 1)] = b + d;
    // An end on a symbol slides along its side while it stays on the
    // outline; else it stays and a stub from it turns to the moved segment.
    const int stub = std::min(StubLength, (std::abs(b.x - a.x) + std::abs(b.y - a.y)) / 2);
    if (segment + 1 == n - 1 && targetRect && !OnLogRectOutline(*targetRect, out.back())) {
        const Point s = along(b, a, stub);
        out.back() = s + d;
        out.push_back(s);
        out.push_back(b);
    }
    if (segment == 0 && sourceRect && !OnLogRectOutline(*sourceRect, out.front())) {
        const Point s = along(a, b, stub);
        out.front() = s + d;
        out.insert(out.begin(), {a, s});
    }
    dropSuperfluous(out);
    return out;
}

int CDiagRelLine::DragSegment(CProjDoc *doc, int segment, const Size &by)
{
    if (doc && doc->IsReadOnly())
        return 0;
    const Rect sourceRect = m_source ? NormalizeLogRect(m_source->GetRect()) : Rect();
    const Rect targetRect = m_target ? NormalizeLogRect(m_target->GetRect()) : Rect();
    const std::vector<Point> pts =
        PointsWithSegmentMoved(m_polyline.points(), segment, by, m_source ? &sourceRect : nullptr,
                               m_target ? &targetRect : nullptr);
    if (pts.size() < 2)
        return 0;
    if (pts == m_polyline.points())
        return 1;
    for (const CDiagRelRect *attached : {m_source, m_target, m_third}) {
        if (!attached)
            continue;
        const Rect r = NormalizeLogRect(attached->GetRect());
        for (size_t i = 1; i < pts.size(); ++i) {
            if (crossesInside(r, pts[i - 1], pts[i])) {
                ShowMsg(MsgInsideAttached, 0, true, true);
                return 0;
            }
        }
    }
    // The annotations on this line move with it; the rectangles at its ends
    // are met where it starts and ends.
    std::vector<CDiagRel *> skip = {m_source, m_target, m_third};
    CollectCrossedElements(skip);
    if (dragBlocked(pts, std::move(skip)))
        return 0;
    UndoTransaction trx(doc);
    if (trx.refused())
        return 0;
    CLijnstuk list(m_polyline);
    list.points() = pts;
    if (!SetPoints(doc, list)) {
        trx.undoOwn();
        return 0;
    }
    trx.end();
    return 1;
}

bool CDiagRelLine::dragBlocked(std::span<const Point> points, std::vector<CDiagRel *> skip) const
{
    const auto *diagram = dynamic_cast<const CDiagObj *>(m_pDiagram.get());
    if (!diagram)
        return false;
    // Lines may cross one another.
    for (CDiagRel *symbol : diagram->symbols()) {
        if (symbol->IsLineSymbol())
            skip.push_back(symbol);
    }
    if (!diagram->IsPathBlocked(points.data(), int(points.size()), this, nullptr, &skip))
        return false;
    ShowMsg(MsgLeavesOrCrosses, 0, true, true);
    return true;
}

int CDiagRelLine::TreePartOfHandle(int kind, int handle)
{
    const bool shifted = kind == KindShiftedRightWing || kind == KindShiftedLeftWing;
    if (handle == CDiagTracker::HitBottom) {
        return kind == KindFork   ? PartBar
               : shifted          ? PartBend
               : kind == KindStem ? PartFoot
                                  : PartNone;
    }
    if (shifted && (handle == CDiagTracker::HitLeft || handle == CDiagTracker::HitRight))
        return PartSpine;
    return PartNone;
}

std::vector<Point> CDiagRelLine::PointsWithPartMoved(int part, const Size &by) const
{
    std::vector<Point> pts = m_polyline.points();
    const int k = kind();
    const bool shifted = k == KindShiftedRightWing || k == KindShiftedLeftWing;
    // A fork's points: the parent's point, the stem's foot on the bar, the
    // bar's ends. A shifted wing's: the parent's point, the bend's two ends,
    // the spine's foot. A stem's: the parent's point and its foot.
    if ((part == PartBar && k == KindFork && pts.size() >= 4)
        || (part == PartFoot && k == KindStem && pts.size() >= 2)) {
        for (size_t i = 1; i < pts.size(); ++i)
            pts[i].y += by.cy;
        return pts;
    }
    if (part == PartBend && shifted && pts.size() >= 4) {
        pts[1].y += by.cy;
        pts[2].y += by.cy;
        return pts;
    }
    if (part == PartSpine && shifted && pts.size() >= 4) {
        for (size_t i = 2; i < pts.size(); ++i)
            pts[i].x += by.cx;
        return pts;
    }
    return {};
}

// The first points of the lines that hang on a part follow the part's move;
// false when a line would no longer reach its child that way.
static bool followPart(int part, std::span<const Point> old, std::span<const Point> now,
                       PolylinePoints &p)
{
    if (p.size() < 2)
        return false;
    switch (part) {
    case CDiagRelLine::PartBar:
        // A drop from the bar straight down to the child's top.
        if (p[0].y != old[1].y || p[1].x != p[0].x || p[1].y >= now[1].y)
            return false;
        p[0].y = now[1].y;
        return true;
    case CDiagRelLine::PartSpine: {
        // A branch across from the spine to the child's near side, which
        // the spine may not reach.
        const int oldX = old[2].x, newX = now[2].x;
        if (p[0].x != oldX || p[1].y != p[0].y || Sign(p[1].x - oldX) != Sign(p[1].x - newX)
            || p[1].x == newX)
            return false;
        p[0].x = newX;
        return true;
    }
    case CDiagRelLine::PartFoot: {
        // What starts at the foot: a line across at its height keeps running
        // across, every other line keeps going down.
        const Point foot = old[1];
        p[0].y = now[1].y;
        size_t next = 1;
        if (p[1].y == foot.y && p[1].x != foot.x) {
            p[1].y = now[1].y;
            next = 2;
        }
        return next >= p.size() || p[next].y < now[1].y;
    }
    default:
        return false;
    }
}

int CDiagRelLine::MoveTreePart(CProjDoc *doc, int part, const Size &by)
{
    const std::vector<Point> pts = PointsWithPartMoved(part, by);
    if ((doc && doc->IsReadOnly()) || !m_source || pts.empty())
        return 0;
    const auto &old = m_polyline.points();
    if (pts == old)
        return 1;
    const auto inside = [] {
        ShowMsg(MsgInsideAttached, 0, true, true);
        return 0;
    };
    // The part stays below the parent.
    if (part != PartSpine && pts[1].y >= NormalizeLogRect(m_source->GetRect()).bottom)
        return inside();
    // The lines hanging on the part: the drops from a bar, the branches from
    // a spine, whatever starts at a stem's foot. A bend carries none, but
    // the spine below it must still reach every branch.
    std::vector<CDiagRelLine *> hanging;
    if (part == PartFoot) {
        for (CDiagRelLine *other : m_source->TreeChildLines()) {
            if (other != this && !other->polyline().points().empty()
                && other->TreePoints().front() == old[1])
                hanging.push_back(other);
        }
    } else {
        hanging = HangingLines();
    }
    if (part == PartBend && pts[2].y <= pts[3].y)
        return inside();
    std::vector<std::pair<CDiagRelLine *, CLijnstuk>> follows;
    // The children meet the lines hanging on the part where they end.
    std::vector<CDiagRel *> skip = {m_source};
    for (CDiagRelLine *line : hanging) {
        if (line->TreeChild())
            skip.push_back(line->TreeChild());
        // From the part on, whichever way the line runs.
        PolylinePoints from = line->TreePoints();
        if (part == PartBend) {
            if (from.front().y > pts[2].y)
                return inside();
            continue;
        }
        if (!followPart(part, old, pts, from))
            return inside();
        CLijnstuk list(line->polyline());
        list.points() = line->InTreeOrder(std::move(from));
        follows.emplace_back(line, std::move(list));
    }
    if (dragBlocked(pts, skip))
        return 0;
    for (const auto &[line, list] : follows) {
        if (line->dragBlocked(list.points(), skip))
            return 0;
    }
    UndoTransaction trx(doc);
    if (trx.refused())
        return 0;
    CLijnstuk moved(m_polyline);
    moved.points() = pts;
    bool done = SetPoints(doc, moved);
    for (auto &[line, list] : follows)
        done = done && line->SetPoints(doc, list);
    if (!done) {
        trx.undoOwn();
        return 0;
    }
    trx.end();
    return 1;
}
