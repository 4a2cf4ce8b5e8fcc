/*
 * Works out attachment points, corner lists and label shifts for lines between rectangles, from
 * the arguments alone and without keeping state between calls. RoutePoints turns its input so that
 * the line leaves downwards, picks the corners from four cases and turns them back, so one set of
 * rules serves all start sides. ConnectSide builds on the strips of InSideStrip, and LabelOffset
 * on the index mapping of FollowIndex. Changed points come back through reference parameters or as
 * new lists in the caller's order.
 */
#include "RoutingGeometry.h"

#include "GeomUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace Routing {

// A half-open test of a rectangle given by its bounds in ascending order.
static bool inStrip(int x0, int x1, int y0, int y1, const Point &p)
{
    // With half-open bounds, a rectangle's top left corner fails the left strip's test and falls
    // to the top strip.
    return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1;
}

bool InSideStrip(const Rect &rect, int side, const Point &p)
{
    const Rect r = NormalizeLogRect(rect); // top >= bottom
    switch (side) {
    case SideLeft:
        // For a left edge at 100 this takes x 99, 100 and 101.
        return inStrip(r.left - 1, r.left + 2, r.bottom, r.top, p);
    case SideTop:
        return inStrip(r.left, r.right, r.top - 2, r.top + 1, p);
    case SideRight:
        return inStrip(r.right - 1, r.right + 2, r.bottom, r.top, p);
    case SideBottom:
        return inStrip(r.left, r.right, r.bottom - 2, r.bottom + 1, p);
    default:
        return false;
    }
}

int ConnectSide(const Rect &rect, Point &p, const Point &farPoint, bool atStart, bool flowRule)
{
    const Rect r = NormalizeLogRect(rect);
    const int l = r.left, t = r.top, rt = r.right, b = r.bottom;
    // The centre serves the flow rule too, which places points a quarter of the way along a side.
    const int cx = (rt + l) / 2;
    const int cy = (b + t) / 2;
    int side = SideBottom;
    // The strips overlap near the corners, so the order decides: a point one unit in from both the
    // left and the top edge counts as left.
    if (InSideStrip(r, SideLeft, p))
        side = SideLeft;
    else if (InSideStrip(r, SideTop, p))
        side = SideTop;
    else if (InSideStrip(r, SideRight, p))
        side = SideRight;
    else if (!InSideStrip(r, SideBottom, p))
        p = Point(cx, b);
    if (!flowRule)
        return side;
    // Only the sides the flow rule forbids are moved; a start at the bottom or right and an
    // arrival at the top or left keep their point. On a symbol from x 0 to 100, a start on the
    // left goes to x 25 on the bottom.
    if (atStart) {
        if (side == SideLeft) {
            p = Point((cx + l) / 2, b);
            side = SideBottom;
        } else if (side == SideTop) {
            p = Point(rt, (cy + t) / 2);
            side = SideRight;
        }
    } else if (side == SideRight) {
        p = Point((cx + rt) / 2, t);
        side = SideTop;
    } else if (side == SideBottom) {
        // An arrival from below goes to the left side only if the other end lies at or beyond the
        // left edge; otherwise it goes to the top.
        if (farPoint.x <= l) {
            p = Point(l, (cy + b) / 2);
            side = SideLeft;
        } else {
            p = Point((cx + rt) / 2, t);
            side = SideTop;
        }
    }
    return side;
}

