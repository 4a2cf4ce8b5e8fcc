// A failing sequence shrinks to the steps its failure needs, however many
// tries that takes, within the time given.
#include "SequenceShrink.h"

#include <gtest/gtest.h>

namespace {

QList<int> numbers(int count)
{
    QList<int> steps;
    for (int i = 0; i < count; ++i)
        steps.append(i);
    return steps;
}

} // namespace

TEST(HtmlEditorDifferentialShrinkTest, ASequenceShrinksToTheStepsItsFailureNeeds)
{
    const struct
    {
        int length;
        QList<int> needed; // in order; the sequence fails at the last of them
    } cases[] = {
        {1, {0}},
        {40, {3, 31}},
        {150, {0, 1, 2, 149}},
        {150, {17, 90, 91, 120}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        int runs = 0;
        const auto fails = [&](const QList<int> &steps) {
            ++runs;
            for (int step : c.needed) {
                if (!steps.contains(step))
                    return -1;
            }
            return int(steps.indexOf(c.needed.last()));
        };
        EXPECT_EQ(SequenceShrink::shrinkSequence(numbers(c.length), fails, std::chrono::minutes(1)),
                  c.needed);
        EXPECT_LT(runs, 10 * c.length + 10);
    }

    // Out of time, the sequence stays as it is.
    const auto alwaysFails = [](const QList<int> &steps) { return int(steps.size()) - 1; };
    EXPECT_EQ(
        SequenceShrink::shrinkSequence(numbers(40), alwaysFails, std::chrono::milliseconds(0)),
        numbers(40));
}
