#pragma once

#include "Geom.h"

#include <Qt>

#include <array>
#include <optional>
#include <utility>
#include <vector>

class CDiagRel;
class QPainter;
class SymbolView;

// The selection mark of one selected symbol in the diagram editor: its
// border and handles in window pixels, which handle lies under the mouse,
// and the rules of a drag (handle sizes that follow the zoom, rectangles
// kept inside the diagram's extent). A rectangle symbol is tracked by its
// rectangle; a line symbol by its points.
class CDiagTracker
{
public:
    // Style bits.
    enum Style : int {
        SolidLine = 1,
        DottedLine = 2,
        HatchedBorder = 4,
        ResizeInside = 8,
        ResizeOutside = 16,
        HatchInside = 32,
    };
    // Hit codes: the handles in the order top-left, top-right, bottom-right,
    // bottom-left, top, right, bottom, left; then the middle.
    enum Hit : int {
        HitNothing = -1,
        HitTopLeft = 0,
        HitTopRight = 1,
        HitBottomRight = 2,
        HitBottomLeft = 3,
        HitTop = 4,
        HitRight = 5,
        HitBottom = 6,
        HitLeft = 7,
        HitMiddle = 8,
    };
    // The handle size of the application in pixels at 100 %.
    enum : int {
        AppHandleSize = 4,
        NoElementHandleSize = 5
    };

    explicit CDiagTracker(CDiagRel *element = nullptr, int style = ResizeOutside);

    CDiagRel *element() const { return m_element; }
    bool isRectMode() const { return m_rectMode; }
    int style() const { return m_style; }

    // Takes the element's rectangle (or a line's points) in the view's
    // pixels, moved by offset.
    void SetupFromElement(const SymbolView &view, const Size &offset = Size());
    // The handles follow the zoom: the application's size times zoom / 100.
    void UpdateHandleSize(int zoomPercent);
    int handleSize() const { return m_handleSize; }

    // The tracked rectangle in pixels (top < bottom).
    const Rect &rect() const { return m_rect; }
    void setRect(const Rect &rect) { m_rect = rect.normalized(); }
    const std::vector<Point> &points() const { return m_points; }

    // The hit code of a pixel: a handle, the middle, or nothing. On a line
    // only its point handles answer, by the handle kinds of its line kind.
    int HitTest(const Point &device) const;
    // Which end of a tracked line a pixel lies on: 0 the first point, 1 the
    // last, -1 neither (or a rectangle).
    int HitLineEnd(const Point &device) const;
    // Shows a tracked line's end (0 first, 1 last) at a pixel while it is dragged.
    void setLineEnd(int end, const Point &device);
    // The segment of a tracked line whose band holds a pixel that HitTest
    // answers with a segment's handle kind: the index of its first point;
    // -1 for none.
    int HitSegment(const Point &device) const;
    // Shows a tracked line with other points (pixels) while it is reshaped.
    void setPoints(std::vector<Point> points) { m_points = std::move(points); }
    // A tracked line's two labels (pixels, none when the line has no such
    // label) each have a handle at the corner before their top-left, the
    // second's 10 pixels further left; the label is dragged by it.
    const std::optional<Rect> &labelRect(int label) const { return m_labels[size_t(label)]; }
    Rect labelHandleRect(int label) const;
    // Which label's handle holds a pixel: 0, 1, or -1 for none.
    int HitLabel(const Point &device) const;
    // Shows a label at another place (pixels) while it is dragged.
    void setLabelRect(int label, const Rect &device) { m_labels[size_t(label)] = device; }
    // The cursor shape of a hit code.
    static Qt::CursorShape CursorOfHit(int hit);
    // Paints the border and handles.
    void Draw(QPainter &painter) const;

    // The handles shown: bit n for handle n.
    int GetHandleMask() const;
    // The pixel square of a handle (rectangle mode).
    Rect handleRect(int handle) const;

    // A tracked rectangle after dragging a handle by delta (pixels): the
    // edges that handle moves follow; the middle moves the whole.
    static Rect ApplyHandle(const Rect &start, int hit, const Size &delta);
    // An offset (model units) cut back so that the rectangle moved by it
    // stays inside the extent (model units, y up).
    static Size ClampOffset(const Rect &moved, const Size &offset, const Rect &extent);
    // A sized rectangle (model units) whose moved edges are held at the extent.
    static Rect ClampToExtent(const Rect &rect, const Rect &extent);
    // The handle kind of point handle i (2 * point, 2 * point + 1 for the
    // segment after it) of a line of a kind with n points; HitNothing for none.
    static int PointHandleKind(int lineKind, int index, int pointCount, bool horizontal);

private:
    int effectiveHandleSize() const;
    // The point handle index (2 * point, 2 * point + 1 for the segment after
    // it) of the first point square or segment band holding a pixel; -1 none.
    int hitPointHandle(const Point &device) const;

    CDiagRel *m_element; // not owned
    bool m_rectMode = true;
    int m_style;
    Rect m_rect;
    int m_handleSize = NoElementHandleSize;
    int m_lineKind = 0;
    std::vector<Point> m_points;
    std::array<std::optional<Rect>, 2> m_labels;
};