void PlaceOnSide(int side, const Point &first, const Point &second, Point &p, bool keep,
                 std::span<const Point> neighbours)
{
    // Only the coordinate along the side is changed below; the one across it stays as the caller
    // set it.
    const bool horizontal = side == SideBottom || side == SideTop;
    if (side == SideNone || side > SideRight)
        return;
    if (keep) {
        if (horizontal) {
            if (p.x < first.x)
                p.x = first.x;
            if (p.x > second.x)
                p.x = second.x;
        } else {
            // The comparisons are reversed here because first is the upper end and so has the
            // larger y.
            if (p.y > first.y)
                p.y = first.y;
            if (p.y < second.y)
                p.y = second.y;
        }
        return;
    }
    if (horizontal) {
        // The bounds close in on p from both sides. On a stretch from 0 to 100 with p at 40 and
        // neighbours at 20 and 70, p goes to 45. A neighbour at exactly p's place counts as the
        // lower bound, so p moves off it.
        int low = first.x;
        int high = second.x;
        for (const Point &n : neighbours) {
            if (low < n.x && n.x <= p.x)
                low = n.x;
            if (p.x < n.x && n.x < high)
                high = n.x;
        }
        p.x = (low + high) / 2;
    } else {
        // Here a neighbour at p's own height counts as the upper bound, so p moves down from it.
        int upper = first.y;
        int lower = second.y;
        for (const Point &n : neighbours) {
            if (p.y <= n.y && n.y < upper)
                upper = n.y;
            if (lower < n.y && n.y < p.y)
                lower = n.y;
        }
        p.y = (upper + lower) / 2;
    }
}

// --- routes ----------------------------------------------------------------------

// The turn that makes a route leave its start symbol downwards (towards
// smaller y), and its inverse.
static Point toNormal(int startSide, const Point &p)
{
    // Leaving left is the step (-1, 0), which becomes (0, -1). The left case is a quarter turn and
    // needs a different inverse; the top and right cases are reflections that undo themselves.
    switch (startSide) {
    case SideTop:
        return Point(p.x, -p.y);
    case SideLeft:
        return Point(-p.y, p.x);
    case SideRight:
        return Point(-p.y, -p.x);
    default:
        return p;
    }
}

static Point fromNormal(int startSide, const Point &p)
{
    switch (startSide) {
    case SideTop:
        return Point(p.x, -p.y);
    case SideLeft:
        return Point(p.y, -p.x);
    case SideRight:
        return Point(-p.y, -p.x);
    default:
        return p;
    }
}

// A rectangle in the normal frame, with ascending x and y bounds (top is the
// larger y, as everywhere in the model).
struct Box
{
    int left, bottom, right, top;
    int cx() const { return (left + right) / 2; }
    int cy() const { return (bottom + top) / 2; }
};

