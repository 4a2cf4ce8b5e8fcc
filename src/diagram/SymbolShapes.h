#pragma once

#include "Geom.h"

#include <span>
#include <vector>

class CSymLine;
class CSymRect;
class DrawContext;

// The outlines built into the program for rectangle shapes (ids 1 to 27) and
// the line shapes (ids 1 to 6). Geometry is in model units with y up (a
// rectangle's top is above its bottom); painting goes through the drawing
// context's current pen and brush: closed figures are outlined and filled,
// inner lines are stroked only.

// The ids of the rectangle shapes built into the program, named by their outline.
namespace RectShape {
enum : int {
    Empty = 1,
    Rectangle = 2,
    RoundedRectangle = 3,
    Ellipse = 4,
    Hexagon = 5,
    WavyPage = 6,
    EightPoint = 7,
    EllipseOnBase = 8,
    UprightCylinder = 9,
    ConvexConcave = 10,
    TriangleDown = 11,
    Diamond = 12,
    RectangleWithBar = 13,
    RoundedRectangleWithBar = 14,
    TrapezoidDown = 15,
    DoubleRectangle = 16,
    RoundedLeft = 17,
    RectangleWithSideBars = 18,
    Parallelogram = 19,
    PointedLeftRoundedRight = 20,
    SlopedTop = 21,
    CutCorner = 22,
    LyingCylinder = 23,
    RectanglePolygon = 24,
    DiamondWithLine = 25,
    TriangleUp = 26,
    PentagonDown = 27,
};
} // namespace RectShape

// One segment of a path: a straight line to p[0], or a cubic curve through the
// control points p[0] and p[1] to p[2].
struct ShapePathSeg
{
    enum Op {
        LineTo,
        BezierTo
    };
    Op op = LineTo;
    Point p[3];

    friend bool operator==(const ShapePathSeg &, const ShapePathSeg &) = default;
};

// One painting step of an outline.
struct ShapeStep
{
    enum Kind {
        Rectangle,     // rect
        RoundRect,     // rect, corner
        Ellipse,       // rect
        Polygon,       // points, filled
        Lines,         // points, an open polyline stroked only
        FilledPath,    // points[0] the start, then path; closed, filled
        StrokedBezier, // points: start, two control points, end
    };
    Kind kind = Rectangle;
    Rect rect;
    Size corner;
    std::vector<Point> points;
    std::vector<ShapePathSeg> path;
};

// The outline of shape id in the rectangle L, T, R, B; empty for id 1 and for
// ids outside 1 to 27. The percentage is the shape's parameter (ids 3, 13, 14).
std::vector<ShapeStep> ShapeOutline(int shapeId, int percentage, int L, int T, int R, int B);
void PaintShapeSteps(const std::vector<ShapeStep> &steps, DrawContext &dc);

// Paints the shape's outline. A symbol whose shape is missing (none) still
// shows, as a plain rectangle.
void DrawShape(const CSymRect *shape, int L, int T, int R, int B, DrawContext &dc);

// The stretch of a side (1 bottom, 2 top, 3 left, 4 right) of the rectangle
// where lines may attach to the shape: first the left (bottom and top) or upper
// (left and right) end, then the other; both equal for a single point. A shape
// without its own stretch (none, id 1, unknown ids) offers the whole side. False
// for a side outside 1 to 4 (points untouched).
bool ShapeSidePoints(int shapeId, int percentage, const Rect &rect, int side, Point *first,
                     Point *second);
bool GetShapeSidePoints(const CSymRect *shape, const Rect &symbolRect, int side, Point *first,
                        Point *second);

// A line through the points with every inner corner rounded: the corner is cut
// 60 units before and after it (at the middle of a segment shorter than twice
// that; not at all on a slanted segment) and joined by a curve pulled to the
// corner. The first point is the path's start.
std::vector<ShapePathSeg> RoundedLinePath(std::span<const Point> points);

// The three points of an arrowhead 60 units long at tip, along the segment from
// previous; false when the two points are equal.
bool ArrowHeadPoints(const Point &tip, const Point &previous, Point out[3]);

// Paints a point list in the line shape's style (corners and arrowhead), first
// shifted by the offset when the flag is set. Nothing for fewer than two points;
// a missing shape paints a plain line.
void DrawLineShape(const CSymLine *shape, std::span<const Point> points, const Size &offset,
                   DrawContext &dc, bool offsetFlag);
void DrawArrowHead(DrawContext &dc, bool open, const Point &tip, const Point &previous);
