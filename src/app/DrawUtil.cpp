/*
 * Draws relative to the context's current position: the outline sets it first, while the curves
 * start wherever the previous call left it.
 */
#include "DrawUtil.h"

#include "DrawContext.h"

void DrawRectOutline(DrawContext &dc, const Rect &rect)
{
    dc.moveTo(Point(rect.left, rect.top));
    dc.lineTo(Point(rect.right, rect.top));
    dc.lineTo(Point(rect.right, rect.bottom));
    dc.lineTo(Point(rect.left, rect.bottom));
    dc.lineTo(Point(rect.left, rect.top));
}

void PolyBezierToDC(DrawContext &dc, std::span<const Point> points)
{
    dc.polyBezierTo(points);
}
