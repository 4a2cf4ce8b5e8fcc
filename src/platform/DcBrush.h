#pragma once

#include "DcColor.h"

#include <cstdint>

// A brush of the drawing context, as the framework's brush record: style,
// colour and hatch. Hatch lines lie on the device's pixel grid; the gaps
// between them take the background colour when the background mode is opaque.
struct DcBrush
{
    enum Style : uint32_t {
        Solid = 0,
        Null = 1, // hollow
        Hatched = 2,
    };
    enum Hatch : uint32_t {
        Horizontal = 0,
        Vertical = 1,
        ForwardDiagonal = 2,  // top-left to bottom-right
        BackwardDiagonal = 3, // bottom-left to top-right
        Cross = 4,
        DiagonalCross = 5,
    };

    uint32_t style = Solid;
    ColorRef color = 0xFFFFFF;
    uint32_t hatch = Horizontal;

    constexpr DcBrush() = default;
    constexpr DcBrush(uint32_t s, ColorRef c, uint32_t h = Horizontal)
        : style(s), color(c), hatch(h)
    {}
    static constexpr DcBrush solid(ColorRef c) { return DcBrush(Solid, c); }
    static constexpr DcBrush null() { return DcBrush(Null, 0); }

    // Styles other than solid and hatched (patterns, bitmaps) paint nothing.
    constexpr bool isNull() const { return style != Solid && style != Hatched; }

    friend bool operator==(const DcBrush &, const DcBrush &) = default;
};
