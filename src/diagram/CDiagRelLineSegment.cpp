// A segment of a line dragged across itself with the select tool.
#include "CDiagRelLine.h"

#include "CDiagObj.h"
#include "CDiagRelRect.h"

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

// A point on a rectangle's outline (model units, normalised).
bool onOutline(const Rect &r, const Point &p)
{
    const bool inside = r.left <= p.x && p.x <= r.right && r.bottom <= p.y && p.y <= r.top;
    return inside && (p.x == r.left || p.x == r.right || p.y == r.top || p.y == r.bottom);
}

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

int sign(int v)
{
    return (v > 0) - (v < 0);
}

// The point `length` along a-b from a.
Point along(const Point &a, const Point &b, int length)
{
    if (a.y == b.y)
        return Point(a.x + sign(b.x - a.x) * length, a.y);
    if (a.x == b.x)
        return Point(a.x, a.y + sign(b.y - a.y) * length);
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
    if (segment + 1 == n - 1 && targetRect && !onOutline(*targetRect, out.back())) {
        const Point s = along(b, a, stub);
        out.back() = s + d;
        out.push_back(s);
        out.push_back(b);
    }
    if (segment == 0 && sourceRect && !onOutline(*sourceRect, out.front())) {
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
        PointsWithSegmentMoved(m_polyline->points(), segment, by, m_source ? &sourceRect : nullptr,
                               m_target ? &targetRect : nullptr);
    if (pts.size() < 2)
        return 0;
    if (pts == m_polyline->points())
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
    CLijnstuk list(*m_polyline);
    list.points() = pts;
    if (!SetPoints(doc, list)) {
        trx.undoOwn();
        return 0;
    }
    trx.end();
    return 1;
}

bool CDiagRelLine::dragBlocked(const std::vector<Point> &points, std::vector<CDiagRel *> skip) const
{
    const auto *diagram = dynamic_cast<const CDiagObj *>(m_pDiagram);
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

std::vector<Point> CDiagRelLine::PointsWithBarMoved(int dy) const
{
    std::vector<Point> pts = m_polyline->points();
    if (kind() != KindFork || pts.size() < 4)
        return {};
    for (size_t i = 1; i < pts.size(); ++i)
        pts[i].y += dy;
    return pts;
}

int CDiagRelLine::MoveForkBar(CProjDoc *doc, int dy)
{
    const std::vector<Point> pts = PointsWithBarMoved(dy);
    if ((doc && doc->IsReadOnly()) || !m_source || pts.empty())
        return 0;
    if (dy == 0)
        return 1;
    const int barY = m_polyline->points()[1].y;
    const int newY = pts[1].y;
    // The bar stays below the parent, and each line hanging on it keeps
    // dropping down to its child.
    if (newY >= NormalizeLogRect(m_source->GetRect()).bottom) {
        ShowMsg(MsgInsideAttached, 0, true, true);
        return 0;
    }
    std::vector<std::pair<CDiagRelLine *, CLijnstuk>> drops;
    // The children meet the lines hanging on the bar at their tops.
    std::vector<CDiagRel *> skip = {m_source};
    for (CDiagRelLine *line : HangingLines()) {
        CLijnstuk list(line->polyline());
        std::vector<Point> &p = list.points();
        if (p.size() < 2 || p[0].y != barY || p[1].x != p[0].x || p[1].y >= newY) {
            ShowMsg(MsgInsideAttached, 0, true, true);
            return 0;
        }
        p[0].y = newY;
        drops.emplace_back(line, std::move(list));
        skip.push_back(line->target());
    }
    if (dragBlocked(pts, std::move(skip)))
        return 0;
    UndoTransaction trx(doc);
    if (trx.refused())
        return 0;
    CLijnstuk bar(*m_polyline);
    bar.points() = pts;
    bool done = SetPoints(doc, bar);
    for (auto &[line, list] : drops)
        done = done && line->SetPoints(doc, list);
    if (!done) {
        trx.undoOwn();
        return 0;
    }
    trx.end();
    return 1;
}
