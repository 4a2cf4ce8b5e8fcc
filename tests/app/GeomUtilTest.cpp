/*
 * Checks rectangle helpers (normalizing, union, inclusive intersection, point tests) and the
 * shortening of segments. A Rect is written left, top, right, bottom, so a normalized one has top
 * at or above bottom. Borders belong to a rectangle throughout, which is why touching corners
 * count as an intersection. Most checks run over tables, one row per case.
 */
#include "GeomUtil.h"

#include <gtest/gtest.h>

// Rectangles here have y up: top is the larger y.

TEST(GeomUtil, NormalizeAndUnion)
{
    EXPECT_EQ(NormalizeLogRect(Point(10, 0), Point(0, 20)), Rect(0, 20, 10, 0));
    EXPECT_EQ(NormalizeLogRect(Rect(10, -5, -10, 5)), Rect(-10, 5, 10, -5));

    Rect r(0, 10, 10, 0);
    // The two do not overlap, so the union also covers the gap between them: x 0..10 and 5..20
    // give 0..20, y 0..10 and 20..30 give 0..30.
    UnionLogRect(&r, Rect(5, 30, 20, 20));
    EXPECT_EQ(r, Rect(0, 30, 20, 0));
    UnionLogRect(&r, Rect(-5, -5, -1, -10)); // given with top below bottom
    EXPECT_EQ(r, Rect(-5, 30, 20, -10));
}

TEST(GeomUtil, IntersectRectIncl)
{
    struct Case
    {
        Rect a, b;
        bool meet;
        Rect out;
    };
    const Case cases[] = {
        {Rect(0, 10, 10, 0), Rect(5, 20, 20, 5), true, Rect(5, 10, 10, 5)},
        {Rect(0, 10, 10, 0), Rect(10, 20, 20, 10), true, Rect(10, 10, 10, 10)}, // corners touch
        {Rect(0, 10, 10, 0), Rect(10, 5, 20, 0), true, Rect(10, 5, 10, 0)},     // edges touch
        {Rect(0, 10, 10, 0), Rect(11, 10, 20, 0), false, Rect()},
        {Rect(0, 10, 10, 0), Rect(0, -1, 10, -5), false, Rect()},
    };
    for (const Case &c : cases) {
        // Starts with a value no row expects, so a miss that fails to reset the result to Rect()
        // is noticed.
        Rect out(1, 1, 1, 1);
        EXPECT_EQ(IntersectRectIncl(c.a, c.b, &out), c.meet);
        EXPECT_EQ(out, c.out);
        // Swapping the two rectangles must not change the answer.
        EXPECT_EQ(IntersectRectIncl(c.b, c.a, &out), c.meet);
    }
}

TEST(GeomUtil, PointsAndSegments)
{
    const Rect r(0, 10, 10, 0);
    // The same area as r with top and bottom exchanged; the point test must accept it without
    // normalizing first.
    const Rect flipped(0, 0, 10, 10);
    for (const Point p : {Point(0, 0), Point(10, 10), Point(5, 5), Point(0, 10)}) {
        EXPECT_TRUE(PtInLogRect(r, p));
        EXPECT_TRUE(PtInLogRect(flipped, p));
    }
    for (const Point p : {Point(-1, 5), Point(11, 5), Point(5, 11), Point(5, -1)})
        EXPECT_FALSE(PtInLogRect(r, p));

    EXPECT_TRUE(IsRectPoint(Rect(3, 4, 3, 4)));
    EXPECT_FALSE(IsRectPoint(Rect(3, 4, 3, 5)));

    struct Case
    {
        Point from, to, shrunkFrom, shrunkTo;
    };
    // Each end moves one unit towards the other, whichever way the segment runs: x 0 to 4 becomes
    // 1 to 3, and 4 to 0 becomes 3 to 1.
    const Case cases[] = {
        {Point(0, 7), Point(4, 7), Point(1, 7), Point(3, 7)},
        {Point(4, 7), Point(0, 7), Point(3, 7), Point(1, 7)},
        {Point(2, 0), Point(2, -10), Point(2, -1), Point(2, -9)},
        {Point(0, 7), Point(3, 7), Point(0, 7), Point(3, 7)},     // shorter than 4
        {Point(0, 0), Point(10, 10), Point(0, 0), Point(10, 10)}, // not axis-parallel
    };
    for (const Case &c : cases) {
        Point from = c.from;
        Point to = c.to;
        ShrinkSegment(&from, &to);
        EXPECT_EQ(from, c.shrunkFrom);
        EXPECT_EQ(to, c.shrunkTo);
    }
}
