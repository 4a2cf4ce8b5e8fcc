/*
 * Draws a dictionary shape or line style, either as a small image of its own or into a rectangle
 * of an existing context. A line style is shown as a three-part step; when a line is given, the
 * rectangle shape is ignored.
 */
#include "ShapePictures.h"

#include "SymbolShapes.h"

#include "DcMapping.h"
#include "DcPainterDevice.h"
#include "DrawContext.h"

#include <QPainter>

#include <array>

namespace ShapePictures {

QImage Picture(const CSymRect *rect, const CSymLine *line)
{
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DcPainterDevice device(&painter, 96, 96);
    DrawContext dc(&device);
    DcMapping mapping;
    // Pixel (1, 1) is model point (10, -10) and pixel (30, 30) is (300, -300), which leaves a
    // narrow margin inside the 32 pixels.
    mapping.setWindowExt(Size(10, -10));
    dc.setMapping(mapping);
    const DcPen oldPen = dc.selectPen(DcPen(DcPen::Solid, 0, 0x000000));
    const DcBrush oldBrush = dc.selectBrush(DcBrush::solid(line ? 0x000000 : 0xFFFFFF));
    if (line) {
        const std::array<Point, 4> points{Point(10, -106), Point(155, -106), Point(155, -203),
                                          Point(300, -203)};
        DrawLineShape(line, points, Size(), dc, false);
    } else {
        DrawShape(rect, 10, -10, 300, -300, dc);
    }
    dc.selectBrush(oldBrush);
    dc.selectPen(oldPen);
    // Painting must be finished before the image is handed out.
    painter.end();
    return image;
}

void PaintInto(DrawContext &dc, const CSymRect *rect, const CSymLine *line, const Rect &area)
{
    if (!line) {
        DrawShape(rect, area.left, area.top, area.right, area.bottom, dc);
        return;
    }
    // With y up, top is the larger value: top 300 and bottom 0 give a height of 300, third 200 and
    // twoThirds 100.
    const int height = area.top - area.bottom;
    const int third = area.top - height / 3;
    const int twoThirds = area.top - 2 * height / 3;
    const int middle = (area.left + area.right) / 2;
    const std::array<Point, 4> points{Point(area.left, third), Point(middle, third),
                                      Point(middle, twoThirds), Point(area.right, twoThirds)};
    DrawLineShape(line, points, Size(), dc, false);
}

} // namespace ShapePictures
