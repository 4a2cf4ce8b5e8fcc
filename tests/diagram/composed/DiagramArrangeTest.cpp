// Align, space evenly and make same size on a diagram in the running
// program: the rectangles the commands give, and one Undo for each.
#include "DiagramEditorFixture.h"

#include <CommandId.h>
#include <NumberedMessages.h>
#include <UndoTransaction.h>

namespace {

class DiagramArrangeTest : public DiagramEditorFixture
{
protected:
    void SetUp() override
    {
        DiagramEditorFixture::SetUp();
        // A diagram that is no tree, so that symbols move freely.
        for (CDiagObj *diagram : diagrams()) {
            const auto *type = dynamic_cast<const CDictVwObjType *>(diagram->type());
            if (type && type->m_genKind != 1 && type->m_genKind != 2
                && rectsOf(diagram).size() >= 3) {
                m_diagram = diagram;
                break;
            }
        }
        ASSERT_NE(m_diagram, nullptr);
        m_view = openFromTree(m_diagram);
        ASSERT_NE(m_view, nullptr);
        const std::vector<CDiagRelRect *> rects = rectsOf(m_diagram);
        m_rects.assign(rects.begin(), rects.begin() + 3);
        // Three rectangles of different sizes, left to right and stepping down.
        const Rect &e = m_diagram->extent();
        const int x = e.left + 1000, y = e.top - 1000;
        m_start = {Rect(x, y, x + 1440, y - 720), Rect(x + 2000, y - 500, x + 3000, y - 1000),
                   Rect(x + 5000, y - 1000, x + 7000, y - 1900)};
        {
            UndoTransaction trx(m_doc);
            for (size_t i = 0; i < 3; ++i)
                ASSERT_TRUE(m_rects[i]->ResizeWithSubtree(nullptr, m_start[i]))
                    << i << " " << PendingMsgNumber() << " " << qPrintable(PendingMsgText());
        }
        for (CDiagRel *symbol : m_rects)
            m_view->Select(symbol, CDiagVw::SelMakeCurrent);
    }

    std::vector<Rect> places() const
    {
        return {m_rects[0]->m_rect, m_rects[1]->m_rect, m_rects[2]->m_rect};
    }

    CDiagObj *m_diagram = nullptr;
    CDiagVw *m_view = nullptr;
    std::vector<CDiagRel *> m_rects;
    std::vector<Rect> m_start;
};

} // namespace

TEST_F(DiagramArrangeTest, EachCommandGivesItsRectanglesAndOneUndoRestoresAllThree)
{
    const Rect a = m_start[0], b = m_start[1], c = m_start[2];
    const int x = a.left, y = a.top;
    struct Case
    {
        int command;
        std::vector<Rect> expected;
    };
    const Case cases[] = {
        // Align left: the least left; widths kept.
        {CDiagVw::CmdAlignLeft,
         {a, Rect(x, b.top, x + 1000, b.bottom), Rect(x, c.top, x + 2000, c.bottom)}},
        // Align top: the greatest top; heights kept.
        {CDiagVw::CmdAlignTop,
         {a, Rect(b.left, y, b.right, y - 500), Rect(c.left, y, c.right, y - 900)}},
        {CDiagVw::CmdAlignRight,
         {Rect(c.right - 1440, a.top, c.right, a.bottom),
          Rect(c.right - 1000, b.top, c.right, b.bottom), c}},
        {CDiagVw::CmdAlignBottom,
         {Rect(a.left, c.bottom + 720, a.right, c.bottom),
          Rect(b.left, c.bottom + 500, b.right, c.bottom), c}},
        // Gaps 560 and 2000 average 1280: only the middle one moves.
        {CDiagVw::CmdSpaceAcross, {a, Rect(a.right + 1280, b.top, a.right + 2280, b.bottom), c}},
        // Gaps (bottom of one to top of the next) -220 and 0 average -110.
        {CDiagVw::CmdSpaceDown, {a, Rect(b.left, a.bottom + 110, b.right, a.bottom - 390), c}},
        // The last selected one gives the size and stays.
        {CDiagVw::CmdSameWidth,
         {Rect(a.left, a.top, a.left + 2000, a.bottom),
          Rect(b.left, b.top, b.left + 2000, b.bottom), c}},
        {CDiagVw::CmdSameHeight,
         {Rect(a.left, a.top, a.right, a.top - 900), Rect(b.left, b.top, b.right, b.top - 900), c}},
        {CDiagVw::CmdSameSize,
         {Rect(a.left, a.top, a.left + 2000, a.top - 900),
          Rect(b.left, b.top, b.left + 2000, b.top - 900), c}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.command);
        ASSERT_TRUE(m_app.menuCommand(test.command));
        EXPECT_EQ(places(), test.expected);
        ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
        EXPECT_EQ(places(), m_start);
    }
}

