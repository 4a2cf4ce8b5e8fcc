/*
 * Paints a rectangle symbol from a plain look, in one of two separate passes. The shadow pass
 * paints the shadow shape alone; the other paints the shape and then its texts on top. Each text
 * is measured, placed by its position code and drawn. Each pass puts back the drawing tools it
 * changed, so the caller's context is as before.
 */
#include "RectSymbolLook.h"

#include "CDiagRel.h"
#include "SymbolShapes.h"

#include "CLayTemplObj.h"

#include "GeomUtil.h"

#include "DcTextLayoutCache.h"
#include "DrawContext.h"

namespace {

uint32_t alignmentFlag(int alignment)
{
    switch (alignment) {
    case 1:
        return DcText::Center;
    case 2:
        return DcText::Right;
    default:
        return DcText::Left;
    }
}

void paintShape(const RectSymbolLook &look, const Rect &r, DrawContext &dc)
{
    PaintShapeSteps(
        ShapeOutline(look.shapeId, look.shapePercentage, r.left, r.top, r.right, r.bottom), dc);
}

} // namespace

void DrawRectSymbol(DrawContext &dc, const RectSymbolLook &look, bool shadowPass, Rect *bounds,
                    DcTextLayoutCache &layouts, std::vector<Rect> *textRects,
                    const Point &textOrigin)
{
    if (shadowPass) {
        // A look without a shadow leaves the bounds untouched in this pass.
        if (!look.shadow)
            return;
        const DcPen oldPen = dc.selectPen(look.shadowPen);
        const DcBrush oldBrush = dc.selectBrush(look.shadowBrush);
        CDiagRel::GrowBounds(bounds, look.shadowRect);
        paintShape(look, look.shadowRect, dc);
        dc.selectBrush(oldBrush);
        dc.selectPen(oldPen);
        return;
    }

    const Rect rect = NormalizeLogRect(look.rect);
    CDiagRel::GrowBounds(bounds, rect);
    const DcPen oldPen = dc.selectPen(look.pen);
    const DcBrush oldBrush = dc.selectBrush(look.brush);
    paintShape(look, rect, dc);
    const DcBkMode oldMode = dc.setBkMode(DcBkMode::Transparent);

    for (const RectSymbolLook::Text &line : look.texts) {
        const DcFont oldFont = dc.selectFont(line.font);
        const ColorRef oldColour = dc.setTextColor(line.colour);

        // The text may be one unit narrower on each side than the symbol: a rectangle from x 0 to
        // 100 wraps its text between 1 and 99. This call measures only; CalcRect makes it fit the
        // rectangle to the text.
        Rect measured(rect.left + 1, rect.top, rect.right - 1, rect.bottom);
        dc.drawText(line.text, measured,
                    DcText::WordBreak | DcText::ExternalLeading | DcText::CalcRect
                        | DcText::NoPrefix,
                    layouts, 2 * line.line);
        measured = NormalizeLogRect(measured);
        // With y up, lowering the bottom makes the text rectangle one unit taller before it is
        // placed.
        measured.bottom -= 1;
        const int alignment = CLayTemplObj::PlaceTextAt(line.position, measured, rect);
        dc.drawText(line.text, measured,
                    DcText::WordBreak | DcText::NoClip | DcText::ExternalLeading | DcText::NoPrefix
                        | alignmentFlag(alignment),
                    layouts, 2 * line.line + 1);
        CDiagRel::GrowBounds(bounds, measured);
        // The template index is checked against the vector's size, so a line past its end is drawn
        // but not recorded.
        if (textRects && line.line < textRects->size())
            (*textRects)[line.line] = measured.translated(-textOrigin.x, -textOrigin.y);

        dc.setTextColor(oldColour);
        dc.selectFont(oldFont);
    }

    dc.setBkMode(oldMode);
    dc.selectBrush(oldBrush);
    dc.selectPen(oldPen);
}
