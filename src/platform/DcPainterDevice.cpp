/*
 * Replays drawing calls on a QPainter, one DcOp at a time. Each call sets up hints, clip, raster
 * operation and background between a save and a restore, then goes one of three ways: text, image,
 * or a path that is filled and then stroked. Geometry arrives in device pixels, except for text,
 * whose cells are in logical units and are scaled here. On screen, text is drawn from shaped
 * copies kept for the whole process; when printing, it goes to the painter directly.
 */
#include "DcPainterDevice.h"

#include "DcOp.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QStaticText>
#include <QThread>

DcPainterDevice::DcPainterDevice(QPainter *painter, bool printing)
    : m_painter(painter), m_printing(printing)
{
    // Without a painter or a paint device the resolution stays at the 96 the members start with.
    if (painter && painter->device()) {
        m_dpiX = painter->device()->logicalDpiX();
        m_dpiY = painter->device()->logicalDpiY();
    }
}

DcPainterDevice::DcPainterDevice(QPainter *painter, int dpiX, int dpiY, bool printing)
    : m_painter(painter), m_dpiX(dpiX), m_dpiY(dpiY), m_printing(printing)
{}

static Qt::PenStyle penStyle(uint32_t style, int width)
{
    // Dashes only for thin pens, as the framework draws them.
    if (width > 1)
        return Qt::SolidLine;
    switch (style) {
    case DcPen::Dash:
        return Qt::DashLine;
    case DcPen::Dot:
        return Qt::DotLine;
    case DcPen::DashDot:
        return Qt::DashDotLine;
    case DcPen::DashDotDot:
        return Qt::DashDotDotLine;
    // Solid, InsideFrame and Null pens all end here; whether an outline is drawn at all is decided
    // by the call's stroke flag, not by this style.
    default:
        return Qt::SolidLine;
    }
}

static QBrush qbrush(const DcBrush &b)
{
    const QColor color = ColorFromRef(b.color);
    if (b.style == DcBrush::Solid)
        return QBrush(color);
    // A default QBrush has the style Qt::NoBrush, which paint() tests for to skip the fill.
    if (b.style != DcBrush::Hatched)
        return QBrush();
    switch (b.hatch) {
    case DcBrush::Horizontal:
        return QBrush(color, Qt::HorPattern);
    case DcBrush::Vertical:
        return QBrush(color, Qt::VerPattern);
    case DcBrush::ForwardDiagonal:
        return QBrush(color, Qt::FDiagPattern);
    case DcBrush::BackwardDiagonal:
        return QBrush(color, Qt::BDiagPattern);
    case DcBrush::Cross:
        return QBrush(color, Qt::CrossPattern);
    default:
        return QBrush(color, Qt::DiagCrossPattern);
    }
}

