// Moving a child to another parent on a tree diagram with the mouse in the
// running program: the parent end of the child's line is dropped on the new
// parent, the sub-tree and the relation follow, in one undo step.
#include "DiagramEditorFixture.h"
#include "UnitChartSource.h"

#include <CDictObj.h>
#include <CDictRel.h>
#include <CDictRelType.h>
#include <DictRelValidation.h>

#include <CommandId.h>
#include <CDiagTracker.h>
#include <NumberedMessages.h>

namespace {

// Looks through the open project's diagrams for a line whose child could hang under a different
// parent, then drags that line or its fork and compares the diagram with a snapshot taken
// beforehand. findMove fills the shared diagram, line and candidate list, and the drag helper
// works on that shared line, so a test sets it before dragging. Candidates are tried nearest first
// until a drop changes the line's source. Successful moves are checked on the line, the relation
// and the geometry, then a single Undo must restore the snapshot. Model y grows upwards, so a
// lower symbol has the smaller y.
class DiagramReparentTest : public DiagramEditorFixture
{
protected:
    // A child's normal line on a tree, the child with something hanging
    // below it where one has, and another rectangle that may be the child's
    // parent.
    bool findMove(bool straightDown = false)
    {
        // The first pass takes children that have outgoing lines, the second takes childless ones.
        // A move with a sub-tree is therefore preferred on whichever diagram it is found, and a
        // lone child is the fallback.
        for (bool withSubtree : {true, false}) {
            for (CDiagObj *diagram : diagrams()) {
                const auto *type = dynamic_cast<const CDictVwObjType *>(diagram->type());
                if (!type || !type->IsGenKind1Or2())
                    continue;
                for (CDiagRel *symbol : diagram->symbols()) {
                    auto *line = dynamic_cast<CDiagRelLine *>(symbol);
                    // The line needs both ends attached, because the tests go on to use source()
                    // and target() without a null check. The comparison with withSubtree skips a
                    // childless target in the first pass and a target with children in the second.
                    if (!line || line->editKind() != CDiagRelLine::KindNormal || !line->target()
                        || !line->source() || line->target()->m_outgoing.empty() == withSubtree
                        || (straightDown && !isStraightDown(line)))
                        continue;
                    // The members are set together, so a true result means a non-empty candidate
                    // list that belongs to m_line. After a false result m_parents is empty.
                    m_parents = newParentsFor(diagram, line);
                    if (!m_parents.empty()) {
                        m_diagram = diagram;
                        m_line = line;
                        return true;
                    }
                }
            }
        }
        return false;
    }

    static bool isStraightDown(const CDiagRelLine *line)
    {
        // The first segment must be vertical and run downwards, as from (3100, -1100) to (3100,
        // -1700). A line already joined to a fork does not count.
        const auto &p = line->polyline().points();
        return p.size() >= 2 && p[0].x == p[1].x && p[1].y < p[0].y && !line->FindJoinedLine();
    }

    // The rectangles that may be the child's parent, nearest first.
    std::vector<CDiagRelRect *> newParentsFor(CDiagObj *diagram, CDiagRelLine *line)
    {
        std::vector<CDiagRelRect *> found;
        // A line that shows no relation gives an empty list, so findMove passes it over. That is
        // why the tests can cast the shown element of the line found here and use the result
        // directly.
        auto *rel = dynamic_cast<CDictRel *>(line->GetShownElement());
        if (!rel)
            return found;
        // The child and its descendants are ruled out as parents, since hanging the child below
        // one of them would close a loop in the tree.
        std::vector<CDiagRel *> below{line->target()};
        line->target()->CollectSubtree(100, below);
        for (CDiagRelRect *rect : rectsOf(diagram)) {
            auto *obj = dynamic_cast<CDictObj *>(rect->GetShownElement());
            // A rectangle whose first incoming flow line is of the tree kind is skipped. One
            // without an incoming line stays a candidate, which lets a root be the new parent.
            const CDiagRelLine *in = rect->FindFirstIncomingFlowLine();
            if (!obj || rect == line->source()
                || std::find(below.begin(), below.end(), rect) != below.end()
                || (in && in->kind() == CDiagRelLine::KindTree)
                || !ValidateNewRel(m_doc, obj, 1, rel->m_target,
                                   dynamic_cast<CDictRelType *>(rel->type()), rel, false))
                continue;
            found.push_back(rect);
        }
        // Clears what validating the rejected rectangles may have left pending, so that it is not
        // taken for the outcome of a later drag.
        ResetMsg();
        const Point c = line->target()->GetCenter();
        // Distance is the sum of the horizontal and vertical gaps between centres: 300 across and
        // 400 down count as 700. The stable sort keeps diagram order for equal distances, which
        // makes the choice repeatable.
        const auto distance = [&](const CDiagRelRect *rect) {
            const Point p = rect->GetCenter();
            return std::abs(p.x - c.x) + std::abs(p.y - c.y);
        };
        std::stable_sort(found.begin(), found.end(),
                         [&](auto *a, auto *b) { return distance(a) < distance(b); });
        return found;
    }

