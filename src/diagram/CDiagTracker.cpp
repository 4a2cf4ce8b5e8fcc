/*
 * Turns a diagram symbol into a selection mark in window pixels, tells which part of that mark a
 * pixel lies on, and works out the geometry of a drag. SetupFromElement comes first, since it
 * decides between rectangle and line tracking and stores the pixels that the hit tests and Draw
 * read afterwards. A rectangle has up to eight sizing handles around its border. A line has point
 * squares, segment bands and label handles, all addressed through one index. The static helpers at
 * the end keep no state: ApplyHandle moves edges, while ClampOffset and ClampToExtent work in
 * model units with y up.
 */
#include "CDiagTracker.h"

#include "CDiagRel.h"
#include "CDiagRelLine.h"
#include "CLijnstuk.h"
#include "SymbolView.h"

#include "GeomUtil.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int LineKindFree = CDiagRelLine::KindFreePolyline;

// Both edges count, so a half of 2 gives a square of 5 by 5 pixels around the centre.
bool inSquare(const Point &centre, int half, const Point &p)
{
    return std::abs(p.x - centre.x) <= half && std::abs(p.y - centre.y) <= half;
}

} // namespace

CDiagTracker::CDiagTracker(CDiagRel *element, int style) : m_element(element), m_style(style)
{
    // Without an element the size stays at NoElementHandleSize; with one it starts as for 100 %
    // zoom until it is set again.
    if (m_element)
        UpdateHandleSize(100);
}

void CDiagTracker::SetupFromElement(const SymbolView &view, const Size &offset)
{
    if (!m_element)
        return;
    auto *line = dynamic_cast<CDiagRelLine *>(m_element);
    m_rectMode = line == nullptr;
    // Points and labels are rebuilt from nothing, so a tracker set up again keeps no labels that
    // its line has since lost.
    m_points.clear();
    m_labels = {};
    if (line) {
        m_lineKind = line->editKind();
        for (const Point &p : line->polyline().points())
            m_points.push_back(view.LPtoDP(p) + offset);
        // A label slot stays empty when the line has no such text rectangle; HitLabel and Draw
        // skip empty slots.
        for (int i = 0; i < 2; ++i) {
            Rect label;
            if (line->GetTextLineRect(i, &label)) {
                m_labels[size_t(i)] = view.LPtoDP(label).normalized();
                m_labels[size_t(i)]->offset(offset);
            }
        }
    }
    Rect r = m_element->GetRect();
    // A line without points falls through to the element's own rectangle below, yet m_rectMode
    // stays false.
    if (line && !m_points.empty()) {
        // A line is tracked by the box of its points.
        r = Rect(m_points.front(), m_points.front());
        for (const Point &p : m_points)
            r = Rect(std::min(r.left, p.x), std::min(r.top, p.y), std::max(r.right, p.x),
                     std::max(r.bottom, p.y));
        // The points are already pixels with the offset added, so this box must not be converted
        // or moved again.
        m_rect = r;
        return;
    }
    // Model y runs up and pixel y down, so the converted rectangle is normalized to keep top <
    // bottom.
    m_rect = view.LPtoDP(r).normalized();
    m_rect.offset(offset);
    UpdateHandleSize(view.zoomPercent());
}

void CDiagTracker::UpdateHandleSize(int zoomPercent)
{
    // Integer division would reach 0 at a small zoom, hence the floor of one pixel: 4 * 150 / 100
    // gives 6, 4 * 20 / 100 gives 0 and becomes 1.
    m_handleSize = m_element ? std::max(1, AppHandleSize * zoomPercent / 100) : NoElementHandleSize;
}

Rect CDiagTracker::labelHandleRect(int label) const
{
    const std::optional<Rect> &r = m_labels[size_t(label)];
    if (!r)
        return Rect();
    const int size = m_handleSize;
    // With a size of 4 and a label whose top-left is (100, 50), the first label's handle spans 96
    // to 100 across and 46 to 50 down; the second label's spans 86 to 90 across.
    Rect handle(r->left - size, r->top - size, r->left, r->top);
    handle.offset(label == 1 ? -10 : 0, 0);
    return handle;
}

