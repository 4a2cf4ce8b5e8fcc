/*
 * Turns drawing calls in logical coordinates into DcOp records with device-pixel paths and passes
 * them to the device. Figures go through addFigure, which adds them to a path being built or
 * completes an op from the current pen, brush and fill mode; text gets its fonts and transforms
 * from addTextRuns. Both end in emitOp, which applies pen width and clip, gathers the bounds and
 * paints. Bounds can be gathered without a device, so a drawing can be measured by running the
 * same calls.
 */
#include "DrawContext.h"

#include "DcDevice.h"
#include "DcTextLayout.h"
#include "DcTextLayoutCache.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

DrawContext::DrawContext(DcDevice *device) : m_device(device) {}

int DrawContext::logPixelsX() const
{
    return m_device ? m_device->logPixelsX() : 720;
}

int DrawContext::logPixelsY() const
{
    return m_device ? m_device->logPixelsY() : 720;
}

bool DrawContext::isPrinting() const
{
    return m_device && m_device->isPrinting();
}

DcPen DrawContext::selectPen(const DcPen &pen)
{
    // The former pen is returned so that the caller can select it again when done, as fillPath
    // does; the other setters work the same way.
    const DcPen old = m_state.pen;
    m_state.pen = pen;
    return old;
}

DcBrush DrawContext::selectBrush(const DcBrush &brush)
{
    const DcBrush old = m_state.brush;
    m_state.brush = brush;
    return old;
}

DcFont DrawContext::selectFont(const DcFont &font)
{
    const DcFont old = m_state.font;
    m_state.font = font;
    return old;
}

ColorRef DrawContext::setTextColor(ColorRef color)
{
    return std::exchange(m_state.textColor, color);
}

ColorRef DrawContext::setBkColor(ColorRef color)
{
    return std::exchange(m_state.bkColor, color);
}

DcBkMode DrawContext::setBkMode(DcBkMode mode)
{
    return std::exchange(m_state.bkMode, mode);
}

DcRop2 DrawContext::setRop2(DcRop2 rop)
{
    return std::exchange(m_state.rop2, rop);
}

DcFillMode DrawContext::setPolyFillMode(DcFillMode mode)
{
    return std::exchange(m_state.fillMode, mode);
}

uint32_t DrawContext::setTextAlign(uint32_t align)
{
    return std::exchange(m_state.textAlign, align);
}

void DrawContext::save()
{
    // A saved entry holds the drawing state, mapping, current point and clip. The path under
    // construction and the gathered bounds are not part of it and run on across restore.
    m_saved.push_back(Saved{m_state, m_mapping, m_current, m_clip});
}

void DrawContext::restore()
{
    // A restore without a matching save changes nothing.
    if (m_saved.empty())
        return;
    const Saved s = m_saved.back();
    m_saved.pop_back();
    m_state = s.state;
    m_mapping = s.mapping;
    m_current = s.current;
    m_clip = s.clip;
}

void DrawContext::intersectClipRect(const Rect &logical)
{
    // The clip is kept in device pixels, so changing the mapping afterwards does not move it.
    const QRect r = toDevice(logical).normalized().toQRect();
    m_clip = m_clip ? m_clip->intersected(r) : r;
}

void DrawContext::clearClip()
{
    m_clip.reset();
}

// Device coordinates are whole pixels; figures run through pixel centres so
// that a one-pixel outline covers exactly the pixels the framework's would.
QPointF DrawContext::devicePoint(const Point &p) const
{
    const Point d = m_mapping.toDevice(p);
    return QPointF(d.x + 0.5, d.y + 0.5);
}

QRectF DrawContext::deviceFigureRect(const Rect &r) const
{
    // The right and bottom edges are exclusive: device columns 10 to 20 give a figure from 10.5 to
    // 19.5, whose one-pixel outline covers pixels 10 to 19. The max keeps an empty rectangle from
    // turning inside out: 10 to 10 stays at 10.5.
    const Rect d = m_mapping.toDevice(r).normalized();
    const qreal right = std::max(d.left, d.right - 1);
    const qreal bottom = std::max(d.top, d.bottom - 1);
    return QRectF(QPointF(d.left + 0.5, d.top + 0.5), QPointF(right + 0.5, bottom + 0.5));
}

