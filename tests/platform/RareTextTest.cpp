#include "RareText.h"

#include <gtest/gtest.h>

#include <utility>

// An empty text takes no block of its own; a set one belongs to its holder
// alone, so copies, moves and assignments never share or lose it.
TEST(RareTextTest, EachHolderOwnsItsTextAndAnEmptyOneTakesNoBlock)
{
    static_assert(sizeof(RareText) == sizeof(void *));
    RareText a;
    EXPECT_TRUE(a.isEmpty());
    EXPECT_EQ(a.text(), QString());
    a = QStringLiteral("");
    EXPECT_TRUE(a.isEmpty());

    a = QStringLiteral("first");
    RareText copy(a);
    RareText assigned;
    assigned = a;
    a = QStringLiteral("second");
    EXPECT_EQ(copy, QStringLiteral("first"));
    EXPECT_EQ(assigned, QStringLiteral("first"));
    EXPECT_EQ(a, QStringLiteral("second"));

    assigned = std::as_const(assigned); // onto itself
    EXPECT_EQ(assigned, QStringLiteral("first"));
    assigned = assigned.text(); // its own text, through the QString
    EXPECT_EQ(assigned, QStringLiteral("first"));

    RareText moved(std::move(copy));
    EXPECT_EQ(moved, QStringLiteral("first"));
    moved = QString();
    EXPECT_TRUE(moved.isEmpty());
    const QString &read = a; // reads like a QString
    EXPECT_EQ(read, QStringLiteral("second"));
}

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
