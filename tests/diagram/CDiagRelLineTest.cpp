// Line symbols on diagrams: attributes with undo, routes stored or refused,
// connection points and spread ends on real symbols, hit tests, lines and
// labels following a moved rectangle, and the lines of organisation trees.
#include "CDiagRelLineTestSupport.h"
#include "RoutingGeometry.h"

#include "CDiagRelLineType.h"
#include "CDiagRelRectType.h"
#include "CDictObj.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CLayTempl.h"
#include "CLayTemplObj.h"

#include "GeomUtil.h"
#include "VarConv.h"

#include "Archive.h"
#include "ArchiveException.h"
#include "DcMapping.h"
#include "DcRecordingDevice.h"
#include "DrawContext.h"

#include "ArchiveTestUtil.h"
#include "CUndoInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct LineFixture : LineDiagram
{
    explicit LineFixture(int genKind = 0) : LineDiagram(genKind, Size(20000, 16000)) {}
};

} // namespace

TEST(CDiagRelLineTest, PointAndLabelAttributesWithUndo)
{
    LineFixture f;
    CDiagRelRect *a = f.rect(Rect(0, 300, 400, 0));
    CDiagRelRect *b = f.rect(Rect(1000, 300, 1400, 0));
    CDiagRelRect *c = f.rect(Rect(1000, -500, 1400, -800));
    CDiagRelLine *l = f.line(a, b, {{400, 100}, {1000, 100}});

    CLijnstuk moved(l->polyline());
    moved.points()[1] = Point(1000, 150);
    moved.AddPoint(Point(400, 150), false);
    ASSERT_EQ(l->SetPoints(&f.doc, moved), 1);
    EXPECT_TRUE(l->polyline().IsEqual(moved));
    ASSERT_TRUE(f.undo());
    EXPECT_EQ(f.pts(l), (std::vector<Point>{{400, 100}, {1000, 100}}));

    // Both label rectangles are attributes: set, cleared, undone. Most lines
    // of a large project have none, and keep no room for them; nor does a
    // symbol for its seldom-used undo state and unknown shape.
    static_assert(sizeof(CDiagRelLine) <= 144 && sizeof(CDiagRelRect) <= 128);
    for (int32_t id : {94, 95}) {
        Variant v;
        RectToVar(Rect(500, 200, 700, 150), v);
        const CAtrType *atr = ObjAtr(l, id);
        ASSERT_TRUE(atr);
        EXPECT_EQ(l->SetAtrValue(CObj::SetUndo, &f.doc, atr, v), 1);
        EXPECT_EQ(l->SetAtrValue(CObj::SetUndo, &f.doc, atr, v), 0); // unchanged
        Variant back;
        ASSERT_TRUE(l->GetAtrValue(atr, back));
        EXPECT_EQ(back, v);
        EXPECT_EQ(l->SetAtrValue(CObj::SetUndo, &f.doc, atr, Variant()), 1);
        EXPECT_FALSE(id == 94 ? l->label(0).has_value() : l->label(1).has_value());
        ASSERT_TRUE(f.undo());
        EXPECT_EQ(id == 94 ? l->label(0) : l->label(1), Rect(500, 200, 700, 150));
    }

    // The target by object id: the line changes lists, and back on undo.
    EXPECT_EQ(l->SetAtrValue(CObj::SetUndo, &f.doc, ObjAtr(l, 88), Variant::fromLong(c->id())), 1);
    EXPECT_EQ(l->target(), c);
    EXPECT_TRUE(b->m_incoming.empty());
    ASSERT_EQ(c->m_incoming.size(), 1u);
    ASSERT_TRUE(f.undo());
    EXPECT_EQ(l->target(), b);
    EXPECT_TRUE(c->m_incoming.empty());
    // An id that names no rectangle is refused.
    EXPECT_EQ(l->SetAtrValue(CObj::SetUndo, &f.doc, ObjAtr(l, 88), Variant::fromLong(l->id())), 0);
    EXPECT_EQ(l->target(), b);
    // A point list whose count overruns its values is refused.
    EXPECT_EQ(
        l->SetAtrValue(CObj::SetUndo, &f.doc, ObjAtr(l, 92), Variant::fromLongArray({12, 5, 1, 2})),
        0);
    EXPECT_EQ(l->polyline().count(), 2);
}

TEST(CDiagRelLineTest, RouteThroughTheGapOrRefusedWhenLeavingTheDiagram)
{
    LineFixture f;
    CDiagRelRect *a = f.rect(Rect(0, 300, 400, 0));
    CDiagRelRect *b = f.rect(Rect(1000, 300, 1400, 0));
    CDiagRelLine *l = f.line(a, b, {{400, 150}, {1000, 150}});
    ASSERT_EQ(l->RouteLine(&f.doc, a, b, Point(400, 100), 4, Point(1000, 200), 3), 1);
    EXPECT_EQ(f.pts(l), (std::vector<Point>{{400, 100}, {700, 100}, {700, 200}, {1000, 200}}));
    EXPECT_EQ(l->kind(), CDiagRelLine::KindNormal);
    ASSERT_TRUE(f.undo());
    EXPECT_EQ(f.pts(l), (std::vector<Point>{{400, 150}, {1000, 150}}));

    // Both symbols at the diagram's bottom edge (y -12000): a route from
    // bottom side to bottom side goes below them and would leave the diagram.
    CDiagRelRect *c = f.rect(Rect(0, -11700, 400, -11950));
    CDiagRelRect *d = f.rect(Rect(1000, -11700, 1400, -11950));
    CDiagRelLine *m = f.line(c, d, {{200, -11950}, {1200, -11950}});
    ResetMsg();
    EXPECT_EQ(m->RouteLine(&f.doc, c, d, Point(200, -11950), 1, Point(1200, -11950), 1), 0);
    EXPECT_EQ(PendingMsgNumber(), 96u);
    EXPECT_EQ(f.pts(m), (std::vector<Point>{{200, -11950}, {1200, -11950}}));

    // Read-only: nothing.
    f.doc.setReadOnly(true);
    EXPECT_EQ(l->RouteLine(&f.doc, a, b, Point(400, 100), 4, Point(1000, 200), 3), 0);
    EXPECT_EQ(f.pts(l), (std::vector<Point>{{400, 150}, {1000, 150}}));
}

