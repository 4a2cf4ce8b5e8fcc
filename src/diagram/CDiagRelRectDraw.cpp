// Painting of rectangle symbols: shadow, shape, and the texts of the layout
// template, whose rectangles are kept for hit tests and in-place editing.
#include "CDiagRelRect.h"

#include "RectSymbolLook.h"
#include "SymbolShapes.h"
#include "SymbolTexts.h"

#include "CDictVwObj.h"
#include "CLayTempl.h"
#include "CLayTemplObj.h"
#include "CProjDoc.h"
#include "CSymRect.h"

#include "GeomUtil.h"

#include <cmath>

#include "DcMapping.h"
#include "DcMeasureDevice.h"
#include "DcTextLayout.h"
#include "DrawContext.h"

namespace {

// Used for painting in Look and for measuring in GrowToFitTexts, so a text is measured with the
// same font it is painted with. A font setting added to one path must go through here.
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

} // namespace

QString CDiagRelRect::GetTextLineValue(const CLayTemplObj *line) const
{
    // A null line gives an empty string, which TextOfLine answers with the placeholder.
    return line ? SymbolTexts::LineValue(*line, m_pDict, m_pDiagram, this) : QString();
}

QString CDiagRelRect::TextOfLine(const CLayTemplObj &line) const
{
    const QString value = GetTextLineValue(&line);
    return value.isEmpty() ? SymbolTexts::Placeholder(line, templOrDefault()) : value;
}

// Resolves each property to the symbol's own value when its Own flag is set in m_flags, and to the
// layout template's otherwise. Nothing is painted here; Draw hands the result to DrawRectSymbol.
RectSymbolLook CDiagRelRect::Look(bool shadowPart, bool bodyPart) const
{
    RectSymbolLook look;
    const CLayTempl &templ = templOrDefault();
    look.rect = m_rect;
    const SerialObject *shapeObj = effectiveShape();
    // With any other kind of shape object, or none, shapeId and shapePercentage keep the defaults
    // of RectSymbolLook.
    if (shapeObj && shapeObj->isKindOf(CSymRect::staticClass())) {
        const auto *shape = static_cast<const CSymRect *>(shapeObj);
        look.shapeId = shape->m_id;
        look.shapePercentage = shape->m_roundness;
    }
    const CProjDoc *doc = m_pDiagram ? m_pDiagram->document() : nullptr;

    if (shadowPart) {
        look.shadow = (m_flags & OwnShadow) ? shadow() != 0 : templ.m_shadow != 0;
        if (look.shadow) {
            const CProjDoc::LogBrush brush = doc ? doc->shadowBrush() : CProjDoc::LogBrush();
            const Rect rect = NormalizeLogRect(m_rect);
            // Without a diagram there is no document to give an offset, so the shadow lies exactly
            // under the shape.
            look.shadowRect =
                doc ? rect.translated(doc->shadowOffsetX(), doc->shadowOffsetY()) : rect;
            look.shadowPen = DcPen(DcPen::Solid, templ.m_pen.widthX, brush.colour);
            look.shadowBrush = DcBrush(brush.style, brush.colour, uint32_t(brush.hatch));
        }
    }
    if (!bodyPart)
        return look;

    DcPen pen(templ.m_pen.style, templ.m_pen.widthX, templ.m_pen.color);
    if (m_flags & OwnLineColour)
        pen.color = logPen().color;
    if (m_flags & OwnLineWidth)
        pen.width = logPen().widthX;
    // Only the width in force hides the outline: an own width counts only
    // while its default flag says the symbol's own value applies.
    if (pen.width < 0)
        pen = DcPen::null();
    look.pen = pen;
    look.brush = DcBrush(templ.m_brush.style, templ.m_brush.color, templ.m_brush.hatch);
    if (m_flags & OwnFillColour)
        look.brush.color = m_fillColour;

    for (size_t i = 0; i < templ.m_objects.size(); ++i) {
        const CLayTemplObj &line = *templ.m_objects[i];
        // Lines of the non-text sources say where other things go; they draw
        // no text of their own.
        if (line.m_type >= CLayTemplObj::SourceNotPlaced)
            continue;
        QString text = TextOfLine(line);
        if (text.isEmpty())
            continue;
        // The index i is the line's place in the template, not its place in look.texts: skipped
        // lines leave gaps. HitTestPart relies on this numbering to pair a rectangle with its
        // line.
        look.texts.push_back({i, std::move(text), fontOf(line), line.m_crTxt, line.m_position});
    }
    return look;
}

