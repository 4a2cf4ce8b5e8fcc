// Moving and sizing symbols with the mouse in the running program: one undo
// step per drag, the lines following, the grid, the diagram's edge, the
// sub-trees of tree diagrams, and a drag called off midway.
#include "DiagramEditorFixture.h"
#include "UnitChartSource.h"

#include <CommandId.h>
#include <NumberedMessages.h>

#include <QApplication>
#include <QTimer>

#include <functional>

namespace {

// Drives an open diagram view with synthetic mouse and key input and compares the model before and
// after the gesture. A test picks a diagram, opens it at 100 % without snapping, turns a symbol's
// centre or handle into a viewport pixel, drags from there and reads the rectangles and line
// points back. openFlow leaves the diagram and view in the two shared members, while the tests on
// tree diagrams keep theirs in locals. Rectangles and points are in model units with y growing
// upwards, mouse positions in pixels with y growing downwards, so a drag down lowers top and
// bottom. At this zoom one pixel is 7.5 units.
class DiagramDragTest : public DiagramEditorFixture
{
protected:
    // Zoom and snapping are set before the view opens, so pixel distances turn into model
    // distances by one fixed factor. Returns null when no view opened, which the callers have to
    // check.
    CDiagVw *openAt100(CDiagObj *diagram)
    {
        diagram->m_zoom = 100;
        diagram->m_snapToGrid = 0; // no snapping unless a test asks
        CDiagVw *view = openFromTree(diagram);
        if (view)
            view->UpdateScrollSizes(false);
        return view;
    }

    // A rectangle with a line attached, on a diagram that is no tree.
    CDiagRelRect *rectWithLine(CDiagObj *diagram) const
    {
        // A line counts whichever end is on the rectangle. The first match in rectsOf order wins,
        // and null means no rectangle has a line.
        for (CDiagRelRect *rect : rectsOf(diagram)) {
            for (CDiagRel *symbol : diagram->symbols()) {
                auto *line = dynamic_cast<CDiagRelLine *>(symbol);
                if (line && (line->source() == rect || line->target() == rect))
                    return rect;
            }
        }
        return nullptr;
    }

    // Picks the first diagram whose type is a CDictVwObjType for which IsGenKind1Or2 is false. A
    // type that fails the cast is passed over here and in treeDiagram alike, so a diagram can
    // belong to neither group.
    CDiagObj *flowDiagram() const
    {
        for (CDiagObj *diagram : diagrams()) {
            const auto *type = dynamic_cast<const CDictVwObjType *>(diagram->type());
            if (type && !type->IsGenKind1Or2())
                return diagram;
        }
        return nullptr;
    }

    // A fatal assertion leaves only the function it stands in. Callers therefore wrap this in
    // ASSERT_NO_FATAL_FAILURE, or they would go on with null members.
    void openFlow()
    {
        m_diagram = flowDiagram();
        ASSERT_NE(m_diagram, nullptr);
        m_view = openAt100(m_diagram);
        ASSERT_NE(m_view, nullptr);
    }

    // The same search as flowDiagram with the condition turned round. It only finds the diagram;
    // the caller opens it with openAt100.
    CDiagObj *treeDiagram() const
    {
        for (CDiagObj *diagram : diagrams()) {
            const auto *type = dynamic_cast<const CDictVwObjType *>(diagram->type());
            if (type && type->IsGenKind1Or2())
                return diagram;
        }
        return nullptr;
    }

    CDiagObj *m_diagram = nullptr;
    CDiagVw *m_view = nullptr;
};

// Returns a copy, so points saved before a drag stay as they were while the line itself changes.
std::vector<Point> pointsOf(const CDiagRelLine *line)
{
    return line->polyline().points();
}

} // namespace

