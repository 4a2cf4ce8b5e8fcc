#pragma once

#include "Geom.h"

#include <span>

// Segment tests of relation lines in model units (y up): where two segments
// meet, whether a point lies on a polyline within a tolerance, and whether a
// polyline lies inside a rectangle. No device is needed.
namespace Routing {

// Whether segments a1-a2 and b1-b2 meet; the meeting point (truncated to
// whole units) goes to out when one is given. Sloped segments are solved in
// single precision and the crossing must lie within both segments' bounds
// widened by one unit; parallel segments meet only when they overlap on one
// line, at the overlap's far end.
bool SegmentsIntersect(const Point &a1, const Point &a2, const Point &b1, const Point &b2,
                       Point *out = nullptr);

// Whether p lies within d units of a segment of the polyline: axis-parallel
// segments by their bounds widened by d, sloped ones by a band of d on both
// sides. Repeated points are skipped; an empty polyline is never hit.
bool PolylineContainsPoint(std::span<const Point> points, const Point &p, int d);

// Whether every point of the polyline (points equal to their predecessor
// skipped) lies in the rectangle, edges included; false for no points.
bool PolylineInsideRect(std::span<const Point> points, const Rect &rect);

// The hit tolerance of a line: the selection handle's size in device pixels
// converted to model units (handleLogical) and scaled by the zoom in percent,
// halved: MulDiv(handle, zoom, 200).
int LineHitTolerance(int handleLogical, int zoomPercent);

} // namespace Routing
