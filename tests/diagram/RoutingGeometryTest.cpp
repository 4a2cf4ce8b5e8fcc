// Connection points, right-angled routes, spread line ends and labels that
// follow their line: pure geometry in model units (y up).
#include "RoutingGeometry.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Routing;

namespace {

// A symbol 0..400 wide, 300 high (top 300, bottom 0).
const Rect Box(0, 300, 400, 0);

// One call of ConnectSide on Box. The point is both input and output, so a case holds the place it
// starts from and the place it must end at, besides the side returned.
struct SideCase
{
    const char *name;
    Point p;
    // Chooses the side for an end on the bottom under the flow rule. At x -50, left of the box,
    // the line arrives on the left; x 50 is left of the end at 200 but within the box's width, and
    // the line arrives on top.
    Point far;
    bool atStart;
    bool flowRule;
    int side;
    Point placed;
};

} // namespace

// A point that belongs to no side falls back to the middle of the bottom, (0 + 400) / 2 = 200.
// Where the flow rule picks another side, the point lands at a quarter or three quarters of it:
// 100 on the bottom, 300 on the top, 75 or 225 on the upright sides.
TEST(RoutingGeometryTest, ConnectSideStripsCornersAndFlowRule)
{
    const SideCase cases[] = {
        {"left edge", {0, 150}, {-500, 150}, true, false, SideLeft, {0, 150}},
        {"bottom-left corner is left", {0, 0}, {-500, 0}, true, false, SideLeft, {0, 0}},
        {"top-left corner is top", {0, 300}, {0, 900}, true, false, SideTop, {0, 300}},
        {"bottom-right corner is right", {400, 0}, {900, 0}, true, false, SideRight, {400, 0}},
        {"top-right corner goes to the bottom middle",
         {400, 300},
         {900, 900},
         true,
         false,
         SideBottom,
         {200, 0}},
        {"inside goes to the bottom middle",
         {200, 150},
         {200, -900},
         true,
         false,
         SideBottom,
         {200, 0}},
        {"strip reaches two below the bottom",
         {100, -2},
         {100, -900},
         true,
         false,
         SideBottom,
         {100, -2}},
        {"three below the bottom is outside",
         {100, -3},
         {100, -900},
         true,
         false,
         SideBottom,
         {200, 0}},
        // Flow diagrams: leave through bottom or right, arrive through top or left.
        {"start on the left leaves at a quarter of the bottom",
         {0, 150},
         {-500, 150},
         true,
         true,
         SideBottom,
         {100, 0}},
        {"start on top leaves on the right",
         {200, 300},
         {200, 900},
         true,
         true,
         SideRight,
         {400, 225}},
        {"end on the right arrives on top",
         {400, 150},
         {900, 150},
         false,
         true,
         SideTop,
         {300, 300}},
        {"end on the bottom, far point left, arrives left",
         {200, 0},
         {-50, -500},
         false,
         true,
         SideLeft,
         {0, 75}},
        {"end on the bottom, far point right, arrives on top",
         {200, 0},
         {50, -500},
         false,
         true,
         SideTop,
         {300, 300}},
        {"start on the bottom stays", {120, 0}, {120, -500}, true, true, SideBottom, {120, 0}},
    };
    for (const SideCase &c : cases) {
        // ConnectSide writes the placed point back and the table is const, so each case works on a
        // copy.
        Point p = c.p;
        EXPECT_EQ(ConnectSide(Box, p, c.far, c.atStart, c.flowRule), c.side) << c.name;
        EXPECT_EQ(p, c.placed) << c.name;
    }
}

// Without keep, the end goes halfway between its nearest neighbours, and an end of the stretch
// stands in where one is missing. For an end at 200 with neighbours at 100 and 200, the gap runs
// from 200 to 400, which gives 300. With keep, the point is only clamped to the stretch, so 440
// becomes 400.
TEST(RoutingGeometryTest, PlaceOnSideKeepsOrMovesBetweenNeighbours)
{
    struct Case
    {
        const char *name;
        int side;
        Point p;
        bool keep;
        std::vector<Point> neighbours;
        Point placed;
    };
    // The stretch is given left to right for a horizontal side and top down for a vertical one, so
    // y falls from 300 to 0 along the left side.
    const Point bl(0, 0), br(400, 0);
    const Point lt(0, 300), lb(0, 0);
    const Case cases[] = {
        {"between two ends", SideBottom, {150, 0}, false, {{100, 0}, {200, 0}}, {150, 0}},
        {"on an end: that end is the lower neighbour",
         SideBottom,
         {200, 0},
         false,
         {{100, 0}, {200, 0}},
         {300, 0}},
        {"alone: the middle", SideBottom, {30, 0}, false, {}, {200, 0}},
        {"kept inside", SideBottom, {30, 0}, true, {{100, 0}}, {30, 0}},
        {"kept, clamped left", SideBottom, {-40, 0}, true, {}, {0, 0}},
        {"kept, clamped right", SideBottom, {440, 0}, true, {}, {400, 0}},
        {"left side between ends", SideLeft, {0, 100}, false, {{0, 200}, {0, 50}}, {0, 125}},
        {"left side, upper end of the stretch", SideLeft, {0, 250}, false, {{0, 200}}, {0, 250}},
        {"left side kept, clamped up", SideLeft, {0, 340}, true, {}, {0, 300}},
    };
    for (const Case &c : cases) {
        Point p = c.p;
        const bool horizontal = c.side == SideBottom || c.side == SideTop;
        PlaceOnSide(c.side, horizontal ? bl : lt, horizontal ? br : lb, p, c.keep, c.neighbours);
        EXPECT_EQ(p, c.placed) << c.name;
    }
}