    // Selects the line and drags its first point to a model point.
    void dragStartTo(CDiagVw *view, const Point &to)
    {
        view->Select(m_line, CDiagVw::SelClearFirst);
        const QPoint target = pixelOf(view, to);
        // The start is converted after the call for the target and right before the drag, so it
        // matches the view as that call left it.
        const QPoint start = view->LPtoDP(m_line->polyline().points().front()).toQPoint();
        drag(view, start, target);
    }

    // A model point beside the rectangle that no symbol covers; (0, 0) for none.
    Point emptyBeside(CDiagVw *view, const CDiagRelRect *rect) const
    {
        const Rect b = NormalizeLogRect(rect->GetRect());
        // Steps outwards by 200 at the height of the rectangle's bottom edge, right side before
        // left. With a right edge at 3000 the first try is x = 3200; the last distance is 3800.
        // Points off the diagram are skipped, and callers compare the result with Point() to
        // notice a failed search.
        for (int dx = 200; dx < 4000; dx += 200) {
            for (const Point &p : {Point(b.right + dx, b.bottom), Point(b.left - dx, b.bottom)}) {
                if (m_diagram->ContainsPoints(&p, 1) && !view->HitTestSymbols(p, false))
                    return p;
            }
        }
        return Point();
    }

    static bool onOutline(const CDiagRelRect *rect, const Point &p)
    {
        // Points inside the rectangle count as well as points on its edges. Normalizing first
        // gives left <= right and bottom <= top, which the comparison relies on.
        const Rect r = NormalizeLogRect(rect->GetRect());
        return r.left <= p.x && p.x <= r.right && r.bottom <= p.y && p.y <= r.top;
    }

    CDiagObj *m_diagram = nullptr;
    CDiagRelLine *m_line = nullptr;
    // Candidates for m_line in order of distance, valid for the diagram as it was when findMove
    // ran.
    std::vector<CDiagRelRect *> m_parents;
};

using Snapshot = DiagramSnapshot;

} // namespace

