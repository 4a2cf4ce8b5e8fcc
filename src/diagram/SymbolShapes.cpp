/*
 * Turns the built-in shape ids into painting steps and tells where lines may attach to a shape's
 * sides. ShapeOutline only computes geometry, as steps listed in painting order; PaintShapeSteps
 * replays them on the drawing context, and DrawShape joins the two. ShapeSidePoints works out the
 * same kind of shares of width and height by itself, so a changed proportion has to be changed in
 * both places. Lines go their own way: DrawLineShape strokes the points, rounded by
 * RoundedLinePath for some ids, and then adds the head from ArrowHeadPoints. Nothing is remembered
 * between calls.
 */
#include "SymbolShapes.h"

#include "CSymLine.h"
#include "CSymRect.h"
#include "DrawContext.h"
#include "GeomUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Coordinates with a fractional part are truncated as a whole, as assigning a
// floating value to a coordinate does.
int truncUnits(double v)
{
    // The cast cuts towards zero, so values on both sides of zero mirror each other: 47.5 gives 47
    // and -47.5 gives -47, not -48.
    return int(v);
}

ShapeStep rectStep(ShapeStep::Kind kind, int l, int t, int r, int b)
{
    ShapeStep s;
    s.kind = kind;
    s.rect = Rect(l, t, r, b);
    return s;
}

ShapeStep pointsStep(ShapeStep::Kind kind, std::vector<Point> points)
{
    ShapeStep s;
    s.kind = kind;
    s.points = std::move(points);
    return s;
}

ShapeStep line(const Point &a, const Point &b)
{
    return pointsStep(ShapeStep::Lines, {a, b});
}

ShapePathSeg lineTo(const Point &p)
{
    ShapePathSeg s;
    s.op = ShapePathSeg::LineTo;
    s.p[0] = p;
    return s;
}

ShapePathSeg bezierTo(const Point &c1, const Point &c2, const Point &end)
{
    ShapePathSeg s;
    s.op = ShapePathSeg::BezierTo;
    s.p[0] = c1;
    s.p[1] = c2;
    s.p[2] = end;
    return s;
}

// The start goes into points[0], where PaintShapeSteps looks for it before it replays the
// segments; a path step without a start is not painted.
ShapeStep pathStep(const Point &start, std::vector<ShapePathSeg> segs)
{
    ShapeStep s;
    s.kind = ShapeStep::FilledPath;
    s.points = {start};
    s.path = std::move(segs);
    return s;
}

} // namespace