void CDiagRelRect::Draw(DrawContext &dc, bool shadowPass, Rect *bounds)
{
    // A call paints either the shadow or the body, so a complete picture takes two calls.
    const RectSymbolLook look = Look(shadowPass, !shadowPass);
    std::vector<Rect> *rects = textRects();
    if (!shadowPass) {
        const size_t lineCount = templOrDefault().m_objects.size();
        // Only the body pass creates the list of text rectangles, with at least one slot per
        // template line. The shadow pass passes on whatever list exists, possibly null.
        rects = &makeTextRects();
        if (rects->size() < lineCount)
            rects->resize(lineCount);
    }
    DrawRectSymbol(dc, look, shadowPass, bounds, textLayouts(), rects, m_rect.topLeft());
}

namespace {

// The outlines whose texts have less room than their rectangle.
enum class TextRoom {
    Rectangle,
    Ellipse,
    Diamond
};

// Folds the shape ids into the three outlines the fit test knows; any shape not listed counts as
// offering its full rectangle.
TextRoom textRoomOf(const SerialObject *shape)
{
    const auto *rect = shape && shape->isKindOf(CSymRect::staticClass())
                           ? static_cast<const CSymRect *>(shape)
                           : nullptr;
    switch (rect ? rect->m_id : 0) {
    case RectShape::Ellipse:
    case RectShape::EllipseOnBase:
        return TextRoom::Ellipse;
    case RectShape::Diamond:
    case RectShape::DiamondWithLine:
        return TextRoom::Diamond;
    default:
        return TextRoom::Rectangle;
    }
}

// The share of the rectangle's width and height a text block may take.
double roomShare(TextRoom room)
{
    switch (room) {
    case TextRoom::Ellipse:
        return 0.72;
    case TextRoom::Diamond:
        return 0.55;
    default:
        return 1.0;
    }
}

// Whether a point lies inside the outline drawn in the rectangle.
bool insideOutline(TextRoom room, const Rect &rect, const Point &p)
{
    // Distances are scaled so that 0 is the centre and 1 the edge. In a rectangle 200 wide and 100
    // high, a point 50 right of and 25 above the centre has dx = dy = 0.5: inside the ellipse
    // (0.5) and just on the diamond's edge (1.0).
    const double a = rect.width() / 2.0;
    const double b = std::abs(rect.height()) / 2.0;
    // A rectangle without width or height holds no text, and the divisions below would fail on it.
    if (a <= 0 || b <= 0)
        return false;
    const double dx = std::abs(p.x - (rect.left + a)) / a;
    const double dy = std::abs(p.y - (rect.bottom + b)) / b;
    switch (room) {
    case TextRoom::Ellipse:
        return dx * dx + dy * dy <= 1.0;
    case TextRoom::Diamond:
        return dx + dy <= 1.0;
    default:
        return dx <= 1.0 && dy <= 1.0;
    }
}

} // namespace

// Not const, because it works by drawing: the body pass on a measuring device fills the text
// rectangles, which are then checked. It therefore also replaces the rectangles that hit tests
// use.
bool CDiagRelRect::TextsFitOutline()
{
    DcMeasureDevice device;
    DrawContext dc(&device);
    // Extents of equal size with opposite signs in y: one logical unit per device unit, with y
    // growing upwards as in the symbol's rectangle.
    dc.setWindowExt(Size(720, -720));
    dc.setViewportExt(Size(720, 720));
    Draw(dc, false, nullptr);
    const Rect rect = NormalizeLogRect(m_rect);
    const TextRoom room = textRoomOf(effectiveShape());
    Rect text;
    for (int i = 0; GetTextLineRect(i, &text); ++i) {
        text = NormalizeLogRect(text);
        if (text.width() == 0)
            continue;
        // Four corners are enough: all three outlines are convex, so a text whose corners lie
        // inside lies inside as a whole.
        for (const Point &p : {Point(text.left, text.top), Point(text.right, text.top),
                               Point(text.left, text.bottom), Point(text.right, text.bottom)}) {
            if (!insideOutline(room, rect, p))
                return false;
        }
    }
    return true;
}

