#include "PackedText.h"
#include "PackedTextSharing.h"

#include <QHash>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

struct TextCase
{
    const char *what;
    QString text;
};

QString longText(QChar c)
{
    return QString(700, c) + QStringLiteral("end");
}

const TextCase TextCases[] = {
    {"ASCII", QStringLiteral("Activity 0.12")},
    {"Latin-1 up to U+00FF", QStringLiteral("Caf\u00e9 \u00fc\u00ff\u00a0\u0080")},
    {"first character past Latin-1", QStringLiteral("\u0100")},
    {"one wide character after Latin-1 ones", QStringLiteral("abc\u00e9\u20ac")},
    {"Greek", QStringLiteral("\u0391\u03c1\u03c7\u03b9\u03ba\u03cc")},
    {"CJK", QStringLiteral("\u4e2d\u6587\u540d\u79f0")},
    {"emoji (a surrogate pair)", QStringLiteral("Team \U0001F680")},
    {"a lone surrogate", QString(QChar(0xD800))},
    {"embedded NUL", QStringLiteral("a\0b")},
    {"longer than a pooled block", longText(QLatin1Char('x'))},
    {"long and wide", longText(QChar(0x4e2d))},
};

} // namespace

// Every text reads back as it was kept, whether it packs one byte a character
// or in UTF-16, and compares and hashes as the QString it came from.
TEST(PackedTextTest, EveryTextReadsBackAsItWasKept)
{
    for (const TextCase &c : TextCases) {
        SCOPED_TRACE(c.what);
        const PackedText packed(c.text);
        EXPECT_FALSE(packed.isEmpty());
        EXPECT_EQ(packed.size(), c.text.size());
        const QString back = packed;
        EXPECT_EQ(back, c.text);
        EXPECT_EQ(back.size(), c.text.size());
        EXPECT_TRUE(packed == c.text);
        EXPECT_TRUE(packed == PackedText(c.text));
        EXPECT_EQ(qHash(packed, 7), qHash(PackedText(c.text), 7));

        // One character changed, at the end or at the start, is another text.
        QString changedLast = c.text;
        changedLast.back() = QChar(changedLast.back().unicode() ^ 1);
        QString changedFirst = c.text;
        changedFirst.front() = QChar(0x263A);
        for (const QString &other : {changedLast, changedFirst, c.text.chopped(1)}) {
            EXPECT_FALSE(packed == other);
            EXPECT_FALSE(packed == PackedText(other));
        }
    }
}

// An empty text holds no block and equals every empty text; a copy shares
// the block, and assigning to one never changes another.
TEST(PackedTextTest, CopiesShareTheBlockAndAssigningChangesOnlyTheHolder)
{
    static_assert(sizeof(PackedText) == sizeof(void *));
    PackedText empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(empty == QString());
    EXPECT_TRUE(empty == PackedText(QStringLiteral("")));
    EXPECT_TRUE(PackedText(QStringLiteral("")).isEmpty());
    EXPECT_TRUE(empty.toString().isNull());
    EXPECT_FALSE(empty == QStringLiteral("a"));

    PackedText a(QStringLiteral("first"));
    PackedText copy(a);
    PackedText assigned;
    assigned = a;
    EXPECT_TRUE(copy.sharesBlockWith(a));
    EXPECT_TRUE(assigned.sharesBlockWith(a));
    a = QStringLiteral("second");
    EXPECT_EQ(copy.toString(), QStringLiteral("first"));
    EXPECT_EQ(assigned.toString(), QStringLiteral("first"));
    EXPECT_EQ(a.toString(), QStringLiteral("second"));

    assigned = std::as_const(assigned); // onto itself
    EXPECT_EQ(assigned.toString(), QStringLiteral("first"));
    assigned = assigned.toString(); // its own text, through a QString
    EXPECT_EQ(assigned.toString(), QStringLiteral("first"));

    PackedText moved(std::move(copy));
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_EQ(moved.toString(), QStringLiteral("first"));
    moved.clear();
    EXPECT_TRUE(moved.isEmpty());
    EXPECT_EQ(assigned.toString(), QStringLiteral("first")); // the last holder keeps it
}

// While a project is read, equal texts of some length share one block, each
// as it would read alone, whatever its characters; texts that differ, even
// in one character or only in width, keep their own; short texts and texts
// packed outside the reading are not shared; a scope within another keeps
// sharing with the outer one's texts.
TEST(PackedTextTest, EqualTextsPackedWhileReadingShareABlock)
{
    const QString description = QStringLiteral("Assembles and repairs bicycles.");
    const PackedText before = description;
    PackedText kept;
    {
        const PackedTextSharing sharing;
        for (const TextCase &c : TextCases) {
            SCOPED_TRACE(c.what);
            const PackedText first = c.text;
            const PackedText second = QString(c.text); // another QString, same text
            EXPECT_EQ(second, c.text);
            EXPECT_EQ(first.sharesBlockWith(second), c.text.size() >= 16);
        }
        const PackedText a = description;
        EXPECT_FALSE(a.sharesBlockWith(before));
        const PackedText other = QStringLiteral("Assembles and repairs bicycles!");
        EXPECT_FALSE(other.sharesBlockWith(a));
        EXPECT_EQ(other, QStringLiteral("Assembles and repairs bicycles!"));
        const PackedText wide = QStringLiteral("Assembles and repairs bicycles\u20ac");
        EXPECT_FALSE(wide.sharesBlockWith(a));
        {
            const PackedTextSharing inner;
            const PackedText b = description;
            EXPECT_TRUE(b.sharesBlockWith(a));
        }
        kept = description;
        EXPECT_TRUE(kept.sharesBlockWith(a));
        // Many texts: the table grows and keeps finding the first of each.
        std::vector<PackedText> firsts;
        for (int i = 0; i < 5000; ++i)
            firsts.push_back(QStringLiteral("Description number %1").arg(i));
        for (int i = 0; i < 5000; i += 7) {
            const PackedText again = QStringLiteral("Description number %1").arg(i);
            ASSERT_TRUE(again.sharesBlockWith(firsts[size_t(i)])) << i;
        }
    }
    // What was packed while sharing outlives the table.
    EXPECT_EQ(kept, description);
    const PackedText after = description;
    const PackedText afterAgain = description;
    EXPECT_FALSE(after.sharesBlockWith(afterAgain));
}
