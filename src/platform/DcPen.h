#pragma once

#include "DcColor.h"

#include <cstdint>

// A pen of the drawing context, as the framework's pen record: style, width in
// logical units (0: one device pixel) and colour. Dashed styles apply only to
// pens of width 0 or 1; wider ones draw solid, as the framework's do.
struct DcPen
{
    enum Style : uint32_t {
        Solid = 0,
        Dash = 1,
        Dot = 2,
        DashDot = 3,
        DashDotDot = 4,
        Null = 5,
        InsideFrame = 6,
    };

    uint32_t style = Solid;
    int32_t width = 0;
    ColorRef color = 0;

    constexpr DcPen() = default;
    constexpr DcPen(uint32_t s, int32_t w, ColorRef c) : style(s), width(w), color(c) {}
    static constexpr DcPen null() { return DcPen(Null, 0, 0); }

    constexpr bool isNull() const { return style == Null; }

    friend bool operator==(const DcPen &, const DcPen &) = default;
};
