#pragma once

#include "DcState.h"
#include "Geom.h"

#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>

#include <vector>

// One line of text placed on the device: the device point of its reference,
// and where the text cell's top-left corner lies from there, in logical units
// of the text's own frame (turned by the escapement, scaled by the mapping).
struct DcTextRun
{
    QString text;
    QPointF origin;
    QPointF cellOffset;
    int width = 0; // logical
};

// One drawing call as a device receives it: what the caller asked for in
// logical units (for recording), the state it was drawn with, and the device
// geometry that a painting device renders.
struct DcOp
{
    enum class Kind {
        Line,
        Polyline,
        PolyBezier,
        Polygon,
        Rectangle,
        RoundRect,
        Ellipse,
        Arc,
        FillPath,
        StrokePath,
        StrokeAndFillPath,
        FillRect,
        Pixel,
        Text,
        Image,
    };

    DcOp() = default;
    DcOp(const DcOp &) = default;
    DcOp &operator=(const DcOp &) = default;
    // A recording that grows moves its calls instead of copying each again
    // (a font and a path would make the implicit move a copy).
    DcOp(DcOp &&) noexcept = default;
    DcOp &operator=(DcOp &&) noexcept = default;

    Kind kind = Kind::Line;
    std::vector<Point> points; // logical, as given
    Rect rect;                 // logical, for calls that take a rectangle
    Size corner;               // logical, round rectangles
    QString text;              // text calls
    uint32_t format = 0;       // drawText's format, or textOut's alignment
    DcState state;             // FillRect: the given brush and the null pen

    // Device side.
    QPainterPath path;   // in device pixels
    bool fill = false;   // with the state's brush
    bool stroke = false; // with the state's pen
    qreal penWidth = 0;  // device pixels; 0 is one pixel
    std::vector<DcTextRun> runs;
    QFont qfont;        // the state's font sized in logical units
    int ascent = 0;     // logical
    int cellHeight = 0; // logical
    qreal scaleX = 1;   // device pixels per logical unit
    qreal scaleY = 1;
    qreal angle = 0; // degrees, counter-clockwise
    QImage image;
    bool clipped = false;
    QRect clip;    // device pixels, when clipped
    QRectF bounds; // device pixels touched
};
