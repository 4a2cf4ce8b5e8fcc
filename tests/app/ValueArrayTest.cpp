#include "ValueArray.h"

#include "ObjectPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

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

// One slot is kept in the array's own word, more in a block: every kind of
// value, the extremes of its range included, reads back the same through
// growing from none to one slot and on, and shrinking back; a text taken out
// of the array is the text put in.
TEST(ValueArrayTest, EveryValueSurvivesTheArrayChangingForm)
{
    struct Case
    {
        const char *what;
        std::function<void(ValueArray &, qsizetype)> set;
    };
    const Case cases[] = {
        {"a small number", [](ValueArray &a, qsizetype i) { a.setLong(i, 7); }},
        {"the lowest number", [](ValueArray &a, qsizetype i) { a.setLong(i, INT32_MIN); }},
        {"the highest number", [](ValueArray &a, qsizetype i) { a.setLong(i, INT32_MAX); }},
        {"minus one", [](ValueArray &a, qsizetype i) { a.setLong(i, -1); }},
        {"a float", [](ValueArray &a, qsizetype i) { a.setFloat(i, -2.75f); }},
        {"the largest float",
         [](ValueArray &a, qsizetype i) { a.setFloat(i, std::numeric_limits<float>::max()); }},
        {"a text", [](ValueArray &a, qsizetype i) { a.setText(i, QStringLiteral("Größe ✓")); }},
        {"an empty text", [](ValueArray &a, qsizetype i) { a.setText(i, QString()); }},
        {"nothing", [](ValueArray &a, qsizetype i) { a.clearAt(i); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ValueArray expected(1);
        c.set(expected, 0);
        const ValueArray::SlotKind kind = expected.kindAt(0);

        ValueArray a;
        a.resize(1);
        c.set(a, 0);
        EXPECT_EQ(a, expected);
        a.resize(3); // into a block
        c.set(a, 2);
        EXPECT_EQ(a.kindAt(0), kind);
        EXPECT_EQ(a.kindAt(2), kind);
        EXPECT_EQ(a.kindAt(1), ValueArray::SlotKind::Empty);
        a.resize(6); // into a block that counts its slots
        c.set(a, 5);
        EXPECT_EQ(a.size(), 6);
        EXPECT_EQ(a.kindAt(0), kind);
        EXPECT_EQ(a.kindAt(5), kind);
        EXPECT_EQ(a.kindAt(4), ValueArray::SlotKind::Empty);
        ValueArray six = a;
        ASSERT_TRUE(six.removeAt(1)); // five, still counted
        ASSERT_TRUE(six.removeAt(1)); // four, counted by the block's address
        EXPECT_EQ(six.size(), 4);
        EXPECT_EQ(six.kindAt(0), kind);
        EXPECT_EQ(six.kindAt(3), kind);
        EXPECT_EQ(six.textAt(3), expected.textAt(0));
        EXPECT_EQ(six.longAt(3), expected.longAt(0));
        a.resize(3);
        EXPECT_EQ(a.kindAt(2), kind);
        ValueArray copy = a;
        ASSERT_TRUE(a.removeAt(0));
        ASSERT_TRUE(a.removeAt(0)); // back into the word
        EXPECT_EQ(a, expected);
        EXPECT_EQ(a.longAt(0), expected.longAt(0));
        EXPECT_EQ(a.floatAt(0), expected.floatAt(0));
        EXPECT_EQ(a.textAt(0), expected.textAt(0));
        copy.resize(1);
        EXPECT_EQ(copy, expected);
        ValueArray single = expected; // a word copied
        expected.clearAt(0);
        EXPECT_EQ(single, a);
        a.resize(0);
        EXPECT_EQ(a.size(), 0);
    }

    // Floats compare as floats, in the word as in a block.
    for (qsizetype size : {1, 2}) {
        ValueArray zero(size);
        ValueArray minusZero(size);
        zero.setFloat(0, 0.0f);
        minusZero.setFloat(0, -0.0f);
        EXPECT_EQ(zero, minusZero);
        ValueArray nan(size);
        nan.setFloat(0, std::numeric_limits<float>::quiet_NaN());
        EXPECT_NE(nan, nan);
    }
}

// Arrays of one slot by the hundred thousand (most objects hold one value)
// take no memory beside their word; arrays of more slots take their blocks
// from the pool, two slots in 16 bytes.
TEST(ValueArrayTest, AOneSlotArrayTakesNoBlock)
{
    if (!ObjectPool::isPooling())
        GTEST_SKIP() << "every block takes its own allocation in this build";
    const std::size_t before = ObjectPool::heldBytes();
    constexpr std::size_t Count = 600000;
    std::vector<ValueArray> arrays(Count);
    for (ValueArray &a : arrays) {
        a.resize(1);
        a.setLong(0, 5);
    }
    EXPECT_EQ(ObjectPool::heldBytes(), before);
    for (ValueArray &a : arrays)
        a.resize(2);
    EXPECT_GE(ObjectPool::heldBytes(), before + (std::size_t(2) << 20));
    // A region of room the pool may have had before, besides the blocks.
    EXPECT_LE(ObjectPool::heldBytes(), before + Count * 16 + (std::size_t(2) << 20));
    EXPECT_EQ(arrays.back().longAt(0), 5);
}
