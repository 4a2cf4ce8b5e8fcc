#pragma once

#include "DcColor.h"
#include "DcTextLayoutCache.h"
#include "Geom.h"
#include "RectSymbolLook.h"

#include <memory>
#include <vector>

class CDiagObj;
class DrawContext;

// A diagram's picture as plain values: its background and the look of each
// symbol, bottom first. Made on the project's thread and then measured and
// drawn on any other (one at a time), by the code that measures and draws the
// diagram itself.
class DiagramSnapshot
{
public:
    // Null for a diagram showing a symbol without a look of its own (a line,
    // a picture, a simulation symbol): such a diagram is measured and drawn
    // where it lives.
    static std::unique_ptr<DiagramSnapshot> Of(const CDiagObj &diagram);

    // As CDiagObj::GetBoundRect at the resolution.
    Rect boundRect(int dpi) const;
    // As CDiagObj::Draw without the grid.
    void draw(DrawContext &dc, const Rect &rect) const;

private:
    struct Symbol
    {
        RectSymbolLook look;
        bool paintsShadow = false;
        // Measuring and drawing break the texts alike: the breaks are kept
        // between them.
        mutable DcTextLayoutCache layouts;
    };
    void paint(size_t index, DrawContext &dc, bool shadowPass, Rect *bounds) const;

    ColorRef m_background = 0;
    std::vector<Symbol> m_symbols;
};