TEST(CDiagRelLineTest, ConnectPointsAndSpreadEndsOnAFlowDiagram)
{
    LineFixture f(3);
    CDiagRelRect *box = f.rect(Rect(0, 300, 400, 0));
    CDiagRelRect *below = f.rect(Rect(0, -1000, 400, -1300));
    // Ends already on the bottom side at x = 100 and x = 200.
    f.line(box, below, {{100, 0}, {100, -1000}});
    f.line(box, below, {{200, 0}, {200, -1000}});
    struct Case
    {
        const char *name;
        Point inside, outside;
        bool keep;
        int side;
        Point at;
    };
    const Case cases[] = {
        {"between the two ends", {150, 10}, {150, -500}, false, Routing::SideBottom, {150, 0}},
        {"on an end: moved up to the middle of the rest",
         {200, 10},
         {200, -500},
         false,
         Routing::SideBottom,
         {300, 0}},
        {"kept where it meets the side",
         {330, 10},
         {330, -500},
         true,
         Routing::SideBottom,
         {330, 0}},
        // Moved to a quarter of the bottom (x 100), then between the ends there.
        {"the left side leaves through the bottom",
         {10, 150},
         {-500, 150},
         false,
         Routing::SideBottom,
         {150, 0}},
    };
    for (const Case &c : cases) {
        int side = 0;
        // A line starting inside the box and running out through its side.
        const Point p =
            CDiagRelLine::GetConnectPoint(box, c.inside, c.outside, true, &side, c.keep);
        EXPECT_EQ(side, c.side) << c.name;
        EXPECT_EQ(p.x, c.at.x) << c.name;
    }

    // Three ends on the bottom side are spread to 100, 200 and 300, each
    // line keeping its segment vertical.
    CDiagRelRect *top = f.rect(Rect(0, 2000, 400, 1700));
    std::vector<CDiagRelLine *> lines = {
        f.line(top, box, {{50, 1700}, {50, 1000}, {20, 1000}, {20, 300}}),
        f.line(top, box, {{60, 1700}, {60, 1100}, {390, 1100}, {390, 300}}),
        f.line(top, box, {{70, 1700}, {70, 1200}, {210, 1200}, {210, 300}}),
    };
    ASSERT_EQ(CDiagRelLine::SpreadLineEnds(&f.doc, box, Routing::SideTop, lines, nullptr), 1);
    EXPECT_EQ(lines[0]->polyline().points().back(), Point(100, 300));
    EXPECT_EQ(lines[1]->polyline().points().back(), Point(300, 300));
    EXPECT_EQ(lines[2]->polyline().points().back(), Point(200, 300));
    EXPECT_EQ(lines[1]->polyline().point(2), Point(300, 1100));
}

TEST(CDiagRelLineTest, HitTestsAtTwoZoomLevelsAndInsideRectangles)
{
    LineFixture f;
    CDiagRelLine *l = f.line(nullptr, nullptr, {{0, 0}, {1000, 0}, {1000, 0}, {2000, 1000}});
    for (int zoom : {100, 200}) {
        f.diagram->m_zoom = zoom;
        const int d = CDiagRelLine::HitTolerance(DcMapping::model(96, 96, zoom), zoom);
        EXPECT_GT(d, 10);
        EXPECT_EQ(l->ContainsPoint(Point(500, d - 1), d), 1) << zoom;
        EXPECT_EQ(l->ContainsPoint(Point(500, d + 2), d), 0) << zoom;
        EXPECT_EQ(l->ContainsPoint(Point(1500, 500 + d / 2)), 1) << zoom;
        EXPECT_EQ(l->ContainsPoint(Point(1500, 500 + 3 * d)), 0) << zoom;
    }
    EXPECT_EQ(l->HitsRect(Rect(0, 1000, 2000, 0)), 1);
    EXPECT_EQ(l->HitsRect(Rect(0, 999, 2000, 0)), 0);
    EXPECT_EQ(l->GetHandleCount(), 4);
    EXPECT_EQ(l->GetHandle(4), Point(2000, 1000));
    EXPECT_EQ(l->GetHandleCursor(1), Qt::ArrowCursor);
    Point at;
    EXPECT_EQ(l->GetBorderPoint(Point(500, -100), Point(500, 100), &at), 1);
    EXPECT_EQ(at, Point(500, 0));
    EXPECT_EQ(l->GetBorderPoint(Point(500, 10), Point(500, 100), &at), 0);
}

