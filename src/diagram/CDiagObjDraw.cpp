// The diagram's painting: background, grid, page lines and symbols; its
// bounding rectangle, measured by letting the symbols paint; and the areas of
// its picture's image map.
#include "CDiagObj.h"

#include "CDiagRel.h"
#include "CDiagRelRect.h"
#include "CDiagRelSim.h"

#include "AtrId.h"
#include "AtrTypeLookup.h"
#include "CAtrType.h"
#include "CAtrTypeDef.h"
#include "CDictObj.h"
#include "CObjType.h"

#include "VarConv.h"

#include "DcBrush.h"
#include "DcMeasureDevice.h"
#include "DcPen.h"
#include "DrawContext.h"

#include <array>
#include <cmath>
#include <memory>

namespace {

// The symbols' attribute 47 (shadow), asked the way the property pages ask.
bool hasShadow(const CDiagRel *symbol)
{
    // Built on the first call and kept for all later ones. Its id is the one thing filled in here,
    // so the lookup below has only that to go by.
    static const std::unique_ptr<CAtrType> shadowAtr = [] {
        auto atr = std::make_unique<CAtrType>();
        atr->m_id = AtrId::Shadow;
        return atr;
    }();
    Variant value;
    // A symbol that has no value for the attribute counts as one without a shadow.
    if (!symbol->GetAtrValue(shadowAtr.get(), value))
        return false;
    int32_t shadow = 0;
    VarToLong(value, shadow);
    return shadow != 0;
}

// Uses whatever pen the caller has selected, so select one first. The same holds for
// horizontalLine.
void verticalLine(DrawContext &dc, int x, const Rect &extent)
{
    dc.moveTo(Point(x, extent.top));
    dc.lineTo(Point(x, extent.bottom));
}

void horizontalLine(DrawContext &dc, int y, const Rect &extent)
{
    dc.moveTo(Point(extent.left, y));
    dc.lineTo(Point(extent.right, y));
}

} // namespace

// Paints from back to front: the fill, then the grid and page lines, then the symbols over them.
// Passing false for grid leaves out both kinds of lines, whatever m_showGrid and m_pageLines say.
// With true, each of the two flags works on its own.
void CDiagObj::Draw(DrawContext &dc, const Rect &rect, bool grid) const
{
    dc.fillRect(rect, DcBrush::solid(m_backColour));
    if (grid) {
        if (m_showGrid)
            DrawGrid(dc);
        if (m_pageLines)
            DrawPageLines(dc);
    }
    // Fetched once, because both lambdas below address the symbols by index and must see the same
    // list in the same order.
    const std::vector<CDiagRel *> list = symbols();
    PaintSymbols(
        dc, rect, list.size(), [&list](size_t i) { return PaintsShadow(list[i]); },
        [&list](size_t i, DrawContext &on, bool shadowPass, Rect *bounds) {
            list[i]->Draw(on, shadowPass, bounds);
        });
}

bool CDiagObj::PaintsShadow(const CDiagRel *symbol)
{
    // The class test comes first, so the attribute is not looked up for a CDiagRelSim.
    return !symbol->isKindOf(CDiagRelSim::staticClass()) && hasShadow(symbol);
}

// Takes callbacks instead of symbols, so the painting order is kept apart from how a symbol is
// stored. All shadows go down before the first symbol body. With one loop for both, the shadow of
// a later symbol would fall across an earlier neighbour.
void CDiagObj::PaintSymbols(DrawContext &dc, const Rect &rect, size_t count,
                            const std::function<bool(size_t index)> &paintsShadow,
                            const SymbolPaintFn &paint)
{
    // A local copy: what the symbols add to it is dropped at the end, and the caller's rect stays
    // as it was.
    Rect bounds = rect;
    for (size_t i = 0; i < count; ++i) {
        if (paintsShadow(i))
            paint(i, dc, true, &bounds);
    }
    for (size_t i = 0; i < count; ++i)
        paint(i, dc, false, &bounds);
}