TEST_F(DiagramReparentTest, TheParentEndDroppedOnAnotherRectangleMovesTheSubtreeThereInOneStep)
{
    ASSERT_TRUE(findMove()) << "no child on the demo's trees that may change its parent";
    m_diagram->m_zoom = 100;
    // The demo's trees fill their diagrams: room below them for the move.
    m_diagram->SetSize(Size(m_diagram->size().cx * 2, m_diagram->size().cy * 2));
    CDiagVw *view = openFromTree(m_diagram);
    ASSERT_NE(view, nullptr);
    // Brings the scroll ranges in line with the zoom and the doubled size before model points are
    // turned into pixels.
    view->UpdateScrollSizes(false);
    CDiagRelRect *child = m_line->target();
    CDiagRelRect *oldParent = m_line->source();
    auto *rel = dynamic_cast<CDictRel *>(m_line->GetShownElement());
    CDictObj *oldSource = rel->m_source;
    std::vector<CDiagRel *> below;
    child->CollectSubtree(100, below);
    // The rectangles are copied before the drag because the symbols themselves are changed by the
    // move.
    std::vector<std::pair<CDiagRel *, Rect>> belowBefore;
    for (CDiagRel *symbol : below)
        belowBefore.emplace_back(symbol, symbol->GetRect());
    const Rect childBefore = child->GetRect();
    // Taken after the diagram was enlarged, so the comparison after Undo covers the move and not
    // the new size.
    const Snapshot before(m_diagram);

    // The first of the candidates that has room below it for the sub-tree;
    // a drop on one without room changes nothing.
    CDiagRelRect *newParent = nullptr;
    QString refusals;
    for (CDiagRelRect *candidate : m_parents) {
        ResetMsg();
        dragStartTo(view, candidate->GetCenter());
        // A changed source is the sign of an accepted drop. A refused one must leave the snapshot
        // equal, so the next candidate starts from the same state.
        if (m_line->source() != oldParent) {
            newParent = candidate;
            break;
        }
        refusals += PendingMsgText() + QLatin1Char('\n');
        EXPECT_TRUE(Snapshot(m_diagram) == before);
    }
    // If no candidate was accepted, newParent is still null while the line keeps its old source,
    // so this stops the test and prints the collected refusals.
    ASSERT_EQ(m_line->source(), newParent) << qPrintable(refusals);
    EXPECT_EQ(rel->m_source, newParent->GetShownElement());
    EXPECT_EQ(std::count(oldParent->m_outgoing.begin(), oldParent->m_outgoing.end(), m_line), 0);
    // The child hangs below its new parent (or beside it for a staff unit);
    // what hangs below the child moved by the same offset.
    const Rect p = NormalizeLogRect(newParent->GetRect());
    const Rect c = NormalizeLogRect(child->GetRect());
    EXPECT_TRUE(c.top < p.bottom || c.left > p.right) << "the child is not below its parent";
    // A child going from left 1000, top -1700 to left 4000, top -3300 gives the offset (3000,
    // -1600), which the rectangles below it must share. Lines are left out of that check.
    const Size offset(c.left - NormalizeLogRect(childBefore).left,
                      c.top - NormalizeLogRect(childBefore).top);
    for (const auto &[symbol, rect] : belowBefore) {
        if (!symbol->IsLineSymbol()) {
            EXPECT_EQ(symbol->GetRect(), rect.translated(offset.cx, offset.cy));
        }
    }
    // The line runs from the new parent (or its fork) to the child.
    const std::vector<Point> points = m_line->polyline().points();
    EXPECT_TRUE(onOutline(child, points.back()));
    // A line joined to a fork starts at the fork and not at the parent, so its first point is
    // checked only without one.
    if (!m_line->FindJoinedLine()) {
        EXPECT_TRUE(onOutline(newParent, points.front()));
    }
    // No moved rectangle lies on one that stayed.
    below.push_back(child);
    for (CDiagRelRect *stayed : rectsOf(m_diagram)) {
        if (std::find(below.begin(), below.end(), stayed) != below.end())
            continue;
        const Rect r = NormalizeLogRect(stayed->GetRect());
        for (CDiagRel *symbol : below) {
            const Rect m = NormalizeLogRect(symbol->GetRect());
            if (!symbol->IsLineSymbol()) {
                // The comparisons are strict, so rectangles that merely share an edge, such as one
                // ending at x = 3000 and one starting there, do not count as overlapping.
                EXPECT_FALSE(m.left < r.right && r.left < m.right && m.bottom < r.top
                             && r.bottom < m.top)
                    << stayed->GetDisplayName(0).toStdString();
            }
        }
    }

    // One Undo has to bring back the line, the relation and the layout together; a move recorded
    // as several steps would fail the snapshot comparison.
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(m_line->source(), oldParent);
    EXPECT_EQ(rel->m_source, oldSource);
    EXPECT_TRUE(Snapshot(m_diagram) == before);
}