int CDiagTracker::HitLabel(const Point &device) const
{
    if (m_rectMode)
        return -1;
    for (int i = 0; i < 2; ++i) {
        const Rect handle = labelHandleRect(i);
        // The empty slot has to be ruled out here, because labelHandleRect answers it with a
        // default rectangle that could still match a pixel. All four edges count as hits.
        if (m_labels[size_t(i)] && handle.left <= device.x && device.x <= handle.right
            && handle.top <= device.y && device.y <= handle.bottom)
            return i;
    }
    return -1;
}

// Handles inside the border may take at most half of the shorter side, or opposite corners would
// overlap: size 8 on a side of 10 becomes 5. Outside handles keep their full size.
int CDiagTracker::effectiveHandleSize() const
{
    int size = m_handleSize;
    if (!(m_style & ResizeOutside)) {
        const int side = std::min(std::abs(m_rect.width()), std::abs(m_rect.height()));
        if (2 * size > side)
            size = std::max(1, side / 2);
    }
    return size;
}

int CDiagTracker::GetHandleMask() const
{
    // Bits 0 to 3 are the four corner codes.
    int mask = 0x0F; // the corners always
    const int size = effectiveHandleSize();
    // A middle handle appears only where three handles and 5 more pixels fit along the side: with
    // size 4 a width of 17 shows the top and bottom ones, a width of 16 does not.
    if (std::abs(m_rect.width()) - 3 * size >= 5)
        mask |= (1 << HitTop) | (1 << HitBottom);
    if (std::abs(m_rect.height()) - 3 * size >= 5)
        mask |= (1 << HitLeft) | (1 << HitRight);
    return mask;
}

Rect CDiagTracker::handleRect(int handle) const
{
    const int size = effectiveHandleSize();
    const Rect &r = m_rect;
    // Outside handles lie beyond the border, inside ones within it.
    const bool outside = m_style & ResizeOutside;
    // One shift serves both styles, added at the left and top and subtracted at the right and
    // bottom. For edges 10 and 50 and size 4, outside handles span 6 to 10 and 50 to 54, inside
    // ones 10 to 14 and 46 to 50.
    const int lo = outside ? -size : 0;
    const int midX = (r.left + r.right - size) / 2;
    const int midY = (r.top + r.bottom - size) / 2;
    int x = 0;
    int y = 0;
    switch (handle) {
    case HitTopLeft:
        x = r.left + lo;
        y = r.top + lo;
        break;
    case HitTopRight:
        x = r.right - size - lo;
        y = r.top + lo;
        break;
    case HitBottomRight:
        x = r.right - size - lo;
        y = r.bottom - size - lo;
        break;
    case HitBottomLeft:
        x = r.left + lo;
        y = r.bottom - size - lo;
        break;
    case HitTop:
        x = midX;
        y = r.top + lo;
        break;
    case HitRight:
        x = r.right - size - lo;
        y = midY;
        break;
    case HitBottom:
        x = midX;
        y = r.bottom - size - lo;
        break;
    case HitLeft:
        x = r.left + lo;
        y = midY;
        break;
    default:
        return Rect();
    }
    return Rect(x, y, x + size, y + size);
}

// An even index is a point and an odd one the segment after it. The kind stands for what a drag
// there does, and CursorOfHit turns it into a cursor. On a free line of 4 points, indices 0 and 6
// are the ends and answer HitMiddle, the inner points 2 and 4 answer nothing, and 1, 3 and 5 are
// segments.
int CDiagTracker::PointHandleKind(int lineKind, int index, int pointCount, bool horizontal)
{
    switch (lineKind) {
    case LineKindFree:
        if (index % 2 == 0) {
            const int point = index / 2;
            return point == 0 || point == pointCount - 1 ? HitMiddle : HitNothing;
        }
        // A horizontal segment gets the up-down kind and any other the left-right kind, so each
        // moves across its own direction.
        return horizontal ? HitTop : HitRight;
    case CDiagRelLine::KindStem:
        return index == 2 ? HitBottom : HitNothing;
    case CDiagRelLine::KindFork:
        return index <= 2 ? HitMiddle : index <= 6 ? HitBottom : HitNothing;
    case CDiagRelLine::KindShiftedRightWing:
        return index <= 2 ? HitMiddle : index == 3 ? HitBottom : index <= 6 ? HitLeft : HitNothing;
    case CDiagRelLine::KindShiftedLeftWing:
        return index <= 2 ? HitMiddle : index == 3 ? HitBottom : index <= 6 ? HitRight : HitNothing;
    case CDiagRelLine::KindRightWing:
    case CDiagRelLine::KindLeftWing:
    case CDiagRelLine::KindBothWings:
        return HitMiddle;
    default:
        return HitNothing;
    }
}

