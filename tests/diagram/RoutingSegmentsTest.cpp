// Segment intersection and the tolerance hit test of relation lines.
#include "RoutingSegments.h"

#include "DcMapping.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Routing;

// Touching at an end counts as meeting. Segments that share a whole stretch have no single
// crossing; in both overlap cases the point reported is the second end of the first segment, as
// with y 0 to 100 against 50 to 300, which gives y 100.
TEST(RoutingSegmentsTest, SegmentIntersectionCases)
{
    struct Case
    {
        const char *name;
        Point a1, a2, b1, b2;
        bool meets;
        Point at;
    };
    const Case cases[] = {
        {"crossing diagonals", {0, 0}, {100, 100}, {0, 100}, {100, 0}, true, {50, 50}},
        {"vertical against sloped", {50, -10}, {50, 200}, {0, 0}, {100, 100}, true, {50, 50}},
        {"horizontal against vertical", {0, 40}, {100, 40}, {30, 0}, {30, 90}, true, {30, 40}},
        {"horizontal misses a short vertical", {0, 40}, {100, 40}, {30, 0}, {30, 30}, false, {}},
        {"touching at an end point", {0, 0}, {100, 0}, {100, 0}, {100, 80}, true, {100, 0}},
        {"sloped crossing beyond the ends", {0, 0}, {10, 10}, {100, 0}, {90, 10}, false, {}},
        {"vertical overlap on one x", {20, 0}, {20, 100}, {20, 50}, {20, 300}, true, {20, 100}},
        {"verticals on two x", {20, 0}, {20, 100}, {21, 0}, {21, 100}, false, {}},
        {"collinear overlap", {0, 0}, {100, 50}, {50, 25}, {300, 150}, true, {100, 50}},
        {"parallel apart", {0, 0}, {100, 50}, {0, 10}, {100, 60}, false, {}},
        {"reversed order of points", {100, 100}, {0, 0}, {100, 0}, {0, 100}, true, {50, 50}},
    };
    for (const Case &c : cases) {
        // No case expects this value, so a meeting reported without its point being written fails
        // below.
        Point at(-999, -999);
        EXPECT_EQ(SegmentsIntersect(c.a1, c.a2, c.b1, c.b2, &at), c.meets) << c.name;
        if (c.meets) {
            EXPECT_EQ(at, c.at) << c.name;
        }
        // The output point is optional, and leaving it out must not change the answer.
        EXPECT_EQ(SegmentsIntersect(c.a1, c.a2, c.b1, c.b2), c.meets) << c.name;
    }
}

// The tolerance follows the handle square's size in model units and the zoom;
// on a 96-dpi screen a 6-pixel handle gives about 23 units at 100 % and at
// 200 % alike (a pixel is half as many units, the zoom factor twice as big).
TEST(RoutingSegmentsTest, HitToleranceAtTwoZoomLevels)
{
    const std::vector<Point> line = {{0, 0}, {1000, 0}, {1000, 1000}, {2000, 2000}};
    for (int zoom : {100, 200}) {
        const DcMapping mapping = DcMapping::model(96, 96, zoom);
        // The handle is fixed in pixels, so its size in units halves as the zoom doubles: 6 pixels
        // are about 45 units at 100 and about 22 at 200. The tolerance brings the zoom back in,
        // which is why the same bounds serve both.
        const int handle = mapping.sizeToLogical(Size(6, 6)).cx;
        const int d = LineHitTolerance(handle, zoom);
        EXPECT_GE(d, 20) << zoom;
        EXPECT_LE(d, 25) << zoom;
        struct Probe
        {
            const char *name;
            Point p;
            bool hit;
        };
        // The probes are built from d, so they hold for each tolerance in the range allowed above.
        // Across the slope both coordinates move, so the distance is about 1.41 times the step.
        // With d = 23 the inner step is 21 * 7 / 10 = 14, about 20 units away, and the outer one
        // 26 * 8 / 10 = 20, about 28 away.
        const Probe probes[] = {
            {"on the horizontal", {500, 0}, true},
            {"just within above the horizontal", {500, d - 1}, true},
            {"beyond below the horizontal", {500, -d - 1}, false},
            {"past the horizontal's start", {-d - 1, 0}, false},
            {"beside the vertical", {1000 + d - 1, 500}, true},
            {"beyond the vertical", {1000 + d + 1, 500}, false},
            {"on the sloped segment", {1500, 1500}, true},
            {"across the sloped segment within d",
             {1500 + (d - 2) * 7 / 10, 1500 - (d - 2) * 7 / 10},
             true},
            {"across the sloped segment beyond d",
             {1500 + (d + 3) * 8 / 10, 1500 - (d + 3) * 8 / 10},
             false},
            {"beyond the sloped segment's end", {2000 + d, 2000 + d}, false},
        };
        for (const Probe &probe : probes)
            EXPECT_EQ(PolylineContainsPoint(line, probe.p, d), probe.hit)
                << probe.name << " " << zoom;
    }
    // Without a segment there is nothing to hit, however wide the tolerance.
    EXPECT_FALSE(PolylineContainsPoint(std::vector<Point>{}, {0, 0}, 50));
    // A repeated point is no segment of its own.
    EXPECT_FALSE(PolylineContainsPoint(std::vector<Point>{{0, 0}, {0, 0}}, {0, 0}, 50));
}

// One point outside is enough to fail, as x 101 against a right edge of 100. A single point can be
// inside, but an empty line is not.
TEST(RoutingSegmentsTest, PolylineInsideRectSkipsRepeatedPoints)
{
    const Rect r(0, 100, 100, 0);
    EXPECT_TRUE(PolylineInsideRect(std::vector<Point>{{0, 0}, {100, 100}}, r)); // edges count
    EXPECT_TRUE(PolylineInsideRect(std::vector<Point>{{50, 50}}, r));
    EXPECT_FALSE(PolylineInsideRect(std::vector<Point>{{50, 50}, {101, 50}}, r));
    EXPECT_FALSE(PolylineInsideRect(std::vector<Point>{}, r));
}