TEST_F(DiagramReparentTest, RefusedDropsLeaveTheTreeAsItWas)
{
    ASSERT_TRUE(findMove()) << "no child on the demo's trees that may change its parent";
    m_diagram->m_zoom = 100;
    CDiagVw *view = openFromTree(m_diagram);
    ASSERT_NE(view, nullptr);
    view->UpdateScrollSizes(false);
    CDiagRelRect *child = m_line->target();
    struct Case
    {
        const char *what;
        Point to;
        uint32_t message;
    };
    // Pairs each drop point with the message number it must raise. The points are fixed before any
    // drag, which holds because refused drops move nothing.
    std::vector<Case> cases{
        {"the old parent", m_line->source()->GetCenter(), 44},
        {"the child itself", child->GetCenter(), 45},
    };
    for (CDiagRelLine *down : child->m_outgoing) {
        // A line whose far end is loose has no target and gives no case. If the child has no
        // children, the two cases above are all that run.
        if (down->target())
            cases.push_back({"the child's own child", down->target()->GetCenter(), 72});
    }
    const Snapshot before(m_diagram);
    CDiagRelRect *parent = m_line->source();
    for (const Case &c : cases) {
        // Without the reset, the number left by the previous case could satisfy this one.
        ResetMsg();
        dragStartTo(view, c.to);
        EXPECT_EQ(PendingMsgNumber(), c.message) << c.what;
        EXPECT_EQ(m_line->source(), parent) << c.what;
        EXPECT_TRUE(Snapshot(m_diagram) == before) << c.what;
    }
}

// A tree's line end dropped on empty space comes off its symbol as on any
// other diagram; the relation keeps its objects, and one end stays on.
TEST_F(DiagramReparentTest, TheParentEndDroppedOnEmptySpaceComesOffTheParentInOneStep)
{
    ASSERT_TRUE(findMove()) << "no child's line on the demo's trees";
    m_diagram->m_zoom = 100;
    CDiagVw *view = openFromTree(m_diagram);
    ASSERT_NE(view, nullptr);
    view->UpdateScrollSizes(false);
    CDiagRelRect *parent = m_line->source();
    CDiagRelRect *child = m_line->target();
    auto *rel = dynamic_cast<CDictRel *>(m_line->GetShownElement());
    ASSERT_NE(rel, nullptr);
    CDictObj *relSource = rel->m_source;
    // The point lies beside the child, and the assertion stops the test if the search found no
    // free spot, since Point() would otherwise be used as a real drop point.
    const Point empty = emptyBeside(view, child);
    ASSERT_NE(empty, Point());
    const Snapshot before(m_diagram);

    ResetMsg();
    dragStartTo(view, empty);
    // Number 0 means no message is pending: this drop is accepted, unlike the refused ones in the
    // test above.
    EXPECT_EQ(PendingMsgNumber(), 0u) << qPrintable(m_app.prompt().boxTexts());
    EXPECT_EQ(m_line->source(), nullptr);
    EXPECT_EQ(std::find(parent->m_outgoing.begin(), parent->m_outgoing.end(), m_line),
              parent->m_outgoing.end());
    const Point start = m_line->polyline().points().front();
    // The drop goes through whole pixels, so the end may land slightly off the requested model
    // point; up to 100 units over both axes together are accepted.
    EXPECT_LE(std::abs(start.x - empty.x) + std::abs(start.y - empty.y), 100)
        << start.x << "," << start.y;
    EXPECT_EQ(m_line->target(), child);
    EXPECT_EQ(rel->m_source, relSource);

    // With that end loose, the other stays on the child.
    ResetMsg();
    view->Select(m_line, CDiagVw::SelClearFirst);
    // A copy, because the first drag has changed the points and the second needs the line's
    // present last point.
    const std::vector<Point> loose = m_line->polyline().points();
    const QPoint away = pixelOf(view, emptyBeside(view, parent));
    drag(view, view->LPtoDP(loose.back()).toQPoint(), away);
    EXPECT_EQ(PendingMsgNumber(), 42u);
    EXPECT_EQ(m_line->target(), child);

    // The refused second drag must not have added an undo step: a single Undo still reattaches the
    // parent end.
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(m_line->source(), parent);
    EXPECT_TRUE(Snapshot(m_diagram) == before);
}

