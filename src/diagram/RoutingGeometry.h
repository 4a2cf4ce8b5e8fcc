#pragma once

#include "Geom.h"

#include <span>
#include <vector>

// The geometry of relation lines between symbols: where a line attaches to a
// side, right-angled routes, line ends spread along a side, and the point a
// label follows. Pure integer arithmetic in model units (1/720 inch, y up: a
// rectangle's top is its larger y); halves truncate towards zero. Nothing
// here needs a device or a document.
//
// Sides are numbered 1 bottom, 2 top, 3 left, 4 right.
namespace Routing {

enum Side {
    SideNone = 0,
    SideBottom = 1,
    SideTop = 2,
    SideLeft = 3,
    SideRight = 4
};

// Whether p lies in the strip along a side of r: the side widened by one unit
// across it (two outwards on the horizontal sides, one on the vertical ones),
// lower bounds included and upper bounds excluded. r may come in either order.
bool InSideStrip(const Rect &r, int side, const Point &p);

// The side a point on a symbol's outline belongs to: left, top, right strip in
// that order; a point in none of them is taken to the bottom, and when it is
// not in the bottom strip either it moves to the middle of the bottom side.
// With the flow rule (flow diagrams) lines leave through the bottom or right
// side and arrive through the top or left side, and the point moves there.
// farPoint is the line's point at the other end; atStart is set when the
// symbol is where the line starts. Answers the side.
int ConnectSide(const Rect &r, Point &p, const Point &farPoint, bool atStart, bool flowRule);

// Places p on the stretch first..second of a side (first: left end of the top
// and bottom sides, upper end of the left and right sides). With keep set it is
// only clamped into the stretch; otherwise it goes midway between its nearest
// neighbours (the other line ends on the side), the stretch's ends bounding.
void PlaceOnSide(int side, const Point &first, const Point &second, Point &p, bool keep,
                 std::span<const Point> neighbours);

// A right-angled route from p1 leaving its symbol's rectangle s through
// startSide to p2 entering e through endSide. A side of 0 is derived from
// where the points lie; a missing rectangle is the point itself. mx and my
// are the clearances by which the route keeps away from a symbol it goes
// round. Answers every point: p1, the corners, p2.
std::vector<Point> RoutePoints(const Point &p1, int startSide, const Point &p2, int endSide,
                               const Rect *s, const Rect *e, int mx, int my);

// New places for the ends of n lines on one side (ends given in the lines'
// order): evenly along the stretch first..second, in the order the ends
// already have along the side (by x on the horizontal sides, top down on the
// vertical ones; equal ends keep the lines' order).
std::vector<Point> SpreadPoints(int side, const Point &first, const Point &second,
                                std::span<const Point> ends);

// The index of the new point list that follows point i of the old one: the
// same index for lists of equal length and for the first point, the last for
// the last, else i scaled by the lengths, halves going up.
int FollowIndex(int i, int oldCount, int newCount);

// The offset by which a label rectangle follows a line whose points changed:
// that of the old point nearest to the label's centre (the first of equal
// distances) to the point it becomes. False when either list is empty.
bool LabelOffset(const Rect &label, std::span<const Point> oldPoints,
                 std::span<const Point> newPoints, Size *offset);

// The side of r whose edge holds p, as Distribute Lines groups line ends: left
// edge, else top edge, else right edge, else bottom.
int SideOfEnd(const Rect &r, const Point &p);

} // namespace Routing