TEST_F(DiagramDragTest, A96PixelDragMoves720UnitsInOneUndoStepAndTheLinesFollow)
{
    ASSERT_NO_FATAL_FAILURE(openFlow());
    CDiagObj *diagram = m_diagram;
    CDiagVw *view = m_view;
    CDiagRelRect *rect = rectWithLine(diagram);
    ASSERT_NE(rect, nullptr);
    // Keeps the old points of the lines at either end of the rectangle, for comparison after the
    // drag and again after the undo.
    std::vector<std::pair<CDiagRelLine *, std::vector<Point>>> lines;
    for (CDiagRel *symbol : diagram->symbols()) {
        auto *line = dynamic_cast<CDiagRelLine *>(symbol);
        if (line && (line->source() == rect || line->target() == rect))
            lines.emplace_back(line, pointsOf(line));
    }
    const Rect before = rect->GetRect();
    const QPoint from = pixelOf(view, rect->GetCenter());
    drag(view, from, from + QPoint(96, 0));
    // 96 pixels times 7.5 is 720 units. Only x is shifted, so a change of height, width or
    // vertical position fails the comparison too.
    Rect expected = before;
    expected.offset(720, 0);
    EXPECT_EQ(rect->GetRect(), expected);
    // Nothing was clicked beforehand: the press that starts the drag also has to select the
    // symbol, and that symbol alone.
    EXPECT_EQ(view->GetSelectedSymbols(), std::vector<CDiagRel *>{rect});
    // Only a change of points is asked for here, not a particular route.
    for (const auto &[line, points] : lines)
        EXPECT_NE(pointsOf(line), points) << "a line did not follow";

    // One undo step puts everything back.
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(rect->GetRect(), before);
    for (const auto &[line, points] : lines)
        EXPECT_EQ(pointsOf(line), points);
}

TEST_F(DiagramDragTest, WithSnapTheMovedSymbolLandsOnTheGrid)
{
    ASSERT_NO_FATAL_FAILURE(openFlow());
    CDiagObj *diagram = m_diagram;
    CDiagVw *view = m_view;
    diagram->m_snapToGrid = 1;
    // Read after snapping is switched on, and checked to be positive because it is the divisor of
    // the remainders below.
    const int step = view->snapStep();
    ASSERT_GT(step, 0);
    CDiagRelRect *rect = rectsOf(diagram).front();
    const QPoint from = pixelOf(view, rect->GetCenter());
    // An uneven distance of 757.5 by 277.5 units, so the landing place depends on snapping and not
    // on a round drag length.
    drag(view, from, from + QPoint(101, -37));
    // The remainder is zero for multiples of the step on either side of the origin, so negative
    // coordinates need no special case.
    EXPECT_EQ(rect->GetRect().left % step, 0) << rect->GetRect().left;
    EXPECT_EQ(rect->GetRect().top % step, 0) << rect->GetRect().top;
}

TEST_F(DiagramDragTest, ADragPastTheExtentStopsAtItsEdge)
{
    ASSERT_NO_FATAL_FAILURE(openFlow());
    CDiagObj *diagram = m_diagram;
    CDiagVw *view = m_view;
    CDiagRelRect *rect = rectsOf(diagram).front();
    const Rect before = rect->GetRect();
    const QPoint from = pixelOf(view, rect->GetCenter());
    // Far to the left: beyond the diagram's left edge.
    const int beyond = view->LPtoDP(Point(diagram->extent().left, 0)).x - from.x() - 500;
    // The pointer ends 500 pixels left of the edge. With the edge at pixel 20 and the start at
    // 300, the distance is 20 - 300 - 500 = -780, which ends at -480.
    drag(view, from, from + QPoint(beyond, 0));
    // The symbol has to stop flush with the edge. The unchanged width shows that it was shifted
    // there as a whole, not squeezed or cut off.
    EXPECT_EQ(rect->GetRect().left, diagram->extent().left);
    EXPECT_EQ(rect->GetRect().width(), before.width());
    EXPECT_EQ(rect->GetRect().top, before.top);
}

TEST_F(DiagramDragTest, SizingByACornerHandleMovesOnlyItsEdges)
{
    ASSERT_NO_FATAL_FAILURE(openFlow());
    CDiagObj *diagram = m_diagram;
    CDiagVw *view = m_view;
    CDiagRelRect *rect = rectsOf(diagram).front();
    const Rect before = rect->GetRect();
    // Handles belong to the tracker of a selection entry, so the symbol must be selected before
    // FindSelEntry can give one.
    click(view, pixelOf(view, rect->GetCenter()));
    CDiagVw::SelEntry *entry = view->FindSelEntry(rect);
    ASSERT_NE(entry, nullptr);
    const QPoint handle =
        entry->tracker.handleRect(CDiagTracker::HitBottomRight).toQRect().center();
    // Makes sure the pixel really hits the corner handle. Otherwise the drag could move the whole
    // symbol and the edge checks would fail for a misleading reason.
    ASSERT_EQ(entry->tracker.HitTest(Point(handle)), CDiagTracker::HitBottomRight);
    drag(view, handle, handle + QPoint(48, 24));
    const Rect after = rect->GetRect();
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    // 48 pixels right are 360 units. The 24 pixels down are 180 units, subtracted from bottom
    // because model y grows upwards.
    EXPECT_EQ(after.right, before.right + 360);
    EXPECT_EQ(after.bottom, before.bottom - 180);
}

