#include "SymbolShapes.h"

#include "CSymLine.h"
#include "CSymRect.h"
#include "DcPainterDevice.h"
#include "DcRecordingDevice.h"
#include "DrawContext.h"
#include "TestPaths.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

void PrintTo(const Point &p, std::ostream *os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}

void PrintTo(const ShapePathSeg &s, std::ostream *os)
{
    *os << (s.op == ShapePathSeg::LineTo ? "line " : "curve ");
    PrintTo(s.p[0], os);
    if (s.op == ShapePathSeg::BezierTo) {
        PrintTo(s.p[1], os);
        PrintTo(s.p[2], os);
    }
}

namespace {

const QRgb White = qRgb(255, 255, 255);
const QRgb Red = qRgb(255, 0, 0);

// The shape painted into a 200 x 100 pixel image at 72 pixels per inch, so that
// one pixel is ten model units and the whole image is the rectangle painted.
QImage paintShape(int id, int percentage = 0)
{
    QImage img(200, 100, QImage::Format_RGB32);
    img.setDotsPerMeterX(2835); // 72 dpi
    img.setDotsPerMeterY(2835);
    img.fill(White);
    QPainter painter(&img);
    DcPainterDevice device(&painter);
    DrawContext dc(&device);
    dc.setMapping(DcMapping::model(dc.logPixelsX(), dc.logPixelsY(), 100));
    dc.selectPen(DcPen(DcPen::Solid, 10, 0));
    dc.selectBrush(DcBrush::solid(MakeColorRef(255, 0, 0)));
    CSymRect shape;
    shape.m_id = id;
    shape.m_roundness = percentage;
    DrawShape(&shape, 0, 0, 1990, -990, dc);
    painter.end();
    const QString dir = TestPaths::binDir() + QStringLiteral("/../test-screenshots");
    QDir().mkpath(dir);
    img.save(dir + QStringLiteral("/shape-%1.png").arg(id));
    return img;
}

} // namespace

TEST(SymbolShapes, ShapesFillWhereTheirOutlineSays)
{
    const QImage none = paintShape(1);
    for (int y = 0; y < none.height(); ++y)
        for (int x = 0; x < none.width(); ++x)
            ASSERT_EQ(none.pixel(x, y), White) << x << "," << y;

    // Pixels away from edges: filled (F) or background (.), at the centre, the
    // four corners, the middle of the top and of the bottom.
    struct Case
    {
        int id;
        const char *expected; // centre, top-left, top-right, bottom-left, bottom-right, top, bottom
    };
    const QPoint probes[] = {{100, 50}, {6, 6}, {193, 6}, {6, 93}, {193, 93}, {100, 6}, {100, 93}};
    const Case cases[] = {
        {2, "FFFFFFF"},  {4, "F....FF"},  {12, "F....FF"}, {25, "F....FF"},
        {11, "FFF..FF"}, {26, "F..FFFF"}, {24, "FFFFFFF"}, {99, "......."},
    };
    for (const Case &c : cases) {
        const QImage img = paintShape(c.id);
        for (int i = 0; i < 7; ++i) {
            const bool filled = img.pixel(probes[i]) != White;
            EXPECT_EQ(filled, c.expected[i] == 'F')
                << "shape " << c.id << " at " << probes[i].x() << "," << probes[i].y();
        }
    }
    // The diamond's fill is the brush's; its outline passes through the side
    // middles, outside the probes.
    EXPECT_EQ(paintShape(12).pixel(100, 50), Red);
}

