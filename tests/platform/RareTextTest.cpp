#include "RareText.h"

#include <gtest/gtest.h>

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
