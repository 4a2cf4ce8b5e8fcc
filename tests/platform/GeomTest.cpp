#include "Geom.h"

#include <gtest/gtest.h>

#include <limits>

TEST(Geom, RectFollowsTheFrameworksRectangle)
{
    // Device rectangles: right and bottom lie outside, as QRect's width says.
    const QRect q(10, 20, 30, 40);
    const Rect r(q);
    EXPECT_EQ(r, Rect(10, 20, 40, 60));
    EXPECT_EQ(r.toQRect(), q);
    EXPECT_TRUE(r.contains(Point(10, 20)));
    EXPECT_FALSE(r.contains(Point(40, 30)));
    EXPECT_FALSE(r.contains(Point(20, 60)));

    // A model rectangle with y up has a negative height; normalising in the
    // framework's sense swaps top and bottom.
    Rect m(0, 100, 50, 0);
    EXPECT_EQ(m.height(), -100);
    EXPECT_TRUE(m.isEmpty());
    EXPECT_EQ(m.normalized(), Rect(0, 0, 50, 100));
    m.offset(5, -5);
    EXPECT_EQ(m, Rect(5, 95, 55, -5));
    m.inflate(1, 2);
    EXPECT_EQ(m, Rect(4, 93, 56, -3));
    EXPECT_EQ(Rect(Point(1, 2), Size(3, 4)), Rect(1, 2, 4, 6));
    EXPECT_EQ(Point(5, 7) - Point(1, 2), Size(4, 5));
    EXPECT_EQ(Point(QPoint(3, 4)).toQPoint(), QPoint(3, 4));
}

// Edges read from a damaged file may lie at the ends of the int range: widths,
// heights and centres are held at the nearest int instead of overflowing.
TEST(Geom, ExtentsOfFarApartEdgesSaturate)
{
    constexpr int lo = std::numeric_limits<int>::min();
    constexpr int hi = std::numeric_limits<int>::max();
    const Rect wide(lo, hi, hi, lo);
    EXPECT_EQ(wide.width(), hi);
    EXPECT_EQ(wide.height(), lo);
    EXPECT_EQ(wide.center(), Point(0, 0));
    EXPECT_EQ(Rect(hi, 0, lo, 0).width(), lo);
    EXPECT_EQ(Rect(Point(hi - 1, 0), Size(10, 0)).right, hi);
    EXPECT_EQ(Rect(hi - 1, 0, hi, 0).center(), Point(hi - 1, 0));
}
