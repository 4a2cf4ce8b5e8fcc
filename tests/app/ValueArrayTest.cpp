#include "ValueArray.h"

#include <gtest/gtest.h>

#include <utility>

// A slot answers only for the kind it holds; arrays compare by what their
// slots hold, and a copy keeps its texts when the original changes.
TEST(ValueArrayTest, SlotsKeepTheirKindAndCopiesTheirTexts)
{
    ValueArray a(4);
    a.setLong(0, -7);
    a.setFloat(1, 1.5f);
    a.setText(2, QStringLiteral("text"));
    EXPECT_EQ(a.kindAt(3), ValueArray::SlotKind::Empty);
    EXPECT_EQ(a.longAt(1), 0); // a float is not read as a number
    EXPECT_EQ(a.floatAt(0), 0.0f);
    EXPECT_EQ(a.textAt(0), QString());
    EXPECT_EQ(a.longAt(2), 0);
    EXPECT_EQ(a.textAt(2), QStringLiteral("text"));
    EXPECT_FALSE(a.setLong(4, 1));

    ValueArray copy = a;
    EXPECT_EQ(copy, a);
    a.setText(2, QStringLiteral("changed"));
    EXPECT_EQ(copy.textAt(2), QStringLiteral("text"));
    EXPECT_NE(copy, a);

    // The same number as another kind is another value.
    ValueArray asLong(1);
    ValueArray asFloat(1);
    asLong.setLong(0, 0);
    asFloat.setFloat(0, 0.0f);
    EXPECT_NE(asLong, asFloat);
    asFloat.clearAt(0);
    EXPECT_NE(asLong, asFloat);
    asLong.clearAt(0);
    EXPECT_EQ(asLong, asFloat);

    // A text slot set to a number drops its text.
    a.setLong(2, 3);
    EXPECT_EQ(a.textAt(2), QString());
    EXPECT_EQ(a.longAt(2), 3);
    ASSERT_TRUE(a.removeAt(0));
    EXPECT_EQ(a.size(), 3);
    EXPECT_EQ(a.floatAt(0), 1.5f);
    EXPECT_EQ(a.longAt(1), 3);
}

// The array takes one pointer in its object and none without slots; growing
// and shrinking keep the slots that stay, and new slots are empty.
TEST(ValueArrayTest, ResizingKeepsTheSlotsThatStay)
{
    static_assert(sizeof(ValueArray) == sizeof(void *));
    ValueArray a(3);
    a.setText(0, QStringLiteral("kept"));
    a.setFloat(2, 2.5f);
    a.resize(5);
    EXPECT_EQ(a.size(), 5);
    EXPECT_EQ(a.textAt(0), QStringLiteral("kept"));
    EXPECT_EQ(a.floatAt(2), 2.5f);
    EXPECT_EQ(a.kindAt(4), ValueArray::SlotKind::Empty);
    a.resize(1);
    EXPECT_EQ(a.size(), 1);
    EXPECT_EQ(a.textAt(0), QStringLiteral("kept"));
    EXPECT_FALSE(a.setLong(1, 1));
    ASSERT_TRUE(a.removeAt(0));
    EXPECT_EQ(a.size(), 0);
    EXPECT_EQ(a, ValueArray());
    EXPECT_FALSE(a.removeAt(0));

    ValueArray moved(2);
    moved.setText(1, QStringLiteral("moved"));
    ValueArray target = std::move(moved);
    EXPECT_EQ(target.textAt(1), QStringLiteral("moved"));
    EXPECT_EQ(moved.size(), 0);
    target = target; // onto itself
    EXPECT_EQ(target.textAt(1), QStringLiteral("moved"));
}
