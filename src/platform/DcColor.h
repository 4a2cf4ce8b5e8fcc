#pragma once

#include <QColor>

#include <cstdint>

// Colours of the drawing context are the framework's colour references:
// 0x00BBGGRR (red in the low byte). The high byte is ignored.
using ColorRef = uint32_t;

constexpr ColorRef MakeColorRef(int red, int green, int blue)
{
    return ColorRef(red & 0xFF) | (ColorRef(green & 0xFF) << 8) | (ColorRef(blue & 0xFF) << 16);
}

inline QColor ColorFromRef(ColorRef c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

inline ColorRef ColorRefFromQColor(const QColor &c)
{
    return MakeColorRef(c.red(), c.green(), c.blue());
}
