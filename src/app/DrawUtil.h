#pragma once

#include "Geom.h"

#include <span>

class DrawContext;

// The rectangle's outline as four lines from its left/top corner round, with
// the current pen; the current position ends at that corner.
void DrawRectOutline(DrawContext &dc, const Rect &rect);

// Curves from the current position through groups of two control points and an
// end point; the current position moves to the last point.
void PolyBezierToDC(DrawContext &dc, std::span<const Point> points);
