// A line's segment dragged across itself: where its points go, the points a
// move adds at an end and drops where runs become straight, and the drags
// that are refused.
#include "CDiagRelLineTestSupport.h"

#include <NumberedMessages.h>

#include <gtest/gtest.h>

namespace {

using P = std::vector<Point>;

// Two symbols side by side (y up) and a route from the right side of the
// first to the left side of the second, with one step up in the middle.
const Rect SourceRect(0, 400, 400, 0);
const Rect TargetRect(1600, 400, 2000, 0);
const P Route = {{400, 200}, {1000, 200}, {1000, 300}, {1600, 300}};

} // namespace

TEST(LineSegmentDragTest, TheSegmentMovesAcrossItselfEndsSlideOrGrowAStubAndStraightRunsMerge)
{
    struct Case
    {
        const char *what;
        int segment;
        Size by;
        P expected;
    };
    const Case cases[] = {
        {"a vertical segment moves only left or right",
         1,
         Size(100, 50),
         {{400, 200}, {1100, 200}, {1100, 300}, {1600, 300}}},
        {"an end still on its symbol's side slides along it",
         0,
         Size(30, 50),
         {{400, 250}, {1000, 250}, {1000, 300}, {1600, 300}}},
        {"an end that would leave its symbol stays and a stub turns to the segment",
         0,
         Size(0, 300),
         {{400, 200}, {544, 200}, {544, 500}, {1000, 500}, {1000, 300}, {1600, 300}}},
        {"the same at the line's last end",
         2,
         Size(0, -350),
         {{400, 200}, {1000, 200}, {1000, -50}, {1456, -50}, {1456, 300}, {1600, 300}}},
        {"a segment brought level with its neighbour's run merges into one",
         0,
         Size(0, 100),
         {{400, 300}, {1600, 300}}},
        {"no move leaves the points", 1, Size(0, 80), Route},
        {"a segment that does not exist gives nothing", 3, Size(10, 10), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(
            CDiagRelLine::PointsWithSegmentMoved(Route, c.segment, c.by, &SourceRect, &TargetRect),
            c.expected);
    }
}

TEST(LineSegmentDragTest, ADragIsOneUndoStepAndDragsIntoASymbolOrOutOfTheDiagramAreRefused)
{
    LineDiagram d(3, Size(14400, 14400));
    CDiagRelRect *source = d.rect(SourceRect);
    CDiagRelRect *target = d.rect(TargetRect);
    d.rect(Rect(1200, 1400, 1400, 1200)); // a symbol above the route
    CDiagRelLine *line = d.line(source, target, Route, 22);

    ASSERT_TRUE(line->DragSegment(&d.doc, 1, Size(100, 0)));
    EXPECT_EQ(LineDiagram::pts(line), (P{{400, 200}, {1100, 200}, {1100, 300}, {1600, 300}}));
    ASSERT_TRUE(d.undo());
    EXPECT_EQ(LineDiagram::pts(line), Route);

    struct Refusal
    {
        const char *what;
        int segment;
        Size by;
        uint32_t message;
    };
    const Refusal refusals[] = {
        {"the middle segment into the target", 1, Size(800, 0), 80},
        {"the middle segment back into the source", 1, Size(-800, 0), 80},
        {"the last segment across the symbol above", 2, Size(0, 1000), 81},
        {"the first segment out of the diagram", 0, Size(0, 20000), 81},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.what);
        ResetMsg();
        EXPECT_FALSE(line->DragSegment(&d.doc, r.segment, r.by));
        EXPECT_EQ(PendingMsgNumber(), r.message);
        EXPECT_EQ(LineDiagram::pts(line), Route);
    }
}
