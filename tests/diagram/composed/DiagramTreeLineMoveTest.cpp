// Moving a tree's lines with the mouse in the running program: a wing taken
// whole to another parent, a shifted wing's spine and bend, a stem's foot,
// and a child's line moved along the fork it hangs on. Each move is one undo
// step; a refused one leaves the chart as it was and names the reason.
#include "DiagramEditorFixture.h"
#include "UnitChartSource.h"

#include <CDictObj.h>
#include <CDictRel.h>

#include <CDiagTracker.h>
#include <CommandId.h>
#include <NumberedMessages.h>

namespace {

enum : int {
    ForkLine = 33121,
    LeftWing = 33127,
    ShiftedLeftWing = 33128,
};

// "Top" over "Left" (straight below it) and "Right"; "Other" beside "Top"
// without children, with room below it for "Left" beside a wing.
QString unitsChart()
{
    return UnitChart::source(
        QStringLiteral("Units"),
        {{"Left", 3000, -1700}, {"Right", 4800, -1700}, {"Other", 300, -100, nullptr}}, 3000);
}

using Snapshot = DiagramSnapshot;

// A drag of a line that the program refuses, with the reason it names.
struct RefusedDrag
{
    const char *what;
    CDiagRelLine *line;
    Point from, to;
    uint32_t message;
};

class DiagramTreeLineMoveTest : public DiagramEditorFixture
{
protected:
    void SetUp() override
    {
        DiagramEditorFixture::SetUp();
        m_doc = buildProject(QStringLiteral("Units"), unitsChart());
        ASSERT_NE(m_doc, nullptr);
        m_diagram = diagrams().front();
        m_diagram->m_zoom = 100;
        m_view = openFromTree(m_diagram);
        ASSERT_NE(m_view, nullptr);
        m_view->UpdateScrollSizes(false);
        m_top = rectAt(3000, -100);
        m_left = rectAt(3000, -1700);
        m_right = rectAt(4800, -1700);
        m_other = rectAt(300, -100);
        ASSERT_TRUE(m_top && m_left && m_right && m_other);
        ASSERT_EQ(m_left->m_incoming.size(), 1u);
        ASSERT_EQ(m_right->m_incoming.size(), 1u);
        m_line = m_left->m_incoming.front();
        m_rightLine = m_right->m_incoming.front();
    }

    CDiagRelRect *rectAt(int left, int top) const
    {
        for (CDiagRelRect *rect : rectsOf(m_diagram)) {
            const Rect r = NormalizeLogRect(rect->GetRect());
            if (r.left == left && r.top == top)
                return rect;
        }
        return nullptr;
    }

    // The line Top-Left in the style of a line-style command; the fork or
    // wing it then hangs on.
    CDiagRelLine *styleLeftLine(int command)
    {
        m_view->Select(m_line, CDiagVw::SelClearFirst | CDiagVw::SelMakeCurrent);
        if (!m_app.command(command))
            return nullptr;
        return m_line->FindJoinedLine();
    }

    // Selects the line, presses at a model point of it, drags and releases
    // at another model point.
    void dragLine(CDiagRelLine *line, const Point &from, const Point &to)
    {
        m_view->Select(line, CDiagVw::SelClearFirst);
        const QPoint target = pixelOf(m_view, to);
        drag(m_view, m_view->LPtoDP(from).toQPoint(), target);
    }

    // A drag that is refused: the reason named, the chart as it was.
    void expectRefused(const RefusedDrag &drag, const Snapshot &before)
    {
        ResetMsg();
        dragLine(drag.line, drag.from, drag.to);
        EXPECT_EQ(PendingMsgNumber(), drag.message) << drag.what;
        EXPECT_TRUE(Snapshot(m_diagram) == before) << drag.what;
    }

    // A point of empty space inside the diagram, near the given one.
    Point emptyNear(const Point &p) const
    {
        for (int d = 0; d < 4000; d += 200) {
            for (const Point &q : {Point(p.x - d, p.y), Point(p.x + d, p.y), Point(p.x, p.y - d)}) {
                if (m_diagram->ContainsPoints(&q, 1) && !m_view->HitTestSymbols(q, false))
                    return q;
            }
        }
        return Point();
    }

    static Point middle(const Point &a, const Point &b)
    {
        return Point((a.x + b.x) / 2, (a.y + b.y) / 2);
    }

    CDiagVw *m_view = nullptr;
    CDiagObj *m_diagram = nullptr;
    CDiagRelRect *m_top = nullptr;
    CDiagRelRect *m_left = nullptr;
    CDiagRelRect *m_right = nullptr;
    CDiagRelRect *m_other = nullptr;
    CDiagRelLine *m_line = nullptr;      // Top-Left
    CDiagRelLine *m_rightLine = nullptr; // Top-Right
};

} // namespace