TEST_F(DiagramArrangeTest, TheCommandsWantEnoughRectanglesAndNoLine)
{
    EXPECT_TRUE(m_app.isEnabled(CDiagVw::CmdSpaceAcross));
    m_view->Deselect(m_rects[2]);
    EXPECT_FALSE(m_app.isEnabled(CDiagVw::CmdSpaceAcross)); // three at least
    EXPECT_TRUE(m_app.isEnabled(CDiagVw::CmdAlignLeft));
    m_view->Deselect(m_rects[1]);
    EXPECT_FALSE(m_app.isEnabled(CDiagVw::CmdAlignLeft));
    EXPECT_FALSE(m_app.isEnabled(CDiagVw::CmdSameSize));

    CDiagRelLine *line = nullptr;
    for (CDiagRel *symbol : m_diagram->symbols()) {
        if (!line)
            line = dynamic_cast<CDiagRelLine *>(symbol);
    }
    if (!line)
        GTEST_SKIP() << "the diagram has no line";
    m_view->Select(m_rects[1], CDiagVw::SelMakeCurrent);
    m_view->Select(line, CDiagVw::SelMakeCurrent);
    EXPECT_FALSE(m_app.isEnabled(CDiagVw::CmdAlignLeft));
}

// Bring Forward and Send Backward from the tool bar move one symbol past the
// next one it overlaps, one undo step each; a symbol that overlaps nothing
// stays where it is with no step, and the commands want one symbol alone.
TEST_F(DiagramArrangeTest, ZOrderStepsPastTheOverlappingSymbolAndUndoesInOneStep)
{
    // The second rectangle over the first one's right end; the third apart.
    const Rect &first = m_start[0];
    {
        UndoTransaction trx(m_doc);
        ASSERT_TRUE(
            m_rects[1]->ResizeWithSubtree(nullptr, Rect(first.right - 400, first.top - 200,
                                                        first.right + 600, first.bottom - 300)));
    }
    const auto index = [&](const CDiagRel *symbol) { return m_diagram->IndexOfElement(symbol); };
    const auto order = [&] { return m_diagram->symbols(); };
    EXPECT_FALSE(m_app.isEnabled(CDiagVw::CmdZOrderForward)); // three selected

    // Put the first below the second, whatever the demo's order.
    m_view->Select(m_rects[0], CDiagVw::SelClearFirst | CDiagVw::SelMakeCurrent);
    if (index(m_rects[0]) > index(m_rects[1])) {
        ASSERT_TRUE(m_app.toolBarCommand(CDiagVw::CmdZOrderBack));
    }
    ASSERT_LT(index(m_rects[0]), index(m_rects[1]));
    const std::vector<CDiagRel *> before = order();
    const int32_t steps = m_doc->undoTrxCount();

    ASSERT_TRUE(m_app.toolBarCommand(CDiagVw::CmdZOrderForward));
    EXPECT_EQ(index(m_rects[0]), index(m_rects[1]) + 1) << "just above the one it overlaps";
    EXPECT_EQ(m_doc->undoTrxCount(), steps + 1);
    // On top of all it overlaps: a further step changes nothing.
    const std::vector<CDiagRel *> forward = order();
    m_app.toolBarCommand(CDiagVw::CmdZOrderForward);
    EXPECT_EQ(order(), forward);
    EXPECT_EQ(m_doc->undoTrxCount(), steps + 1);
    ASSERT_TRUE(m_app.toolBarCommand(CDiagVw::CmdZOrderBack));
    EXPECT_EQ(index(m_rects[0]), index(m_rects[1]) - 1) << "just below the one it overlaps";
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(order(), forward);
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(order(), before);

    // The third overlaps nothing: no move, no step.
    m_view->Select(m_rects[2], CDiagVw::SelClearFirst | CDiagVw::SelMakeCurrent);
    const int32_t still = m_doc->undoTrxCount();
    m_app.toolBarCommand(CDiagVw::CmdZOrderForward);
    m_app.toolBarCommand(CDiagVw::CmdZOrderBack);
    EXPECT_EQ(order(), before);
    EXPECT_EQ(m_doc->undoTrxCount(), still);

    // Not on two symbols, nor on a line.
    m_view->Select(m_rects[1], CDiagVw::SelMakeCurrent);
    EXPECT_FALSE(m_app.isEnabled(CDiagVw::CmdZOrderBack));
    for (CDiagRel *symbol : m_diagram->symbols()) {
        if (auto *line = dynamic_cast<CDiagRelLine *>(symbol)) {
            m_view->Select(line, CDiagVw::SelClearFirst | CDiagVw::SelMakeCurrent);
            EXPECT_FALSE(m_app.isEnabled(CDiagVw::CmdZOrderForward));
            break;
        }
    }
}
