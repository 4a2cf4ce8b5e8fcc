/*
 * Exercises the editor's undo history and the element states it stores. The history tests feed
 * hand-made units to HtmlEditUndo without any document and check what merges, what is dropped and
 * when the saved state is reached again. The surface id test works on a parsed page instead: it
 * numbers the elements, takes one element's state, applies another and then puts the first back,
 * as an undo has to.
 */
#include <HtmlEditUndo.h>
#include <HtmlSurfaceIds.h>

#include <HtmlDocument.h>

#include <gtest/gtest.h>

namespace {

// Both states get an empty attribute list and the page is fixed, so units differ only by element
// and content.
HtmlEditUndo::Unit unit(uint64_t element, const QString &before, const QString &after)
{
    return {QStringLiteral("/site/a.htm"), element, {{}, before}, {{}, after}};
}

} // namespace

TEST(HtmlEditUndoTest, BurstsMergeHistoryIsBoundedAndTheSavedStateIsKnown)
{
    HtmlEditUndo undo(3);
    EXPECT_TRUE(undo.isClean());
    undo.recordBurst(unit(5, "a", "ab"));
    undo.recordBurst(unit(5, "ab", "abc")); // the same element: one transaction
    ASSERT_EQ(undo.size(), 1);
    // Merging keeps the first before-state and the last after-state: a to ab and ab to abc become
    // a to abc.
    EXPECT_EQ(undo.undoTop().units[0].before.content, QStringLiteral("a"));
    EXPECT_EQ(undo.undoTop().units[0].after.content, QStringLiteral("abc"));
    EXPECT_FALSE(undo.isClean());

    undo.recordBurst(unit(6, "x", "xy")); // another element: a new one
    EXPECT_EQ(undo.size(), 2);
    // Saved with two transactions applied, so one undo leaves the clean position and one redo
    // returns to it.
    undo.markSaved();
    undo.undone();
    EXPECT_FALSE(undo.isClean());
    EXPECT_TRUE(undo.canRedo());
    undo.redone();
    EXPECT_TRUE(undo.isClean());

    // Typing on after an undo drops what could be redone and the saved state.
    undo.undone();
    undo.recordBurst(unit(7, "", "q"));
    EXPECT_FALSE(undo.canRedo());
    // One transaction was left after the undo and the new one replaced the undone one: 2, not 3.
    EXPECT_EQ(undo.size(), 2);
    EXPECT_FALSE(undo.isClean());

    // Never more than the limit: the oldest go.
    undo.closeBurst();
    for (int i = 0; i < 5; ++i)
        undo.record({unit(8, QString::number(i), QString::number(i + 1))});
    EXPECT_EQ(undo.size(), 3);
    EXPECT_EQ(undo.undoTop().units[0].after.content, QStringLiteral("5"));
    // Each record() is a transaction of its own, even for the same element. Had the five merged,
    // this would read 0.
    EXPECT_EQ(undo.undoTop().units[0].before.content, QStringLiteral("4"));
}

TEST(HtmlSurfaceIdsTest, AnElementsStateComesBackWithItsIdsAndNeverReachesTheFile)
{
    std::unique_ptr<HtmlDocument> doc =
        HtmlDocument::fromBytes("<!DOCTYPE html><html><body><p class=\"x\">Hi <b>there</b></p>"
                                "<table><tr><td>1</td><td>2</td></tr></table></body></html>");
    ASSERT_NE(doc, nullptr);
    uint64_t next = 1;
    HtmlSurfaceIds::assign(*doc, &next);
    const HtmlElement p = doc->tags(QStringLiteral("p")).value(0);
    const HtmlElement b = doc->tags(QStringLiteral("b")).value(0);
    const uint64_t bId = HtmlSurfaceIds::idOf(b.node());
    ASSERT_NE(bId, 0u);
    EXPECT_EQ(HtmlSurfaceIds::find(*doc, bId), b.node());
    EXPECT_TRUE(HtmlSurfaceIds::surfaceBytes(*doc).contains("data-kid=\""));
    EXPECT_FALSE(doc->toBytes().contains("data-kid"));

    const HtmlSurfaceIds::ElementState before = HtmlSurfaceIds::stateOf(*doc, p.node());
    EXPECT_EQ(before.attributes.value(0), (QPair<QString, QString>("class", "x")));
    HtmlSurfaceIds::ElementState typed;
    // The attribute list of this state stays empty, so applying it must also remove the class. The
    // new element brings its id along in the content.
    typed.content =
        before.content
        + QStringLiteral("<i data-kid=\"%1\">new</i>").arg(HtmlSurfaceIds::SurfaceRangeStart + 3);
    ASSERT_TRUE(HtmlSurfaceIds::applyState(*doc, p.node(), typed, &next));
    EXPECT_EQ(p.innerText(), QStringLiteral("Hi therenew"));
    EXPECT_TRUE(p.attribute(QStringLiteral("class")).isEmpty());
    EXPECT_NE(HtmlSurfaceIds::find(*doc, bId), nullptr) << "the bold text keeps its id";
    EXPECT_NE(HtmlSurfaceIds::find(*doc, HtmlSurfaceIds::SurfaceRangeStart + 3), nullptr);
    EXPECT_FALSE(doc->toBytes().contains("data-kid"));

    ASSERT_TRUE(HtmlSurfaceIds::applyState(*doc, p.node(), before, &next));
    EXPECT_EQ(HtmlSurfaceIds::stateOf(*doc, p.node()), before);

    // A row's cells read back as cells.
    const HtmlElement tr = doc->tags(QStringLiteral("tr")).value(0);
    // Cells are only valid inside a row, so content that starts with a td has to be parsed as the
    // content of a tr to survive.
    const HtmlSurfaceIds::ElementState row = HtmlSurfaceIds::stateOf(*doc, tr.node());
    ASSERT_TRUE(HtmlSurfaceIds::applyState(*doc, tr.node(), row, &next));
    EXPECT_EQ(doc->tags(QStringLiteral("td")).size(), 2);
    EXPECT_EQ(HtmlSurfaceIds::stateOf(*doc, tr.node()), row);
}

// A command's change comes as input, then the program adds what it moved:
// both are one step, and the next input is a step of its own.
TEST(HtmlEditUndoTest, WhatACommandAddsJoinsItsTransaction)
{
    HtmlEditUndo undo;
    undo.recordBurst(unit(5, "a", "ab"));
    undo.markSaved();
    // Without this the next burst on element 5 would merge into the transaction just saved.
    undo.closeBurst();
    const quint64 before = undo.serial();
    undo.recordBurst(unit(5, "ab", "a<b>b</b>")); // the command's change
    EXPECT_NE(undo.serial(), before);
    undo.extendTop(unit(5, "a<b>b</b>", "<b>ab</b>")); // the same element: its after-state
    undo.extendTop(unit(9, "x", "y"));                 // another element: a unit of its own
    ASSERT_EQ(undo.size(), 2);
    ASSERT_EQ(undo.undoTop().units.size(), 2);
    EXPECT_EQ(undo.undoTop().units[0].before.content, QStringLiteral("ab"));
    EXPECT_EQ(undo.undoTop().units[0].after.content, QStringLiteral("<b>ab</b>"));
    EXPECT_FALSE(undo.isClean());
    // No closeBurst() comes before this: extending the top already ended the burst, though the
    // element is the same.
    undo.recordBurst(unit(5, "<b>ab</b>", "<b>ab</b>c"));
    EXPECT_EQ(undo.size(), 3);
    // Two steps back from three transactions reach the one that was saved.
    undo.undone();
    undo.undone();
    EXPECT_TRUE(undo.isClean());
}