// With n ends the stretch is cut into n + 1 equal parts, so three ends on 400 units land at 100,
// 200 and 300. The answer keeps the order of the input: the end from 350 comes first in the list
// and gets 300, so result i still belongs to end i.
TEST(RoutingGeometryTest, SpreadPointsEvenlyInTheirOrderAlongTheSide)
{
    // Three ends on a bottom side of stretch 0..400, given out of order.
    const std::vector<Point> ends = {{350, 0}, {10, 0}, {200, 0}};
    EXPECT_EQ(SpreadPoints(SideBottom, {0, 0}, {400, 0}, ends),
              (std::vector<Point>{{300, 0}, {100, 0}, {200, 0}}));
    // Left side: top down; equal ends keep the lines' order.
    const std::vector<Point> left = {{0, 10}, {0, 10}};
    EXPECT_EQ(SpreadPoints(SideLeft, {0, 300}, {0, 0}, left),
              (std::vector<Point>{{0, 200}, {0, 100}}));
    // A tip takes every end.
    EXPECT_EQ(SpreadPoints(SideTop, {200, 300}, {200, 300}, ends),
              (std::vector<Point>(3, Point(200, 300))));
    // Truncation towards zero: 100 / 3.
    EXPECT_EQ(SpreadPoints(SideTop, {0, 300}, {100, 300}, std::vector<Point>{{0, 300}, {5, 300}}),
              (std::vector<Point>{{33, 300}, {66, 300}}));
}

// The bend lies halfway across the gap, (400 + 1000) / 2 = 700, and not at the margin of 50 from
// either symbol.
TEST(RoutingGeometryTest, RouteBetweenSideBySideSymbolsRunsThroughTheGap)
{
    const Rect a(0, 300, 400, 0);
    const Rect b(1000, 300, 1400, 0);
    // From the right side of a to the left side of b: a Z through x = 700.
    EXPECT_EQ(RoutePoints({400, 100}, SideRight, {1000, 200}, SideLeft, &a, &b, 50, 50),
              (std::vector<Point>{{400, 100}, {700, 100}, {700, 200}, {1000, 200}}));
    // Sides derived from the points give the same route.
    EXPECT_EQ(RoutePoints({400, 100}, 0, {1000, 200}, 0, &a, &b, 50, 50),
              (std::vector<Point>{{400, 100}, {700, 100}, {700, 200}, {1000, 200}}));
}