TEST_F(DiagramDragTest, SeveralSelectedSymbolsMoveTogetherInOneStep)
{
    ASSERT_NO_FATAL_FAILURE(openFlow());
    CDiagObj *diagram = m_diagram;
    CDiagVw *view = m_view;
    const std::vector<CDiagRelRect *> rects = rectsOf(diagram);
    ASSERT_GE(rects.size(), 2u);
    const Rect a = rects[0]->GetRect();
    const Rect b = rects[1]->GetRect();
    click(view, pixelOf(view, rects[0]->GetCenter()));
    // Shift adds the second symbol to the selection instead of replacing the first.
    click(view, pixelOf(view, rects[1]->GetCenter()), Qt::ShiftModifier);
    const QPoint from = pixelOf(view, rects[1]->GetCenter());
    // The drag starts on one of the two selected symbols and must carry the other along. 48 pixels
    // down lower both by 360 units.
    drag(view, from, from + QPoint(0, 48));
    EXPECT_EQ(rects[0]->GetRect(), Rect(a.left, a.top - 360, a.right, a.bottom - 360));
    EXPECT_EQ(rects[1]->GetRect(), Rect(b.left, b.top - 360, b.right, b.bottom - 360));
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(rects[0]->GetRect(), a);
    EXPECT_EQ(rects[1]->GetRect(), b);
}

TEST_F(DiagramDragTest, EscapeOrTheRightButtonDuringADragPutsEverySymbolBack)
{
    ASSERT_NO_FATAL_FAILURE(openFlow());
    CDiagObj *diagram = m_diagram;
    CDiagVw *view = m_view;
    const std::vector<CDiagRelRect *> rects = rectsOf(diagram);
    ASSERT_GE(rects.size(), 3u);
    const DiagramSnapshot before(diagram);
    // Both ways of calling off a drag share one signature, so the same steps run for each. Escape
    // ignores the position it is given.
    const std::pair<const char *, std::function<void(QWidget *, const QPoint &)>> cancels[] = {
        {"Escape", [](QWidget *vp, const QPoint &) { QTest::keyClick(vp, Qt::Key_Escape); }},
        {"right button",
         [](QWidget *vp, const QPoint &at) {
             QTest::mousePress(vp, Qt::RightButton, {}, at);
             QTest::mouseRelease(vp, Qt::RightButton, {}, at);
         }},
    };
    // Both rounds use the same diagram and the same snapshot. That works because a round ends with
    // an undo that has to bring the snapshot's state back.
    for (const auto &[name, cancel] : cancels) {
        SCOPED_TRACE(name);
        // Starts from an empty selection, so that the three Shift clicks add up to exactly three
        // symbols, in the second round as well.
        view->Deselect(nullptr);
        for (size_t i = 0; i < 3; ++i)
            click(view, pixelOf(view, rects[i]->GetCenter()), Qt::ShiftModifier);
        ASSERT_EQ(view->GetSelectedSymbols().size(), 3u);
        // A context menu opened by the right press would wait for a click:
        // shut it, and count it.
        bool menuShown = false;
        // The timer also fires inside the event loop of an open popup, so the test cannot hang
        // there. It is declared after menuShown and destroyed before it, so the lambda's reference
        // stays valid.
        QTimer shut;
        QObject::connect(&shut, &QTimer::timeout, [&menuShown] {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                menuShown = true;
                popup->close();
            }
        });
        shut.start(20);

        QWidget *vp = view->viewport();
        const QPoint from = pixelOf(view, rects[0]->GetCenter());
        const QPoint to = from + QPoint(96, 48);
        QTest::mousePress(vp, Qt::LeftButton, {}, from);
        // Moves in four steps of 24 by 12 pixels, the last one landing on the target. The left
        // button stays down, so the cancel arrives in the middle of a drag.
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(vp, from + (to - from) * i / 4);
        cancel(vp, to);
        // After the cancel the pointer still moves and the left button is still released. Neither
        // may take the drag up again or commit it.
        QTest::mouseMove(vp, to + QPoint(10, 10));
        QTest::mouseRelease(vp, Qt::LeftButton, {}, to + QPoint(10, 10));
        // Lets queued events run before the checks, so a menu that opens late is still noticed.
        ComposedApp::processEvents();

        EXPECT_TRUE(DiagramSnapshot(diagram) == before) << "a symbol stayed moved";
        EXPECT_FALSE(menuShown);
        // The gesture is over: the next drag moves all three again.
        const Rect first = rects[0]->GetRect();
        drag(view, from, from + QPoint(0, 48));
        // Only the first symbol is measured after the new drag; the snapshot after the undo covers
        // the whole diagram.
        EXPECT_EQ(rects[0]->GetRect().top, first.top - 360);
        ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
        EXPECT_TRUE(DiagramSnapshot(diagram) == before);
    }
}