static QPainter::CompositionMode compositionMode(DcRop2 rop)
{
    switch (rop) {
    case DcRop2::Not:
        return QPainter::RasterOp_NotDestination;
    case DcRop2::XorPen:
        return QPainter::RasterOp_SourceXorDestination;
    case DcRop2::NotXorPen:
        return QPainter::RasterOp_NotSourceXorDestination;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

void DcPainterDevice::paint(const DcOp &op)
{
    if (!m_painter || !m_painter->isActive())
        return;
    QPainter &p = *m_painter;
    // Clip, composition mode, font and pen set below must not leak into the next call, so the way
    // out has to pass the matching restore.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, m_antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Intersecting keeps whatever clip the painter already had, so a call can narrow it but never
    // widen it.
    if (op.clipped)
        p.setClipRect(op.clip, Qt::IntersectClip);
    const QPaintEngine *engine = p.paintEngine();
    // An engine without raster operations is left in its current composition mode, so the call is
    // painted there without its special operation.
    if (op.state.rop2 != DcRop2::CopyPen && engine
        && engine->hasFeature(QPaintEngine::RasterOpModes))
        p.setCompositionMode(compositionMode(op.state.rop2));
    p.setBackgroundMode(op.state.bkMode == DcBkMode::Opaque ? Qt::OpaqueMode : Qt::TransparentMode);
    p.setBackground(ColorFromRef(op.state.bkColor));

    switch (op.kind) {
    case DcOp::Kind::Text:
        paintText(op);
        break;
    case DcOp::Kind::Image:
        // For images the path serves only to carry the target rectangle; the image is stretched to
        // fill it.
        if (!op.image.isNull())
            p.drawImage(op.path.boundingRect(), op.image);
        break;
    default:
        if (op.fill) {
            const QBrush brush = qbrush(op.state.brush);
            if (brush.style() != Qt::NoBrush)
                p.fillPath(op.path, brush);
        }
        if (op.stroke) {
            QPen pen(ColorFromRef(op.state.pen.color));
            pen.setWidthF(op.penWidth);
            // A width of 0 must stay one pixel under any transform, hence cosmetic; other widths
            // are already in device pixels.
            pen.setCosmetic(op.penWidth == 0);
            // Dashing depends on the logical width, not the device width: a pen of logical width 1
            // keeps its dashes even where penWidth is several pixels.
            pen.setStyle(penStyle(op.state.pen.style, op.state.pen.width));
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
            p.strokePath(op.path, pen);
        }
        break;
    }
    p.restore();
}

void DcPainterDevice::paintText(const DcOp &op)
{
    QPainter &p = *m_painter;
    p.setFont(op.qfont);
    p.setPen(ColorFromRef(op.state.textColor));
    for (const DcTextRun &run : op.runs) {
        if (run.text.isEmpty())
            continue;
        p.save();
        // Scaled but never mirrored, so the text stays upright.
        p.translate(run.origin);
        // QPainter turns clockwise for positive angles, the call's angle is counter-clockwise,
        // hence the sign. Points are scaled first, then turned, then moved, so unequal scales
        // stretch the text along its own axes.
        p.rotate(-op.angle);
        p.scale(op.scaleX, op.scaleY);
        // The background is filled by hand to cover exactly the measured cell, run width by cell
        // height. Qt's own text background is then switched off, or it would paint a second box of
        // its own size.
        const QRectF cell(run.cellOffset, QSizeF(run.width, op.cellHeight));
        if (op.state.bkMode == DcBkMode::Opaque)
            p.fillRect(cell, ColorFromRef(op.state.bkColor));
        p.setBackgroundMode(Qt::TransparentMode);
        const QPointF baseline(run.cellOffset.x(), run.cellOffset.y() + op.ascent);
        if (m_printing)
            p.drawText(baseline, run.text);
        else
            drawShapedText(p, baseline, run.text, op.qfont);
        p.restore();
    }
}

namespace {

// The shaped glyphs of the texts drawn on screen, by text and font: a repaint
// draws the same texts at other places, and shaping them is the larger part
// of drawing them. Emptied when it grows past what a few large diagrams show.
// Only the thread of the windows keeps them: a picture painted on another
// thread draws each of its texts once, and a static text fills its glyph
// cache when it is drawn, so no two threads may share one.
struct ShapedKey
{
    QString text;
    QFont font;
    friend bool operator==(const ShapedKey &, const ShapedKey &) = default;
};

size_t qHash(const ShapedKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font);
}

// The ascent is kept beside the text so that a repaint can place it without building font metrics
// again.
struct Shaped
{
    QStaticText text;
    qreal ascent = 0;
};

constexpr qsizetype MaxShapedTexts = 20000;

Shaped shapeText(const QString &text, const QFont &font)
{
    Shaped s;
    s.text.setText(text);
    // Left to detect the format itself, Qt would read a text such as "<b>x</b>" as markup and hide
    // the tags.
    s.text.setTextFormat(Qt::PlainText);
    s.text.setPerformanceHint(QStaticText::AggressiveCaching);
    s.ascent = QFontMetricsF(font).ascent();
    return s;
}

bool onWindowsThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

// A static text holds no font and is laid out with the painter's, so the painter must already have
// the given font set, as paintText() does; otherwise the glyphs and the kept ascent would not
// match.
void DcPainterDevice::drawShapedText(QPainter &p, const QPointF &baseline, const QString &text,
                                     const QFont &font)
{
    Shaped once;
    const Shaped *shaped = &once;
    if (onWindowsThread()) {
        static QHash<ShapedKey, Shaped> kept;
        ShapedKey key{text, font};
        auto it = kept.find(key);
        if (it == kept.end()) {
            // Clearing comes before the insert, so the iterator taken from the insert stays valid.
            // Nothing else touches the table before the text is drawn.
            if (kept.size() >= MaxShapedTexts)
                kept.clear();
            it = kept.insert(std::move(key), shapeText(text, font));
        }
        shaped = &it.value();
    } else {
        once = shapeText(text, font);
    }
    // A static text stands by its top left; the line's baseline lies the
    // font's ascent below that.
    p.drawStaticText(QPointF(baseline.x(), baseline.y() - shaped->ascent), shaped->text);
}