// Measures are whole-number shares of the width or height, laid out inwards from the given edges.
// The constant added before a division does the rounding: for W = 100 the hexagon's (W + 3) / 6
// gives 17, where 100 / 6 would give 16.
std::vector<ShapeStep> ShapeOutline(int id, int percentage, int L, int T, int R, int B)
{
    // The sizes are absolute but the edges are used as passed, without normalizing, so callers
    // have to pass L <= R and B <= T; otherwise midX and m fall outside the rectangle.
    const int W = std::abs(R - L);
    const int H = std::abs(T - B);
    // Odd sizes put the middle one unit to the right and one down: L = 0, R = 5 gives midX = 3,
    // and T = 5, B = 0 gives m = 2.
    const int midX = L + (W + 1) / 2;
    const int m = T - (H + 1) / 2;
    std::vector<ShapeStep> out;
    switch (id) {
    case RectShape::Rectangle:
        out.push_back(rectStep(ShapeStep::Rectangle, L, T, R + 1, B - 1));
        break;
    case RectShape::RoundedRectangle: {
        // The corner is a share of the width alone and is used for both directions, whatever the
        // height: W = 250 at 25 percent gives 62.5, cut to 62.
        const int c = truncUnits(W * 0.01 * percentage);
        ShapeStep s = rectStep(ShapeStep::RoundRect, L, T, R, B);
        s.corner = Size(c, c);
        out.push_back(s);
        break;
    }
    case RectShape::Ellipse:
        out.push_back(rectStep(ShapeStep::Ellipse, L, T, R, B));
        break;
    case RectShape::Hexagon: {
        const int d = (W + 3) / 6;
        out.push_back(pointsStep(ShapeStep::Polygon,
                                 {{L + d, T}, {R - d, T}, {R, m}, {R - d, B}, {L + d, B}, {L, m}}));
        break;
    }
    case RectShape::WavyPage: {
        // The bottom edge is an S-curve around B + h, with one control point e above it and one e
        // below. Such a curve swings out by about 0.29 * e, so h leaves just enough room for the
        // dip: H = 305 gives h = 30 and e = 102, a dip of about 29.4, which stays above B.
        const int h = truncUnits(H * 0.1);
        const int q = (W + 2) / 4;
        const int e = (H + 2) / 3;
        out.push_back(
            pathStep({L, B + h}, {lineTo({L, T}), lineTo({R, T}), lineTo({R, B + h}),
                                  bezierTo({R - q, B + h + e}, {L + q, B + h - e}, {L, B + h})}));
        break;
    }
    case RectShape::EightPoint: {
        // A box seen from the front right: the front face eight columns by twelve
        // rows, the depth one column and three rows.
        const int dx = (W + 5) / 9;
        // For W = 90 and H = 150 both steps are 10, and the front face's top right corner lies at
        // L + 80, B + 120. The outer edges use R and T themselves instead of multiples of the
        // steps, so rounding does not make the box smaller than its rectangle.
        const int dy = (H + 8) / 15;
        const Point frontTopRight(L + 8 * dx, B + 12 * dy);
        out.push_back(pointsStep(ShapeStep::Polygon, {{L, B},
                                                      {L + 8 * dx, B},
                                                      {R, B + 2 * dy},
                                                      {R, B + 8 * dy},
                                                      {L + 8 * dx, T},
                                                      {L + 3 * dx, T},
                                                      {L, B + 12 * dy},
                                                      {L, B}}));
        // The polygon draws the silhouette only. These strokes add the front face's top and right
        // edges, and the next one the edge running back from their common corner; they come after
        // the polygon because its filling would cover them.
        out.push_back(
            pointsStep(ShapeStep::Lines, {{L, B + 12 * dy}, frontTopRight, {L + 8 * dx, B}}));
        out.push_back(line(frontTopRight, {R, B + 8 * dy}));
        break;
    }
    case RectShape::EllipseOnBase:
        out.push_back(rectStep(ShapeStep::Ellipse, L, T, R + 1, B - 1));
        // The base runs from the middle to the right only, ending at R + 1 like the ellipse's
        // rectangle.
        out.push_back(line({L + (R + 1 - L) / 2, B}, {R + 1, B}));
        break;
    case RectShape::UprightCylinder: {
        // The straight sides stop 3 * d short of top and bottom. A cubic curve with both control
        // points level covers three quarters of the way to them, so points 0.95 * d beyond the
        // edge bring it to the edge itself: H = 400 gives d = 20, the curve starts at B + 60, aims
        // at B - 19 and is lowest at about B + 0.75.
        const int d = (H + 10) / 20;
        out.push_back(pathStep(
            {L, T - 3 * d},
            {lineTo({L, B + 3 * d}),
             bezierTo({L, truncUnits(B - 0.95 * d)}, {R, truncUnits(B - 0.95 * d)}, {R, B + 3 * d}),
             lineTo({R, T - 3 * d}),
             bezierTo({R, truncUnits(T + 0.95 * d)}, {L, truncUnits(T + 0.95 * d)},
                      {L, T - 3 * d})}));
        // The front half of the upper rim mirrors the top curve about T - 3 * d: its control
        // points lie 3.95 * d below that height, where the other curve's lie 3.95 * d above. It is
        // stroked after the filled body so that it stays visible.
        out.push_back(pointsStep(ShapeStep::StrokedBezier, {{L, T - 3 * d},
                                                            {L, truncUnits(T - 6.95 * d)},
                                                            {R, truncUnits(T - 6.95 * d)},
                                                            {R, T - 3 * d}}));
        break;
    }
    case RectShape::ConvexConcave: {
        // Both curves bend to the left by nearly 3 * d. On the left that makes a bulge reaching L,
        // on the right a hollow, so the two ends run parallel.
        const int d = (W + 10) / 20;
        out.push_back(pathStep(
            {L + 3 * d, T},
            {lineTo({R, T}),
             bezierTo({truncUnits(R - 3.95 * d), T}, {truncUnits(R - 3.95 * d), B}, {R, B}),
             lineTo({L + 3 * d, B}),
             bezierTo({truncUnits(L - 0.95 * d), B}, {truncUnits(L - 0.95 * d), T},
                      {L + 3 * d, T})}));
        break;
    }
    case RectShape::TriangleDown:
        out.push_back(pointsStep(ShapeStep::Polygon, {{L, T}, {R, T}, {midX, B}}));
        break;
    case RectShape::Diamond:
        out.push_back(pointsStep(ShapeStep::Polygon, {{midX, T}, {R, m}, {midX, B}, {L, m}}));
        break;
    case RectShape::RectangleWithBar: {
        const int hp = std::abs(T - (B - 1));
        // The percentage is the bar's height above the drawn bottom edge, B - 1. Multiplying
        // before dividing keeps the precision: hp = 200 at 25 percent puts the bar at B - 1 + 50,
        // while 25 / 100 taken first would be 0.
        const int y = (B - 1) + hp * percentage / 100;
        const int x = L + (R + 1 - L) / 2;
        out.push_back(rectStep(ShapeStep::Rectangle, L, T, R + 1, B - 1));
        out.push_back(line({L, y}, {R + 1, y}));
        out.push_back(line({x, y}, {x, B - 1}));
        break;
    }
    case RectShape::RoundedRectangleWithBar: {
        const int c = truncUnits(W * 0.01 * percentage);
        const int hp = std::abs(T - (B - 1));
        const int y = (B - 1) + hp * percentage / 100;
        // The single percentage sets both the corner size and the bar's height here. The bar is
        // drawn in by a tenth of the width at both ends, away from the rounded sides.
        const int e = (W + 1 + 5) / 10;
        ShapeStep s = rectStep(ShapeStep::RoundRect, L, T, R + 1, B - 1);
        s.corner = Size(c, c);
        out.push_back(s);
        out.push_back(line({L + e, y}, {R + 1 - e, y}));
        break;
    }
    case RectShape::TrapezoidDown: {
        const int d = (W + 3) / 6;
        out.push_back(pointsStep(ShapeStep::Polygon, {{L, T}, {R, T}, {R - d, B}, {L + d, B}}));
        break;
    }
    case RectShape::DoubleRectangle: {
        const int d = (W + 1 + 10) / 20;
        // The rear rectangle, shifted right and up by d, has to come first: the front one is
        // filled and covers the part of it that lies behind.
        out.push_back(rectStep(ShapeStep::Rectangle, L + d, T, R + 1, B - 1 + d));
        out.push_back(rectStep(ShapeStep::Rectangle, L, T - d, R + 1 - d, B - 1));
        break;
    }
    case RectShape::RoundedLeft: {
        const int w = (W + 1) / 2;
        // A third of the half width plays the part that d plays in the cylinders: W = 600 gives w
        // = 300 and k = 100, control points at L - 95 and a curve that reaches to about L + 4.
        const int k = w / 3;
        out.push_back(pathStep({L + w, T}, {lineTo({R, T}), lineTo({R, B}), lineTo({L + w, B}),
                                            bezierTo({truncUnits(L - 0.95 * k), B},
                                                     {truncUnits(L - 0.95 * k), T}, {L + w, T})}));
        break;
    }
    case RectShape::RectangleWithSideBars: {
        const int e = (W + 5) / 10;
        out.push_back(rectStep(ShapeStep::Rectangle, L, T, R + 1, B - 1));
        out.push_back(line({L + e, T}, {L + e, B - 1}));
        out.push_back(line({R - e, T}, {R - e, B - 1}));
        break;
    }
    case RectShape::Parallelogram: {
        const int e = (W + 5) / 10;
        out.push_back(pointsStep(ShapeStep::Polygon, {{L + e, T}, {R, T}, {R - e, B}, {L, B}}));
        break;
    }
    case RectShape::PointedLeftRoundedRight: {
        const int d = (W + 10) / 20;
        // For W = 100 this is 31 and d is 5, so the straight top and bottom edges run from L + 31
        // to R - 15; the left tip lies at L at half height.
        const int a = (3 * W + 15) / 10;
        out.push_back(pathStep({L + a, T}, {lineTo({R - 3 * d, T}),
                                            bezierTo({truncUnits(R + 0.95 * d), T},
                                                     {truncUnits(R + 0.95 * d), B}, {R - 3 * d, B}),
                                            lineTo({L + a, B}), lineTo({L, m})}));
        break;
    }
    case RectShape::SlopedTop: {
        const int e = (H + 5) / 10;
        // The top edge falls towards the left by two tenths of the height: H = 100 gives e = 10
        // and a left end at T - 20.
        out.push_back(pointsStep(ShapeStep::Polygon, {{L, T - 2 * e}, {R, T}, {R, B}, {L, B}}));
        break;
    }
    case RectShape::CutCorner: {
        const int d = (W + 5) / 10;
        const int e = (H + 5) / 10;
        out.push_back(
            pointsStep(ShapeStep::Polygon, {{L + d, T}, {R, T}, {R, B}, {L, B}, {L, T - 2 * e}}));
        break;
    }
    case RectShape::LyingCylinder: {
        // The upright cylinder turned on its side: d now comes from the width, and the rim stroked
        // last shows the right end's face.
        const int d = (W + 10) / 20;
        out.push_back(pathStep(
            {R - 3 * d, T},
            {lineTo({L + 3 * d, T}),
             bezierTo({truncUnits(L - 0.95 * d), T}, {truncUnits(L - 0.95 * d), B}, {L + 3 * d, B}),
             lineTo({R - 3 * d, B}),
             bezierTo({truncUnits(R + 0.95 * d), B}, {truncUnits(R + 0.95 * d), T},
                      {R - 3 * d, T})}));
        out.push_back(pointsStep(ShapeStep::StrokedBezier, {{R - 3 * d, T},
                                                            {truncUnits(R - 6.95 * d), T},
                                                            {truncUnits(R - 6.95 * d), B},
                                                            {R - 3 * d, B}}));
        break;
    }
    case RectShape::RectanglePolygon:
        out.push_back(pointsStep(ShapeStep::Polygon, {{L, T}, {R, T}, {R, B}, {L, B}}));
        break;
    case RectShape::DiamondWithLine:
        out.push_back(pointsStep(ShapeStep::Polygon, {{midX, T}, {R, m}, {midX, B}, {L, m}}));
        out.push_back(line({L, m}, {R, m}));
        break;
    case RectShape::TriangleUp:
        out.push_back(pointsStep(ShapeStep::Polygon, {{L, B}, {R, B}, {midX, T}}));
        break;
    case RectShape::PentagonDown: {
        const int e = (H + 5) / 10;
        out.push_back(pointsStep(ShapeStep::Polygon,
                                 {{L, T}, {R, T}, {R, B + 2 * e}, {midX, B}, {L, B + 2 * e}}));
        break;
    }
    default: // 1 and unknown ids: nothing
        break;
    }
    return out;
}

