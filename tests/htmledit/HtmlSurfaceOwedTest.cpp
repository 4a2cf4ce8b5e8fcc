#include <HtmlSurfaceIds.h>
#include <HtmlSurfaceOwed.h>

#include <HtmlDocument.h>

#include <gtest/gtest.h>

namespace {

uint64_t owedTestIdOf(const HtmlDocument &doc, const char *id)
{
    for (const HtmlElement &element : doc.all()) {
        if (element.attribute(QStringLiteral("id")) == QLatin1String(id))
            return HtmlSurfaceIds::idOf(element.node());
    }
    return 0;
}

} // namespace

// What the screen is owed goes to it only while no input came after the
// report read; input inside an owed element is asked for whole; a settle
// that stood down is not sent again at once for the same report (it would
// stand down again, round after round), only for a later report or to ask
// for an element whole; an element read whole, or given the tree's state,
// is owed nothing more.
TEST(HtmlSurfaceOwedTest, GivesTheReadingOnlyAfterTheLastInputAndAsksForInputItCouldNotPlace)
{
    uint64_t next = 1;
    auto doc = HtmlDocument::fromBytes("<html><body><div id=\"d\"><p id=\"p\">a <b id=\"b\">b</b>"
                                       "</p></div><p id=\"q\">q</p></body></html>");
    HtmlSurfaceIds::assign(*doc, &next);
    const uint64_t d = owedTestIdOf(*doc, "d");
    const auto node = [&](const char *id) {
        return HtmlSurfaceIds::find(*doc, owedTestIdOf(*doc, id));
    };

    HtmlSurfaceOwed owed;
    EXPECT_FALSE(owed.due(3)) << "nothing owed";
    owed.owe(d);
    EXPECT_EQ(owed.around(node("b")), d);
    EXPECT_EQ(owed.around(node("p")), d);
    EXPECT_EQ(owed.around(node("d")), 0u) << "the element itself is read whole";
    EXPECT_EQ(owed.around(node("q")), 0u);

    std::optional<HtmlSurfaceOwed::Settle> settle = owed.due(3);
    ASSERT_TRUE(settle);
    EXPECT_EQ(settle->serial, 3);
    EXPECT_EQ(settle->give, QList<uint64_t>{d});
    EXPECT_TRUE(settle->reportAgain.isEmpty());
    EXPECT_FALSE(owed.due(4)) << "one settle on its way at a time";

    // A key inside the element crossed the settle: it stands down.
    owed.askAgain(d);
    owed.answered(3, false);
    settle = owed.due(4);
    ASSERT_TRUE(settle);
    EXPECT_TRUE(settle->give.isEmpty());
    EXPECT_EQ(settle->reportAgain, QList<uint64_t>{d});
    owed.answered(4, false);
    EXPECT_FALSE(owed.due(4)) << "stood down at 4: sent again for a later report";
    settle = owed.due(5);
    ASSERT_TRUE(settle);
    EXPECT_EQ(settle->give, QList<uint64_t>{d}) << "still owed until the screen takes it";
    owed.answered(5, true);
    EXPECT_TRUE(owed.isEmpty());
    EXPECT_FALSE(owed.due(6));

    // Read whole (or patched whole) with what is around it: nothing owed.
    owed.owe(d);
    owed.askAgain(owedTestIdOf(*doc, "p"));
    owed.given(*doc, node("q"));
    EXPECT_FALSE(owed.isEmpty());
    owed.given(*doc, HtmlSurfaceIds::find(*doc, d));
    EXPECT_TRUE(owed.isEmpty());
    owed.owe(d);
    ASSERT_TRUE(owed.due(7));
    owed.reset();
    EXPECT_TRUE(owed.isEmpty());
    owed.owe(d);
    EXPECT_TRUE(owed.due(1)) << "a page shown anew has no settle on its way";
}