TEST(CDiagRelLineTest, MovingARectangleDragsLineEndsAndLabelsInOneUndoStep)
{
    LineFixture f;
    CDiagRelRect *a = f.rect(Rect(0, 300, 400, 0));
    CDiagRelRect *b = f.rect(Rect(1000, 300, 1400, 0));
    CDiagRelRect *c = f.rect(Rect(0, -1000, 400, -1300));
    CDiagRelLine *ab = f.line(a, b, {{400, 100}, {700, 100}, {700, 200}, {1000, 200}});
    CDiagRelLine *ca = f.line(c, a, {{200, -1000}, {200, 0}});
    ab->setLabel(0, Rect(1020, 260, 1200, 220)); // near the end at b
    ab->setLabel(1, Rect(420, 160, 600, 120));   // near the start at a
    ca->setLabel(0, Rect(220, -400, 400, -440));
    const auto abBefore = f.pts(ab);
    const auto caBefore = f.pts(ca);

    const int32_t undoCount = f.doc.undoTrxCount();
    ASSERT_EQ(b->ResizeWithSubtree(nullptr, Rect(1100, 500, 1500, 200)), 1);
    EXPECT_EQ(f.doc.undoTrxCount(), undoCount + 1);
    EXPECT_EQ(b->m_rect, Rect(1100, 500, 1500, 200));
    EXPECT_EQ(f.pts(ab), (std::vector<Point>{{400, 100}, {700, 100}, {700, 400}, {1100, 400}}));
    EXPECT_EQ(ab->label(0), Rect(1120, 460, 1300, 420));
    EXPECT_EQ(ab->label(1), Rect(420, 160, 600, 120));

    // Moving a, which both lines touch; the vertical line stays vertical.
    ASSERT_EQ(a->ResizeWithSubtree(nullptr, Rect(100, 300, 500, 0)), 1);
    EXPECT_EQ(f.pts(ca).back(), Point(300, 0));
    EXPECT_EQ(f.pts(ca).front(), Point(200, -1000));
    for (size_t i = 1; i < f.pts(ca).size(); ++i) {
        const Point p = f.pts(ca)[i - 1], q = f.pts(ca)[i];
        EXPECT_TRUE(p.x == q.x || p.y == q.y);
    }
    EXPECT_EQ(f.pts(ab).front(), Point(500, 100));
    EXPECT_EQ(ab->label(1), Rect(520, 160, 700, 120));

    // Undo, one step each, restores every point and both labels.
    ASSERT_TRUE(f.undo());
    EXPECT_EQ(a->m_rect, Rect(0, 300, 400, 0));
    EXPECT_EQ(f.pts(ca), caBefore);
    ASSERT_TRUE(f.undo());
    EXPECT_EQ(b->m_rect, Rect(1000, 300, 1400, 0));
    EXPECT_EQ(f.pts(ab), abBefore);
    EXPECT_EQ(ab->label(0), Rect(1020, 260, 1200, 220));
    EXPECT_EQ(ab->label(1), Rect(420, 160, 600, 120));
    EXPECT_EQ(ca->label(0), Rect(220, -400, 400, -440));
}

TEST(CDiagRelLineTest, ResizingKeepsEndsOnTheirSideInProportion)
{
    LineFixture f;
    CDiagRelRect *a = f.rect(Rect(0, 400, 400, 0));
    CDiagRelRect *b = f.rect(Rect(1000, 400, 1400, 0));
    CDiagRelLine *l = f.line(a, b, {{400, 100}, {700, 100}, {700, 300}, {1000, 300}});
    // Twice as high: the end at a keeps its quarter height.
    ASSERT_EQ(a->ResizeWithSubtree(nullptr, Rect(0, 800, 400, 0)), 1);
    EXPECT_EQ(f.pts(l).front(), Point(400, 200));
    EXPECT_EQ(f.pts(l)[1], Point(700, 200));
}

TEST(CDiagRelLineTest, DamagedPointCountIsRefusedOnLoad)
{
    LineFixture f;
    CDiagRelLine *l = f.line(nullptr, nullptr, {{1, 2}, {3, 4}});
    const QByteArray bytes =
        ArchiveTestUtil::store([&](Archive &ar) { l->polyline().Serialize(ar); });
    // kind, then the count: make it claim far more points than follow.
    QByteArray damaged = bytes;
    damaged[4] = char(0xFF);
    damaged[5] = char(0xFF);
    damaged[6] = char(0xFF);
    damaged[7] = char(0x0F);
    CLijnstuk read;
    EXPECT_THROW(ArchiveTestUtil::load(damaged, [&](Archive &ar) { read.Serialize(ar); }),
                 ArchiveException);
    EXPECT_EQ(read.count(), 0);
}

