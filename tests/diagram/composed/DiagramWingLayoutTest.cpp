// A wing laid from a line straight down to its child, in the running
// program: the child makes room on the side the wing's style names, so that
// neither the spine nor the branch crosses a symbol it does not join; where
// that side is taken the style is refused and the chart stays as it was.
#include "DiagramEditorFixture.h"
#include "UnitChartSource.h"

#include <CommandId.h>
#include <NumberedMessages.h>

namespace {

enum Side {
    Left,
    Right
};

struct WingStyle
{
    const char *name;
    int command;
    int kind;
    Side childSide; // of the spine, for a child that stood straight below
};

const WingStyle WingStyles[] = {
    {"right wing", 33124, CDiagRelLine::KindRightWing, Right},
    {"left wing", 33127, CDiagRelLine::KindLeftWing, Left},
    {"left and right wing", 33123, CDiagRelLine::KindBothWings, Right},
    {"shifted right wing", 33122, CDiagRelLine::KindShiftedRightWing, Right},
    {"shifted left wing", 33128, CDiagRelLine::KindShiftedLeftWing, Left},
};

// "Top" with "Child" straight below it; "Block", when there, close beside
// the child on its right.
QString chart(bool blocked)
{
    return UnitChart::source(QStringLiteral("Wings"),
                             {{"Child", 3000, -1700}, {"Block", 4500, -1700, nullptr, blocked}},
                             3000);
}

// Whether an upright or level segment passes through the inside of the
// rectangle (running along its outline or ending on it does not count).
bool crosses(const Point &a, const Point &b, const Rect &r)
{
    const Rect n = NormalizeLogRect(r); // top > bottom
    const auto [x0, x1] = std::minmax(a.x, b.x);
    const auto [y0, y1] = std::minmax(a.y, b.y);
    return x0 < n.right && x1 > n.left && y0 < n.top && y1 > n.bottom;
}

class DiagramWingLayoutTest : public DiagramEditorFixture
{
protected:
    void open(bool blocked)
    {
        m_doc = buildProject(QStringLiteral("Wings"), chart(blocked));
        ASSERT_NE(m_doc, nullptr);
        m_diagram = diagrams().front();
        m_diagram->m_zoom = 100;
        m_view = openFromTree(m_diagram);
        ASSERT_NE(m_view, nullptr);
        for (CDiagRelRect *rect : rectsOf(m_diagram)) {
            if (NormalizeLogRect(rect->GetRect()).top == -1700 && !rect->m_incoming.empty())
                m_child = rect;
        }
        ASSERT_NE(m_child, nullptr);
        m_line = m_child->m_incoming.front();
        const auto &p = m_line->polyline().points();
        ASSERT_EQ(p.front().x, p.back().x) << "the child stands straight below";
    }

    // The line-style command on the child's line, as from the tool bar.
    bool style(int command)
    {
        m_view->Select(m_line, CDiagVw::SelClearFirst | CDiagVw::SelMakeCurrent);
        return m_app.menuCommand(command);
    }

    // Every segment of the line against every rectangle but its ends.
    void expectCrossesNothing(const CDiagRelLine *line, const char *what) const
    {
        const auto &p = line->polyline().points();
        for (const CDiagRelRect *rect : rectsOf(m_diagram)) {
            if (rect == line->source() || rect == line->target())
                continue;
            for (size_t i = 1; i < p.size(); ++i) {
                EXPECT_TRUE(p[i - 1].x == p[i].x || p[i - 1].y == p[i].y) << what << " " << i;
                EXPECT_FALSE(crosses(p[i - 1], p[i], rect->GetRect()))
                    << what << " segment " << i << " crosses "
                    << rect->GetDisplayName(0).toStdString();
            }
        }
    }

    CDiagObj *m_diagram = nullptr;
    CDiagVw *m_view = nullptr;
    CDiagRelRect *m_child = nullptr;
    CDiagRelLine *m_line = nullptr;
};

} // namespace

TEST_F(DiagramWingLayoutTest, TheChildMakesRoomBesideTheSpineOnTheWingsSide)
{
    ASSERT_NO_FATAL_FAILURE(open(false));
    const DiagramSnapshot before(m_diagram);
    for (const WingStyle &s : WingStyles) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(style(s.command)) << qPrintable(PendingMsgText());
        CDiagRelLine *wing = m_line->FindJoinedLine();
        ASSERT_NE(wing, nullptr);
        EXPECT_EQ(wing->kind(), s.kind);
        EXPECT_EQ(m_line->target(), m_child);
        expectCrossesNothing(wing, "the spine");
        expectCrossesNothing(m_line, "the branch");

        const int spineX = wing->polyline().points().back().x;
        const Rect child = NormalizeLogRect(m_child->GetRect());
        if (s.childSide == Right)
            EXPECT_GT(child.left, spineX);
        else
            EXPECT_LT(child.right, spineX);
        // The branch runs from the spine to the child's near side.
        const auto &branch = m_line->polyline().points();
        EXPECT_EQ(branch.front().x, spineX);
        EXPECT_EQ(branch.back().x, s.childSide == Right ? child.left : child.right);

        // One undo step takes the wing and the child's move back.
        ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
        EXPECT_TRUE(DiagramSnapshot(m_diagram) == before);
        EXPECT_EQ(m_line->FindJoinedLine(), nullptr);
    }
}

TEST_F(DiagramWingLayoutTest, AWingWhoseSideIsTakenIsRefusedAndTheOtherSideServes)
{
    ASSERT_NO_FATAL_FAILURE(open(true));
    const DiagramSnapshot before(m_diagram);
    for (const WingStyle &s : WingStyles) {
        SCOPED_TRACE(s.name);
        ResetMsg();
        style(s.command);
        if (s.childSide == Right) {
            EXPECT_EQ(PendingMsgNumber(), 63u);
            EXPECT_TRUE(DiagramSnapshot(m_diagram) == before);
            EXPECT_EQ(m_line->FindJoinedLine(), nullptr);
            EXPECT_EQ(m_line->editKind(), CDiagRelLine::KindNormal);
            continue;
        }
        CDiagRelLine *wing = m_line->FindJoinedLine();
        ASSERT_NE(wing, nullptr) << qPrintable(PendingMsgText());
        expectCrossesNothing(wing, "the spine");
        expectCrossesNothing(m_line, "the branch");
        ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
        EXPECT_TRUE(DiagramSnapshot(m_diagram) == before);
    }
}