qreal DrawContext::devicePenWidth() const
{
    if (m_state.pen.width <= 0)
        return 0;
    // A pen with a width never gets thinner than one pixel: width 1 at a scale of 0.2 still gives
    // 1. The horizontal scale decides for lines in every direction.
    return std::max(1, m_mapping.sizeToDevice(Size(m_state.pen.width, 0)).cx);
}

void DrawContext::emitOp(DcOp &op)
{
    op.penWidth = devicePenWidth();
    if (m_clip) {
        // Text arrives with a clip of its own, which can be narrowed by the context's clip but not
        // widened.
        op.clip = op.clipped ? op.clip.intersected(*m_clip) : *m_clip;
        op.clipped = true;
    }
    // Callers must have set op.bounds by now. The bounds are cut to the clip before they are
    // added, so parts that cannot be seen do not enlarge the result.
    if (m_accumulate && !op.bounds.isEmpty()) {
        QRectF b = op.bounds;
        if (op.clipped)
            b = b.intersected(QRectF(op.clip));
        if (!b.isEmpty()) {
            m_bounds = m_hasBounds ? m_bounds.united(b) : b;
            m_hasBounds = true;
        }
    }
    if (m_device)
        m_device->paint(op);
}

void DrawContext::addFigure(DcOp::Kind kind, const QPainterPath &path, bool closed,
                            std::span<const Point> points, const Rect &rect)
{
    // While a path is built, just the outline is kept; pen and brush are looked at when the
    // finished path is painted.
    if (m_building) {
        m_path.addPath(path);
        // Remembers whether a following lineTo may go on from the end of this figure or must first
        // move to the current point.
        m_figureOpen = !closed;
        return;
    }
    if (callsUnread())
        return;
    DcOp op;
    op.kind = kind;
    op.points.assign(points.begin(), points.end());
    op.rect = rect;
    op.state = m_state;
    op.path = path;
    op.path.setFillRule(m_state.fillMode == DcFillMode::Winding ? Qt::WindingFill
                                                                : Qt::OddEvenFill);
    // Open figures such as lines and arcs are never filled, whatever brush is selected.
    op.fill = closed && !m_state.brush.isNull();
    op.stroke = !m_state.pen.isNull();
    if (!op.fill && !op.stroke)
        return;
    // The control points enclose the curve, so this rectangle may be larger than the figure but
    // never cuts it off.
    op.bounds = path.controlPointRect();
    if (op.stroke) {
        // Half the pen lies outside the outline, plus half a pixel to spare: width 1 grows each
        // side by 1, width 4 by 2.5. Width 0 counts as 1.
        const qreal grow = std::max<qreal>(1, devicePenWidth()) / 2 + 0.5;
        op.bounds.adjust(-grow, -grow, grow, grow);
    }
    emitOp(op);
}

Point DrawContext::moveTo(const Point &p)
{
    const Point old = m_current;
    m_current = p;
    if (m_building) {
        m_path.moveTo(devicePoint(p));
        m_figureOpen = true;
    }
    return old;
}

void DrawContext::lineTo(const Point &p)
{
    if (m_building) {
        // After beginPath or a closed figure the path has no open end, so the line begins at the
        // current point.
        if (!m_figureOpen)
            m_path.moveTo(devicePoint(m_current));
        m_path.lineTo(devicePoint(p));
        m_figureOpen = true;
        m_current = p;
        return;
    }
    if (callsUnread()) {
        // The current point has to advance even when nothing is drawn, because later calls start
        // from it.
        m_current = p;
        return;
    }
    QPainterPath path(devicePoint(m_current));
    path.lineTo(devicePoint(p));
    // The start point must be stored before m_current is overwritten on the next line.
    const Point pts[2] = {m_current, p};
    m_current = p;
    addFigure(DcOp::Kind::Line, path, false, pts);
}

void DrawContext::polyline(std::span<const Point> points)
{
    if (points.size() < 2)
        return;
    if (!m_building && callsUnread())
        return;
    QPainterPath path(devicePoint(points[0]));
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo(devicePoint(points[i]));
    addFigure(DcOp::Kind::Polyline, path, false, points);
}