TEST(CDiagRelLineTest, PaintsItsLineAndLabelsAndDropsLabelsWithoutTextLines)
{
    LineFixture f;
    CDiagRelRect *a = f.rect(Rect(0, 300, 400, 0));
    CDiagRelRect *b = f.rect(Rect(1000, 300, 1400, 0));
    CDiagRelLine *l = f.line(a, b, {{400, 100}, {1000, 100}});
    CLayTempl templ;
    templ.m_pen.widthX = 10;
    templ.m_pen.color = 0x0000FF;
    auto text = std::make_unique<CLayTemplObj>();
    text->m_type = CLayTemplObj::SourceOwn;
    text->m_position = 1;
    text->m_txtFont.height = 10;
    templ.m_objects.push_back(std::move(text));
    l->setLayTempl(&templ);

    DcRecordingDevice device;
    DrawContext dc(&device);
    Rect bounds;
    l->Draw(dc, false, &bounds);
    EXPECT_GE(device.count(DcOp::Kind::Polyline) + device.count(DcOp::Kind::Line), 1);
    ASSERT_TRUE(l->label(0).has_value());
    EXPECT_FALSE(l->label(1).has_value());
    // The new label stands beside the first point, right of a line running right.
    EXPECT_EQ(l->label(0)->left, 400 + CDiagRelLine::LabelMarginX);
    EXPECT_GT(l->label(0)->top, 100);
    EXPECT_LE(bounds.left, 400);
    EXPECT_GE(bounds.top, l->label(0)->top);

    templ.m_objects.clear();
    l->setLabel(1, Rect(1, 2, 3, 0));
    device.clear();
    l->Draw(dc, false, &bounds);
    EXPECT_FALSE(l->label(0).has_value());
    EXPECT_FALSE(l->label(1).has_value());
    l->setLayTempl(nullptr);
}

TEST(CDiagRelLineTest, PointsAddedRemovedAndTidied)
{
    LineFixture f;
    CDiagRelLine *l = f.line(nullptr, nullptr, {{0, 0}, {100, 0}});
    ASSERT_EQ(l->AddPoint(CObj::SetUndo, &f.doc, Point(100, 100), true), 1);
    ASSERT_EQ(l->AddPoint(CObj::SetUndo, &f.doc, Point(-50, 0), false), 1);
    EXPECT_EQ(f.pts(l), (std::vector<Point>{{-50, 0}, {0, 0}, {100, 0}, {100, 100}}));
    ResetMsg();
    EXPECT_EQ(l->AddPoint(CObj::SetUndo, &f.doc, Point(0, 90000), true), 0);
    EXPECT_EQ(PendingMsgNumber(), 96u);
    ASSERT_EQ(l->RemovePoint(&f.doc, 0), 1);
    EXPECT_EQ(f.pts(l), (std::vector<Point>{{0, 0}, {100, 0}, {100, 100}}));
    ASSERT_TRUE(f.undo());
    EXPECT_EQ(l->polyline().count(), 4);

    struct Case
    {
        const char *name;
        std::vector<Point> before, after;
    };
    const Case cases[] = {
        {"straight runs lose their inner points",
         {{0, 0}, {100, 0}, {200, 0}, {200, 500}, {200, 510}, {600, 510}},
         {{0, 0}, {200, 0}, {200, 510}, {600, 510}}},
        {"a short step is taken out, the line stays right-angled",
         {{0, 0}, {300, 0}, {300, 10}, {600, 10}, {600, 500}},
         {{0, 0}, {600, 0}, {600, 500}}},
        {"nothing to tidy",
         {{0, 0}, {300, 0}, {300, 300}, {600, 300}},
         {{0, 0}, {300, 0}, {300, 300}, {600, 300}}},
    };
    for (const Case &c : cases) {
        CDiagRelLine *t = f.line(nullptr, nullptr, c.before);
        t->TidyPolyline(&f.doc);
        EXPECT_EQ(f.pts(t), c.after) << c.name;
    }
}

TEST(CDiagRelLineTest, NewRelationLineChecks)
{
    LineFixture f;
    CDiagRelRect *a = f.rect(Rect(0, 300, 400, 0));
    CDiagRelRect *b = f.rect(Rect(1000, 300, 1400, 0));
    struct Case
    {
        const char *name;
        Point from, to;
        int message;
    };
    const Case cases[] = {
        {"outside the diagram", {100, 100}, {100, 90000}, 96},
        {"both on one symbol", {100, 100}, {300, 200}, 48},
        {"neither on a symbol", {600, 100}, {800, 100}, 49},
        {"too close", {390, 100}, {420, 110}, 44},
        {"fine", {200, 100}, {1200, 100}, 0},
        {"one end free", {200, 100}, {700, 100}, 0},
    };
    for (const Case &c : cases) {
        ResetMsg();
        CDiagRelRect *from = nullptr, *to = nullptr;
        EXPECT_EQ(CDiagRelLine::ValidateNewRelationLine(f.diagram, c.from, c.to, &from, &to),
                  c.message)
            << c.name;
        EXPECT_EQ(PendingMsgNumber(), uint32_t(c.message)) << c.name;
        if (c.message == 0) {
            EXPECT_EQ(from, a) << c.name;
        }
    }
    CDiagRelRect *from = nullptr, *to = nullptr;
    CDiagRelLine::ValidateNewRelationLine(f.diagram, Point(200, 100), Point(1200, 100), &from, &to);
    EXPECT_EQ(to, b);
}