TEST_F(DiagramTreeLineMoveTest, AWingTakenWholeMovesWithItsChildToAnotherParent)
{
    CDiagRelLine *wing = styleLeftLine(LeftWing);
    ASSERT_NE(wing, nullptr) << qPrintable(PendingMsgText());
    ASSERT_EQ(wing->kind(), CDiagRelLine::KindLeftWing);
    auto *rel = dynamic_cast<CDictRel *>(m_line->GetShownElement());
    ASSERT_NE(rel, nullptr);
    const Snapshot before(m_diagram);
    const Rect child = m_left->GetRect();
    const std::vector<Point> spine = wing->polyline().points();
    // Grabbed halfway down the spine, above the child.
    const Point grab(spine[0].x, spine[0].y - 270);

    const auto &r = m_rightLine->polyline().points();
    const auto &branch = m_line->polyline().points();
    const RefusedDrag refused[] = {
        {"the wing to empty space", wing, grab, emptyNear(Point(600, -3500)), 76},
        {"the wing onto a normal line", wing, grab, middle(r[r.size() - 2], r.back()), 79},
        {"the wing onto its own parent", wing, grab, m_top->GetCenter(), 78},
        {"a branch to empty space", m_line, middle(branch.front(), branch.back()),
         emptyNear(Point(600, -3500)), 66},
    };
    for (const RefusedDrag &drag : refused)
        expectRefused(drag, before);

    // Onto "Other": the wing starts at the middle of its bottom, the child
    // keeps its place beside the spine, the relation follows.
    ResetMsg();
    dragLine(wing, grab, m_other->GetCenter());
    ASSERT_EQ(wing->source(), m_other) << qPrintable(PendingMsgText());
    EXPECT_EQ(m_line->source(), m_other);
    EXPECT_EQ(rel->m_source, m_other->GetShownElement());
    EXPECT_EQ(m_line->FindJoinedLine(), wing);
    const Rect o = NormalizeLogRect(m_other->GetRect());
    const Point start(o.left + (o.right - o.left) / 2, o.bottom);
    const Size offset = start - spine.front();
    EXPECT_EQ(wing->polyline().points().front(), start);
    EXPECT_EQ(m_left->GetRect(), child.translated(offset.cx, offset.cy));
    for (size_t i = 0; i < spine.size(); ++i)
        EXPECT_EQ(wing->polyline().points()[i], spine[i] + offset) << i;

    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(wing->source(), m_top);
    EXPECT_EQ(rel->m_source, m_top->GetShownElement());
    EXPECT_TRUE(Snapshot(m_diagram) == before);
}

TEST_F(DiagramTreeLineMoveTest, AShiftedWingsSpineAndBendDragInOneUndoStep)
{
    CDiagRelLine *wing = styleLeftLine(ShiftedLeftWing);
    ASSERT_NE(wing, nullptr) << qPrintable(PendingMsgText());
    ASSERT_EQ(wing->kind(), CDiagRelLine::KindShiftedLeftWing);
    const std::vector<Point> p = wing->polyline().points();
    ASSERT_EQ(p.size(), 4u);
    const std::vector<Point> branch = m_line->polyline().points();
    ASSERT_EQ(branch.front().x, p[2].x);
    const Snapshot before(m_diagram);

    // The spine 12 pixels (90 units at 100 %) to the left: the branch's
    // start goes with it, its end stays on the child.
    const Point onSpine = middle(p[2], p[3]);
    dragLine(wing, onSpine, onSpine + Size(-90, 0));
    std::vector<Point> moved = p;
    moved[2].x -= 90;
    moved[3].x -= 90;
    ASSERT_EQ(wing->polyline().points(), moved) << qPrintable(PendingMsgText());
    EXPECT_EQ(m_line->polyline().points().front(), branch.front() + Size(-90, 0));
    EXPECT_EQ(m_line->polyline().points().back(), branch.back());
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_TRUE(Snapshot(m_diagram) == before);

    // The bend down by 90 units.
    const Point onBend = middle(p[1], p[2]);
    dragLine(wing, onBend, onBend + Size(0, -90));
    moved = p;
    moved[1].y -= 90;
    moved[2].y -= 90;
    ASSERT_EQ(wing->polyline().points(), moved) << qPrintable(PendingMsgText());
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_TRUE(Snapshot(m_diagram) == before);

    // Refused: the spine over to the child's side the branch reaches, the
    // bend up into the parent or down past the branch.
    const int parentBottom = NormalizeLogRect(m_top->GetRect()).bottom;
    const RefusedDrag refused[] = {
        {"the spine past the branch's end", wing, onSpine, Point(branch.back().x - 90, onSpine.y),
         80},
        {"the bend into the parent", wing, onBend, Point(onBend.x, parentBottom + 90), 80},
        {"the bend below the branch", wing, onBend, Point(onBend.x, branch.front().y - 90), 80},
    };
    for (const RefusedDrag &drag : refused)
        expectRefused(drag, before);
}