int CDiagTracker::hitPointHandle(const Point &device) const
{
    const int half = std::max(1, m_handleSize / 2);
    const int n = int(m_points.size());
    // The bands run between the handle squares: a square holds its point
    // even where the band of the segment before it reaches over it.
    for (int i = 0; i < n; ++i) {
        if (inSquare(m_points[size_t(i)], half, device))
            return 2 * i;
    }
    for (int i = 0; i + 1 < n; ++i) {
        const Point &a = m_points[size_t(i)];
        const Point &b = m_points[size_t(i + 1)];
        // Widening by half on every side gives a straight segment an area to hit: (10, 20) to (50,
        // 20) with half 2 becomes 8 to 52 by 18 to 22.
        const Rect band = Rect(std::min(a.x, b.x) - half, std::min(a.y, b.y) - half,
                               std::max(a.x, b.x) + half, std::max(a.y, b.y) + half);
        if (band.contains(device))
            return 2 * i + 1;
    }
    return -1;
}

int CDiagTracker::HitTest(const Point &device) const
{
    if (!m_rectMode) {
        const int index = hitPointHandle(device);
        if (index < 0)
            return HitNothing;
        const Point &a = m_points[size_t(index / 2)];
        // The test for an odd index must come first: the last point's index is even and has no
        // following point to read.
        const bool horizontal = index % 2 == 1 && a.y == m_points[size_t(index / 2 + 1)].y;
        return PointHandleKind(m_lineKind, index, int(m_points.size()), horizontal);
    }
    if (m_style & (ResizeInside | ResizeOutside)) {
        const int mask = GetHandleMask();
        // Handles are tried before the interior because inside handles lie within the rectangle
        // and would otherwise answer HitMiddle. Hidden handles never answer.
        for (int h = HitTopLeft; h <= HitLeft; ++h) {
            if ((mask & (1 << h)) && handleRect(h).contains(device))
                return h;
        }
    }
    const Rect inside(m_rect.left, m_rect.top, m_rect.right + 1, m_rect.bottom + 1);
    return inside.contains(device) ? HitMiddle : HitNothing;
}

int CDiagTracker::HitLineEnd(const Point &device) const
{
    // When both ends share a place, the first one wins. The line kind plays no part here.
    if (m_rectMode || m_points.size() < 2)
        return -1;
    const int half = std::max(1, m_handleSize / 2);
    if (inSquare(m_points.front(), half, device))
        return 0;
    if (inSquare(m_points.back(), half, device))
        return 1;
    return -1;
}

int CDiagTracker::HitSegment(const Point &device) const
{
    if (m_rectMode)
        return -1;
    const int index = hitPointHandle(device);
    const int hit = HitTest(device);
    // A miss gives index -1, and -1 % 2 is -1 in C++, so it fails the odd test. Index 3 answers
    // segment 1, the one from point 1 to point 2.
    return index % 2 == 1 && (hit == HitTop || hit == HitRight) ? index / 2 : -1;
}

// Any end other than 0 means the last point. Only the point moves; m_rect keeps the box from the
// last setup.
void CDiagTracker::setLineEnd(int end, const Point &device)
{
    if (m_rectMode || m_points.empty())
        return;
    (end == 0 ? m_points.front() : m_points.back()) = device;
}