TEST(CDiagRelLineTest, DistributeLinesIsOneUndoStepPerSymbol)
{
    LineFixture f;
    CDiagRelRect *box = f.rect(Rect(0, 300, 400, 0));
    CDiagRelRect *left = f.rect(Rect(-1500, 300, -1100, 0));
    CDiagRelLine *l1 = f.line(left, box, {{-1100, 250}, {0, 250}});
    CDiagRelLine *l2 = f.line(left, box, {{-1100, 200}, {0, 200}});
    const int32_t steps = f.doc.undoTrxCount();
    ASSERT_EQ(CDiagRelLine::RespreadLineEndsOfSelection(&f.doc, {box}, nullptr), 1);
    EXPECT_EQ(f.doc.undoTrxCount(), steps + 1);
    // The left side's stretch 300..0 in thirds; each line re-routed straight.
    EXPECT_EQ(f.pts(l1).back(), Point(0, 200));
    EXPECT_EQ(f.pts(l2).back(), Point(0, 100));
    for (CDiagRelLine *l : {l1, l2}) {
        const auto p = f.pts(l);
        for (size_t i = 1; i < p.size(); ++i)
            EXPECT_TRUE(p[i].x == p[i - 1].x || p[i].y == p[i - 1].y);
    }
    ASSERT_TRUE(f.undo());
    EXPECT_EQ(f.pts(l1), (std::vector<Point>{{-1100, 250}, {0, 250}}));
    EXPECT_EQ(f.pts(l2), (std::vector<Point>{{-1100, 200}, {0, 200}}));
}

// On a flow diagram an annotation tied to the object a flow line stands for
// moves with the line when the line's points change, in the same undo step.
TEST(CDiagRelLineTest, CrossedAnnotationsMoveWithAFlowLine)
{
    LineFixture f(3);
    TypeDictionary &dict = f.scope.dictionary();
    auto noteType = std::make_unique<CDiagRelRectType>();
    noteType->m_id = 37;
    auto tieType = std::make_unique<CDictRelType>();
    tieType->m_id = 39;
    CDiagRelRectType *note = noteType.get();
    CDictRelType *tie = tieType.get();
    dict.ObjTypeList.push_back(std::move(noteType));
    dict.ObjTypeList.push_back(std::move(tieType));

    auto *carried = new CDictObj;
    carried->setId(f.nextId++);
    f.doc.AddObj(carried);
    auto *noted = new CDictObj;
    noted->setId(f.nextId++);
    f.doc.AddObj(noted);
    auto *flow = new CDictRel;
    flow->setId(f.nextId++);
    flow->m_intermediate = carried;
    f.doc.AddObj(flow);
    auto *link = new CDictRel;
    link->setId(f.nextId++);
    link->setType(tie);
    link->m_source = noted;
    link->m_target = carried;
    noted->m_outgoing.push_back(link);
    f.doc.AddObj(link);

    CDiagRelRect *annotation = f.rect(Rect(500, 250, 700, 150));
    annotation->setType(note);
    annotation->SetShownElement(noted);
    CDiagRelRect *elsewhere = f.rect(Rect(500, 1250, 700, 1150)); // not crossed
    elsewhere->setType(note);
    elsewhere->SetShownElement(noted);
    CDiagRelLine *l = f.line(nullptr, nullptr, {{0, 200}, {1000, 200}});
    l->SetShownElement(flow);

    std::vector<CDiagRel *> crossed;
    l->CollectCrossedElements(crossed);
    EXPECT_EQ(crossed, std::vector<CDiagRel *>{annotation});

    CLijnstuk up(l->polyline());
    for (Point &p : up.points())
        p.y += 400;
    ASSERT_EQ(l->SetPoints(&f.doc, up), 1);
    EXPECT_EQ(annotation->m_rect, Rect(500, 650, 700, 550));
    EXPECT_EQ(elsewhere->m_rect, Rect(500, 1250, 700, 1150));
    ASSERT_TRUE(f.undo());
    EXPECT_EQ(annotation->m_rect, Rect(500, 250, 700, 150));
    EXPECT_EQ(f.pts(l), (std::vector<Point>{{0, 200}, {1000, 200}}));
}

TEST(CDiagRelLineTest, CopiesNamesAndLabelHits)
{
    LineFixture f;
    CDiagRelRect *a = f.rect(Rect(0, 300, 400, 0));
    CDiagRelRect *b = f.rect(Rect(1000, 300, 1400, 0));
    CDiagRelLine *l = f.line(a, b, {{400, 100}, {1000, 100}}, CDiagRelLine::KindFork);
    l->setLabel(1, Rect(500, 200, 600, 150));
    auto *copy = static_cast<CDiagRelLine *>(l->CopySymbol(&f.doc, nullptr, f.diagram));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->polyline().IsEqual(l->polyline()));
    EXPECT_EQ(copy->label(1), l->label(1));
    EXPECT_EQ(copy->source(), a);
    EXPECT_EQ(copy->target(), b);
    EXPECT_NE(copy->id(), l->id());
    delete copy; // never entered in the document or the rectangles' lists
    EXPECT_EQ(a->m_outgoing, std::vector<CDiagRelLine *>{l});

    EXPECT_EQ(l->GetDisplayName(0), QStringLiteral("Line on diagram '")
                                        + f.diagram->GetDisplayName(2)
                                        + QStringLiteral("' of Relation '<no Relation>'"));

    CLayTempl templ;
    templ.m_objects.push_back(std::make_unique<CLayTemplObj>());
    templ.m_objects.push_back(std::make_unique<CLayTemplObj>());
    l->setLayTempl(&templ);
    const DcMapping mapping = DcMapping::model(96, 96, 100);
    EXPECT_EQ(l->HitTestPart(mapping, mapping.toDevice(Point(550, 170))), templ.m_objects[1].get());
    EXPECT_EQ(l->HitTestPart(mapping, mapping.toDevice(Point(800, 170))), nullptr);
    l->setLayTempl(nullptr);

    for (int command : {33120, 33121, 33122, 33123, 33124, 33127, 33128, 33125, 33126})
        EXPECT_EQ(CDiagRelLine::IsForkOrWingKind(CDiagRelLine::LineKindFromCommand(command)),
                  command != 33120 && command != 33125 && command != 33126)
            << command;
}