TEST_F(DiagramDragTest, OnATreeAParentDragsItsSubtree)
{
    CDiagObj *diagram = treeDiagram();
    ASSERT_NE(diagram, nullptr);
    CDiagVw *view = openAt100(diagram);
    ASSERT_NE(view, nullptr);
    // A rectangle with something hanging below it.
    CDiagRelRect *parent = nullptr;
    std::vector<CDiagRel *> below;
    for (CDiagRelRect *rect : rectsOf(diagram)) {
        std::vector<CDiagRel *> subtree;
        rect->CollectSubtree(100, subtree);
        // Lines do not count as something below. A subtree of lines alone would leave the loop at
        // the end with nothing to compare.
        if (std::count_if(subtree.begin(), subtree.end(),
                          [](CDiagRel *s) { return !s->IsLineSymbol(); })
            >= 1) {
            parent = rect;
            below = subtree;
            break;
        }
    }
    ASSERT_NE(parent, nullptr);
    std::vector<Rect> rectsBefore;
    // Filled for lines as well, so that both vectors share one index.
    for (CDiagRel *symbol : below)
        rectsBefore.push_back(symbol->GetRect());
    const Rect before = parent->GetRect();
    const QPoint from = pixelOf(view, parent->GetCenter());
    drag(view, from, from + QPoint(0, -24));
    // The distance is measured on the parent and not taken as 180 units, so the test holds even if
    // the move is adjusted. What matters is that the symbols below moved by the same amount.
    const int dy = parent->GetRect().top - before.top;
    ASSERT_NE(dy, 0) << "the parent did not move";
    for (size_t i = 0; i < below.size(); ++i) {
        // A line's rectangle depends on its route, which may change shape, so its top need not
        // shift by the same distance.
        if (below[i]->IsLineSymbol())
            continue;
        EXPECT_EQ(below[i]->GetRect().top - rectsBefore[i].top, dy);
    }
}

TEST_F(DiagramDragTest, TheCursorShowsWhatAHandleDoesAndTheToolsShowACross)
{
    ASSERT_NO_FATAL_FAILURE(openFlow());
    CDiagObj *diagram = m_diagram;
    CDiagVw *view = m_view;
    CDiagRelRect *rect = rectsOf(diagram).front();
    click(view, pixelOf(view, rect->GetCenter()));
    CDiagVw::SelEntry *entry = view->FindSelEntry(rect);
    ASSERT_NE(entry, nullptr);
    const QPoint corner = entry->tracker.handleRect(CDiagTracker::HitTopRight).toQRect().center();
    QTest::mouseMove(view->viewport(), corner);
    // The top right corner is sized along the rising diagonal, which is the direction this cursor
    // shows.
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::SizeBDiagCursor);
    QTest::mouseMove(view->viewport(), pixelOf(view, rect->GetCenter()));
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::SizeAllCursor);
    ASSERT_TRUE(m_app.toolBarCommand(CDiagVw::CmdAddRelation));
    // The pointer already rests on the centre, so one pixel further makes this a real move, made
    // with the tool active.
    QTest::mouseMove(view->viewport(), pixelOf(view, rect->GetCenter()) + QPoint(1, 1));
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::CrossCursor);
}

