// A small orthogonal router: a grid of the lines that run a clearance off the
// obstacles' edges, searched for the shortest route with the fewest bends.
#include "RouteAround.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <queue>

namespace Routing {

namespace {

// The direction in which a line leaves a side (1 bottom, 2 top, 3 left, 4
// right), as a step.
Size outward(int side)
{
    // The model's y grows upwards, so leaving through the bottom is a step towards smaller y. A
    // side of 0 gives a zero step, which makes the exit point fall on the line's own end.
    switch (side) {
    case 1:
        return Size(0, -1);
    case 2:
        return Size(0, 1);
    case 3:
        return Size(-1, 0);
    case 4:
        return Size(1, 0);
    default:
        return Size(0, 0);
    }
}

// Directions of travel on the grid: 0 +x, 1 -x, 2 +y, 3 -y.
int directionOf(const Size &step)
{
    // x is looked at first, and a zero step would come out as 3, so RouteAround asks only after
    // testing that a side is given.
    if (step.cx > 0)
        return 0;
    if (step.cx < 0)
        return 1;
    return step.cy > 0 ? 2 : 3;
}

// Whether an axis-parallel segment meets the inside of the rectangle.
bool segmentCrosses(const Point &a, const Point &b, const Rect &r)
{
    // Strict comparisons let a segment run along an edge: with a top of 10, a segment at y 10 does
    // not cross. The test compares bounds, so it holds only for axis-parallel segments.
    const int x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const int y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    return x0 < r.right && x1 > r.left && y0 < r.top && y1 > r.bottom;
}

bool inside(const Point &p, const Rect &r)
{
    return p.x > r.left && p.x < r.right && p.y > r.bottom && p.y < r.top;
}

std::vector<int> sortedUnique(std::vector<int> values)
{
    // std::unique removes only adjacent repeats, so the sort has to come first; indexOf's binary
    // search needs the order too.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

// Drops points that repeat their predecessor or lie on a straight run.
std::vector<Point> simplified(const std::vector<Point> &points)
{
    // A point that continues the run of the last two replaces the last one: (0,0) (0,0) (0,5)
    // (0,9) (4,9) becomes (0,0) (0,9) (4,9).
    std::vector<Point> out;
    for (const Point &p : points) {
        if (!out.empty() && out.back() == p)
            continue;
        if (out.size() >= 2) {
            const Point &a = out[out.size() - 2];
            const Point &b = out.back();
            if ((a.x == b.x && b.x == p.x) || (a.y == b.y && b.y == p.y)) {
                out.back() = p;
                continue;
            }
        }
        out.push_back(p);
    }
    return out;
}

} // namespace

bool RouteCrosses(std::span<const Point> route, std::span<const Rect> rects)
{
    // Starting at 1 pairs each point with its predecessor; a route of fewer than two points
    // crosses nothing.
    for (size_t i = 1; i < route.size(); ++i) {
        for (const Rect &r : rects) {
            if (segmentCrosses(route[i - 1], route[i], r))
                return true;
        }
    }
    return false;
}

std::vector<Point> RouteAround(const Point &p1, int startSide, const Point &p2, int endSide,
                               std::span<const Rect> obstacles, int clearance)
{
    // At least 2 keeps c / 2 at 1 or more, so an obstacle's own grid lines lie outside its blocked
    // margin.
    const int c = std::max(clearance, 2);
    const Size outA = outward(startSide);
    const Size outB = outward(endSide);
    // The search runs between these exits, not between p1 and p2: an end on its symbol's edge lies
    // inside that symbol's blocked margin. The stubs themselves are not tested against the
    // obstacles.
    const Point exitA(p1.x + outA.cx * c, p1.y + outA.cy * c);
    const Point exitB(p2.x + outB.cx * c, p2.y + outB.cy * c);
    // The grid keeps c off the obstacles; a route blocks where it comes
    // closer than half of that.
    std::vector<Rect> blocked;
    // The exits contribute their own lines, so both are grid points and indexOf finds them
    // exactly.
    std::vector<int> xs{exitA.x, exitB.x};
    std::vector<int> ys{exitA.y, exitB.y};
    for (const Rect &r : obstacles) {
        // With c 10, an obstacle from x 0 to 100 blocks -5 to 105 and adds grid lines at -10 and
        // 110.
        blocked.emplace_back(r.left - c / 2, r.top + c / 2, r.right + c / 2, r.bottom - c / 2);
        xs.insert(xs.end(), {r.left - c, r.right + c});
        ys.insert(ys.end(), {r.bottom - c, r.top + c});
    }
    xs = sortedUnique(std::move(xs));
    ys = sortedUnique(std::move(ys));
    const auto indexOf = [](const std::vector<int> &v, int value) {
        return int(std::lower_bound(v.begin(), v.end(), value) - v.begin());
    };
    const int nx = int(xs.size()), ny = int(ys.size());
    const auto freePoint = [&](int i, int j) {
        const Point p(xs[size_t(i)], ys[size_t(j)]);
        return std::none_of(blocked.begin(), blocked.end(),
                            [&](const Rect &r) { return inside(p, r); });
    };
    const auto freeStep = [&](const Point &a, const Point &b) {
        // Needed besides freePoint: two neighbouring grid points can both be free with an obstacle
        // between them, as an obstacle adds lines only outside itself.
        return std::none_of(blocked.begin(), blocked.end(),
                            [&](const Rect &r) { return segmentCrosses(a, b, r); });
    };

    // Dijkstra over (grid point, direction of arrival); a bend costs as much
    // as a long way round.
    const int64_t bend = 4LL * c + 720;
    const size_t states = size_t(nx) * size_t(ny) * 4;
    std::vector<int64_t> cost(states, std::numeric_limits<int64_t>::max());
    std::vector<int32_t> from(states, -1);
    const auto stateOf = [&](int i, int j, int d) {
        // The loops below undo this packing: with nx 5, the point (2, 1) reached in direction 3 is
        // state 31, and 31 % 4 is 3, 7 % 5 is 2 and 7 / 5 is 1.
        return (size_t(j) * size_t(nx) + size_t(i)) * 4 + size_t(d);
    };
    using Entry = std::pair<int64_t, size_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    const int ai = indexOf(xs, exitA.x), aj = indexOf(ys, exitA.y);
    const int bi = indexOf(xs, exitB.x), bj = indexOf(ys, exitB.y);
    const int startDir = startSide ? directionOf(outA) : -1;
    for (int d = 0; d < 4; ++d) {
        // The stub already travels in startDir, so setting off any other way pays for a bend;
        // without a start side all four directions are free.
        const int64_t k = startDir < 0 || d == startDir ? 0 : bend;
        cost[stateOf(ai, aj, d)] = k;
        open.emplace(k, stateOf(ai, aj, d));
    }
    const std::array<std::array<int, 2>, 4> steps{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
    while (!open.empty()) {
        const auto [k, s] = open.top();
        open.pop();
        // A cheaper way to a state is pushed as a new entry and the old one stays queued; this
        // skips the outdated one.
        if (k != cost[s])
            continue;
        const int d = int(s % 4);
        const int i = int((s / 4) % size_t(nx));
        const int j = int((s / 4) / size_t(nx));
        for (int nd = 0; nd < 4; ++nd) {
            const int ni = i + steps[size_t(nd)][0], nj = j + steps[size_t(nd)][1];
            if (ni < 0 || nj < 0 || ni >= nx || nj >= ny || !freePoint(ni, nj))
                continue;
            const Point a(xs[size_t(i)], ys[size_t(j)]);
            const Point b(xs[size_t(ni)], ys[size_t(nj)]);
            if (!freeStep(a, b))
                continue;
            const int64_t next =
                k + std::abs(b.x - a.x) + std::abs(b.y - a.y) + (nd == d ? 0 : bend);
            const size_t t = stateOf(ni, nj, nd);
            if (next < cost[t]) {
                cost[t] = next;
                // Start states keep -1, which ends the walk back from the end.
                from[t] = int32_t(s);
                open.emplace(next, t);
            }
        }
    }
    // Arriving against the way out of the end's side needs no bend there.
    const int endDir = endSide ? directionOf(Size(-outB.cx, -outB.cy)) : -1;
    // One past the last state stands for no way found.
    size_t best = states;
    int64_t bestCost = std::numeric_limits<int64_t>::max();
    for (int d = 0; d < 4; ++d) {
        const size_t s = stateOf(bi, bj, d);
        if (cost[s] == std::numeric_limits<int64_t>::max())
            continue;
        const int64_t k = cost[s] + (endDir < 0 || d == endDir ? 0 : bend);
        if (k < bestCost) {
            bestCost = k;
            best = s;
        }
    }
    if (best == states)
        return {};
    // Built from the end backwards. The walk yields exitB a second time, and simplified drops the
    // repeat.
    std::vector<Point> back{p2, exitB};
    for (int32_t s = int32_t(best); s >= 0; s = from[size_t(s)]) {
        const int i = int((size_t(s) / 4) % size_t(nx));
        const int j = int((size_t(s) / 4) / size_t(nx));
        back.emplace_back(xs[size_t(i)], ys[size_t(j)]);
    }
    back.push_back(p1);
    std::reverse(back.begin(), back.end());
    return simplified(back);
}

} // namespace Routing