// Steps are painted strictly in list order, each over the earlier ones, so inner lines have to
// follow the filled figure they lie on.
void PaintShapeSteps(const std::vector<ShapeStep> &steps, DrawContext &dc)
{
    for (const ShapeStep &s : steps) {
        switch (s.kind) {
        case ShapeStep::Rectangle:
            dc.rectangle(s.rect);
            break;
        case ShapeStep::RoundRect:
            dc.roundRect(s.rect, s.corner);
            break;
        case ShapeStep::Ellipse:
            dc.ellipse(s.rect);
            break;
        case ShapeStep::Polygon:
            dc.polygon(s.points);
            break;
        case ShapeStep::Lines:
            dc.polyline(s.points);
            break;
        case ShapeStep::StrokedBezier:
            dc.polyBezier(s.points);
            break;
        case ShapeStep::FilledPath:
            if (s.points.empty())
                break;
            dc.beginPath();
            dc.moveTo(s.points[0]);
            for (const ShapePathSeg &seg : s.path) {
                if (seg.op == ShapePathSeg::LineTo)
                    dc.lineTo(seg.p[0]);
                else
                    dc.polyBezierTo(std::span<const Point>(seg.p, 3));
            }
            // Closing has to happen while the path is still open; it joins the last point to the
            // start, so that the outline has no gap where the segments do not return there
            // themselves, as in the half-rounded shape.
            dc.closeFigure();
            dc.endPath();
            dc.strokeAndFillPath();
            break;
        }
    }
}