TEST_F(DiagramDragTest, DraggingOnlyLinesIsRefusedWithMessage85)
{
    ASSERT_NO_FATAL_FAILURE(openFlow());
    ASSERT_TRUE(m_app.command(CDiagVw::CmdSelectAllLines));
    // At least two lines must be selected, so the refusal is tested for a group and not for one
    // line, whose segment can be dragged.
    ASSERT_GE(m_view->selection().size(), 2u);
    auto *line = dynamic_cast<CDiagRelLine *>(m_view->selection().front()->symbol);
    ASSERT_NE(line, nullptr);
    const std::vector<Point> points = pointsOf(line);
    ASSERT_GE(points.size(), 2u);
    // The middle of the first segment is a point on the line, so the press lands on a symbol that
    // is already selected.
    const Point middle((points[0].x + points[1].x) / 2, (points[0].y + points[1].y) / 2);
    // Clears earlier messages, so the number read below can only come from this drag.
    ResetMsg();
    const QPoint from = pixelOf(m_view, middle);
    drag(m_view, from, from + QPoint(40, 40));
    EXPECT_EQ(PendingMsgNumber(), 85u);
    EXPECT_EQ(pointsOf(line), points);
}

namespace {

// Whether a point lies on a rectangle (edges included), model units.
bool onRect(const CDiagRel *rect, const Point &p)
{
    // Normalised first, so that left is at most right and bottom at most top, as the comparisons
    // need with y growing upwards.
    const Rect r = NormalizeLogRect(rect->GetRect());
    return r.left <= p.x && p.x <= r.right && r.bottom <= p.y && p.y <= r.top;
}

} // namespace

TEST_F(DiagramDragTest, OnATreeAMovedChildKeepsItsLinesAttachedAndUndoesInOneStep)
{
    CDiagObj *diagram = treeDiagram();
    ASSERT_NE(diagram, nullptr);
    CDiagVw *view = openAt100(diagram);
    ASSERT_NE(view, nullptr);
    // One entry per line in the order of symbols(). The check after the undo walks the same order
    // with a running index, so the number and order of the lines must not change.
    std::vector<std::vector<Point>> linesBefore;
    for (CDiagRel *symbol : diagram->symbols()) {
        if (auto *line = dynamic_cast<CDiagRelLine *>(symbol))
            linesBefore.push_back(pointsOf(line));
    }
    // A child with a tree line coming in, those with something hanging below
    // them first, that has room below it to move down.
    std::vector<CDiagRelRect *> children;
    for (CDiagRelRect *rect : rectsOf(diagram)) {
        if (!rect->m_incoming.empty())
            children.push_back(rect);
    }
    // Children with outgoing lines are tried first, because moving one also tests the lines below
    // it. The stable form keeps the diagram's order within both groups.
    std::stable_partition(children.begin(), children.end(),
                          [](CDiagRelRect *rect) { return !rect->m_outgoing.empty(); });
    CDiagRelRect *child = nullptr;
    Rect before;
    // Tries the children in turn until one really moves by the 180 units down or less. A refused
    // drag leaves the rectangle equal to before, and the next candidate follows.
    for (CDiagRelRect *candidate : children) {
        before = candidate->GetRect();
        const QPoint from = pixelOf(view, candidate->GetCenter());
        drag(view, from, from + QPoint(0, 24));
        if (candidate->GetRect() != before) {
            child = candidate;
            break;
        }
    }
    ASSERT_NE(child, nullptr) << qPrintable(m_app.prompt().boxTexts());
    EXPECT_FALSE(child->m_outgoing.empty()) << "only a leaf had room to move";

    // Every line that ends on a symbol still ends on it; every line that
    // starts on one still starts there (a fork's children start on its bar).
    for (CDiagRel *symbol : diagram->symbols()) {
        auto *line = dynamic_cast<CDiagRelLine *>(symbol);
        // A line without points has no first or last point to read, so it is left out.
        if (!line || line->polyline().points().empty())
            continue;
        const std::vector<Point> points = pointsOf(line);
        if (line->target()) {
            EXPECT_TRUE(onRect(line->target(), points.back()))
                << line->GetDisplayName(0).toStdString();
        }
        // A joined line starts on the bar and not on its source, so the test of the first point
        // would wrongly fail for it.
        if (line->source() && !line->FindJoinedLine()) {
            EXPECT_TRUE(onRect(line->source(), points.front()))
                << line->GetDisplayName(0).toStdString();
        }
    }

    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(child->GetRect(), before);
    size_t i = 0;
    for (CDiagRel *symbol : diagram->symbols()) {
        if (auto *line = dynamic_cast<CDiagRelLine *>(symbol)) {
            // One undo has to restore every line in the diagram, so this also shows that refused
            // attempts in the search left no line changed.
            EXPECT_EQ(pointsOf(line), linesBefore[i++]);
        }
    }
}

