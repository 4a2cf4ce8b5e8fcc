#include "Geom.h"

#include <gtest/gtest.h>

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