// Measures each text unwrapped, chooses a common wrapping width, adds up the wrapped heights and
// derives a first size from them. That size is then tested by real drawing and enlarged in steps.
bool CDiagRelRect::GrowToFitTexts()
{
    if (TextsFitOutline())
        return false;
    // A text wider than this many template widths wraps instead of
    // stretching the symbol further.
    constexpr int MostTemplateWidths = 3;
    constexpr int Margin = 60;
    const CLayTempl &templ = templOrDefault();
    const Rect rect = NormalizeLogRect(m_rect);
    const double share = roomShare(textRoomOf(effectiveShape()));
    DcMeasureDevice device;
    DrawContext dc(&device);
    dc.setWindowExt(Size(720, -720));
    dc.setViewportExt(Size(720, 720));

    std::vector<std::pair<QString, const CLayTemplObj *>> texts;
    int natural = 0;
    for (const auto &owned : templ.m_objects) {
        const CLayTemplObj &line = *owned;
        if (line.m_type >= CLayTemplObj::SourceNotPlaced)
            continue;
        const QString text = TextOfLine(line);
        if (text.isEmpty())
            continue;
        dc.selectFont(fontOf(line));
        // Practically unbounded, so that the measured width is that of the unwrapped text. The
        // bottom is negative because y grows upwards.
        Rect wide(0, 0, 1 << 20, -(1 << 20));
        dc.drawText(text, wide, DcText::CalcRect | DcText::ExternalLeading | DcText::NoPrefix);
        natural = std::max(natural, std::abs(wide.width()));
        texts.emplace_back(text, &line);
    }
    const int widest = std::max(rect.width(), MostTemplateWidths * std::abs(templ.m_sizeX));
    // Example: an ellipse (share 0.72) 1000 wide with a template width of 1000 and a text 5000
    // wide. widest is 3000, the text may take 2160 of it, and the symbol becomes (2160 + 120) /
    // 0.72, rounded up to 3167.
    const int textWidth =
        std::max(int(rect.width() * share) - 2 * Margin, std::min(natural, int(widest * share)));
    int textHeight = 0;
    for (const auto &[text, line] : texts) {
        dc.selectFont(fontOf(*line));
        Rect wrapped(0, 0, textWidth, -(1 << 20));
        dc.drawText(text, wrapped,
                    DcText::WordBreak | DcText::CalcRect | DcText::ExternalLeading
                        | DcText::NoPrefix);
        // The heights are added as if the texts stood one below the other; their real positions
        // come from the template.
        textHeight += std::abs(wrapped.height());
    }
    int width = std::max(rect.width(), int(std::ceil((textWidth + 2 * Margin) / share)));
    int height =
        std::max(std::abs(rect.height()), int(std::ceil((textHeight + 2 * Margin) / share)));
    const Point centre = GetCenter();
    // Texts placed by their template's own rules may still stand out: a few
    // steps more make the room.
    for (int step = 0; step < 6; ++step) {
        // Right and bottom are reckoned from the opposite edge, so an odd size keeps its full
        // extent: 3167 gives 1583 to the left of the centre and 1584 to the right.
        m_rect = Rect(centre.x - width / 2, centre.y + height / 2, centre.x - width / 2 + width,
                      centre.y + height / 2 - height);
        // The kept rectangles belong to the previous size; the drawing in TextsFitOutline makes
        // new ones.
        dropTextRects();
        if (TextsFitOutline())
            break;
        // Prepares the next try, about an eighth larger: 3167 becomes 3562. After the sixth try
        // the last rectangle set stays, whether or not the texts fit.
        width += width / 8;
        height += height / 8;
    }
    return true;
}

CLayTemplObj *CDiagRelRect::HitTestPart(const DcMapping &mapping, const Point &devicePoint) const
{
    // These exist only once the body has been drawn; before that, no part can be hit.
    const std::vector<Rect> *rects = textRects();
    if (!rects || !layTempl())
        return nullptr;
    const Point p = mapping.toLogical(devicePoint);
    const auto &lines = layTempl()->m_objects;
    // Both bounds are needed, since Draw enlarges the list but does not shorten it when the
    // template has fewer lines.
    for (size_t i = 0; i < rects->size() && i < lines.size(); ++i) {
        if ((*rects)[i].isNull())
            continue; // the line drew nothing
        // The rectangles are kept relative to the symbol's top left corner, the origin Draw passes
        // on, so they are moved back to diagram coordinates here. Where texts overlap, the earlier
        // template line wins.
        const Rect r = NormalizeLogRect((*rects)[i].translated(m_rect.left, m_rect.top));
        if (PtInLogRect(r, p))
            return lines[i].get();
    }
    return nullptr;
}