TEST_F(DiagramDragTest, ASelectedLinesSegmentDragsAcrossItselfInOneUndoStep)
{
    ASSERT_NO_FATAL_FAILURE(openFlow());
    CDiagVw *view = m_view;
    // 12 pixels at 100 % and 96 dpi are 90 units.
    const QPoint step(12, 12);
    const auto rectOf = [](const CDiagRelRect *rect) { return NormalizeLogRect(rect->GetRect()); };
    CDiagRelLine *moved = nullptr;
    std::vector<Point> before;
    for (CDiagRel *symbol : m_diagram->symbols()) {
        auto *line = dynamic_cast<CDiagRelLine *>(symbol);
        // Once a line has moved the rest are skipped, which also keeps before as the old points of
        // that very line for the undo check.
        if (moved || !line || !line->source() || !line->target())
            continue;
        before = pointsOf(line);
        for (size_t s = 0; !moved && s + 1 < before.size(); ++s) {
            const Point middle((before[s].x + before[s + 1].x) / 2,
                               (before[s].y + before[s + 1].y) / 2);
            const QPoint at = pixelOf(view, middle);
            click(view, at);
            // Another symbol may lie over the middle of the segment and take the click. That
            // segment is no use, so the next one is tried.
            if (view->GetSelectedSymbols() != std::vector<CDiagRel *>{line})
                continue;
            const Rect source = rectOf(line->source());
            const Rect target = rectOf(line->target());
            // The expected route is worked out from the old points with the view's own pixel
            // conversion and the rectangles at both ends, before the drag changes anything.
            const std::vector<Point> expected = CDiagRelLine::PointsWithSegmentMoved(
                before, int(s), view->DPtoLP(Point(at + step)) - view->DPtoLP(Point(at)), &source,
                &target);
            drag(view, at, at + step);
            // An unchanged line means this segment could not be moved, so the search goes on. The
            // last assertion fails only if no segment of any line moved.
            if (pointsOf(line) != before) {
                moved = line;
                EXPECT_EQ(pointsOf(line), expected);
                // A segment moves only across its own direction. A horizontal one ignores the 12
                // pixels to the right and drops 90 units; a vertical one ignores the drop and goes
                // 90 units right.
                const Size by = before[s].y == before[s + 1].y ? Size(0, -90) : Size(90, 0);
                const std::vector<Point> now = pointsOf(line);
                const auto has = [&](const Point &p) {
                    return std::find(now.begin(), now.end(), p) != now.end();
                };
                // The points are searched by value because their positions in the list may shift.
                // One end moved by the full distance is enough.
                EXPECT_TRUE(has(before[s] + by) || has(before[s + 1] + by))
                    << "the segment did not move 90 units across itself";
            }
        }
    }
    ASSERT_NE(moved, nullptr) << qPrintable(m_app.prompt().boxTexts());
    EXPECT_EQ(view->GetSelectedSymbols(), std::vector<CDiagRel *>{moved});
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(pointsOf(moved), before);

    // Out of the diagram: refused with message 81, the line as it was.
    const Point middle((before[0].x + before[1].x) / 2, (before[0].y + before[1].y) / 2);
    const QPoint at = pixelOf(view, middle);
    click(view, at);
    ResetMsg();
    // 20000 pixels are 150000 units, left and down at once, so whichever way the segment can move,
    // it leaves the diagram.
    drag(view, at, at + QPoint(-20000, 20000));
    EXPECT_EQ(PendingMsgNumber(), 81u);
    EXPECT_EQ(pointsOf(moved), before);
}