// Draws the two axes and the border at any setting. m_gridLines adds detail from 2 upwards: 2
// gives whole units, 3 adds the halves and 4 or more the quarters. The y axis runs upwards, so the
// extent's top is its larger value.
void CDiagObj::DrawGrid(DrawContext &dc) const
{
    dc.save();
    dc.setBkColor(m_backColour); // the gaps of the dotted lines
    const Rect &e = m_extent;
    const DcPen first(DcPen::Solid, 1, m_pen1.color);
    const DcPen firstDotted(DcPen::Dot, 1, m_pen1.color);
    const DcPen other(DcPen::Solid, 1, m_pen2.color);
    const DcPen otherDotted(DcPen::Dot, 1, m_pen2.color);

    dc.selectPen(first);
    verticalLine(dc, 0, e);
    horizontalLine(dc, 0, e);
    // The first corner is repeated at the end to close the outline.
    const Point border[] = {Point(e.left, e.top), Point(e.right, e.top), Point(e.right, e.bottom),
                            Point(e.left, e.bottom), Point(e.left, e.top)};
    dc.polyline(border);

    if (m_gridLines > 1) {
        // The step in model units, of which 720 make an inch. Unit 1 gives a centimetre, 720 /
        // 2.54 or about 283.46, which is why the step and the running position are floats.
        const float step = m_unit == 1 ? 720.0f / 2.54f : m_unit == 2 ? 720.0f : 1.0f;
        const int level = m_gridLines;
        // One pass per direction: the fractions on that side, the whole units
        // on both sides.
        const auto pass = [&](float limit, int sign, auto line) {
            // Starts at 0 so that the fractions inside the first unit are drawn too. With a limit
            // of 2000, a step of 720 and level 4, p takes 0, 720 and 1440, and the last fraction
            // drawn is 1440 + 540 = 1980.
            for (float p = 0; p < limit; p += step) {
                const auto fraction = [&](float at, const DcPen &pen) {
                    if (at < limit) {
                        dc.selectPen(pen);
                        line(int(sign * at));
                    }
                };
                if (level > 3)
                    fraction(p + step / 4, otherDotted);
                if (level > 2)
                    fraction(p + step / 2, other);
                if (level > 3)
                    fraction(p + 3 * step / 4, otherDotted);
                // The line at 0 is an axis, already drawn solid above; a dotted one would go over
                // it.
                if (p != 0) {
                    dc.selectPen(firstDotted);
                    line(int(p));
                    line(int(-p));
                }
            }
        };
        const auto vertical = [&](int x) { verticalLine(dc, x, e); };
        const auto horizontal = [&](int y) { horizontalLine(dc, y, e); };
        // Each limit is a distance from the origin, so the left and bottom edges are negated and
        // the sign puts the fractions back on their side. A side of no length draws nothing.
        pass(float(e.right), 1, vertical);
        pass(float(-e.left), -1, vertical);
        pass(float(e.top), 1, horizontal);
        pass(float(-e.bottom), -1, horizontal);
    }
    dc.restore();
}

// The page size is divided by the print scale: at 50 percent a page holds twice as much of the
// model, so the lines lie twice as far apart.
void CDiagObj::DrawPageLines(DrawContext &dc) const
{
    const Size page = PrinterPageSize();
    const int stepX = MulDivRound(page.cx, 100, scalePercent());
    const int stepY = MulDivRound(page.cy, 100, scalePercent());
    // A step of zero would keep the loops below from ever ending.
    if (stepX <= 0 || stepY <= 0)
        return;
    dc.save();
    dc.selectPen(DcPen(DcPen::Solid, 1, 0));
    const Rect &e = m_extent;
    // Each side runs to its own edge of the extent, as the printed page grid
    // does from the same origin.
    for (int64_t x = stepX; x < e.right; x += stepX)
        verticalLine(dc, int(x), e);
    // The 64-bit type lets the edge be negated and the step be added near the ends of the int
    // range without overflow.
    for (int64_t x = stepX; x < -int64_t(e.left); x += stepX)
        verticalLine(dc, int(-x), e);
    for (int64_t y = stepY; y < e.top; y += stepY)
        horizontalLine(dc, int(y), e);
    for (int64_t y = stepY; y < -int64_t(e.bottom); y += stepY)
        horizontalLine(dc, int(-y), e);
    dc.restore();
}

// An empty diagram gives a default Rect. Otherwise the measuring starts from the first symbol's
// own rectangle, because starting from an empty one would pull the origin into the result.
Rect CDiagObj::GetBoundRect() const
{
    const std::vector<CDiagRel *> list = symbols();
    if (list.empty())
        return Rect();
    return MeasureSymbols(list.front()->GetRect(), list.size(), ScreenLogPixels(),
                          [&list](size_t i, DrawContext &dc, bool shadowPass, Rect *bounds) {
                              list[i]->Draw(dc, shadowPass, bounds);
                          });
}

// Runs the real paint code on a measuring device and returns the rectangle the symbols have grown,
// with a margin. The order of the symbols does not matter here, as only their joint extent counts,
// so both passes run symbol by symbol.
Rect CDiagObj::MeasureSymbols(const Rect &first, size_t count, int dpi, const SymbolPaintFn &paint)
{
    Rect bounds = first;
    DcMeasureDevice device(dpi, dpi);
    DrawContext dc(&device);
    dc.setBoundsAccumulation(false); // the symbols grow the bounds themselves
    dc.setViewportExt(Size(dpi, dpi));
    // Maps 720 model units to dpi pixels, with y pointing up. At 96 dpi, 1440 units become 192
    // pixels.
    dc.setWindowExt(Size(720, -720));
    dc.setWindowOrg(Point(0, 0));
    for (size_t i = 0; i < count; ++i) {
        paint(i, dc, true, &bounds);
        paint(i, dc, false, &bounds);
    }
    // The margin is in model units. As y points up, the top grows by adding and the bottom by
    // subtracting.
    bounds.left -= 25;
    bounds.top += 25;
    bounds.right += 25;
    bounds.bottom -= 26;
    return bounds;
}

