#pragma once

#include "DcFontMetrics.h"
#include "DcDevice.h"
#include "DcMapping.h"
#include "DcOp.h"
#include "DcState.h"
#include "Geom.h"

#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <optional>
#include <span>
#include <vector>

class DcDevice;
class DcTextLayout;
class DcTextLayoutCache;

// Text metrics of the selected font, in logical units.
struct DcTextMetrics
{
    int height = 0; // ascent + descent
    int ascent = 0;
    int descent = 0;
    int externalLeading = 0;
    int averageCharWidth = 0;
    int maxCharWidth = 0;
};

// The drawing context every diagram, matrix, picture, print and hit test draws
// through. Callers work in logical units (the model's 1/720 inch with y up, once
// they set that mapping); the context maps every coordinate itself and hands
// device geometry to its device, so text stays upright whatever the mapping.
//
// It keeps the framework's model of a device context: selected pen, brush and
// font, text and background colours, background mode, raster operation, a
// current position, an open path while one is being built, a clip rectangle,
// and bounds accumulation. Texts are measured in logical units from the font
// alone, so measurements never depend on the device or the zoom.
class DrawContext
{
public:
    explicit DrawContext(DcDevice *device); // not owned; must outlive the context
    DrawContext(const DrawContext &) = delete;
    DrawContext &operator=(const DrawContext &) = delete;

    DcDevice *device() const { return m_device; }
    int logPixelsX() const;
    int logPixelsY() const;
    bool isPrinting() const;

    // Mapping.
    const DcMapping &mapping() const { return m_mapping; }
    void setMapping(const DcMapping &mapping) { m_mapping = mapping; }
    Point setWindowOrg(const Point &org) { return m_mapping.setWindowOrg(org); }
    Size setWindowExt(const Size &ext) { return m_mapping.setWindowExt(ext); }
    Point setViewportOrg(const Point &org) { return m_mapping.setViewportOrg(org); }
    Size setViewportExt(const Size &ext) { return m_mapping.setViewportExt(ext); }
    Point toDevice(const Point &p) const { return m_mapping.toDevice(p); }
    Rect toDevice(const Rect &r) const { return m_mapping.toDevice(r); }
    Point toLogical(const Point &p) const { return m_mapping.toLogical(p); }
    Rect toLogical(const Rect &r) const { return m_mapping.toLogical(r); }

    // Selected objects and modes; each setter answers the previous value.
    DcPen selectPen(const DcPen &pen);
    DcBrush selectBrush(const DcBrush &brush);
    DcFont selectFont(const DcFont &font);
    const DcPen &pen() const { return m_state.pen; }
    const DcBrush &brush() const { return m_state.brush; }
    const DcFont &font() const { return m_state.font; }
    ColorRef setTextColor(ColorRef color);
    ColorRef setBkColor(ColorRef color);
    DcBkMode setBkMode(DcBkMode mode);
    DcRop2 setRop2(DcRop2 rop);
    DcFillMode setPolyFillMode(DcFillMode mode);
    uint32_t setTextAlign(uint32_t align);
    ColorRef textColor() const { return m_state.textColor; }
    ColorRef bkColor() const { return m_state.bkColor; }
    DcBkMode bkMode() const { return m_state.bkMode; }
    uint32_t textAlign() const { return m_state.textAlign; }
    const DcState &state() const { return m_state; }

    // Saves state, mapping, current position and clip; restore() takes back the
    // last saved (nothing when none is saved).
    void save();
    void restore();

    // Clip to a logical rectangle (intersected with the current clip), or none.
    void intersectClipRect(const Rect &logical);
    void clearClip();

    // Lines and figures. Rectangles follow the framework: the right and bottom
    // device edges lie outside, and figures are outlined with the pen and filled
    // with the brush.
    Point moveTo(const Point &p); // answers the previous position
    void lineTo(const Point &p);
    Point currentPosition() const { return m_current; }
    void polyline(std::span<const Point> points);
    void polylineTo(std::span<const Point> points);
    // 3n + 1 points: a start and n groups of two control points and an end.
    void polyBezier(std::span<const Point> points);
    // 3n points from the current position, which moves to the last.
    void polyBezierTo(std::span<const Point> points);
    void polygon(std::span<const Point> points);
    void rectangle(const Rect &r);
    void roundRect(const Rect &r, const Size &corner); // corner ellipse width, height
    void ellipse(const Rect &r);
    // The counter-clockwise arc of the ellipse in r from the ray towards start to
    // the ray towards end, as the framework draws by default.
    void arc(const Rect &r, const Point &start, const Point &end);
    void fillRect(const Rect &r, const DcBrush &brush); // no outline; right and bottom excluded
    void setPixel(const Point &p, ColorRef color);
    void drawImage(const Rect &r, const QImage &image);

    // Paths: between beginPath and endPath the figure calls above build the path
    // instead of painting.
    void beginPath();
    void endPath();
    void abortPath();
    void closeFigure();
    bool isBuildingPath() const { return m_building; }
    void fillPath();
    void strokePath();
    void strokeAndFillPath();

    // Text. drawText lays the text out in the rectangle by the format (the
    // DcText flags) and answers its height in logical units; with CalcRect it
    // draws nothing and sets the rectangle's right and bottom to the text's
    // extent (bottom below top in the mapping's sense).
    int drawText(const QString &text, Rect &rect, uint32_t format);
    // The same, the line breaks kept in the cache's slot for the next paint.
    int drawText(const QString &text, Rect &rect, uint32_t format, DcTextLayoutCache &cache,
                 size_t slot);
    // One line at a point, aligned by the text alignment, turned by the font's
    // escapement.
    void textOut(const Point &p, const QString &text);
    Size textExtent(const QString &text) const; // one line: width and cell height
    DcTextMetrics textMetrics() const;
    const DcFontMetrics &fontMetrics() const;

    // Bounds accumulation: the device pixels touched by drawing while it is on,
    // answered in logical units. False when nothing was drawn since the reset.
    void setBoundsAccumulation(bool on) { m_accumulate = on; }
    bool isAccumulatingBounds() const { return m_accumulate; }
    void resetBounds();
    bool bounds(Rect *logical) const;

private:
    struct Saved
    {
        DcState state;
        DcMapping mapping;
        Point current;
        std::optional<QRect> clip;
    };

    QPointF devicePoint(const Point &p) const;
    QRectF deviceFigureRect(const Rect &r) const;
    void addFigure(DcOp::Kind kind, const QPainterPath &path, bool closed,
                   std::span<const Point> points, const Rect &rect = Rect());
    void emitOp(DcOp &op);
    // Whether a call's geometry would be thrown away: nothing gathers bounds
    // and the device keeps nothing (measuring).
    bool callsUnread() const { return !m_accumulate && (!m_device || !m_device->keepsCalls()); }
    qreal devicePenWidth() const;
    void addTextRuns(DcOp &op) const;
    int drawLayout(const QString &text, const DcTextLayout &layout, Rect &rect, uint32_t format);

    DcDevice *m_device;
    DcMapping m_mapping;
    DcState m_state;
    Point m_current;
    std::optional<QRect> m_clip;
    std::vector<Saved> m_saved;

    bool m_building = false;
    bool m_pathReady = false;
    QPainterPath m_path;
    bool m_figureOpen = false;

    bool m_accumulate = true;
    bool m_hasBounds = false;
    QRectF m_bounds;

    // The metrics of the fonts selected last: symbols and lines drawn in
    // turn switch between a few fonts.
    mutable std::vector<DcFontMetrics> m_metrics;
};
