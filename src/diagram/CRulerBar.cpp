/*
 * Draws a ruler whose marks follow the scale, unit and scroll position of a diagram view.
 * paintEvent asks ticks and labels for the marks in the exposed stretch; both step through model
 * coordinates from the origin and turn them into pixels with pixelOf. paintEvent also records the
 * state it painted, and CheckUpdate compares that with the current one to decide on a repaint. The
 * view is held weakly and may be missing, in which case only the background and the edge line are
 * drawn.
 */
#include "CRulerBar.h"

#include "CDictVw.h"

#include "CDictVwObj.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr int UnitCm = 1;

} // namespace

CRulerBar::CRulerBar(bool horizontal, QWidget *parent) : QWidget(parent), m_horizontal(horizontal)
{
    if (horizontal)
        setFixedHeight(Thickness);
    else
        setFixedWidth(Thickness);
    // The size is set in pixels, like Thickness, so the digits do not grow out of the ruler at a
    // higher screen resolution.
    QFont f = font();
    f.setPixelSize(8);
    setFont(f);
}

QSize CRulerBar::sizeHint() const
{
    return m_horizontal ? QSize(200, Thickness) : QSize(Thickness, 200);
}

void CRulerBar::setView(CDictVw *view)
{
    m_view = view;
    update();
}

// pixelOf adds this margin to the view's coordinate, which keeps the marks in line with the
// diagram when the ruler begins before the view does.
void CRulerBar::setLeadingMargin(int pixels)
{
    m_margin = pixels;
    update();
}

// Below 100 % labels are thinned out by whole-number division: 50 gives every 2nd unit, 30 every
// 3rd. At 200 the division gives 0, which the minimum raises to 1. The scale must not be zero.
int CRulerBar::labelEvery() const
{
    const int scale = m_view ? m_view->objectScale() : 100;
    return std::max(1, 100 / scale);
}

// The result still contains the scale, and labels and ticks multiply by 100 / scale to get model
// units. In inches at 50 %: 50 * 720 * 0.01 = 360, times 2 for every second label is 720, and 720
// * 100 / 50 = 1440 model units, which are two inches.
double CRulerBar::labelStep() const
{
    const int scale = m_view ? m_view->objectScale() : 100;
    const CDictVwObj *obj = m_view ? m_view->shownDiagram() : nullptr;
    // Centimetres, else inches: a unit the program does not know reads as
    // inches, so that the step is never zero.
    const double perUnit =
        obj && obj->m_unit == UnitCm ? scale * 720 * 0.003937008 : scale * 720 * 0.01;
    return perUnit * labelEvery();
}

double CRulerBar::pixelOf(double model) const
{
    if (!m_view)
        return 0;
    // The view's mapping at its scale, with the ruler's own offset.
    const Point p = m_horizontal ? m_view->LPtoDP(Point(int(std::lround(model)), 0))
                                 : m_view->LPtoDP(Point(0, int(std::lround(model))));
    return (m_horizontal ? p.x : p.y) + m_margin;
}

// Top and bottom are put in order because the loops in labels and ticks run from low to high and
// would find nothing if the two were reversed.
void CRulerBar::range(double *low, double *high) const
{
    const CDictVwObj *obj = m_view ? m_view->shownDiagram() : nullptr;
    const Rect e = obj ? obj->extent() : Rect();
    // A quarter of the size lies left of (above) the origin, the rest beyond.
    *low = m_horizontal ? e.left : std::min(e.top, e.bottom);
    *high = m_horizontal ? e.right : std::max(e.top, e.bottom);
}

std::vector<CRulerBar::Label> CRulerBar::labels(int from, int to) const
{
    std::vector<Label> out;
    if (!m_view)
        return out;
    const double step = labelStep() * 100.0 / m_view->objectScale(); // model units
    const int every = labelEvery();
    double low = 0, high = 0;
    range(&low, &high);
    // Rounding inwards keeps labels within the range. In inches at 100 % the step is 720, so a
    // range of -1800 to 5400 gives -2 to 7. Counting by index from the origin puts the 0 exactly
    // there, and both sides count upwards from it.
    const long long first = (long long)std::ceil(low / step);
    const long long last = (long long)std::floor(high / step);
    for (long long i = first; i <= last; ++i) {
        const int pixel = int(std::lround(pixelOf(i * step)));
        if (pixel < from || pixel > to)
            continue;
        out.push_back({pixel, int(std::llabs(i) * every)});
    }
    return out;
}

