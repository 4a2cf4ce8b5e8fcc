#include "ValueArray.h"

#include <gtest/gtest.h>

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
