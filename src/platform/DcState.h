#pragma once

#include "DcBrush.h"
#include "DcColor.h"
#include "DcFont.h"
#include "DcPen.h"

#include <cstdint>

// Background mode: whether text cells, dash gaps and hatch gaps are filled
// with the background colour. The framework's values.
enum class DcBkMode : int {
    Transparent = 1,
    Opaque = 2
};

// Raster operations of the pen and brush, with the framework's values. Only a
// raster device honours the ones other than copy (rubber lines on screen).
enum class DcRop2 : int {
    Not = 6,
    XorPen = 7,
    NotXorPen = 10,
    CopyPen = 13
};

// Fill rule of polygons and paths.
enum class DcFillMode : int {
    Alternate = 1,
    Winding = 2
};

// Text alignment of DrawContext::textOut, with the framework's values: one of
// left, centre, right, combined with one of top, bottom, baseline.
namespace DcTextAlign {
enum : uint32_t {
    Left = 0,
    UpdateCP = 1,
    Right = 2,
    Center = 6,
    Top = 0,
    Bottom = 8,
    Baseline = 24,
};
} // namespace DcTextAlign

// The selected objects and modes of a drawing context.
struct DcState
{
    DcPen pen{DcPen::Solid, 0, 0};
    DcBrush brush{DcBrush::Solid, 0xFFFFFF};
    DcFont font{QStringLiteral("DejaVu Sans"), 0};
    ColorRef textColor = 0;
    ColorRef bkColor = 0xFFFFFF;
    DcBkMode bkMode = DcBkMode::Opaque;
    DcRop2 rop2 = DcRop2::CopyPen;
    DcFillMode fillMode = DcFillMode::Alternate;
    uint32_t textAlign = DcTextAlign::Left | DcTextAlign::Top;
};