void DrawShape(const CSymRect *shape, int L, int T, int R, int B, DrawContext &dc)
{
    // The fallback id is the plain rectangle, for which the percentage has no meaning, hence 0.
    const int id = shape ? shape->m_id : 2;
    const int percentage = shape ? shape->m_roundness : 0;
    PaintShapeSteps(ShapeOutline(id, percentage, L, T, R, B), dc);
}

// The rectangle is normalized first, so its edges may be passed in either order. A shape's case
// picks one of three patterns: the whole side, a shortened stretch, or a single point where the
// outline only touches the rectangle.
bool ShapeSidePoints(int id, int percentage, const Rect &rect, int side, Point *first,
                     Point *second)
{
    if (side < 1 || side > 4)
        return false;
    const Rect n = NormalizeLogRect(rect);
    const int L = n.left, T = n.top, R = n.right, B = n.bottom;
    const int W = R - L;
    const int H = T - B;
    using namespace RectShape;
    const bool starred = id == Ellipse || id == WavyPage || id == EllipseOnBase
                         || id == UprightCylinder || id == Diamond || id == DiamondWithLine;
    // The two forms round differently. For T = 10 and B = 3 the first gives midY = 7 and the
    // second 6; midX differs only left of zero, as L = -10, R = -6 gives -7 and -8. Merging them
    // would shift attachment points by a unit.
    const int midX = starred ? (R + L + 1) / 2 : L + (W + 1) / 2;
    const int midY = starred ? (T + B + 1) / 2 : T - (H + 1) / 2;

    Point a, b;
    auto set = [&](Point p, Point q) {
        a = p;
        b = q;
    };
    auto whole = [&] {
        switch (side) {
        case 1:
            set({L, B}, {R, B});
            break;
        case 2:
            set({L, T}, {R, T});
            break;
        case 3:
            set({L, T}, {L, B});
            break;
        default:
            set({R, T}, {R, B});
            break;
        }
    };
    // Both horizontal sides inset alike, the vertical ones single middle points.
    auto insetSides = [&](int left, int right) {
        switch (side) {
        case 1:
            set({left, B}, {right, B});
            break;
        case 2:
            set({left, T}, {right, T});
            break;
        case 3:
            set({L, midY}, {L, midY});
            break;
        default:
            set({R, midY}, {R, midY});
            break;
        }
    };

    switch (id) {
    case RectShape::RoundedRectangle: {
        // The corner is limited to the width and height so that no end runs past the opposite
        // corner: W = 400, H = 100 at 50 percent asks for 200 and gets 100.
        const int c = std::min({truncUnits(W * 0.01 * percentage), W, H});
        switch (side) {
        case 1:
            set({L + c, B}, {R - c, B});
            break;
        case 2:
            set({L + c, T}, {R - c, T});
            break;
        case 3:
            set({L, T - c}, {L, B + c});
            break;
        default:
            set({R, T - c}, {R, B + c});
            break;
        }
        break;
    }
    case RectShape::Ellipse:
    case RectShape::EllipseOnBase:
    case RectShape::Diamond:
    case RectShape::DiamondWithLine:
        switch (side) {
        case 1:
            set({midX, B}, {midX, B});
            break;
        case 2:
            set({midX, T}, {midX, T});
            break;
        case 3:
            set({L, midY}, {L, midY});
            break;
        default:
            set({R, midY}, {R, midY});
            break;
        }
        break;
    case RectShape::Hexagon: {
        // The same sixth as in the outline, so that lines end on the flat part of the top and
        // bottom; left and right offer only the tip at half height.
        const int d = (W + 3) / 6;
        insetSides(L + d, R - d);
        break;
    }
    case RectShape::WavyPage:
        if (side == 1)
            set({midX, B}, {midX, B});
        else
            whole();
        break;
    case RectShape::EightPoint: {
        // The outline's grid again: the top is offered from column 3 to column 8, the right side
        // only between rows 2 and 8, where the box has a vertical edge.
        const int dx = (W + 5) / 9;
        const int dy = (H + 8) / 15;
        switch (side) {
        case 1:
            set({L, B}, {L + 8 * dx, B});
            break;
        case 2:
            set({L + 3 * dx, T}, {L + 8 * dx, T});
            break;
        case 3:
            set({L, B + 12 * dy}, {L, B});
            break;
        default:
            set({R, B + 8 * dy}, {R, B + 2 * dy});
            break;
        }
        break;
    }
    case RectShape::UprightCylinder: {
        const int d = (H + 10) / 20;
        switch (side) {
        case 1:
            set({midX, B}, {midX, B});
            break;
        case 2:
            set({midX, T}, {midX, T});
            break;
        case 3:
            set({L, T - 3 * d}, {L, B + 3 * d});
            break;
        default:
            set({R, T - 3 * d}, {R, B + 3 * d});
            break;
        }
        break;
    }
    case RectShape::ConvexConcave: {
        const int d = (W + 10) / 20;
        insetSides(L + 3 * d, R);
        break;
    }
    case RectShape::TriangleDown:
        if (side == 1)
            set({midX, B}, {midX, B});
        else if (side == 2)
            whole();
        else
            insetSides(L, R);
        break;
    case RectShape::TrapezoidDown: {
        const int d = (W + 3) / 6;
        // Only the top spans the full width. The bottom is shortened by d at both ends, and the
        // slanted sides offer a single point at half height on the rectangle's edge.
        if (side == 2)
            whole();
        else
            insetSides(L + d, R - d);
        break;
    }
    case RectShape::DoubleRectangle: {
        const int d = (W + 10) / 20;
        switch (side) {
        case 1:
            set({L, B}, {R - d, B});
            break;
        case 2:
            set({L + d, T}, {R, T});
            break;
        case 3:
            set({L, T - d}, {L, B});
            break;
        default:
            set({R, T}, {R, B + d});
            break;
        }
        break;
    }
    case RectShape::RoundedLeft: {
        const int w = (W + 1) / 2;
        if (side == 4)
            whole();
        else
            insetSides(L + w, R);
        break;
    }
    case RectShape::PointedLeftRoundedRight: {
        // This repeats the outline's a and d; if they drift apart, lines attach beside the
        // straight edges.
        const int a20 = (3 * W + 15) / 10;
        const int d = (W + 10) / 20;
        insetSides(L + a20, R - 3 * d);
        break;
    }
    case RectShape::SlopedTop: {
        const int e = (H + 5) / 10;
        if (side == 3)
            set({L, T - 2 * e}, {L, B});
        else
            whole();
        break;
    }
    case RectShape::CutCorner: {
        const int d = (W + 5) / 10;
        const int e = (H + 5) / 10;
        if (side == 2)
            set({L + d, T}, {R, T});
        else if (side == 3)
            set({L, T - 2 * e}, {L, B});
        else
            whole();
        break;
    }
    case RectShape::LyingCylinder: {
        const int d = (W + 10) / 20;
        insetSides(L + 3 * d, R - 3 * d);
        break;
    }
    case RectShape::TriangleUp:
        if (side == 1)
            whole();
        else if (side == 2)
            set({L + (W + 1) / 2, T}, {L + (W + 1) / 2, T});
        else
            insetSides(L, R);
        break;
    case RectShape::PentagonDown: {
        const int e = (H + 5) / 10;
        switch (side) {
        case 1:
            set({L + (W + 1) / 2, B}, {L + (W + 1) / 2, B});
            break;
        case 2:
            whole();
            break;
        case 3:
            set({L, T}, {L, B + 2 * e});
            break;
        default:
            set({R, T}, {R, B + 2 * e});
            break;
        }
        break;
    }
    default: // 1, 2, 13, 14, 18, 19, 24, and shapes without a stretch of their own
        whole();
        break;
    }
    // Either pointer may be null when the caller needs just one end.
    if (first)
        *first = a;
    if (second)
        *second = b;
    return true;
}