// An annotation moved off one flow line onto another changes its tie.
TEST(CDiagRelLineTest, AnnotationMovedOntoAnotherFlowLineIsTiedToIt)
{
    LineFixture f(3);
    TypeDictionary &dict = f.scope.dictionary();
    auto flowLineType = std::make_unique<CDiagRelLineType>();
    flowLineType->m_id = 93;
    auto tieType = std::make_unique<CDictRelType>();
    tieType->m_id = 39;
    CDiagRelLineType *flowLine = flowLineType.get();
    dict.ObjTypeList.push_back(std::move(flowLineType));
    dict.ObjTypeList.push_back(std::move(tieType));

    const auto object = [&] {
        auto *o = new CDictObj;
        o->setId(f.nextId++);
        f.doc.AddObj(o);
        return o;
    };
    CDictObj *first = object();
    CDictObj *second = object();
    CDictObj *noted = object();
    const auto flow = [&](CDictObj *carried, int y) {
        auto *rel = new CDictRel;
        rel->setId(f.nextId++);
        rel->m_intermediate = carried;
        f.doc.AddObj(rel);
        CDiagRelLine *l = f.line(nullptr, nullptr, {{0, y}, {1000, y}});
        l->setType(flowLine);
        l->SetShownElement(rel);
        return l;
    };
    flow(first, 200);
    flow(second, 1200);
    CDiagRelRect *note = f.rect(Rect(400, 250, 600, 150));
    note->SetShownElement(noted);

    ASSERT_EQ(CDiagRelLine::RelateObjectToFlowLine(&f.doc, note, nullptr), 1);
    // The flow's object carries the noted object.
    ASSERT_EQ(noted->m_incoming.size(), 1u);
    EXPECT_EQ(noted->m_incoming[0]->m_source, first);
    EXPECT_EQ(PendingMsgNumber(), 18u);

    // Moved onto the second line: the old tie goes, a new one comes, one step.
    ASSERT_EQ(note->ResizeWithSubtree(nullptr, Rect(400, 1250, 600, 1150)), 1);
    ASSERT_EQ(noted->m_incoming.size(), 1u);
    EXPECT_EQ(noted->m_incoming[0]->m_source, second);
    ASSERT_TRUE(f.undo());
    EXPECT_EQ(note->m_rect, Rect(400, 250, 600, 150));
    ASSERT_EQ(noted->m_incoming.size(), 1u);
    EXPECT_EQ(noted->m_incoming[0]->m_source, first);
}

TEST(CDiagRelLineTest, NewLineGoesUnderTheSymbolsAndUndoTakesItAway)
{
    LineFixture f;
    CDiagRelRect *a = f.rect(Rect(0, 300, 400, 0));
    const int32_t trx = f.doc.BeginUndoTrx();
    auto *l = new CDiagRelLine(&f.doc, f.diagram);
    f.doc.EndUndoTrx(trx);
    EXPECT_NE(l->id(), 0);
    EXPECT_EQ(f.diagram->m_elements, (std::vector<CObj *>{l, a}));
    EXPECT_TRUE(f.doc.ContainsObj(l));
    ASSERT_TRUE(f.undo());
    EXPECT_EQ(f.diagram->m_elements, std::vector<CObj *>{a});
}

TEST(CDiagRelLineTest, ShadowPassPaintsOnlyWithAShadowAndOffset)
{
    LineFixture f;
    CDiagRelLine *l = f.line(nullptr, nullptr, {{0, 0}, {1000, 0}});
    DcRecordingDevice device;
    DrawContext dc(&device);
    Rect bounds;
    l->Draw(dc, true, &bounds);
    EXPECT_TRUE(device.ops().empty());
    l->m_flags |= CDiagRel::OwnShadow;
    l->setShadow(1);
    l->Draw(dc, true, &bounds);
    ASSERT_FALSE(device.ops().empty());
    EXPECT_EQ(device.ops().front().points.front(), Point(0, 0)); // the project's: none yet
    for (int32_t id : {1015, 1016}) {
        CAtrType offset;
        offset.m_id = id;
        offset.m_dataType = CAtrType::DtNumber;
        f.doc.SetAtrValue(2, &f.doc, &offset, Variant::fromLong(id == 1015 ? 30 : -40));
    }
    device.clear();
    l->Draw(dc, true, &bounds);
    ASSERT_FALSE(device.ops().empty());
    EXPECT_EQ(device.ops().front().points.front(),
              Point(f.doc.shadowOffsetX(), f.doc.shadowOffsetY()));
    EXPECT_NE(device.ops().front().points.front(), Point(0, 0));
    // An own width below zero hides the line, the default flag set.
    device.clear();
    {
        LogPen pen = l->logPen();
        pen.widthX = -1;
        l->setLogPen(pen);
    }
    l->m_flags |= CDiagRel::OwnLineWidth;
    l->Draw(dc, false, &bounds);
    for (const DcOp &op : device.ops())
        EXPECT_TRUE(op.state.pen.isNull());
    // Without the flag the template's width holds (no template: a thin line).
    device.clear();
    l->m_flags &= ~uint32_t(CDiagRel::OwnLineWidth);
    l->Draw(dc, false, &bounds);
    ASSERT_FALSE(device.ops().empty());
    EXPECT_FALSE(device.ops().front().state.pen.isNull());
}