std::vector<int> CRulerBar::ticks(int from, int to, std::vector<bool> *longTicks) const
{
    std::vector<int> out;
    if (!m_view)
        return out;
    const double step = labelStep() * 100.0 / m_view->objectScale();
    double low = 0, high = 0;
    range(&low, &high);
    // Tenths of the step at 100 % and above, else only the half step.
    const int parts = m_view->objectScale() >= 100 ? 10 : 2;
    // Rounding outwards, unlike in labels, takes in the incomplete steps at both ends; the test
    // against low and high then drops the ticks beyond the range. From -1800 with a step of 720
    // the loop starts at -3, whose half step at -1800 is the first tick kept.
    const long long first = (long long)std::floor(low / step);
    const long long last = (long long)std::ceil(high / step);
    for (long long i = first; i <= last; ++i) {
        // Part 0 is left out because a label stands there. The middle part is the long tick: 5 of
        // 10, or the only one, 1 of 2.
        for (int part = 1; part < parts; ++part) {
            const double model = i * step + step * part / parts;
            if (model < low || model > high)
                continue;
            const int pixel = int(std::lround(pixelOf(model)));
            if (pixel < from || pixel > to)
                continue;
            out.push_back(pixel);
            // Filled in step with the pixels, so an index is valid in both vectors as long as the
            // caller passes an empty one.
            if (longTicks)
                longTicks->push_back(part * 2 == parts);
        }
    }
    return out;
}

CRulerBar::State CRulerBar::currentState() const
{
    State s;
    s.margin = m_margin;
    if (!m_view)
        return s;
    s.scale = m_view->objectScale();
    if (const CDictVwObj *obj = m_view->shownDiagram()) {
        s.width = obj->size().cx;
        s.height = obj->size().cy;
        s.unit = obj->m_unit;
    }
    s.scroll = m_horizontal ? m_view->scrollPosition().x : m_view->scrollPosition().y;
    return s;
}

void CRulerBar::CheckUpdate()
{
    if (isVisible() && !(currentState() == m_painted))
        update();
}

void CRulerBar::paintEvent(QPaintEvent *event)
{
    // Recorded before the return for a missing view, so that CheckUpdate does not ask for the same
    // repaint again and again.
    m_painted = currentState();
    QPainter painter(this);
    const QPalette pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Button));
    painter.setPen(pal.color(QPalette::Shadow));
    if (m_horizontal)
        painter.drawLine(0, height() - 1, width(), height() - 1);
    else
        painter.drawLine(width() - 1, 0, width() - 1, height());
    if (!m_view)
        return;
    const QRect area = event->rect();
    const int from = m_horizontal ? area.left() : area.top();
    const int to = m_horizontal ? area.right() : area.bottom();
    painter.setPen(pal.color(QPalette::WindowText));
    std::vector<bool> longTicks;
    const std::vector<int> tickPixels = ticks(from, to, &longTicks);
    for (size_t i = 0; i < tickPixels.size(); ++i) {
        const int p = tickPixels[i];
        if (m_horizontal)
            painter.drawLine(p, 11, p, longTicks[i] ? 6 : 8);
        else
            painter.drawLine(14, p, longTicks[i] ? 9 : 11, p);
    }
    painter.setClipRect(rect());
    const QFontMetrics metrics(font());
    // A label's text spreads to both sides of its pixel, so labels up to 40 pixels outside the
    // exposed stretch are drawn too; otherwise their ends would be missing after a partial
    // repaint.
    for (const Label &label : labels(from - 40, to + 40)) {
        const QString text = QString::number(label.count);
        const int w = metrics.horizontalAdvance(text);
        // The text is centred on its pixel along the ruler. On the vertical one it is also centred
        // across: a width of 10 starts at (22 - 10) / 2 = 6, and a text wider than the ruler
        // starts at 1.
        if (m_horizontal)
            painter.drawText(label.pixel - w / 2, 4 + metrics.ascent(), text);
        else
            painter.drawText(std::max(1, (Thickness - w) / 2), label.pixel + metrics.ascent() / 2,
                             text);
    }
}