TEST_F(DiagramReparentTest, AForkTakenByItsStemMovesWithItsChildrenToAnotherParent)
{
    // Asks for an unforked line that drops straight down, the shape the fork command is used on
    // here.
    ASSERT_TRUE(findMove(true)) << "no child on the demo's trees that may change its parent";
    m_diagram->m_zoom = 100;
    m_diagram->SetSize(Size(m_diagram->size().cx * 2, m_diagram->size().cy * 2));
    CDiagVw *view = openFromTree(m_diagram);
    ASSERT_NE(view, nullptr);
    view->UpdateScrollSizes(false);
    CDiagRelRect *child = m_line->target();
    CDiagRelRect *oldParent = m_line->source();
    auto *rel = dynamic_cast<CDictRel *>(m_line->GetShownElement());
    view->Select(m_line, CDiagVw::SelClearFirst | CDiagVw::SelMakeCurrent);
    ASSERT_TRUE(m_app.command(33121)); // Fork line
    CDiagRelLine *fork = m_line->FindJoinedLine();
    ASSERT_NE(fork, nullptr);
    // Taken with the fork already made, so the Undo at the end takes back the move and leaves the
    // fork in place.
    const Snapshot before(m_diagram);
    const auto stemMiddle = [&] {
        const auto &p = fork->polyline().points();
        // The grab point is halfway down the fork's first segment: from y = -900 to y = -1300 it
        // is -1100. It is worked out anew for each drag, since an accepted drop changes the fork.
        return Point(p[0].x, (p[0].y + p[1].y) / 2);
    };
    const auto dragStemTo = [&](const Point &to) {
        view->Select(fork, CDiagVw::SelClearFirst);
        const QPoint target = pixelOf(view, to);
        drag(view, view->LPtoDP(stemMiddle()).toQPoint(), target);
    };

    // Refused: empty space, a line that is no fork, the fork's own parent.
    const Rect c = NormalizeLogRect(child->GetRect());
    Point empty;
    // The break leaves only the inner loop; the test for Point() in the outer condition then ends
    // the search at the nearest free distance.
    for (int dx = 200; dx < 4000 && empty == Point(); dx += 200) {
        for (const Point &p : {Point(c.right + dx, c.bottom), Point(c.left - dx, c.bottom)}) {
            if (m_diagram->ContainsPoints(&p, 1) && !view->HitTestSymbols(p, false)) {
                empty = p;
                break;
            }
        }
    }
    ASSERT_NE(empty, Point());
    CDiagRelLine *normal = nullptr;
    for (CDiagRel *symbol : m_diagram->symbols()) {
        auto *line = dynamic_cast<CDiagRelLine *>(symbol);
        // Takes the first normal line that neither is the forked one nor touches the child, so a
        // drop on it is a drop on an unrelated line.
        if (line && line != m_line && line->editKind() == CDiagRelLine::KindNormal && !normal
            && line->target() != child && line->source() != child)
            normal = line;
    }
    ASSERT_NE(normal, nullptr);
    const auto &n = normal->polyline().points();
    const struct
    {
        const char *what;
        Point to;
        uint32_t message;
    } cases[] = {
        {"empty space", empty, 76},
        {"a normal line", Point((n[0].x + n[1].x) / 2, (n[0].y + n[1].y) / 2), 79},
        {"its own parent", oldParent->GetCenter(), 78},
    };
    for (const auto &refused : cases) {
        ResetMsg();
        dragStemTo(refused.to);
        EXPECT_EQ(PendingMsgNumber(), refused.message) << refused.what;
        EXPECT_EQ(fork->source(), oldParent) << refused.what;
        EXPECT_TRUE(Snapshot(m_diagram) == before) << refused.what;
    }

    // The first candidate with room: the fork and its child go there.
    CDiagRelRect *newParent = nullptr;
    for (CDiagRelRect *candidate : m_parents) {
        ResetMsg();
        dragStemTo(candidate->GetCenter());
        if (fork->source() != oldParent) {
            newParent = candidate;
            break;
        }
        EXPECT_TRUE(Snapshot(m_diagram) == before);
    }
    // Stays null when every candidate refused; the message shown is then the last candidate's, as
    // each try resets the earlier one.
    ASSERT_NE(newParent, nullptr) << qPrintable(PendingMsgText());
    EXPECT_EQ(fork->source(), newParent);
    // The fork and the child's line each hold a source, so both must change, and they must still
    // be joined to each other afterwards.
    EXPECT_EQ(m_line->source(), newParent);
    EXPECT_EQ(m_line->FindJoinedLine(), fork);
    EXPECT_EQ(rel->m_source, newParent->GetShownElement());
    const Rect p = NormalizeLogRect(newParent->GetRect());
    const Rect placed = NormalizeLogRect(child->GetRect());
    EXPECT_LT(placed.top, p.bottom);
    // The ends must meet the rectangles exactly: the stem begins at the parent's bottom edge and
    // the child's line ends at the child's top edge.
    EXPECT_EQ(fork->polyline().points().front().y, p.bottom);
    EXPECT_EQ(m_line->polyline().points().back().y, placed.top);

    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(fork->source(), oldParent);
    EXPECT_EQ(m_line->source(), oldParent);
    EXPECT_TRUE(Snapshot(m_diagram) == before);
}

