#pragma once

#include "Geom.h"

#include <QImage>

class CSymLine;
class CSymRect;
class DrawContext;

// Small pictures of the dictionary's shapes, as the shape pickers and the
// template preview show them.
namespace ShapePictures {

// A 32 x 32 picture of a rectangle shape or a line style (one of the two is
// given): drawn at ten model units per pixel, y up, in black on white.
QImage Picture(const CSymRect *rect, const CSymLine *line);

// Paints a shape or a line style into a model rectangle (y up) with the
// context's pen and brush: a rectangle shape fills it; a line style runs from
// the left edge at one third of the height across to the middle, down to two
// thirds and on to the right edge.
void PaintInto(DrawContext &dc, const CSymRect *rect, const CSymLine *line, const Rect &area);

} // namespace ShapePictures