void DrawContext::polylineTo(std::span<const Point> points)
{
    if (points.empty())
        return;
    std::vector<Point> all;
    all.reserve(points.size() + 1);
    all.push_back(m_current);
    all.insert(all.end(), points.begin(), points.end());
    if (m_building) {
        // Going through lineTo continues the open figure and moves the current point; polyline
        // would start a separate figure.
        for (const Point &p : points)
            lineTo(p);
        return;
    }
    m_current = points.back();
    polyline(all);
}

void DrawContext::polyBezier(std::span<const Point> points)
{
    // A start point plus three points for each curve is required: 4, 7 or 10 points are drawn, 5
    // are ignored as a whole.
    if (points.size() < 4 || (points.size() - 1) % 3 != 0)
        return;
    if (!m_building && callsUnread())
        return;
    QPainterPath path(devicePoint(points[0]));
    for (size_t i = 1; i + 2 < points.size(); i += 3)
        path.cubicTo(devicePoint(points[i]), devicePoint(points[i + 1]),
                     devicePoint(points[i + 2]));
    addFigure(DcOp::Kind::PolyBezier, path, false, points);
}

void DrawContext::polyBezierTo(std::span<const Point> points)
{
    // The current point serves as the start, so the count must be a multiple of three; polyBezier
    // then receives one more.
    if (points.size() < 3 || points.size() % 3 != 0)
        return;
    if (m_building) {
        if (!m_figureOpen)
            m_path.moveTo(devicePoint(m_current));
        for (size_t i = 0; i + 2 < points.size(); i += 3)
            m_path.cubicTo(devicePoint(points[i]), devicePoint(points[i + 1]),
                           devicePoint(points[i + 2]));
        m_figureOpen = true;
        m_current = points.back();
        return;
    }
    std::vector<Point> all;
    all.reserve(points.size() + 1);
    all.push_back(m_current);
    all.insert(all.end(), points.begin(), points.end());
    m_current = points.back();
    polyBezier(all);
}

void DrawContext::polygon(std::span<const Point> points)
{
    if (points.size() < 2)
        return;
    if (!m_building && callsUnread())
        return;
    QPainterPath path(devicePoint(points[0]));
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo(devicePoint(points[i]));
    // Closing joins the last point to the first, so callers need not repeat the first one.
    path.closeSubpath();
    addFigure(DcOp::Kind::Polygon, path, true, points);
}

void DrawContext::rectangle(const Rect &r)
{
    if (!m_building && callsUnread())
        return;
    QPainterPath path;
    path.addRect(deviceFigureRect(r));
    addFigure(DcOp::Kind::Rectangle, path, true, {}, r);
}

void DrawContext::roundRect(const Rect &r, const Size &corner)
{
    if (!m_building && callsUnread())
        return;
    const QRectF d = deviceFigureRect(r);
    const Size c = m_mapping.sizeToDevice(corner);
    // The corner size is the full width and height of the corner ellipse, hence the halves, capped
    // at half the figure. A 20 by 20 corner on a figure 100 wide and 9 high gives radii 10 and
    // 4.5.
    const qreal rx = std::min<qreal>(c.cx / 2.0, d.width() / 2);
    const qreal ry = std::min<qreal>(c.cy / 2.0, d.height() / 2);
    QPainterPath path;
    if (rx > 0 && ry > 0)
        path.addRoundedRect(d, rx, ry);
    else
        path.addRect(d);
    addFigure(DcOp::Kind::RoundRect, path, true, {}, r);
}

void DrawContext::ellipse(const Rect &r)
{
    if (!m_building && callsUnread())
        return;
    QPainterPath path;
    path.addEllipse(deviceFigureRect(r));
    addFigure(DcOp::Kind::Ellipse, path, true, {}, r);
}