TEST_F(DiagramReparentTest, AChildMovedToAParentWithAForkHangsOnItsBar)
{
    // A chart of four units: "Top" over "Left" (straight below it) and
    // "Right", and "Low" below "Right".
    CProjDoc *doc =
        buildProject(QStringLiteral("Units"),
                     UnitChart::source(QStringLiteral("Units"), {{"Left", 3100, -1700},
                                                                 {"Right", 4800, -1700},
                                                                 {"Low", 4800, -3300, "Right"}}));
    ASSERT_NE(doc, nullptr);
    // The fixture's document is switched before diagrams() is asked, so that the chart just built
    // is the one under test.
    m_doc = doc;
    m_diagram = diagrams().front();
    m_diagram->m_zoom = 100;
    m_diagram->SetSize(Size(m_diagram->size().cx * 2, m_diagram->size().cy));
    CDiagVw *view = openFromTree(m_diagram);
    ASSERT_NE(view, nullptr);
    view->UpdateScrollSizes(false);
    // Finds a unit by the exact left and top given in the chart source; a null result is caught by
    // the assertion that follows the lookups.
    const auto rectAt = [&](int left, int top) -> CDiagRelRect * {
        for (CDiagRelRect *rect : rectsOf(m_diagram)) {
            const Rect r = NormalizeLogRect(rect->GetRect());
            if (r.left == left && r.top == top)
                return rect;
        }
        return nullptr;
    };
    CDiagRelRect *parent = rectAt(3100, -100);
    CDiagRelRect *left = rectAt(3100, -1700);
    CDiagRelRect *low = rectAt(4800, -3300);
    ASSERT_TRUE(parent && left && low);
    ASSERT_EQ(left->m_incoming.size(), 1u);
    ASSERT_EQ(low->m_incoming.size(), 1u);
    CDiagRelLine *forked = left->m_incoming.front();
    CDiagRelLine *moved = low->m_incoming.front();
    ASSERT_TRUE(isStraightDown(forked));
    view->Select(forked, CDiagVw::SelClearFirst | CDiagVw::SelMakeCurrent);
    ASSERT_TRUE(m_app.command(33121)); // Fork line
    CDiagRelLine *fork = forked->FindJoinedLine();
    ASSERT_NE(fork, nullptr);
    const Snapshot before(m_diagram);

    // This test picks its line by hand instead of through findMove, and dragStartTo drags whatever
    // m_line holds.
    m_line = moved;
    dragStartTo(view, parent->GetCenter());
    ASSERT_EQ(moved->source(), parent) << qPrintable(PendingMsgText());
    EXPECT_EQ(moved->FindJoinedLine(), fork);
    EXPECT_EQ(forked->FindJoinedLine(), fork);
    // "Low" stands in the row of "Left", and the bar reaches over both drops,
    // each ending on its child's top.
    EXPECT_EQ(NormalizeLogRect(low->GetRect()).top, -1700);
    Point from, to;
    ASSERT_TRUE(fork->GetForkSpan(&from, &to));
    const auto &bar = fork->polyline().points();
    // The points of the bar need not run from left to right, so the outer two are found by value:
    // x of 4100, 3600 and 5300 give 3600 and 5300.
    const auto [barLeft, barRight] = std::minmax({bar[1].x, bar[2].x, bar[3].x});
    EXPECT_LE(barLeft, from.x);
    EXPECT_GE(barRight, to.x);
    for (const CDiagRelLine *drop : {moved, forked}) {
        const auto &p = drop->polyline().points();
        // Both lines must begin at the height of the bar, the moved one as well as the one that
        // was forked first.
        EXPECT_EQ(p.front().y, bar[1].y);
        EXPECT_TRUE(onOutline(drop->target(), p.back()));
    }

    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_TRUE(Snapshot(m_diagram) == before);
}
