#pragma once

#include <HtmlElement.h>

#include <QString>

// The areas of an image map follow their picture when it is resized: every
// coordinate is scaled, by the shape of its area, and rounded half up.

// The coordinates of one area scaled: a rectangle's corners, a circle's
// centre and radius (the radius by the smaller factor, so that it stays
// within the scaled picture), a polygon's every point. Without a shape the
// area is a rectangle (a circle when it has three values); another shape is
// read as points.
// Coordinates that cannot be read (an empty value, a rectangle with fewer
// than four values, a polygon with an odd count) stay as they are.
QString ScaleAreaCoords(const QString &shape, const QString &coords, double factorX,
                        double factorY);

// Scales every AREA of the map element.
void ScaleImageMapAreas(HtmlElement map, double factorX, double factorY);
