// Painting of rectangle symbols: shadow, shape, and the texts of the layout
// template, whose rectangles are kept for hit tests and in-place editing.
#include "CDiagRelRect.h"

#include "SymbolShapes.h"
#include "SymbolTexts.h"

#include "CDictVwObj.h"
#include "CLayTempl.h"
#include "CLayTemplObj.h"
#include "CProjDoc.h"
#include "CSymRect.h"

#include "GeomUtil.h"

#include "DcMapping.h"
#include "DcTextLayout.h"
#include "DrawContext.h"

namespace {

DcFont fontOf(const CLayTemplObj &line)
{
    const CLayTemplObj::TextFont f = line.drawingFont();
    DcFont font(f.faceName(), f.height, f.weight);
    font.width = f.width;
    font.escapement = f.escapement;
    font.orientation = f.orientation;
    font.italic = f.italic != 0;
    font.underline = f.underline != 0;
    font.strikeOut = f.strikeOut != 0;
    font.charSet = f.charSet;
    font.pitchAndFamily = f.pitchAndFamily;
    return font;
}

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

} // namespace

QString CDiagRelRect::GetTextLineValue(const CLayTemplObj *line) const
{
    return line ? SymbolTexts::LineValue(*line, m_pDict, m_pDiagram, this) : QString();
}

QString CDiagRelRect::TextOfLine(const CLayTemplObj &line) const
{
    const QString value = GetTextLineValue(&line);
    return value.isEmpty() ? SymbolTexts::Placeholder(line, templOrDefault()) : value;
}

void CDiagRelRect::Draw(DrawContext &dc, bool shadowPass, Rect *bounds)
{
    const CLayTempl &templ = templOrDefault();
    const Rect rect = NormalizeLogRect(m_rect);
    const SerialObject *shapeObj = effectiveShape();
    const CSymRect *shape = shapeObj && shapeObj->isKindOf(CSymRect::staticClass())
                                ? static_cast<const CSymRect *>(shapeObj)
                                : nullptr;
    const CProjDoc *doc = m_pDiagram ? m_pDiagram->document() : nullptr;

    if (shadowPass) {
        const bool shadow = (m_flags & OwnShadow) ? m_bShadow != 0 : templ.m_shadow != 0;
        if (!shadow)
            return;
        const CProjDoc::LogBrush brush = doc ? doc->shadowBrush() : CProjDoc::LogBrush();
        const Rect shadowRect =
            doc ? rect.translated(doc->shadowOffsetX(), doc->shadowOffsetY()) : rect;
        const DcPen oldPen = dc.selectPen(DcPen(DcPen::Solid, templ.m_pen.widthX, brush.colour));
        const DcBrush oldBrush =
            dc.selectBrush(DcBrush(brush.style, brush.colour, uint32_t(brush.hatch)));
        GrowBounds(bounds, shadowRect);
        DrawShape(shape, shadowRect.left, shadowRect.top, shadowRect.right, shadowRect.bottom, dc);
        dc.selectBrush(oldBrush);
        dc.selectPen(oldPen);
        return;
    }

    GrowBounds(bounds, rect);
    DcPen pen(templ.m_pen.style, templ.m_pen.widthX, templ.m_pen.color);
    if (m_flags & OwnLineColour)
        pen.color = m_logPen.color;
    if (m_flags & OwnLineWidth)
        pen.width = m_logPen.widthX;
    // Only the width in force hides the outline: an own width counts only
    // while its default flag says the symbol's own value applies.
    if (pen.width < 0)
        pen = DcPen::null();
    DcBrush brush(templ.m_brush.style, templ.m_brush.color, templ.m_brush.hatch);
    if (m_flags & OwnFillColour)
        brush.color = m_fillColour;
    const DcPen oldPen = dc.selectPen(pen);
    const DcBrush oldBrush = dc.selectBrush(brush);

    const size_t lineCount = templ.m_objects.size();
    if (!m_pTextRects)
        m_pTextRects = std::make_unique<std::vector<Rect>>();
    if (m_pTextRects->size() < lineCount)
        m_pTextRects->resize(lineCount);

    DrawShape(shape, rect.left, rect.top, rect.right, rect.bottom, dc);
    const DcBkMode oldMode = dc.setBkMode(DcBkMode::Transparent);

    for (size_t i = 0; i < lineCount; ++i) {
        const CLayTemplObj &line = *templ.m_objects[i];
        // Lines of the non-text sources say where other things go; they draw
        // no text of their own.
        if (line.m_type >= CLayTemplObj::SourceNotPlaced)
            continue;
        const QString text = TextOfLine(line);
        if (text.isEmpty())
            continue;
        const DcFont oldFont = dc.selectFont(fontOf(line));
        const ColorRef oldColour = dc.setTextColor(line.m_crTxt);

        Rect measured(rect.left + 1, rect.top, rect.right - 1, rect.bottom);
        dc.drawText(text, measured,
                    DcText::WordBreak | DcText::ExternalLeading | DcText::CalcRect
                        | DcText::NoPrefix,
                    m_textLayouts, 2 * i);
        measured = NormalizeLogRect(measured);
        measured.bottom -= 1;
        const int alignment = line.PlaceText(measured, rect);
        dc.drawText(text, measured,
                    DcText::WordBreak | DcText::NoClip | DcText::ExternalLeading | DcText::NoPrefix
                        | alignmentFlag(alignment),
                    m_textLayouts, 2 * i + 1);
        GrowBounds(bounds, measured);
        (*m_pTextRects)[i] = measured.translated(-m_rect.left, -m_rect.top);

        dc.setTextColor(oldColour);
        dc.selectFont(oldFont);
    }

    dc.setBkMode(oldMode);
    dc.selectBrush(oldBrush);
    dc.selectPen(oldPen);
}

CLayTemplObj *CDiagRelRect::HitTestPart(const DcMapping &mapping, const Point &devicePoint) const
{
    if (!m_pTextRects || !layTempl())
        return nullptr;
    const Point p = mapping.toLogical(devicePoint);
    const auto &lines = layTempl()->m_objects;
    for (size_t i = 0; i < m_pTextRects->size() && i < lines.size(); ++i) {
        if ((*m_pTextRects)[i].isNull())
            continue; // the line drew nothing
        const Rect r = NormalizeLogRect((*m_pTextRects)[i].translated(m_rect.left, m_rect.top));
        if (PtInLogRect(r, p))
            return lines[i].get();
    }
    return nullptr;
}
