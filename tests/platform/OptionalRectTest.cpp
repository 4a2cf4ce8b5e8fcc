#include "OptionalRect.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

// A rectangle that may be absent, held in one pointer, keeps what a
// std::optional<Rect> given the same steps keeps: set, changed in place,
// copied (each copy its own), moved (the source left absent) and reset.
TEST(OptionalRectTest, StepsKeepWhatAnOptionalKeeps)
{
    static_assert(sizeof(OptionalRect) == sizeof(void *));
    const Rect a(10, 20, 30, 5);
    const Rect b(-40, 0, 0, -60);

    OptionalRect held;
    std::optional<Rect> expected;
    const auto same = [&](const char *step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(held.has_value(), expected.has_value());
        EXPECT_EQ(held.toOptional(), expected);
        if (expected) {
            EXPECT_EQ(held, *expected);
        }
    };
    same("made empty");
    held = a;
    expected = a;
    same("set");
    held->offset(Size(5, 5));
    expected->offset(Size(5, 5));
    same("changed in place");
    held = std::optional<Rect>(b);
    expected = b;
    same("set from an optional");

    OptionalRect copy = held;
    copy->left = 99;
    same("a copy changed");
    EXPECT_EQ(copy->left, 99);
    copy = held;
    EXPECT_EQ(copy, held);

    OptionalRect moved = std::move(copy);
    EXPECT_FALSE(copy.has_value());
    EXPECT_EQ(moved, held);
    moved = std::nullopt;
    EXPECT_FALSE(moved);
    EXPECT_EQ(moved, OptionalRect());

    held = std::optional<Rect>();
    expected.reset();
    same("set from an empty optional");
    held = a;
    held.reset();
    same("reset");
}
