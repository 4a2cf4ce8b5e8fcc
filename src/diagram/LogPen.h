#pragma once

#include "ModelCoordinates.h"

#include "Archive.h"
#include "Geom.h"

#include <cstdint>

// The framework's pen record (16 bytes in files): style, width as a point
// (x is the width in tenths of a point, y unused) and colour (a colour
// reference, 0x00BBGGRR).
struct LogPen
{
    uint32_t style = 0;
    int32_t widthX = 0;
    int32_t widthY = 0;
    uint32_t color = 0;

    friend bool operator==(const LogPen &, const LogPen &) = default;

    void write(Archive &ar) const { ar << style << widthX << widthY << color; }
    void read(Archive &ar) { ar >> style >> widthX >> widthY >> color; }
};

// A rectangle as 16 bytes: left, top, right, bottom.
inline void writeRect(Archive &ar, const Rect &r)
{
    ar << int32_t(r.left) << int32_t(r.top) << int32_t(r.right) << int32_t(r.bottom);
}

// A model rectangle; a coordinate out of any diagram refuses the file.
inline Rect readRect(Archive &ar)
{
    return ModelCoordinates::readRect(ar);
}
