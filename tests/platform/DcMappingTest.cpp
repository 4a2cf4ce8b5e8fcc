#include "DcMapping.h"

#include <gtest/gtest.h>

TEST(DcMapping, MulDivRoundsHalfAwayFromZero)
{
    struct Case
    {
        int64_t a, b, c;
        int32_t expected;
    };
    const Case cases[] = {
        {5, 1, 2, 3},
        {-5, 1, 2, -3},
        {5, -1, 2, -3},
        {5, 1, -2, -3},
        {-5, -1, -2, -3},
        {4, 1, 3, 1},
        {5, 1, 3, 2},
        {-4, 1, 3, -1},
        {7, 0, 3, 0},
        {7, 3, 0, 0},
        {2000000000, 3, 2, 2147483647}, // clamped instead of wrapping
    };
    for (const Case &c : cases)
        EXPECT_EQ(MulDivRound(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(DcMapping, ConvertsWithOriginsAndRoundsLikeTheFramework)
{
    // Two logical units per pixel, y up, window origin (10, 10) at pixel (100, 50).
    DcMapping m;
    m.setWindowExt(Size(2, -2));
    m.setViewportExt(Size(1, 1));
    m.setWindowOrg(Point(10, 10));
    m.setViewportOrg(Point(100, 50));
    EXPECT_TRUE(m.isYUp());

    struct Case
    {
        Point logical;
        Point device;
    };
    const Case cases[] = {
        {{10, 10}, {100, 50}}, {{11, 11}, {101, 49}}, // +0.5 and -0.5 both away from zero
        {{9, 9}, {99, 51}},    {{13, 7}, {102, 52}},  // 1.5 -> 2, -(-1.5) -> 2
        {{12, 12}, {101, 49}}, {{-10, -30}, {90, 70}},
        {{-11, 31}, {89, 39}}, // -10.5 -> -11 on both axes
    };
    for (const Case &c : cases)
        EXPECT_EQ(m.toDevice(c.logical), c.device) << c.logical.x << "," << c.logical.y;

    // Back to logical: whole pixels give even logical values.
    EXPECT_EQ(m.toLogical(Point(100, 50)), Point(10, 10));
    EXPECT_EQ(m.toLogical(Point(103, 47)), Point(16, 16));
    EXPECT_EQ(m.toLogical(Point(97, 55)), Point(4, 0));

    // A model rectangle (top above bottom) becomes a device one with top < bottom.
    const Rect device = m.toDevice(Rect(10, 30, 50, 10));
    EXPECT_EQ(device, Rect(100, 40, 120, 50));
    EXPECT_EQ(m.sizeToDevice(Size(40, 20)), Size(20, 10));
    EXPECT_EQ(m.sizeToLogical(Size(20, 10)), Size(40, 20));

    // A zero extent is refused.
    EXPECT_EQ(m.setWindowExt(Size(0, 5)), Size(2, -2));
    EXPECT_EQ(m.windowExt(), Size(2, -2));
}

TEST(DcMapping, ModelMappingFollowsScaleAndResolution)
{
    // One inch (720 units) is the device's pixels per inch at 100 %.
    const DcMapping screen = DcMapping::model(96, 96, 100);
    EXPECT_EQ(screen.toDevice(Point(720, -720)), Point(96, 96));
    EXPECT_EQ(screen.toDevice(Point(720, 720)), Point(96, -96));
    EXPECT_EQ(screen.toDevice(Point(4, 0)), Point(1, 0)); // 0.533 -> 1
    EXPECT_EQ(screen.toDevice(Point(3, 0)), Point(0, 0)); // 0.4 -> 0

    const DcMapping zoomed = DcMapping::model(96, 96, 200, Point(-360, 360));
    EXPECT_EQ(zoomed.toDevice(Point(-360, 360)), Point(0, 0));
    EXPECT_EQ(zoomed.toDevice(Point(0, 0)), Point(96, 96));
    EXPECT_EQ(zoomed.toLogical(Point(96, 96)), Point(0, 0));
    EXPECT_DOUBLE_EQ(zoomed.scaleX(), 96.0 / 360.0);

    // The scale divides 72000 with truncation; 0 and negative scales act as 100.
    EXPECT_EQ(DcMapping::model(96, 96, 33).windowExt(), Size(2181, -2181));
    EXPECT_EQ(DcMapping::model(96, 96, 0).windowExt(), Size(720, -720));

    // The identity needs no device either.
    const DcMapping identity;
    EXPECT_FALSE(identity.isYUp());
    EXPECT_EQ(identity.toDevice(Point(-7, 9)), Point(-7, 9));
}
