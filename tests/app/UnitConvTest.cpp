#include "UnitConv.h"

#include <gtest/gtest.h>

TEST(UnitConv, Lengths)
{
    EXPECT_DOUBLE_EQ(LengthToUnits(2.54, 1), 720.0);
    EXPECT_DOUBLE_EQ(LengthToUnits(1.5, 2), 1080.0);
    EXPECT_DOUBLE_EQ(LengthToUnits(5.0, 3), 5.0);
    EXPECT_DOUBLE_EQ(UnitsToLength(720, 1), 2.54);
    EXPECT_DOUBLE_EQ(UnitsToLength(1080, 2), 1.5);
    EXPECT_DOUBLE_EQ(UnitsToLength(7, 0), 7.0);
    // What callers do to get model units back: round half up.
    EXPECT_EQ(int(LengthToUnits(UnitsToLength(1234, 1), 1) + 0.5), 1234);
}

TEST(UnitConv, SwapRgb)
{
    EXPECT_EQ(SwapRgb(0x00112233u), 0x00332211u);
    EXPECT_EQ(SwapRgb(0xFF112233u), 0x00332211u); // the high byte is dropped
    uint32_t colour = 0x000000FFu;
    SwapRgbMod(&colour);
    EXPECT_EQ(colour, 0x00FF0000u);
}