TEST_F(DiagramDragTest, OnATreeAMoveOntoAnotherSymbolIsRefusedAndSelectsTheSymbolInTheWay)
{
    m_doc = buildProject(QStringLiteral("Units"),
                         UnitChart::source(QStringLiteral("Units"),
                                           {{"Left", 3100, -1700}, {"Right", 4800, -1700}}));
    ASSERT_NE(m_doc, nullptr) << qPrintable(m_app.prompt().boxTexts());
    ASSERT_EQ(diagrams().size(), 1u);
    CDiagObj *diagram = diagrams().front();
    CDiagVw *view = openAt100(diagram);
    ASSERT_NE(view, nullptr);
    CDiagRelRect *moved = rectNamed(diagram, QStringLiteral("Left"));
    CDiagRelRect *inTheWay = rectNamed(diagram, QStringLiteral("Right"));
    ASSERT_TRUE(moved && inTheWay);
    const Rect before = moved->GetRect();
    // Emptied after the project is built, so the count below covers the drag alone.
    m_app.prompt().boxes.clear();
    const QPoint from = pixelOf(view, moved->GetCenter());
    // Only the difference of the two centres is added to the start, so the scroll position cancels
    // out. The units are 1700 apart at the same height, which makes about 227 pixels to the right.
    const QPoint to = from
                      + (view->LPtoDP(inTheWay->GetCenter()).toQPoint()
                         - view->LPtoDP(moved->GetCenter()).toQPoint());
    drag(view, from, to);
    ComposedApp::processEvents();

    EXPECT_EQ(moved->GetRect(), before);
    // One refusal, one message.
    ASSERT_EQ(m_app.prompt().boxes.size(), 1) << qPrintable(m_app.prompt().boxTexts());
    EXPECT_TRUE(m_app.prompt().boxes[0].text.contains(QLatin1String("(63)")))
        << qPrintable(m_app.prompt().boxTexts());
    // What stood in the way (the other unit, or its line) is the one symbol
    // selected.
    const std::vector<CDiagRel *> selected = view->GetSelectedSymbols();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_NE(selected.front(), moved);
    // The place the symbol would have taken: its old rectangle shifted by the distance between the
    // centres. Whatever got selected must overlap it, which proves the obstacle without fixing
    // which symbol it is.
    Rect wanted = NormalizeLogRect(before);
    wanted.offset(inTheWay->GetCenter().x - moved->GetCenter().x,
                  inTheWay->GetCenter().y - moved->GetCenter().y);
    EXPECT_TRUE(selected.front()->Intersects(wanted, false));
}

// A child hanging on its parent's fork, dragged aside: the bar would have to
// stretch through another unit to reach it. The move is refused once, the
// unit in the way is the one symbol selected, and nothing moved.
TEST_F(DiagramDragTest, OnATreeAChildWhoseBarCannotReachItIsRefusedAndSelectsTheUnitInTheWay)
{
    m_doc = buildProject(QStringLiteral("Bar"),
                         UnitChart::source(QStringLiteral("Bar"),
                                           {{"Left", 4600, -1700}, {"Wall", 2800, -900, nullptr}},
                                           4600));
    ASSERT_NE(m_doc, nullptr) << qPrintable(m_app.prompt().boxTexts());
    CDiagObj *diagram = diagrams().front();
    CDiagVw *view = openAt100(diagram);
    ASSERT_NE(view, nullptr);
    CDiagRelRect *child = rectNamed(diagram, QStringLiteral("Left"));
    CDiagRelRect *wall = rectNamed(diagram, QStringLiteral("Wall"));
    ASSERT_TRUE(child && wall);
    ASSERT_EQ(child->m_incoming.size(), 1u);
    CDiagRelLine *line = child->m_incoming.front();
    // The command acts on the selection, so the child's incoming line has to be selected and
    // current first.
    view->Select(line, CDiagVw::SelClearFirst | CDiagVw::SelMakeCurrent);
    ASSERT_TRUE(m_app.command(33121)); // Fork Line
    // Without a joined line there is no bar to stretch, and the refusal below would test something
    // else.
    ASSERT_NE(line->FindJoinedLine(), nullptr);
    // Taken after the fork, so the refused drag must leave the forked layout in place.
    const DiagramSnapshot before(diagram);

    m_app.prompt().boxes.clear();
    const QPoint from = pixelOf(view, child->GetCenter());
    // The child goes from 4600 to 1200. The wall stands at 2800, between the two and higher up, so
    // it blocks the bar and not the child's new place.
    drag(view, from, pixelOf(view, child->GetCenter() + Size(-3400, 0)));
    ComposedApp::processEvents();
    ASSERT_EQ(m_app.prompt().boxes.size(), 1) << qPrintable(m_app.prompt().boxTexts());
    EXPECT_TRUE(m_app.prompt().boxes[0].text.contains(QLatin1String("(63)")))
        << qPrintable(m_app.prompt().boxTexts());
    EXPECT_EQ(view->GetSelectedSymbols(), std::vector<CDiagRel *>{wall});
    EXPECT_TRUE(DiagramSnapshot(diagram) == before);
}