// Moving one end by editing the list: the neighbour keeps the end segment
// horizontal or vertical; an end dropped on its neighbour stays one unit off.
// On a two-point line the neighbour is the other end, which stays put unless
// the line is kept hanging straight.
TEST(CDiagRelLineTest, MoveEndEditsTheListAroundTheEnd)
{
    using Pts = std::vector<Point>;
    struct Case
    {
        const char *name;
        Pts before;
        int end;
        Point q;
        bool hanging;
        Pts after;
    };
    const Case cases[] = {
        {"horizontal last segment",
         {{0, 0}, {0, 500}, {1000, 500}},
         1,
         {1200, 700},
         false,
         {{0, 0}, {0, 700}, {1200, 700}}},
        {"vertical last segment",
         {{0, 0}, {1000, 0}, {1000, 500}},
         1,
         {1200, 700},
         false,
         {{0, 0}, {1200, 0}, {1200, 700}}},
        {"slanting last segment",
         {{0, 0}, {500, 200}, {1000, 500}},
         1,
         {1200, 700},
         false,
         {{0, 0}, {1200, 200}, {1200, 700}}},
        {"first point",
         {{0, 0}, {0, 500}, {1000, 500}},
         0,
         {200, -100},
         false,
         {{200, -100}, {200, 500}, {1000, 500}}},
        {"onto the neighbour",
         {{0, 0}, {1000, 0}, {1000, 500}},
         1,
         {1000, 0},
         false,
         {{0, 0}, {1000, 0}, {1000, 1}}},
        {"two points, end above the start",
         {{0, 0}, {1000, 0}},
         1,
         {0, 500},
         false,
         {{0, 0}, {0, 500}}},
        {"two points, start beside the end",
         {{0, 0}, {0, 1000}},
         0,
         {500, 1000},
         false,
         {{500, 1000}, {0, 1000}}},
        {"two points onto the other end", {{0, 0}, {1000, 0}}, 1, {0, 0}, false, {{0, 0}, {1, 0}}},
        {"two points kept hanging",
         {{0, 1200}, {0, 1000}},
         1,
         {-200, 900},
         true,
         {{-200, 1200}, {-200, 900}}},
    };
    for (const Case &c : cases) {
        LineFixture f;
        CDiagRelLine *l = f.line(nullptr, nullptr, c.before);
        ASSERT_EQ(l->MoveEnd(&f.doc, nullptr, c.end, c.q, false, false, false, c.hanging), 1)
            << c.name;
        EXPECT_EQ(f.pts(l), c.after) << c.name;
        ASSERT_TRUE(f.undo()) << c.name;
        EXPECT_EQ(f.pts(l), c.before) << c.name;
    }

    // A rectangle moved so that the straight line's end comes right below
    // the other end: kept straight, the line would run down along b's edge
    // and hide its arrowhead there. It is laid anew, its start staying on a,
    // and enters b from outside.
    {
        LineFixture f;
        CDiagRelRect *a = f.rect(Rect(0, 300, 400, 0));
        CDiagRelRect *b = f.rect(Rect(1000, 300, 1400, 0));
        CDiagRelLine *ab = f.line(a, b, {{400, 100}, {1000, 100}});
        ASSERT_EQ(b->ResizeWithSubtree(nullptr, Rect(400, -500, 800, -800)), 1);
        const Pts after = f.pts(ab);
        ASSERT_GE(after.size(), 2u);
        EXPECT_EQ(after.front(), Point(400, 100));
        const Rect to(400, -500, 800, -800);
        const Point &tip = after.back();
        const Point &from = after[after.size() - 2];
        EXPECT_TRUE(PtInLogRect(to, tip));
        // Just short of the tip the line is off b's outline.
        const Point shortOfTip(tip.x + (from.x > tip.x) - (from.x < tip.x),
                               tip.y + (from.y > tip.y) - (from.y < tip.y));
        EXPECT_FALSE(PtInLogRect(to, shortOfTip))
            << from.x << "," << from.y << " to " << tip.x << "," << tip.y;
    }

    LineFixture f;
    const Pts before{{0, 0}, {0, 500}, {1000, 500}};
    CDiagRelLine *l = f.line(nullptr, nullptr, before);
    ResetMsg();
    EXPECT_EQ(l->MoveEnd(&f.doc, nullptr, 1, Point(1000, 5000), false, false, false), 0);
    EXPECT_EQ(PendingMsgNumber(), 96u);
    EXPECT_EQ(f.pts(l), before);
    f.doc.setReadOnly(true);
    EXPECT_EQ(l->MoveEnd(&f.doc, nullptr, 1, Point(1200, 700), false, false, false), 0);
    EXPECT_EQ(l->Reroute(&f.doc, nullptr, Point(0, 0), Point(1200, 700), false, false), 0);
    EXPECT_EQ(f.pts(l), before);
}

