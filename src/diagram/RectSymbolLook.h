#pragma once

#include "DcBrush.h"
#include "DcColor.h"
#include "DcFont.h"
#include "DcPen.h"
#include "Geom.h"

#include <QString>

#include <cstddef>
#include <vector>

class DcTextLayoutCache;
class DrawContext;

// What a rectangle symbol paints, copied out of the symbol, its layout
// template, its shape and its document: plain values, so that any thread may
// measure and draw it while the project stays with its own. The symbol's own
// painting goes through the same drawing function.
struct RectSymbolLook
{
    Rect rect; // as the symbol holds it (y up; not normalised)
    int shapeId = 2;
    int shapePercentage = 0;

    bool shadow = false;
    Rect shadowRect; // normalised and moved by the document's offset
    DcPen shadowPen;
    DcBrush shadowBrush;

    DcPen pen;
    DcBrush brush;
    // The template's lines that draw a text, in template order; `line` is the
    // line's index in the template.
    struct Text
    {
        std::size_t line = 0;
        QString text;
        DcFont font;
        ColorRef colour = 0;
        int position = 0;
    };
    std::vector<Text> texts;
};

// Paints the look: its shadow (shadowPass), or its shape and texts. Bounds
// grow by what is painted. The texts' line breaks are kept in the cache's
// slots 2 * line and 2 * line + 1. With textRects (at least as long as the
// template) each text's placed rectangle goes to its line's entry, taken
// relative to textOrigin.
void DrawRectSymbol(DrawContext &dc, const RectSymbolLook &look, bool shadowPass, Rect *bounds,
                    DcTextLayoutCache &layouts, std::vector<Rect> *textRects = nullptr,
                    const Point &textOrigin = Point());