// Keeps the order of symbols(). Left out are symbols that are no rectangles, those that show no
// element and those whose element has a type with code 2. An element without a type stays in, so
// users of the list must allow for a null type.
std::vector<CDiagObj::MapAreaSymbol> CDiagObj::MapAreaSymbols() const
{
    std::vector<MapAreaSymbol> areas;
    for (CDiagRel *symbol : symbols()) {
        if (!symbol->isKindOf(CDiagRelRect::staticClass()))
            continue;
        CDict *element = symbol->GetShownElement();
        const CObjType *type = element ? element->type() : nullptr;
        if (!element || (type && type->m_typeCode == 2))
            continue;
        areas.push_back({symbol->GetRect(), element});
    }
    return areas;
}

// The template is the default value of the link attribute on object type 10. If the type, the
// attribute or the default cannot be found, the result is a null string.
QString CDiagObj::MapLinkTemplate()
{
    QString linkTemplate;
    CObjType *system = FindObjTypeById(10);
    const CAtrType *atr = system ? FindAtrTypeById(AtrId::LinkObject, system) : nullptr;
    Variant value;
    int32_t defType = 0;
    if (atr && GetObjTypeAtrDefault(system, atr, value, defType))
        VarToStr(value, linkTemplate);
    return linkTemplate;
}

namespace {
// An area's left, top, right and bottom in picture pixels.
std::array<int, 4> areaPixels(const Rect &symbol, const Rect &model, const Rect &picture)
{
    // One scale, taken from the heights, serves both directions, so the picture must have the
    // model's proportions. The model's height must not be zero; WriteHtmlMapArea returns early in
    // that case.
    const float scale = float(std::abs(picture.height())) / float(std::abs(model.height()));
    Rect r = symbol;
    r.offset(-model.left, -model.top);
    // Vertical values are negated because pixels count downwards. With a model at 0,0 of height
    // 7200 and a picture 960 high, the scale is 0.1333, and a symbol with left 720 and top -720
    // gets 96 and 96. Adding 0.5 rounds values that are not negative.
    return {int(float(r.left) * scale + 0.5f), int(0.5f - float(r.top) * scale),
            int(float(r.right) * scale + 0.5f), int(0.5f - float(r.bottom) * scale)};
}
} // namespace

// The order left, top, right, bottom is the one an HTML area of shape rect expects.
QString CDiagObj::MapAreaCoords(const Rect &symbol, const Rect &model, const Rect &picture)
{
    const std::array<int, 4> values = areaPixels(symbol, model, picture);
    return QStringLiteral("%1,%2,%3,%4")
        .arg(values[0])
        .arg(values[1])
        .arg(values[2])
        .arg(values[3]);
}

// Appends to the lists without clearing them. Normally all three grow together, so one index finds
// an area's shape, coordinates and link. In attribute mode links is left alone, and each entry of
// coords holds a run of attributes instead of four numbers.
void CDiagObj::WriteHtmlMapArea(bool attrMode, const Rect &model, const Rect &picture,
                                QStringList &shapes, QStringList &coords, QStringList &links,
                                const LinkTextFn &linkText) const
{
    if (model.height() == 0)
        return;
    const QString linkTemplate = attrMode ? QString() : MapLinkTemplate();
    for (const MapAreaSymbol &area : MapAreaSymbols()) {
        shapes.append(QStringLiteral("rect"));
        if (!attrMode) {
            coords.append(MapAreaCoords(area.rect, model, picture));
            // Without a callback each area gets the bare template.
            links.append(linkText ? linkText(linkTemplate, area.element) : linkTemplate);
            continue;
        }
        const std::array<int, 4> values = areaPixels(area.rect, model, picture);
        const CObjType *type = area.element->type();
        static const char *const names[4] = {"dg_left", "dg_top", "dg_right", "dg_bottom"};
        QString text;
        const auto attribute = [&text](const QString &name, const QString &v) {
            // Each attribute brings its own leading space, so the text can follow a tag name
            // directly, as in: dg_left="96" dg_top="96".
            text += QLatin1Char(' ') + name + QStringLiteral("=\"") + v + QLatin1Char('"');
        };
        for (int i = 0; i < 4; ++i)
            attribute(QLatin1String(names[i]), QString::number(values[i]));
        attribute(QStringLiteral("dg_objtype"), type ? type->m_codeShort : QString());
        // Only a CDictObj has a number; other elements are written with 0.
        const int32_t number = area.element->isKindOf(CDictObj::staticClass())
                                   ? static_cast<CDictObj *>(area.element)->m_number
                                   : 0;
        attribute(QStringLiteral("dg_extid_num"), QString::number(number));
        coords.append(text);
    }
}