// Laying a line anew: the ends go onto the symbols (a missing start is the
// third symbol) and the route leaves through the sides they lie on.
TEST(CDiagRelLineTest, RerouteConnectsTheEndsToTheirSymbols)
{
    LineFixture f;
    CDiagRelRect *a = f.rect(Rect(0, 300, 400, 0));
    CDiagRelRect *b = f.rect(Rect(1000, 300, 1400, 0));
    CDiagRelLine *l = f.line(a, b, {{200, 300}, {200, 600}, {1200, 600}, {1200, 300}});
    l->setLabel(0, Rect(220, 700, 400, 640));
    ASSERT_EQ(l->Reroute(&f.doc, nullptr, Point(400, 100), Point(1000, 200), true, true), 1);
    EXPECT_EQ(f.pts(l), (std::vector<Point>{{400, 100}, {700, 100}, {700, 200}, {1000, 200}}));
    // The label went with the point nearest to it, the line's second.
    EXPECT_EQ(l->label(0), Rect(720, 200, 900, 140));

    // No start symbol: the third symbol takes the first point on its outline.
    CDiagRelRect *c = f.rect(Rect(0, -1000, 400, -1300));
    CDiagRelLine *m = f.line(nullptr, b, {{200, -1150}, {1200, 0}});
    m->setEnd(3, c);
    ASSERT_EQ(m->Reroute(&f.doc, nullptr, Point(200, -1150), Point(1200, 0), true, true), 1);
    const Point first = f.pts(m).front();
    EXPECT_TRUE((first.y == -1000 || first.x == 400) && c->ContainsPoint(first))
        << first.x << "," << first.y;
    EXPECT_EQ(f.pts(m).back(), Point(1200, 0));
    for (size_t i = 1; i < f.pts(m).size(); ++i) {
        const Point p = f.pts(m)[i - 1], q = f.pts(m)[i];
        EXPECT_TRUE(p.x == q.x || p.y == q.y);
    }
}

// The journal's reader starts an archive afresh at each record, and a line's
// record names its route's class as new: a transaction written at once holds
// the same bytes as its records written one archive each, whatever kinds
// follow one another.
TEST(CDiagRelLineTest, LinesMadeTogetherAreJournalledOneArchiveEach)
{
    LineFixture f;
    CDiagRelRect *a = f.rect(Rect(0, 300, 400, 0));
    CDiagRelRect *b = f.rect(Rect(1000, 300, 1400, 0));
    const size_t first = f.doc.undoList().size();
    const int32_t trx = f.doc.BeginUndoTrx();
    // Made as a paste makes them: each recorded as created.
    const auto made = [&f](CDiagRelLine *line) {
        f.doc.AddUndoRec(line, CUndoInfo::KindCreated, nullptr, Variant(), Variant());
        return line;
    };
    CDiagRelLine *l = made(f.line(a, b, {{400, 100}, {1000, 100}}));
    Variant v;
    RectToVar(Rect(500, 200, 700, 150), v);
    l->SetAtrValue(CObj::SetUndo, &f.doc, ObjAtr(l, 94), v);
    f.doc.AddUndoMarker();
    made(f.line(b, a, {{1000, 200}, {400, 200}}));
    made(f.line(a, b, {{400, 50}, {1000, 50}}));
    f.doc.EndUndoTrx(trx);
    const std::span records = std::span(f.doc.undoList()).subspan(first);
    ASSERT_GE(records.size(), 6u);

    QByteArray separately;
    qint64 closingStart = 0;
    for (const auto &rec : records) {
        closingStart = separately.size();
        separately += ArchiveTestUtil::store([&](Archive &ar) { rec->SerializeRec(ar, &f.doc); });
    }
    ASSERT_TRUE(records.back()->isClosingRecord());
    CUndoInfo::SealTransaction(separately, closingStart);
    QByteArray together;
    QBuffer buffer(&together);
    buffer.open(QIODevice::WriteOnly);
    CUndoInfo::SerializeRecs(records, &buffer, &f.doc);
    EXPECT_EQ(together, separately);
}

// A line whose label cannot follow it (it would leave the diagram) refuses
// the move: whatever the move stored before the label's turn is taken back,
// and no undo step is left behind.
TEST(CDiagRelLineTest, AMoveWhoseLabelCannotFollowLeavesTheLineAsItWas)
{
    const std::vector<Point> before{{13000, 0}, {14000, 0}};
    const Rect label(14600, 300, 14950, 100); // nearest the end, 50 inside the edge
    const struct
    {
        const char *name;
        std::function<int(CDiagRelLine *, CProjDoc *)> move;
    } cases[] = {
        {"MoveEnd",
         [](CDiagRelLine *l, CProjDoc *doc) {
             return l->MoveEnd(doc, nullptr, 1, Point(14200, 0), false, false, false);
         }},
        {"Reroute",
         [](CDiagRelLine *l, CProjDoc *doc) {
             return l->Reroute(doc, nullptr, Point(13000, 0), Point(14200, 0), false, false);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LineFixture f;
        CDiagRelLine *l = f.line(nullptr, nullptr, before);
        l->setLabel(1, label);
        const int32_t steps = f.doc.undoTrxCount();
        ResetMsg();
        EXPECT_EQ(c.move(l, &f.doc), 0);
        EXPECT_EQ(PendingMsgNumber(), 96u);
        EXPECT_EQ(f.pts(l), before);
        EXPECT_EQ(l->label(1), label);
        EXPECT_EQ(f.doc.undoTrxCount(), steps);

        // With room for the label the same move is made, the label along.
        l->setLabel(1, label.translated(-1000, 0));
        EXPECT_EQ(c.move(l, &f.doc), 1);
        EXPECT_EQ(f.pts(l).back(), Point(14200, 0));
        EXPECT_EQ(l->label(1), label.translated(-800, 0));
    }
}