// A missing shape goes in as id 0, which falls to the default case and offers whole sides, in
// keeping with the plain rectangle that DrawShape paints for it.
bool GetShapeSidePoints(const CSymRect *shape, const Rect &symbolRect, int side, Point *first,
                        Point *second)
{
    return ShapeSidePoints(shape ? shape->m_id : 0, shape ? shape->m_roundness : 0, symbolRect,
                           side, first, second);
}

// The point at most 60 units from p along an axis-parallel segment towards q,
// the middle when the segment is too short to round both of its corners; p
// itself on a slanted segment.
static Point cornerCut(const Point &p, const Point &q)
{
    static const int Radius = 60;
    if (p.x != q.x && p.y != q.y)
        return p;
    // One of the two terms is zero here, so the sum is the segment's length. From (0, 0) towards
    // (200, 0) the cut is at (60, 0); towards (100, 0), shorter than 120, it is at (50, 0), the
    // same point the other corner gets, so the two curves meet without overlapping.
    const int length = std::abs(q.x - p.x) + std::abs(q.y - p.y);
    if (length < 2 * Radius)
        return Point((p.x + q.x) / 2, (p.y + q.y) / 2);
    const int sx = q.x > p.x ? 1 : (q.x < p.x ? -1 : 0);
    const int sy = q.y > p.y ? 1 : (q.y < p.y ? -1 : 0);
    return Point(p.x + sx * Radius, p.y + sy * Radius);
}