static Box toNormalBox(int startSide, const Rect &r)
{
    // The turn can exchange left with right and top with bottom, so the bounds are put in order
    // again from two opposite corners.
    const Point a = toNormal(startSide, Point(r.left, r.top));
    const Point b = toNormal(startSide, Point(r.right, r.bottom));
    return Box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// In the turned frame, Facing enters the end symbol through its top, Same through its bottom, and
// the other two through its left or right side.
enum EndCase {
    Facing,
    Same,
    FromLeft,
    FromRight
};

// How the end side looks once the start side is turned downwards.
static EndCase endCase(int startSide, int endSide)
{
    // Indexed by start side, then end side, with the values of Side; row and column 0 only fill
    // the places of SideNone.
    static const EndCase table[5][5] = {
        {Facing, Facing, Facing, Facing, Facing},
        {Facing, Same, Facing, FromLeft, FromRight}, // start bottom
        {Facing, Facing, Same, FromLeft, FromRight}, // start top
        {Facing, FromRight, FromLeft, Same, Facing}, // start left
        {Facing, FromRight, FromLeft, Facing, Same}, // start right
    };
    if (startSide < 1 || startSide > 4 || endSide < 1 || endSide > 4)
        return Facing;
    return table[startSide][endSide];
}

std::vector<Point> RoutePoints(const Point &start, int startSide, const Point &end, int endSide,
                               const Rect *s, const Rect *e, int mx, int my)
{
    const int x1 = start.x, y1 = start.y, x2 = end.x, y2 = end.y;
    // A difference in x decides before one in y, however small it is. The end side is derived in
    // the mirrored way, so two derived sides face each other.
    if (startSide < SideBottom || startSide > SideRight)
        startSide = x1 > x2 ? SideLeft : x1 < x2 ? SideRight : (y1 > y2 ? SideBottom : SideTop);
    if (endSide < SideBottom || endSide > SideRight)
        endSide = x1 < x2 ? SideLeft : x1 > x2 ? SideRight : (y1 > y2 ? SideTop : SideBottom);

    const Rect sr = s ? *s : Rect(x1, y1, x1, y1);
    const Rect er = e ? *e : Rect(x2, y2, x2, y2);
    // Turning a sideways start exchanges the axes, so the clearances have to change places with
    // them.
    if (startSide == SideLeft || startSide == SideRight)
        std::swap(mx, my);
    const Box S = toNormalBox(startSide, sr);
    const Box E = toNormalBox(startSide, er);
    const Point P1 = toNormal(startSide, start);
    const Point P2 = toNormal(startSide, end);
    // midX and midY are where a route crosses between the symbols. When one box lies wholly above
    // the other, midY is the middle of the gap: a bottom at 100 over a top at 40 gives 70.
    const int midX = (E.cx() + S.cx()) / 2;
    int midY = (S.cy() + E.cy()) / 2;
    if (E.top <= S.bottom)
        midY = (S.bottom + E.top) / 2;
    else if (E.bottom >= S.top)
        midY = (S.top + E.bottom) / 2;

    std::vector<Point> mid;
    switch (endCase(startSide, endSide)) {
    case Facing:
        // The end's top is not below the start, so the line goes down, across and back up to enter
        // from above. It climbs between the boxes when there is a gap in x, otherwise to the right
        // of both.
        if (S.bottom <= E.top) {
            const bool apart = S.right < E.left || E.right < S.left;
            const int X = apart ? midX : std::max(S.right, E.right) + mx;
            mid = {{P1.x, P1.y - my}, {X, P1.y - my}, {X, E.top + my}, {P2.x, E.top + my}};
        } else {
            mid = {{P1.x, midY}, {P2.x, midY}};
        }
        break;
    case Same:
        // A straight drop from the start would run through the end symbol, so the line goes round
        // its right side and comes up from below.
        if (S.cy() > E.cy() && E.left <= P1.x && P1.x <= E.right) {
            mid = {{P1.x, midY},
                   {E.right + mx, midY},
                   {E.right + mx, E.bottom - my},
                   {P2.x, E.bottom - my}};
        } else if (S.cy() < E.cy() && S.left <= P2.x && P2.x <= S.right) {
            // The reverse case: the end lies above the start symbol, so the line passes round the
            // start's right side before it crosses over.
            mid = {
                {P1.x, P1.y - my}, {S.right + mx, P1.y - my}, {S.right + mx, midY}, {P2.x, midY}};
        } else {
            // Neither symbol is in the other's way, so a U below the lower of the two is enough.
            const int m = std::min(S.bottom, E.bottom);
            mid = {{P1.x, m - my}, {P2.x, m - my}};
        }
        break;
    case FromLeft:
        // A single corner does when the start is left of the end symbol and the end point lies
        // below the start symbol.
        if (P1.x < E.left && S.bottom > P2.y) {
            mid = {{P1.x, P2.y}};
        } else if (S.right < E.left) {
            mid = {{P1.x, P1.y - my}, {midX, P1.y - my}, {midX, P2.y}};
        } else if (S.bottom > E.top) {
            mid = {{P1.x, midY}, {E.left - mx, midY}, {E.left - mx, P2.y}};
        } else {
            // With no usable gap, the line goes below both boxes and to the left of both before it
            // turns in.
            const int m = std::min(S.bottom, E.bottom);
            const int n = std::min(S.left, E.left);
            mid = {{P1.x, m - my}, {n - mx, m - my}, {n - mx, P2.y}};
        }
        break;
    case FromRight:
        // Mirrors FromLeft, with the right edges in place of the left ones; a change to one
        // belongs in the other.
        if (P1.x > E.right && S.bottom > P2.y) {
            mid = {{P1.x, P2.y}};
        } else if (S.left > E.right) {
            mid = {{P1.x, P1.y - my}, {midX, P1.y - my}, {midX, P2.y}};
        } else if (S.bottom > E.top) {
            mid = {{P1.x, midY}, {E.right + mx, midY}, {E.right + mx, P2.y}};
        } else {
            const int m = std::min(S.bottom, E.bottom);
            const int n = std::max(S.right, E.right);
            mid = {{P1.x, m - my}, {n + mx, m - my}, {n + mx, P2.y}};
        }
        break;
    }

    // The ends go in as given and only the corners are turned back. Corners can coincide, as in
    // the Facing case when both ends share an x in the turned frame, and they are not merged here.
    std::vector<Point> route;
    route.reserve(mid.size() + 2);
    route.push_back(start);
    for (const Point &p : mid)
        route.push_back(fromNormal(startSide, p));
    route.push_back(end);
    return route;
}

// --- spreading and following ----------------------------------------------------------

std::vector<Point> SpreadPoints(int side, const Point &first, const Point &second,
                                std::span<const Point> ends)
{
    const bool horizontal = side == SideBottom || side == SideTop;
    const size_t n = ends.size();
    // Indices are sorted instead of the ends, so that each result can be written back at its own
    // line's place.
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return horizontal ? ends[a].x < ends[b].x : ends[a].y > ends[b].y;
    });
    // rank[i]: the 1-based place of line i's end along the side.
    std::vector<int> rank(n);
    for (size_t k = 0; k < n; ++k)
        rank[order[k]] = int(k) + 1;

    const int length = horizontal ? second.x - first.x : first.y - second.y;
    // Dividing by n + 1 leaves a gap at both ends of the stretch: three lines on a length of 100
    // go to 25, 50 and 75.
    const float step = float(length) / float(n + 1);
    std::vector<Point> out(n, first);
    if (first == second)
        return out;
    for (size_t i = 0; i < n; ++i) {
        const float along = float(rank[i]) * step;
        if (horizontal)
            out[i] = Point(int(along + float(first.x)), first.y);
        else
            out[i] = Point(first.x, int(float(first.y) - along));
    }
    return out;
}

