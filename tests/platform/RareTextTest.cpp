#include "RareText.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

// Texts kept together take no block while all are empty; each reads back
// what was set, and copies keep their own.
TEST(RareTextTest, TextsKeptTogetherTakeOneBlockOnceOneIsSet)
{
    static_assert(sizeof(RareTexts<5>) == sizeof(void *));
    RareTexts<3> texts;
    texts.set(1, QString());
    EXPECT_EQ(texts.at(1), QString());
    texts.set(2, QStringLiteral("third"));
    EXPECT_EQ(texts.at(0), QString());
    EXPECT_EQ(texts.at(2), QStringLiteral("third"));
    RareTexts<3> copy(texts);
    texts.set(2, QStringLiteral("changed"));
    texts.set(0, QStringLiteral("first"));
    EXPECT_EQ(copy.at(2), QStringLiteral("third"));
    EXPECT_EQ(copy.at(0), QString());
    copy = texts;
    EXPECT_EQ(copy.at(0), QStringLiteral("first"));
    copy = RareTexts<3>();
    EXPECT_EQ(copy.at(2), QString());
    texts.clear();
    EXPECT_EQ(texts.at(0), QString());
}

// The block holds the texts set only, in their order: any sequence of sets,
// clears and copies of one text into another slot reads back as plain
// strings would.
TEST(RareTextTest, AnySequenceOfSetsReadsBackAsPlainStrings)
{
    constexpr int N = 6;
    RareTexts<N> texts;
    std::array<QString, N> expected;
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    for (int step = 0; step < 400; ++step) {
        const int i = int(next(N));
        switch (next(4)) {
        case 0: // emptied
            texts.set(i, PackedText());
            expected[size_t(i)].clear();
            break;
        case 1: { // another slot's text, maybe empty
            const int from = int(next(N));
            texts.set(i, texts.text(from));
            expected[size_t(i)] = expected[size_t(from)];
            break;
        }
        default: {
            const QString text = QStringLiteral("t%1 \u00e9\u4e2d").arg(step);
            texts.set(i, text);
            expected[size_t(i)] = text;
            break;
        }
        }
        if (step % 50 == 49) { // copies keep their own
            RareTexts<N> copy(texts);
            texts = copy;
        }
        for (int k = 0; k < N; ++k)
            ASSERT_EQ(texts.at(k), expected[size_t(k)]) << "step " << step << ", text " << k;
    }
}