void DrawContext::arc(const Rect &r, const Point &start, const Point &end)
{
    if (!m_building && callsUnread())
        return;
    const QRectF d = deviceFigureRect(r);
    const QPointF c = d.center();
    // The two points need not lie on the ellipse: only their direction from its centre is used.
    const QPointF s = devicePoint(start);
    const QPointF e = devicePoint(end);
    // Device y grows downwards: angles counted counter-clockwise as seen.
    const qreal a1 = std::atan2(-(s.y() - c.y()), s.x() - c.x()) * 180 / std::numbers::pi;
    const qreal a2 = std::atan2(-(e.y() - c.y()), e.x() - c.x()) * 180 / std::numbers::pi;
    // The arc runs counter-clockwise from start to end, with a sweep above 0 and up to 360. From
    // 90 to 0 degrees the difference is -90, which becomes 270; equal directions give the full
    // ellipse.
    qreal sweep = a2 - a1;
    while (sweep <= 0)
        sweep += 360;
    QPainterPath path;
    path.arcMoveTo(d, a1);
    path.arcTo(d, a1, sweep);
    const Point pts[2] = {start, end};
    addFigure(DcOp::Kind::Arc, path, false, pts, r);
}

void DrawContext::fillRect(const Rect &r, const DcBrush &brush)
{
    if (brush.isNull() || callsUnread())
        return;
    // Unlike the outlined figures, the area is not inset by half a pixel: columns 10 to 20 fill
    // ten whole pixels. It is painted at once even while a path is being built.
    const Rect d = m_mapping.toDevice(r).normalized();
    DcOp op;
    op.kind = DcOp::Kind::FillRect;
    op.rect = r;
    op.state = m_state;
    // Brush and pen are replaced in the op's copy of the state, so the selected ones stay as they
    // are.
    op.state.brush = brush;
    op.state.pen = DcPen::null();
    op.path.addRect(QRectF(d.left, d.top, d.width(), d.height()));
    op.fill = true;
    op.bounds = op.path.boundingRect();
    emitOp(op);
}

void DrawContext::setPixel(const Point &p, ColorRef color)
{
    if (callsUnread())
        return;
    const Point d = m_mapping.toDevice(p);
    DcOp op;
    op.kind = DcOp::Kind::Pixel;
    op.points.push_back(p);
    op.state = m_state;
    op.state.brush = DcBrush::solid(color);
    op.state.pen = DcPen::null();
    // One device pixel is covered whatever the scale of the mapping.
    op.path.addRect(QRectF(d.x, d.y, 1, 1));
    op.fill = true;
    op.bounds = op.path.boundingRect();
    emitOp(op);
}

void DrawContext::drawImage(const Rect &r, const QImage &image)
{
    if (callsUnread())
        return;
    const Rect d = m_mapping.toDevice(r).normalized();
    DcOp op;
    op.kind = DcOp::Kind::Image;
    op.rect = r;
    op.state = m_state;
    op.image = image;
    op.path.addRect(QRectF(d.left, d.top, d.width(), d.height()));
    op.bounds = op.path.boundingRect();
    emitOp(op);
}

void DrawContext::beginPath()
{
    // Starting a path discards an earlier one, finished or not. The order is beginPath, figures,
    // endPath, then one of the paint calls, which do nothing before endPath.
    m_path = QPainterPath();
    m_building = true;
    m_pathReady = false;
    m_figureOpen = false;
}

void DrawContext::endPath()
{
    if (!m_building)
        return;
    m_building = false;
    m_pathReady = true;
}

void DrawContext::abortPath()
{
    m_path = QPainterPath();
    m_building = false;
    m_pathReady = false;
}

void DrawContext::closeFigure()
{
    if (m_building && m_figureOpen) {
        m_path.closeSubpath();
        m_figureOpen = false;
    }
}

void DrawContext::fillPath()
{
    if (!m_pathReady)
        return;
    // Painting uses the path up, so a second fill or stroke needs a new one. Its points were
    // mapped when they were added, so a later change of mapping affects the pen width but not the
    // shape.
    const QPainterPath path = std::exchange(m_path, QPainterPath());
    m_pathReady = false;
    // addFigure strokes with whatever pen is selected, so a null pen is put in for the call and
    // the former one selected again after it.
    const DcPen pen = selectPen(DcPen::null());
    addFigure(DcOp::Kind::FillPath, path, true, {});
    selectPen(pen);
}

void DrawContext::strokePath()
{
    if (!m_pathReady)
        return;
    const QPainterPath path = std::exchange(m_path, QPainterPath());
    m_pathReady = false;
    // Passing the path as not closed is what keeps addFigure from filling it.
    addFigure(DcOp::Kind::StrokePath, path, false, {});
}