// Where a gap lies between the symbols in the line's direction, the route turns in its middle,
// (700 + 300) / 2 = 500. Otherwise it goes round, 50 units beyond the outermost edges: in the
// detour x 500 + 50, y 0 - 50 and y 1000 + 50.
TEST(RoutingGeometryTest, RouteCases)
{
    struct Case
    {
        const char *name;
        Point p1;
        // 0 leaves the side to be derived from the points.
        int s1;
        Point p2;
        int s2;
        Rect a, b;
        std::vector<Point> route;
    };
    const Rect top(0, 1000, 400, 700);
    // The first two cases are one route in opposite directions, so the place of the bend must not
    // depend on which end the line starts from.
    const Case cases[] = {
        {"down into a symbol below: through the gap",
         {200, 700},
         SideBottom,
         {300, 300},
         SideTop,
         top,
         Rect(100, 300, 500, 0),
         {{200, 700}, {200, 500}, {300, 500}, {300, 300}}},
        {"up from a symbol below: straight through the gap",
         {300, 300},
         SideTop,
         {200, 700},
         SideBottom,
         Rect(100, 300, 500, 0),
         top,
         {{300, 300}, {300, 500}, {200, 500}, {200, 700}}},
        {"down into a symbol above: round the right",
         {300, 0},
         SideBottom,
         {200, 1000},
         SideTop,
         Rect(100, 300, 500, 0),
         top,
         {{300, 0}, {300, -50}, {550, -50}, {550, 1050}, {200, 1050}, {200, 1000}}},
        {"bottom to bottom side by side: below both",
         {200, 700},
         SideBottom,
         {1200, 700},
         SideBottom,
         top,
         Rect(1000, 1000, 1400, 700),
         {{200, 700}, {200, 650}, {1200, 650}, {1200, 700}}},
        {"bottom to a left side below right: one corner",
         {200, 700},
         SideBottom,
         {1000, 150},
         SideLeft,
         top,
         Rect(1000, 300, 1400, 0),
         {{200, 700}, {200, 150}, {1000, 150}}},
        {"bottom to a right side below left: one corner",
         {200, 700},
         SideBottom,
         {-600, 150},
         SideRight,
         top,
         Rect(-1000, 300, -600, 0),
         {{200, 700}, {200, 150}, {-600, 150}}},
        {"no symbols: derived sides, one step",
         {0, 0},
         0,
         {100, 100},
         0,
         Rect(),
         Rect(),
         {{0, 0}, {50, 0}, {50, 100}, {100, 100}}},
    };
    for (const Case &c : cases) {
        // The rectangles are optional and are passed or left out together, so testing the first
        // one decides for both.
        const bool rects = !c.a.isNull();
        EXPECT_EQ(RoutePoints(c.p1, c.s1, c.p2, c.s2, rects ? &c.a : nullptr,
                              rects ? &c.b : nullptr, 50, 50),
                  c.route)
            << c.name;
    }
}

// A rectangle without height or width has two sides on one line, and an end there lies on both.
// The start on flat counts as being on top, so the flow rule sends it to the right, where a
// quarter of a height of 0 leaves y at 100.
TEST(RoutingGeometryTest, DegenerateRectanglesEndAtOnce)
{
    const Rect flat(0, 100, 400, 100);
    const Rect thin(500, 300, 500, 0);
    Point p(200, 100);
    EXPECT_EQ(ConnectSide(flat, p, {200, -500}, true, true), SideRight);
    EXPECT_EQ(p, Point(400, 100));
    Point q(500, 40);
    EXPECT_EQ(ConnectSide(thin, q, {900, 40}, false, false), SideLeft);
    const std::vector<Point> route =
        RoutePoints({400, 100}, 0, {500, 150}, 0, &flat, &thin, 50, 50);
    // This must stop the test, because front and back may not be called on an empty route. The
    // bends themselves are left open; only the two ends and the right angles are fixed.
    ASSERT_GE(route.size(), 2u);
    EXPECT_EQ(route.front(), Point(400, 100));
    EXPECT_EQ(route.back(), Point(500, 150));
    for (size_t i = 1; i < route.size(); ++i)
        EXPECT_TRUE(route[i].x == route[i - 1].x || route[i].y == route[i - 1].y) << i;
    EXPECT_EQ(SpreadPoints(SideLeft, {500, 300}, {500, 300}, std::vector<Point>{{500, 9}}),
              (std::vector<Point>{{500, 300}}));
}

// An index is scaled by the new count over the old one, rounded, and held at the last point. Index
// 3 of 4 becomes 3 * 6 / 4 = 4.5, so 5 of 6; index 7 of 9 becomes 7 * 2 / 9, about 1.56, which
// rounds to 2 and is cut to 1.
TEST(RoutingGeometryTest, FollowIndexAndLabelOffset)
{
    EXPECT_EQ(FollowIndex(0, 4, 6), 0);
    EXPECT_EQ(FollowIndex(3, 4, 6), 5);
    EXPECT_EQ(FollowIndex(2, 4, 4), 2);
    EXPECT_EQ(FollowIndex(1, 4, 6), 2); // 1.5 goes up
    EXPECT_EQ(FollowIndex(2, 5, 2), 1); // 0.8 rounds to 1
    EXPECT_EQ(FollowIndex(7, 9, 2), 1); // never past the end

    // Both lines have three points, so each point follows its own counterpart: the middle one
    // moves by (100, 0), the end by (100, 300). A label takes over the move of the point it is
    // near.
    const std::vector<Point> before = {{0, 0}, {500, 0}, {500, 500}};
    const std::vector<Point> after = {{100, 0}, {600, 0}, {600, 800}};
    Size off;
    // The label near the middle point follows it.
    ASSERT_TRUE(LabelOffset(Rect(480, 60, 560, 20), before, after, &off));
    EXPECT_EQ(off, Size(100, 0));
    // The label near the end follows the end.
    ASSERT_TRUE(LabelOffset(Rect(510, 520, 600, 480), before, after, &off));
    EXPECT_EQ(off, Size(100, 300));
    EXPECT_FALSE(LabelOffset(Rect(0, 0, 1, 1), before, std::vector<Point>{}, &off));
}