// For (0, 0), (200, 0), (200, 200) the result is a line to (140, 0), a curve with both control
// points at (200, 0) ending at (200, 60), and a line to (200, 200). The first point is not part of
// the result, so the caller has to move there first.
std::vector<ShapePathSeg> RoundedLinePath(std::span<const Point> points)
{
    std::vector<ShapePathSeg> segs;
    if (points.size() < 2)
        return segs;
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        const Point &p = points[i];
        // A point equal to its predecessor has no incoming segment to cut, and its corner has
        // already been handled.
        if (p == points[i - 1])
            continue;
        segs.push_back(lineTo(cornerCut(p, points[i - 1])));
        segs.push_back(bezierTo(p, p, cornerCut(p, points[i + 1])));
    }
    segs.push_back(lineTo(points.back()));
    return segs;
}

bool ArrowHeadPoints(const Point &tip, const Point &previous, Point out[3])
{
    // Converting before subtracting keeps far apart coordinates from overflowing an int.
    const double dx = double(tip.x) - previous.x;
    const double dy = double(tip.y) - previous.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0)
        return false;
    // Scales the direction to 60 units, giving the step back from the tip; half of it, turned by a
    // right angle, gives the flanks. A tip at (100, 0) reached from (0, 0) has sx = 60, sy = 0 and
    // flanks at (40, -30) and (40, 30).
    const double f = 60.0 / length;
    const int sx = truncUnits(dx * f);
    const int sy = truncUnits(dy * f);
    out[0] = Point(tip.x - sx + sy / 2, tip.y - sy - sx / 2);
    out[1] = tip;
    out[2] = Point(tip.x - sx - sy / 2, tip.y - sy + sx / 2);
    return true;
}