void DrawContext::strokeAndFillPath()
{
    if (!m_pathReady)
        return;
    const QPainterPath path = std::exchange(m_path, QPainterPath());
    m_pathReady = false;
    addFigure(DcOp::Kind::StrokeAndFillPath, path, true, {});
}

// Keeps the metrics of up to four fonts. The returned reference points into the vector, so it must
// not be held across a call made with another font selected: a swap or an insert puts different
// metrics in its place.
const DcFontMetrics &DrawContext::fontMetrics() const
{
    constexpr size_t Kept = 4;
    for (size_t i = 0; i < m_metrics.size(); ++i) {
        if (m_metrics[i].font() == m_state.font) {
            if (i > 0)
                std::swap(m_metrics[i], m_metrics[0]); // the most recent first
            return m_metrics[0];
        }
    }
    // The last entry makes room. A hit swaps two entries instead of shifting them all: with A, B,
    // C, D, asking for D gives D, B, C, A, and a new font then drops A.
    if (m_metrics.size() == Kept)
        m_metrics.pop_back();
    m_metrics.insert(m_metrics.begin(), DcFontMetrics(m_state.font));
    return m_metrics[0];
}

Size DrawContext::textExtent(const QString &text) const
{
    const DcFontMetrics &m = fontMetrics();
    return Size(m.width(text), m.height());
}

DcTextMetrics DrawContext::textMetrics() const
{
    const DcFontMetrics &m = fontMetrics();
    DcTextMetrics t;
    t.height = m.height();
    t.ascent = m.ascent();
    t.descent = m.descent();
    t.externalLeading = m.externalLeading();
    t.averageCharWidth = m.averageCharWidth();
    t.maxCharWidth = m.maxCharWidth();
    return t;
}

void DrawContext::addTextRuns(DcOp &op) const
{
    const DcFontMetrics &m = fontMetrics();
    op.qfont = m.qfont();
    op.ascent = m.ascent();
    op.cellHeight = m.height();
    op.scaleX = m_mapping.scaleX();
    op.scaleY = m_mapping.scaleY();
    // The escapement counts tenths of a degree, counter-clockwise: 900 is a quarter turn.
    // QTransform turns clockwise where y grows downwards, hence the minus sign below.
    op.angle = m_state.font.escapement / 10.0;
    for (const DcTextRun &run : op.runs) {
        // The calls take effect on a point in reverse order: the cell is scaled first, then
        // turned, then moved to the run's origin. The runs must be in the op before this, since
        // the bounds are the union of their turned cells.
        QTransform t;
        t.translate(run.origin.x(), run.origin.y());
        t.rotate(-op.angle);
        t.scale(op.scaleX, op.scaleY);
        const QRectF cell(run.cellOffset, QSizeF(run.width, op.cellHeight));
        op.bounds = op.bounds.isNull() ? t.mapRect(cell) : op.bounds.united(t.mapRect(cell));
    }
}

int DrawContext::drawText(const QString &text, Rect &rect, uint32_t format)
{
    const DcTextLayout layout(text, format, rect.right - rect.left, fontMetrics());
    return drawLayout(text, layout, rect, format);
}

int DrawContext::drawText(const QString &text, Rect &rect, uint32_t format,
                          DcTextLayoutCache &cache, size_t slot)
{
    return drawLayout(text, cache.layout(slot, text, format, rect.right - rect.left, fontMetrics()),
                      rect, format);
}

