#pragma once

#include "Geom.h"

#include <span>
#include <vector>

namespace Routing {

// A right-angled route from p1, leaving through startSide (numbered as in
// RoutingGeometry.h, 0 for none), to p2, entering through endSide, that keeps
// `clearance` away from every obstacle (normalised rectangles, y up; the
// line's own symbols among them): short stubs out of the two sides, then the
// shortest way along the obstacles' edges with the fewest bends. Answers every
// point, p1 first; empty when the obstacles leave no way.
std::vector<Point> RouteAround(const Point &p1, int startSide, const Point &p2, int endSide,
                               std::span<const Rect> obstacles, int clearance);

// Whether a right-angled route runs through the inside of one of the
// rectangles (normalised, y up); running along an edge does not count.
bool RouteCrosses(std::span<const Point> route, std::span<const Rect> rects);

} // namespace Routing
