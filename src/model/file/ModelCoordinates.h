#pragma once

#include "Archive.h"
#include "Geom.h"

// Coordinates of symbols, labels and line points as a project stores them.
// The program makes them inside a diagram of at most 91 inch; a value beyond
// MaxModelCoordinate (some 23 000 inch) can only be damage, and the geometry
// on it (widths, centres, outlines) would overflow. Such a file is refused,
// saying what was found.
namespace ModelCoordinates {

constexpr int32_t MaxModelCoordinate = 1 << 24;

// Throws ArchiveException, with the finding as the load's error text, for a
// value out of range.
int32_t check(Archive &ar, int32_t value);

// left, top, right, bottom as four int32.
Rect readRect(Archive &ar);
// x, y as two int32.
Point readPoint(Archive &ar);

} // namespace ModelCoordinates