TEST_F(DiagramTreeLineMoveTest, AStemsFootDragsUpAndDownWithTheForkOnIt)
{
    CDiagRelLine *fork = styleLeftLine(ForkLine);
    ASSERT_NE(fork, nullptr);
    // A stem between the parent and the fork, as projects of earlier
    // versions hold them.
    const std::vector<Point> f = fork->polyline().points();
    const Point foot(f[0].x, f[0].y - 150);
    auto *stem = new CDiagRelLine(m_doc, m_diagram, fork->type());
    stem->setLayTempl(fork->layTempl());
    ASSERT_TRUE(m_top->AttachLine(CObj::SetNoUndo, m_doc, stem, 1));
    CLijnstuk stemPoints(fork->polyline());
    stemPoints.setKind(CDiagRelLine::KindStem);
    stemPoints.points() = {f[0], foot};
    ASSERT_TRUE(stem->SetPoints(m_doc, stemPoints, CDiagRelLine::SetPointsDirect));
    CLijnstuk forkPoints(fork->polyline());
    forkPoints.points().front() = foot;
    ASSERT_TRUE(fork->SetPoints(m_doc, forkPoints, CDiagRelLine::SetPointsDirect));
    m_doc->UpdateAllViews(nullptr, 0, nullptr);
    ASSERT_EQ(m_top->FindAlignedOutgoingLine(), fork);
    const Snapshot before(m_diagram);

    // The foot down by 90 units: the fork starts there.
    dragLine(stem, foot, foot + Size(0, -90));
    ASSERT_EQ(stem->polyline().points().back(), foot + Size(0, -90))
        << qPrintable(PendingMsgText());
    EXPECT_EQ(stem->polyline().points().front(), f[0]);
    EXPECT_EQ(fork->polyline().points().front(), foot + Size(0, -90));
    EXPECT_EQ(fork->polyline().points()[1], f[1]);
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_TRUE(Snapshot(m_diagram) == before);

    // Refused: up into the parent, down past the fork's bar.
    const int parentBottom = NormalizeLogRect(m_top->GetRect()).bottom;
    const RefusedDrag refused[] = {
        {"into the parent", stem, foot, Point(foot.x, parentBottom + 90), 80},
        {"past the bar", stem, foot, Point(foot.x, f[1].y - 90), 80},
    };
    for (const RefusedDrag &drag : refused)
        expectRefused(drag, before);
}

TEST_F(DiagramTreeLineMoveTest, AChildsLineMovedToEmptySpaceTakesTheChildAlongItsFork)
{
    CDiagRelLine *fork = styleLeftLine(ForkLine);
    ASSERT_NE(fork, nullptr);
    const Snapshot before(m_diagram);
    const Rect child = NormalizeLogRect(m_left->GetRect());
    const std::vector<Point> drop = m_line->polyline().points();
    ASSERT_EQ(drop.size(), 2u);
    const int barY = fork->polyline().points()[1].y;
    const Point grab = middle(drop.front(), drop.back());

    // Refused: the child above its fork's bar; a line that hangs on no fork
    // (76); the child's line dropped on its own parent (78).
    const auto &r = m_rightLine->polyline().points();
    const RefusedDrag refused[] = {
        {"above the bar", m_line, grab, Point(grab.x - 900, barY + 300), 63},
        {"a line on no fork", m_rightLine, middle(r[r.size() - 2], r.back()),
         emptyNear(Point(600, -3500)), 76},
        {"onto its own parent", m_line, grab, m_top->GetCenter(), 78},
    };
    for (const RefusedDrag &drag : refused)
        expectRefused(drag, before);

    // Down and to the left into empty space: the child goes there, its line
    // drops from the bar, which stretches to reach it.
    ResetMsg();
    dragLine(m_line, grab, grab + Size(-900, -300));
    const Rect placed = NormalizeLogRect(m_left->GetRect());
    ASSERT_NE(placed, child) << qPrintable(PendingMsgText());
    EXPECT_LT(placed.left, child.left);
    EXPECT_LT(placed.top, child.top);
    EXPECT_EQ(placed.right - placed.left, child.right - child.left);
    EXPECT_EQ(m_line->source(), m_top);
    EXPECT_EQ(m_line->FindJoinedLine(), fork);
    const int cx = placed.left + (placed.right - placed.left) / 2;
    EXPECT_EQ(m_line->polyline().points(),
              (std::vector<Point>{Point(cx, barY), Point(cx, placed.top)}));
    const auto &bar = fork->polyline().points();
    EXPECT_LE(std::min({bar[1].x, bar[2].x, bar[3].x}), cx);

    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_TRUE(Snapshot(m_diagram) == before);
}