Qt::CursorShape CDiagTracker::CursorOfHit(int hit)
{
    switch (hit) {
    case HitTopLeft:
    case HitBottomRight:
        return Qt::SizeFDiagCursor;
    case HitTopRight:
    case HitBottomLeft:
        return Qt::SizeBDiagCursor;
    case HitTop:
    case HitBottom:
        return Qt::SizeVerCursor;
    case HitRight:
    case HitLeft:
        return Qt::SizeHorCursor;
    case HitMiddle:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

void CDiagTracker::Draw(QPainter &painter) const
{
    painter.save();
    if (!m_rectMode) {
        const int size = m_handleSize;
        // Every point gets a square, even an inner point of a free line, for which HitTest answers
        // nothing.
        for (const Point &p : m_points)
            painter.fillRect(QRect(p.x - size / 2, p.y - size / 2, size, size), Qt::black);
        for (int i = 0; i < 2; ++i) {
            if (m_labels[size_t(i)])
                painter.fillRect(labelHandleRect(i).toQRect(), Qt::black);
        }
        painter.restore();
        return;
    }
    if (m_style & (SolidLine | DottedLine)) {
        // DottedLine wins when both line bits are set.
        painter.setPen(QPen(Qt::black, 1, m_style & DottedLine ? Qt::DotLine : Qt::SolidLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(m_rect.toQRect());
    }
    if (m_style & (ResizeInside | ResizeOutside)) {
        // Inverted squares show on any fill.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        const int mask = GetHandleMask();
        for (int h = HitTopLeft; h <= HitLeft; ++h) {
            if (mask & (1 << h))
                painter.fillRect(handleRect(h).toQRect(), Qt::white);
        }
    }
    painter.restore();
}

// Edges may cross: left 10 and right 50 with HitLeft and a delta of 60 give left 70. The result is
// not normalized here; setRect does that. HitNothing returns the start unchanged.
Rect CDiagTracker::ApplyHandle(const Rect &start, int hit, const Size &delta)
{
    Rect r = start;
    switch (hit) {
    case HitMiddle:
        r.offset(delta);
        break;
    case HitTopLeft:
        r.left += delta.cx;
        r.top += delta.cy;
        break;
    case HitTopRight:
        r.right += delta.cx;
        r.top += delta.cy;
        break;
    case HitBottomRight:
        r.right += delta.cx;
        r.bottom += delta.cy;
        break;
    case HitBottomLeft:
        r.left += delta.cx;
        r.bottom += delta.cy;
        break;
    case HitTop:
        r.top += delta.cy;
        break;
    case HitRight:
        r.right += delta.cx;
        break;
    case HitBottom:
        r.bottom += delta.cy;
        break;
    case HitLeft:
        r.left += delta.cx;
        break;
    default:
        break;
    }
    return r;
}

Size CDiagTracker::ClampOffset(const Rect &moved, const Size &offset, const Rect &extent)
{
    // Model units, y up: top > bottom.
    Size o = offset;
    // Each test sees the offset as the earlier ones left it, so a rectangle larger than the extent
    // ends up held at its right and bottom edges. A left edge at 20 with an offset of -50 and an
    // extent starting at 0 gives -20.
    const Rect m = NormalizeLogRect(moved);
    if (m.left + o.cx < extent.left)
        o.cx = extent.left - m.left;
    if (m.right + o.cx > extent.right)
        o.cx = extent.right - m.right;
    if (m.top + o.cy > extent.top)
        o.cy = extent.top - m.top;
    if (m.bottom + o.cy < extent.bottom)
        o.cy = extent.bottom - m.bottom;
    return o;
}

// Each edge is held by itself, so the size can shrink, unlike with ClampOffset: edges 120 and 150
// in an extent of 0 to 100 both become 100. The extent must have left <= right and bottom <= top,
// as std::clamp requires ordered limits.
Rect CDiagTracker::ClampToExtent(const Rect &rect, const Rect &extent)
{
    Rect r = rect;
    r.left = std::clamp(r.left, extent.left, extent.right);
    r.right = std::clamp(r.right, extent.left, extent.right);
    r.top = std::clamp(r.top, extent.bottom, extent.top);
    r.bottom = std::clamp(r.bottom, extent.bottom, extent.top);
    return r;
}