TEST(SymbolShapes, SideStretchesOfTheShapes)
{
    // W 2000, H 1000.
    const Rect rect(0, 1000, 2000, 0);
    struct Case
    {
        int id;
        int percentage;
        int side;
        Point first;
        Point second;
    };
    const Case cases[] = {
        {2, 0, 1, {0, 0}, {2000, 0}},
        {1, 0, 3, {0, 1000}, {0, 0}},          // paints nothing, attaches anywhere
        {99, 0, 4, {2000, 1000}, {2000, 0}},   // unknown ids: the whole side
        {3, 10, 3, {0, 800}, {0, 200}},        // c = 200
        {3, 0, 2, {0, 1000}, {2000, 1000}},    // no rounding: whole sides
        {3, 80, 1, {1000, 0}, {1000, 0}},      // c = 1600 limited to H
        {4, 0, 2, {1000, 1000}, {1000, 1000}}, // ellipse: middles
        {12, 0, 3, {0, 500}, {0, 500}},
        {25, 0, 4, {2000, 500}, {2000, 500}},
        {5, 0, 1, {333, 0}, {1667, 0}},
        {5, 0, 4, {2000, 500}, {2000, 500}},
        {7, 0, 2, {666, 1000}, {1776, 1000}}, // dx 222, dy 67
        {7, 0, 4, {2000, 536}, {2000, 134}},
        {9, 0, 3, {0, 850}, {0, 150}}, // d 50
        {16, 0, 1, {0, 0}, {1900, 0}}, // d 100
        {16, 0, 4, {2000, 1000}, {2000, 100}},
        {17, 0, 3, {0, 500}, {0, 500}},
        {20, 0, 2, {601, 1000}, {1700, 1000}}, // a 601, d 100
        {22, 0, 2, {200, 1000}, {2000, 1000}},
        {26, 0, 2, {1000, 1000}, {1000, 1000}},
        {27, 0, 3, {0, 1000}, {0, 200}}, // e 100
        {27, 0, 1, {1000, 0}, {1000, 0}},
    };
    for (const Case &c : cases) {
        CSymRect shape;
        shape.m_id = c.id;
        shape.m_roundness = c.percentage;
        Point a(-1, -1), b(-1, -1);
        ASSERT_TRUE(GetShapeSidePoints(&shape, rect, c.side, &a, &b));
        EXPECT_EQ(a, c.first) << "shape " << c.id << " side " << c.side;
        EXPECT_EQ(b, c.second) << "shape " << c.id << " side " << c.side;
    }

    // A rectangle given bottom-up answers the same; no side 5; no shape at all
    // offers whole sides.
    Point a, b;
    ASSERT_TRUE(ShapeSidePoints(5, 0, Rect(2000, 0, 0, 1000), 1, &a, &b));
    EXPECT_EQ(a, Point(333, 0));
    EXPECT_FALSE(ShapeSidePoints(2, 0, rect, 5, &a, &b));
    ASSERT_TRUE(GetShapeSidePoints(nullptr, rect, 2, &a, &b));
    EXPECT_EQ(a, Point(0, 1000));
    EXPECT_EQ(b, Point(2000, 1000));
}

TEST(SymbolShapes, RoundedLinesCutCornersAtSixtyUnitsOrAtTheMiddle)
{
    using S = ShapePathSeg;
    auto line = [](Point p) { return S{S::LineTo, {p, {}, {}}}; };
    auto curve = [](Point c, Point e) { return S{S::BezierTo, {c, c, e}}; };

    // Segments shorter than 120 units: every corner from the middles.
    const Point shortPts[] = {{0, 0}, {100, 0}, {100, 100}, {300, 100}};
    EXPECT_EQ(RoundedLinePath(shortPts),
              (std::vector<S>{line({50, 0}), curve({100, 0}, {100, 50}), line({100, 50}),
                              curve({100, 100}, {160, 100}), line({300, 100})}));

    // Long segments: 60 units before and after; a slanted segment is not cut.
    const Point longPts[] = {{0, 0}, {500, 0}, {500, -500}, {600, -400}};
    EXPECT_EQ(RoundedLinePath(longPts),
              (std::vector<S>{line({440, 0}), curve({500, 0}, {500, -60}), line({500, -440}),
                              curve({500, -500}, {500, -500}), line({600, -400})}));

    // Two points: no corner; a repeated point is not a corner of its own.
    const Point two[] = {{0, 0}, {0, 300}};
    EXPECT_EQ(RoundedLinePath(two), (std::vector<S>{line({0, 300})}));
    const Point repeated[] = {{0, 0}, {0, 0}, {200, 0}};
    EXPECT_EQ(RoundedLinePath(repeated), (std::vector<S>{line({200, 0})}));

    Point head[3];
    ASSERT_TRUE(ArrowHeadPoints(Point(100, 0), Point(0, 0), head));
    EXPECT_EQ(head[0], Point(40, -30));
    EXPECT_EQ(head[1], Point(100, 0));
    EXPECT_EQ(head[2], Point(40, 30));
    ASSERT_TRUE(ArrowHeadPoints(Point(0, -100), Point(0, 0), head));
    EXPECT_EQ(head[0], Point(-30, -40));
    EXPECT_EQ(head[2], Point(30, -40));
    EXPECT_FALSE(ArrowHeadPoints(Point(5, 5), Point(5, 5), head));
}

