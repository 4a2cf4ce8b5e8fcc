#pragma once

#include "Geom.h"

// Rectangles and segments of the drawing code, whose y axis points up: a
// normalised logical rectangle has left <= right and top >= bottom.

// The rectangle spanned by two corners, normalised.
Rect NormalizeLogRect(const Point &a, const Point &b);
Rect NormalizeLogRect(const Rect &r);

// Grows rect to include other (both taken normalised; the result is normalised).
void UnionLogRect(Rect *rect, const Rect &other);

// The intersection of two logical rectangles, in which touching edges meet. When
// they do not meet, out is all zero and the answer false.
bool IntersectRectIncl(const Rect &a, const Rect &b, Rect *out);

// Inclusive test; top and bottom may come in either order.
bool PtInLogRect(const Rect &rect, const Point &point);

// Whether a point lies on the outline of a normalised logical rectangle.
bool OnLogRectOutline(const Rect &rect, const Point &point);

// -1, 0 or 1 as v is negative, zero or positive.
constexpr int Sign(int v)
{
    return (v > 0) - (v < 0);
}

// True when the rectangle has no extent at all.
bool IsRectPoint(const Rect &rect);

// An axis-parallel segment of at least 4 units loses one unit at each end;
// other segments stay as they are.
void ShrinkSegment(Point *from, Point *to);

void SwapInts(int *a, int *b);
void SwapPoints(Point *a, Point *b);