void DrawArrowHead(DrawContext &dc, bool open, const Point &tip, const Point &previous)
{
    Point head[3];
    if (!ArrowHeadPoints(tip, previous, head))
        return;
    if (open) {
        // Stroked there and back, so that both flanks get the same pixels.
        const Point there[5] = {head[0], head[1], head[2], head[1], head[0]};
        dc.polyline(there);
    } else {
        dc.polygon(std::span<const Point>(head, 3));
    }
}

void DrawLineShape(const CSymLine *shape, std::span<const Point> points, const Size &offset,
                   DrawContext &dc, bool offsetFlag)
{
    if (points.size() < 2)
        return;
    // Works on a copy, so the shift reaches both the line and its arrowhead but not the caller's
    // points.
    std::vector<Point> pts(points.begin(), points.end());
    if (offsetFlag) {
        for (Point &p : pts)
            p += offset;
    }
    // Ids 1, 2 and 5 have rounded corners; 2 and 4 end in an open arrowhead, 5 and 6 in a filled
    // one. The fallback 3 has neither, like ids outside this range.
    const int id = shape ? shape->m_id : 3;
    const bool rounded = id == 1 || id == 2 || id == 5;
    if (rounded) {
        dc.beginPath();
        dc.moveTo(pts.front());
        for (const ShapePathSeg &seg : RoundedLinePath(pts)) {
            if (seg.op == ShapePathSeg::LineTo)
                dc.lineTo(seg.p[0]);
            else
                dc.polyBezierTo(std::span<const Point>(seg.p, 3));
        }
        // Unlike the filled shapes, the path is neither closed nor filled, since a line must not
        // turn into an area.
        dc.endPath();
        dc.strokePath();
    } else {
        dc.polyline(pts);
    }

    if (id != 2 && id != 4 && id != 5 && id != 6)
        return;
    // The arrow follows the last segment of non-zero length.
    const Point &tip = pts.back();
    // Walks back from the last point but one, because a repeated end point gives no direction: for
    // A, B, B the head at B points away from A. If all points coincide, no head is drawn.
    for (size_t i = pts.size() - 1; i-- > 0;) {
        if (pts[i] != tip) {
            DrawArrowHead(dc, id == 2 || id == 4, tip, pts[i]);
            break;
        }
    }
}