int DrawContext::drawLayout(const QString &text, const DcTextLayout &layout, Rect &rect,
                            uint32_t format)
{
    const int rectWidth = rect.right - rect.left;
    // Where logical y grows upwards, the next line lies at a smaller y, so every step down the
    // page is multiplied by -1.
    const int down = m_mapping.isYUp() ? -1 : 1;
    const int height = layout.height();

    // Only measures: the rectangle is fitted to the text and nothing is drawn. With top 100 and
    // height 30, bottom becomes 70 when y grows upwards, else 130.
    if (format & DcText::CalcRect) {
        rect.right = rect.left + layout.maxWidth();
        rect.bottom = rect.top + down * height;
        return height;
    }
    // Text does not become part of a path, but the caller still gets the height.
    if (m_building || callsUnread())
        return height;

    int offset = 0;
    // Vertical placement applies to single-line text alone. In a rectangle 50 high, text 20 high
    // moves down by 15 when centred and by 30 at the bottom.
    if (format & DcText::SingleLine) {
        const int rectHeight = std::abs(rect.bottom - rect.top);
        if (format & DcText::VCenter)
            offset = (rectHeight - height) / 2;
        else if (format & DcText::Bottom)
            offset = rectHeight - height;
    }

    DcOp op;
    op.kind = DcOp::Kind::Text;
    op.text = text;
    op.rect = rect;
    op.format = format;
    op.state = m_state;
    for (size_t i = 0; i < layout.lines().size(); ++i) {
        const DcTextLayout::Line &line = layout.lines()[i];
        int x = rect.left;
        // Each line is placed by its own width: 40 in a rectangle of 100 starts 30 in, while 120
        // starts 10 before the left edge.
        if (format & DcText::Center)
            x += (rectWidth - line.width) / 2;
        else if (format & DcText::Right)
            x += rectWidth - line.width;
        // With top 100 and a line height of 20, the third line lies at 140, or at 60 when y grows
        // upwards.
        const int y = rect.top + down * (offset + int(i) * layout.lineHeight());
        const Point d = m_mapping.toDevice(Point(x, y));
        op.runs.push_back(DcTextRun{line.text, QPointF(d.x, d.y), QPointF(0, 0), line.width});
    }
    addTextRuns(op);
    // Text is cut to its rectangle unless NoClip is set; an empty rectangle then leaves nothing to
    // draw.
    if (!(format & DcText::NoClip)) {
        op.clipped = true;
        op.clip = toDevice(rect).normalized().toQRect();
        if (op.clip.isEmpty())
            return height;
    }
    emitOp(op);
    return height;
}

void DrawContext::textOut(const Point &p, const QString &text)
{
    const DcFontMetrics &m = fontMetrics();
    const uint32_t align = m_state.textAlign;
    const int width = m.width(text);
    // With UpdateCP the text starts at the current point and p is ignored. The point is copied
    // here, before it is advanced below.
    const Point ref = (align & DcTextAlign::UpdateCP) ? m_current : p;
    qreal dx = 0;
    // Center and Baseline are tested first and as whole masks, because a plain & would also be
    // true when just some of their bits are set.
    if ((align & DcTextAlign::Center) == DcTextAlign::Center)
        dx = -(width / 2);
    else if (align & DcTextAlign::Right)
        dx = -width;
    qreal dy = 0;
    if ((align & DcTextAlign::Baseline) == DcTextAlign::Baseline)
        dy = -m.ascent();
    else if (align & DcTextAlign::Bottom)
        dy = -m.height();
    // The current point moves by the full width before the early return, so a run that is not
    // drawn still places the next one.
    if (align & DcTextAlign::UpdateCP)
        m_current.x += width;
    if (text.isEmpty() || m_building || callsUnread())
        return;

    DcOp op;
    op.kind = DcOp::Kind::Text;
    op.text = text;
    op.points.push_back(ref);
    op.format = align;
    op.state = m_state;
    const Point d = m_mapping.toDevice(ref);
    // The alignment goes into the cell offset, not the origin, so that turned text rotates about
    // the reference point.
    op.runs.push_back(DcTextRun{text, QPointF(d.x, d.y), QPointF(dx, dy), width});
    addTextRuns(op);
    emitOp(op);
}

void DrawContext::resetBounds()
{
    m_hasBounds = false;
    m_bounds = QRectF();
}

bool DrawContext::bounds(Rect *logical) const
{
    if (!m_hasBounds)
        return false;
    if (logical) {
        // Rounds outwards to whole pixels, so 9.5 to 20.5 becomes 9 to 21. The way back to logical
        // units uses the mapping in force now, not the one at the time of drawing.
        const Rect device(int(std::floor(m_bounds.left())), int(std::floor(m_bounds.top())),
                          int(std::ceil(m_bounds.right())), int(std::ceil(m_bounds.bottom())));
        *logical = m_mapping.toLogical(device);
    }
    return true;
}