int FollowIndex(int i, int oldCount, int newCount)
{
    if (newCount <= 0)
        return 0;
    int j = 0;
    if (oldCount == newCount || i == 0)
        j = i;
    else if (i == oldCount - 1)
        j = newCount - 1;
    else
        j = int(std::floor(double(i) / double(oldCount) * double(newCount) + 0.5));
    // The scaled index can run past the end: point 8 of 10 mapped to 2 points gives 2, which is
    // cut to 1.
    return std::clamp(j, 0, newCount - 1);
}

bool LabelOffset(const Rect &label, std::span<const Point> oldPoints,
                 std::span<const Point> newPoints, Size *offset)
{
    if (oldPoints.empty() || newPoints.empty())
        return false;
    // Widened before adding, so that neither the sum nor the squared distances below overflow an
    // int.
    const int64_t cx = (int64_t(label.left) + label.right) / 2;
    const int64_t cy = (int64_t(label.top) + label.bottom) / 2;
    size_t nearest = 0;
    int64_t best = -1;
    for (size_t i = 0; i < oldPoints.size(); ++i) {
        const int64_t dx = oldPoints[i].x - cx;
        const int64_t dy = oldPoints[i].y - cy;
        const int64_t d = dx * dx + dy * dy;
        // The strict comparison keeps the first of equally near points.
        if (best < 0 || d < best) {
            best = d;
            nearest = i;
        }
    }
    const int j = FollowIndex(int(nearest), int(oldPoints.size()), int(newPoints.size()));
    *offset = newPoints[size_t(j)] - oldPoints[nearest];
    return true;
}

int SideOfEnd(const Rect &rect, const Point &p)
{
    // The edges are compared exactly, without the tolerance of InSideStrip: a point one unit off
    // the left edge is not taken as left.
    const Rect r = NormalizeLogRect(rect);
    if (p.x == r.left)
        return SideLeft;
    if (p.y == r.top)
        return SideTop;
    if (p.x == r.right)
        return SideRight;
    return SideBottom;
}

} // namespace Routing