TEST(SymbolShapes, LineShapesPaintTheirCornersAndArrowheads)
{
    DcRecordingDevice rec;
    DrawContext dc(&rec);
    dc.setMapping(DcMapping::model(720, 720, 100));
    const Point pts[] = {{0, 0}, {0, 0}, {200, 0}, {200, 0}};
    CSymLine shape;

    shape.m_id = 3; // sharp, no arrow
    DrawLineShape(&shape, pts, Size(10, 20), dc, true);
    ASSERT_EQ(rec.ops().size(), 1u);
    EXPECT_EQ(rec.ops()[0].kind, DcOp::Kind::Polyline);
    EXPECT_EQ(rec.ops()[0].points.front(), Point(10, 20));
    EXPECT_EQ(rec.ops()[0].points.back(), Point(210, 20));

    // Open arrow: stroked there and back; the tip's duplicate is skipped.
    rec.clear();
    shape.m_id = 4;
    DrawLineShape(&shape, pts, Size(), dc, false);
    ASSERT_EQ(rec.ops().size(), 2u);
    EXPECT_EQ(rec.ops()[1].kind, DcOp::Kind::Polyline);
    EXPECT_EQ(rec.ops()[1].points,
              (std::vector<Point>{{140, -30}, {200, 0}, {140, 30}, {200, 0}, {140, -30}}));

    // Rounded with a filled head: one stroked path and a polygon.
    rec.clear();
    shape.m_id = 5;
    DrawLineShape(&shape, pts, Size(), dc, false);
    ASSERT_EQ(rec.ops().size(), 2u);
    EXPECT_EQ(rec.ops()[0].kind, DcOp::Kind::StrokePath);
    EXPECT_EQ(rec.ops()[1].kind, DcOp::Kind::Polygon);

    // Fewer than two points: nothing; no shape: a plain line.
    rec.clear();
    DrawLineShape(&shape, std::span<const Point>(pts, 1), Size(), dc, false);
    EXPECT_TRUE(rec.ops().empty());
    DrawLineShape(nullptr, pts, Size(), dc, false);
    ASSERT_EQ(rec.ops().size(), 1u);
    EXPECT_EQ(rec.ops()[0].kind, DcOp::Kind::Polyline);
}

TEST(SymbolShapes, PathShapesCloseAndAddTheirNearEdges)
{
    DcRecordingDevice rec;
    DrawContext dc(&rec);
    dc.setMapping(DcMapping::model(720, 720, 100));
    for (int id : {6, 9, 10, 17, 20, 23}) {
        rec.clear();
        CSymRect shape;
        shape.m_id = id;
        DrawShape(&shape, 0, 1000, 2000, 0, dc);
        ASSERT_FALSE(rec.ops().empty()) << id;
        EXPECT_EQ(rec.ops()[0].kind, DcOp::Kind::StrokeAndFillPath) << id;
        EXPECT_FALSE(dc.isBuildingPath());
        const bool nearEdge = id == 9 || id == 23;
        ASSERT_EQ(rec.ops().size(), nearEdge ? 2u : 1u) << id;
        if (nearEdge) {
            EXPECT_EQ(rec.ops()[1].kind, DcOp::Kind::PolyBezier);
        }
    }
    // The cylinder's near edge: d = 50, control points 347.5 units below the top.
    const std::vector<ShapeStep> cyl = ShapeOutline(9, 0, 0, 1000, 2000, 0);
    ASSERT_EQ(cyl.size(), 2u);
    EXPECT_EQ(cyl[1].points, (std::vector<Point>{{0, 850}, {0, 652}, {2000, 652}, {2000, 850}}));
}
