// A selected line's labels are dragged by their handles, in one undo step;
// and a product moved alone on a flow diagram shows the Ctrl key's cursor.
#include "DiagramEditorFixture.h"

#include <CommandId.h>
#include <NumberedMessages.h>

#include <QMouseEvent>

namespace {

// Drives the editor window with synthetic mouse events and checks the cursor, the geometry and the
// undo count that follow. The first test works on the demo project the fixture has opened; the
// second replaces m_doc with a small built project, so diagrams() then lists that project's
// diagrams. Both set the zoom to 100 before opening the window, which makes one pixel 7.5 model
// units. QTest::mouseMove takes no modifier keys, so the Ctrl test sends its moves through
// moveHolding.
class DiagramLabelDragTest : public DiagramEditorFixture
{};

// A mouse move with the left button held and the keys given.
void moveHolding(CDiagVw *view, const QPoint &at, Qt::KeyboardModifiers keys)
{
    // A move is caused by no button, hence NoButton; the held left button goes in the button state
    // that follows it.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), view->viewport()->mapToGlobal(QPointF(at)),
                     Qt::NoButton, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(view->viewport(), &move);
}

} // namespace

TEST_F(DiagramLabelDragTest, ALabelDraggedByItsHandleMovesInOneUndoStep)
{
    CDiagObj *flow = nullptr;
    for (CDiagObj *diagram : diagrams(3))
        flow = flow ? flow : diagram;
    ASSERT_NE(flow, nullptr);
    flow->m_zoom = 100;
    CDiagVw *view = openFromTree(flow);
    ASSERT_NE(view, nullptr);
    view->UpdateScrollSizes(false);
    CDiagRelLine *line = nullptr;
    Rect before;
    for (CDiagRel *symbol : flow->symbols()) {
        auto *candidate = dynamic_cast<CDiagRelLine *>(symbol);
        // Testing !line first stops further calls once a line is chosen, so before keeps the label
        // rectangle of that very line.
        if (!line && candidate && candidate->GetTextLineRect(0, &before))
            line = candidate;
    }
    ASSERT_NE(line, nullptr) << "no line of the flow diagram has a label";
    // Called only to scroll the label into the window; the handle's pixels read below depend on
    // the scroll position.
    pixelOf(view, Point(before.left, before.top));
    view->Select(line, CDiagVw::SelClearFirst);
    view->RefreshTrackers();
    CDiagVw::SelEntry *entry = view->FindSelEntry(line);
    ASSERT_NE(entry, nullptr);
    const QPoint handle = entry->tracker.labelHandleRect(0).toQRect().center();
    ASSERT_EQ(entry->tracker.HitLabel(Point(handle)), 0);
    QTest::mouseMove(view->viewport(), handle);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::SizeAllCursor);

    const std::vector<Point> points = line->polyline().points();
    const int steps = m_doc->undoTrxCount();
    // 24 and 12 pixels at 100 % and 96 dpi are 180 and 90 units.
    drag(view, handle, handle + QPoint(24, 12));
    Rect after;
    ASSERT_TRUE(line->GetTextLineRect(0, &after));
    Rect expected = before;
    // Model y grows upwards, so 12 pixels down the screen is -90.
    expected.offset(180, -90);
    EXPECT_EQ(after, expected);
    EXPECT_EQ(line->polyline().points(), points); // the line stays
    EXPECT_EQ(m_doc->undoTrxCount(), steps + 1);
    EXPECT_EQ(view->GetSelectedSymbols(), std::vector<CDiagRel *>{line});

    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    ASSERT_TRUE(line->GetTextLineRect(0, &after));
    EXPECT_EQ(after, before);
}

TEST_F(DiagramLabelDragTest, AProductMovedAloneOnAFlowDiagramShowsTheCtrlKeysCursor)
{
    m_doc = buildProject(QStringLiteral("Flow"), QStringLiteral(R"(project "Flow"
object sell ACT "Sell"
object bike PRO "Bicycle"
diagram flow FDI "Selling"
symbol sSell flow S24 sell 100 -1000 1440 600
symbol sBike flow S37 bike 3000 -1000 1440 600
)"));
    ASSERT_NE(m_doc, nullptr) << qPrintable(m_app.prompt().boxTexts());
    ASSERT_EQ(diagrams().size(), 1u);
    CDiagObj *flow = diagrams().front();
    flow->m_zoom = 100;
    CDiagVw *view = openFromTree(flow);
    ASSERT_NE(view, nullptr);
    CDiagRelRect *product = nullptr;
    CDiagRelRect *activity = nullptr;
    // With just one activity and one product in the source, whatever is not type 35 must be the
    // activity.
    for (CDiagRelRect *rect : rectsOf(flow))
        (rect->GetShownElement()->typeId() == 35 ? product : activity) = rect;
    ASSERT_TRUE(product && activity);

    for (CDiagRelRect *moved : {product, activity}) {
        SCOPED_TRACE(qPrintable(moved->GetShownElement()->GetName()));
        // Inside the symbol, off its texts.
        const Rect r = NormalizeLogRect(moved->GetRect());
        // 60 units are 8 pixels in from the left and up from the bottom edge.
        const QPoint from = pixelOf(view, Point(r.left + 60, r.bottom + 60));
        view->Select(moved, CDiagVw::SelClearFirst);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        moveHolding(view, from + QPoint(10, 0), Qt::ControlModifier);
        EXPECT_EQ(view->viewport()->cursor().shape() == Qt::DragCopyCursor, moved == product);
        // Ctrl is let go in mid-drag: the copy cursor must go at once, without waiting for the
        // release.
        moveHolding(view, from + QPoint(20, 0), {});
        EXPECT_NE(view->viewport()->cursor().shape(), Qt::DragCopyCursor);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, from + QPoint(20, 0));
    }
}
