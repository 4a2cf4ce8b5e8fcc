#include "RoutingSegments.h"

#include "GeomUtil.h"

#include "DcMapping.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Routing {

namespace {

// A segment ordered by x, then by y, with its slope and intercept when it is
// not vertical.
struct Seg
{
    Point p, q;
    bool vertical = false;
    float m = 0;
    float c = 0;

    Seg(Point a, Point b)
    {
        if (b.x < a.x || (b.x == a.x && b.y < a.y))
            std::swap(a, b);
        p = a;
        q = b;
        vertical = a.x == b.x;
        if (!vertical) {
            m = float(b.y - a.y) / float(b.x - a.x);
            c = float(a.y) - m * float(a.x);
        }
    }
    // The framework's point-in-rectangle test on the bounds widened by one.
    bool near(const Point &pt) const
    {
        Rect r = Rect(p, q).normalized();
        r.inflate(1, 1);
        return r.contains(pt);
    }
};

} // namespace

bool SegmentsIntersect(const Point &a1, const Point &a2, const Point &b1, const Point &b2,
                       Point *out)
{
    const Seg a(a1, a2);
    const Seg b(b1, b2);
    Point hit;
    if (a.vertical && b.vertical) {
        if (a.p.x != b.p.x)
            return false;
        const int lo = std::max(a.p.y, b.p.y);
        const int hi = std::min(a.q.y, b.q.y);
        if (lo > hi)
            return false;
        hit = Point(a.p.x, hi);
    } else if (a.vertical || b.vertical) {
        const Seg &v = a.vertical ? a : b;
        const Seg &s = a.vertical ? b : a;
        const float y = s.m * float(v.p.x) + s.c;
        hit = Point(v.p.x, int(y));
        if (!a.near(hit) || !b.near(hit))
            return false;
    } else if (std::fabs(a.m - b.m) >= 0.0001f) {
        const float x = (b.c - a.c) / (a.m - b.m);
        const float y = a.m * x + a.c;
        hit = Point(int(x), int(y));
        if (!a.near(hit) || !b.near(hit))
            return false;
    } else if (std::fabs(a.c - b.c) < 0.0001f) {
        // On one line: they meet where their x ranges overlap.
        if (std::max(a.p.x, b.p.x) > std::min(a.q.x, b.q.x))
            return false;
        hit = a.q.x <= b.q.x ? a.q : b.q;
    } else {
        return false;
    }
    if (out)
        *out = hit;
    return true;
}

// Within d of the segment a-b (not axis-parallel): inside the band that runs
// along the segment, d on either side, ending at the segment's end points.
static bool nearSlopedSegment(const Point &a, const Point &b, const Point &p, int d)
{
    const double dx = double(b.x) - a.x;
    const double dy = double(b.y) - a.y;
    const double len2 = dx * dx + dy * dy;
    const double px = double(p.x) - a.x;
    const double py = double(p.y) - a.y;
    const double t = (px * dx + py * dy) / len2;
    if (t < 0 || t > 1)
        return false;
    const double cross = px * dy - py * dx; // |cross| / len is the distance
    return cross * cross <= double(d) * d * len2;
}

bool PolylineContainsPoint(std::span<const Point> points, const Point &p, int d)
{
    for (size_t i = 1; i < points.size(); ++i) {
        const Point &a = points[i - 1];
        const Point &b = points[i];
        if (a == b)
            continue;
        if (a.x == b.x || a.y == b.y) {
            Rect r = Rect(a, b).normalized();
            r.inflate(d, d);
            if (r.contains(p))
                return true;
        } else if (nearSlopedSegment(a, b, p, d)) {
            return true;
        }
    }
    return false;
}

bool PolylineInsideRect(std::span<const Point> points, const Rect &rect)
{
    if (points.empty())
        return false;
    for (size_t i = 0; i < points.size(); ++i) {
        if (i > 0 && points[i] == points[i - 1])
            continue;
        if (!PtInLogRect(rect, points[i]))
            return false;
    }
    return true;
}

int LineHitTolerance(int handleLogical, int zoomPercent)
{
    return MulDivRound(handleLogical, zoomPercent, 200);
}

} // namespace Routing
