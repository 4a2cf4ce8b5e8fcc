// Painting, geometry and hit tests of line symbols.
#include "CDiagRelLine.h"

#include "CDiagObj.h"
#include "RoutingSegments.h"
#include "SymbolShapes.h"
#include "SymbolView.h"

#include "CAtrType.h"
#include "CDict.h"
#include "CDictRel.h"
#include "CLayTempl.h"
#include "CLayTemplObj.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "CSymLine.h"

#include "GeomUtil.h"

#include "DcMapping.h"
#include "DcTextLayout.h"
#include "DrawContext.h"

#include <algorithm>

namespace {

// The shadow of a line outside a project: grey, a little to the right and below.
constexpr ColorRef ShadowColour = 0x808080;
constexpr Size ShadowOffset(20, -20);

// A new label's rectangle before it is measured and placed.
constexpr Rect NewLabelRect(0, 0, 1000, -1000);

} // namespace

Rect CDiagRelLine::GetRect() const
{
    Rect r = m_polyline.GetBoundRect();
    for (int which : {0, 1}) {
        if (const Rect *label = m_labels.get(which))
            UnionLogRect(&r, *label);
    }
    return r;
}

Point CDiagRelLine::GetCenter() const
{
    return GetRect().center();
}

Point CDiagRelLine::GetHandle(int handle) const
{
    if (handle < 1 || handle > m_polyline.count())
        return Point(handle, handle);
    return m_polyline.point(handle - 1);
}

Qt::CursorShape CDiagRelLine::GetHandleCursor(int) const
{
    return Qt::ArrowCursor;
}

int CDiagRelLine::HitsRect(const Rect &rect) const
{
    return Routing::PolylineInsideRect(m_polyline.points(), rect) ? 1 : 0;
}

int CDiagRelLine::GetBorderPoint(const Point &a, const Point &b, Point *out) const
{
    const auto &pts = m_polyline.points();
    for (size_t i = 1; i < pts.size(); ++i) {
        Point p = pts[i - 1];
        Point q = pts[i];
        if (p == q)
            continue;
        if (!out)
            ShrinkSegment(&p, &q);
        if (Routing::SegmentsIntersect(p, q, a, b, out))
            return 1;
    }
    return 0;
}

int CDiagRelLine::Intersects(const Rect &rect, bool touching) const
{
    return m_polyline.HitsRect(rect, touching) ? 1 : 0;
}

int CDiagRelLine::HitTolerance(const DcMapping &mapping, int zoomPercent, int handlePixels)
{
    const int handle = mapping.sizeToLogical(Size(handlePixels, handlePixels)).cx;
    return Routing::LineHitTolerance(handle, zoomPercent);
}

int CDiagRelLine::ContainsPoint(const Point &p, int tolerance) const
{
    return Routing::PolylineContainsPoint(m_polyline.points(), p, tolerance) ? 1 : 0;
}

int CDiagRelLine::ContainsPoint(const Point &p) const
{
    const int zoom = m_pDiagram && m_pDiagram->m_zoom >= 10 && m_pDiagram->m_zoom <= 400
                         ? m_pDiagram->m_zoom
                         : 100;
    const int dpi = CDiagObj::ScreenLogPixels();
    return ContainsPoint(p, HitTolerance(DcMapping::model(dpi, dpi, zoom), zoom));
}

bool CDiagRelLine::GetTextLineRect(int index, Rect *rect) const
{
    if (index != 0 && index != 1)
        return false;
    const Rect *label = m_labels.get(index);
    if (!label)
        return false;
    *rect = *label;
    return true;
}

CLayTemplObj *CDiagRelLine::HitTestPart(const DcMapping &mapping, const Point &devicePoint) const
{
    const CLayTempl *templ = layTempl();
    if (!templ)
        return nullptr;
    const Point p = mapping.toLogical(devicePoint);
    for (int i = 0; i < 2 && i < int(templ->m_objects.size()); ++i) {
        Rect r;
        if (GetTextLineRect(i, &r) && PtInLogRect(r, p))
            return templ->m_objects[size_t(i)].get();
    }
    return nullptr;
}

int CDiagRelLine::MoveTo(CProjDoc *doc, const Rect &rect, SymbolView *view)
{
    const Rect current = GetRect();
    if (rect == current)
        return 0;
    if (view)
        view->invalidateRect(current);
    CLijnstuk moved(m_polyline);
    const int dx = rect.left - current.left;
    const int dy = rect.top - current.top;
    for (Point &p : moved.points())
        p.offset(dx, dy);
    const int done = SetPoints(doc, moved);
    if (view)
        view->invalidateRect(GetRect());
    return done;
}

// --- painting ----------------------------------------------------------------------

// The line style: the own shape, else the template's.
static const CSymLine *lineShape(const CDiagRelLine &line)
{
    if (const CSymLine *own = line.symLine())
        return own;
    return line.layTempl() ? line.layTempl()->symLine() : nullptr;
}

// The pen: the template's, with the own colour and width where the default
// flags say so. Only an own width below zero hides the line.
static DcPen linePen(const CDiagRelLine &line)
{
    const CLayTempl *templ = line.layTempl();
    uint32_t colour = templ ? templ->m_pen.color : 0;
    int32_t width = templ ? templ->m_pen.widthX : 1;
    uint32_t style = templ ? templ->m_pen.style : DcPen::Solid;
    if (line.m_flags & CDiagRel::OwnLineColour)
        colour = line.logPen().color;
    if (line.m_flags & CDiagRel::OwnLineWidth)
        width = line.logPen().widthX;
    if (width < 0)
        return DcPen::null();
    return DcPen(style > DcPen::InsideFrame ? DcPen::Solid : style, width, colour);
}

static bool lineShadow(const CDiagRelLine &line)
{
    if (line.m_flags & CDiagRel::OwnShadow)
        return line.shadow() != 0;
    return line.layTempl() && line.layTempl()->m_shadow != 0;
}

void CDiagRelLine::Draw(DrawContext &dc, bool shadowPass, Rect *bounds)
{
    const auto &pts = m_polyline.points();
    const CSymLine *shape = lineShape(*this);
    if (shadowPass) {
        if (!lineShadow(*this) || pts.size() < 2)
            return;
        // The project's shadow where there is one.
        const CProjDoc *doc = m_pDiagram ? m_pDiagram->document() : nullptr;
        const Size offset = doc ? Size(doc->shadowOffsetX(), doc->shadowOffsetY()) : ShadowOffset;
        const ColorRef colour = doc ? ColorRef(doc->shadowBrush().colour) : ShadowColour;
        const DcPen pen = linePen(*this);
        dc.save();
        dc.selectPen(DcPen(DcPen::Solid, pen.isNull() ? 0 : pen.width, colour));
        dc.selectBrush(DcBrush::solid(colour));
        DrawLineShape(shape, pts, offset, dc, true);
        dc.restore();
        Rect shadow = m_polyline.GetBoundRect();
        shadow.offset(offset);
        GrowBounds(bounds, shadow);
        return;
    }
    GrowBounds(bounds, GetRect());
    dc.save();
    const DcPen pen = linePen(*this);
    dc.selectPen(pen);
    dc.selectBrush(DcBrush::solid(pen.color));
    dc.setBkMode(DcBkMode::Transparent);
    DrawLineShape(shape, pts, Size(), dc, false);
    drawLabels(dc, bounds);
    dc.restore();
}

QString CDiagRelLine::GetTextLineValue(const CLayTemplObj *line) const
{
    if (!line || !m_pDict)
        return QString();
    if (line->m_type != CLayTemplObj::SourceOwn && line->m_type != CLayTemplObj::SourceIntermediate)
        return CDiagRel::GetTextLineValue(line);
    const CObj *shown = m_pDict;
    if (line->m_type == CLayTemplObj::SourceIntermediate) {
        shown = m_pDict->isKindOf(CDictRel::staticClass())
                    ? static_cast<const CDictRel *>(m_pDict.get())->m_intermediate
                    : nullptr;
        if (!shown)
            return QString();
    }
    const CAtrType *atr = line->m_idAttr.get();
    QString text = atr ? shown->GetAtrValueText(atr->m_id) : shown->GetName();
    return text.isNull() ? QStringLiteral("") : text;
}

QString CDiagRelLine::labelText(const CLayTemplObj &line) const
{
    QString text = GetTextLineValue(&line);
    if (text.isNull()) {
        // Nothing to show: the placeholder names what the line would show.
        const CAtrType *atr = line.m_idAttr.get();
        const CObjType *type = m_pDict ? m_pDict->type() : nullptr;
        if (atr)
            text = QLatin1Char('<') + atr->m_rowHead + QLatin1Char('>');
        else if (type)
            text = QLatin1Char('<') + type->GetTypeName(1) + QLatin1Char('>');
    }
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

namespace {
// Whether the rectangle meets a label of another line of the diagram.
bool meetsOtherLabel(const CDiagRelLine *line, const Rect &candidate)
{
    const auto *diagram = dynamic_cast<const CDiagObj *>(line->GetHoldingView());
    if (!diagram)
        return false;
    const Rect probe = NormalizeLogRect(candidate);
    for (const CDiagRel *symbol : diagram->symbols()) {
        if (symbol == line || !symbol->IsLineSymbol())
            continue;
        Rect other, meet;
        for (int i = 0; i < 2; ++i)
            if (symbol->GetTextLineRect(i, &other)
                && IntersectRectIncl(probe, NormalizeLogRect(other), &meet))
                return true;
    }
    return false;
}
} // namespace

// A new label goes beside the line's first point, away from the line's first
// segment; beside a vertical one, on the side the line turns to. (Every label
// is placed so: one left at the diagram's origin would stand apart from its
// line.) Where another line's label is there already, as when two outcomes of
// a decision leave from one point, it takes the other side, or else moves
// along the segment.
void CDiagRelLine::placeNewLabel(Rect &label, const Rect &measured) const
{
    label = measured;
    const auto &pts = m_polyline.points();
    if (pts.empty())
        return;
    const int width = std::abs(measured.right - measured.left);
    const int height = std::abs(measured.top - measured.bottom);
    const int mx = LabelMarginX;
    const int my = LabelMarginY;
    const Point &a = pts[0];
    // Where a line leaving straight up or down turns: the first point off
    // its first segment's axis.
    const auto turn = [&pts, &a] {
        for (const Point &p : pts)
            if (p.x != a.x)
                return p.x - a.x;
        return 0;
    };
    // Offsets of the label's top-left corner from the first point: the
    // preferred side first, then the other, then steps along the segment.
    int dx = mx;
    int dy = height + my;
    int otherDx = dx;
    int otherDy = dy;
    int stepX = 0;
    int stepY = 0;
    if (pts.size() >= 2) {
        const Point &b = pts[1];
        if (a.x == b.x) {
            dy = b.y < a.y ? -my : height + my;
            dx = turn() < 0 ? -(width + mx) : mx;
            otherDx = dx == mx ? -(width + mx) : mx;
            otherDy = dy;
            stepY = (b.y < a.y ? -1 : 1) * (height + my);
        } else {
            dx = b.x < a.x ? -(width + mx) : mx;
            otherDx = dx;
            otherDy = -my;
            stepX = (b.x < a.x ? -1 : 1) * (width + mx);
        }
    }
    const auto at = [&a, width, height](int x, int y) {
        return Rect(a.x + x, a.y + y, a.x + x + width, a.y + y - height);
    };
    label = at(dx, dy);
    if (pts.size() < 2)
        return;
    for (int step = 0; step < 4; ++step) {
        for (const Rect &candidate : {at(dx + step * stepX, dy + step * stepY),
                                      at(otherDx + step * stepX, otherDy + step * stepY)}) {
            if (!meetsOtherLabel(this, candidate)) {
                label = candidate;
                return;
            }
        }
    }
}

void CDiagRelLine::drawLabels(DrawContext &dc, Rect *bounds)
{
    const CLayTempl *templ = layTempl();
    const size_t lines = templ ? templ->m_objects.size() : 0;
    for (size_t i = 0; i < lines && i < 2; ++i) {
        const CLayTemplObj &line = *templ->m_objects[i];
        Rect *label = m_labels.get(int(i));
        const CLayTemplObj::TextFont f = line.drawingFont();
        DcFont font(f.faceName(), f.height, f.weight);
        font.italic = f.italic != 0;
        font.underline = f.underline != 0;
        font.strikeOut = f.strikeOut != 0;
        font.escapement = f.escapement;
        dc.selectFont(font);
        dc.setTextColor(line.m_crTxt);
        const QString text = labelText(line);
        Rect measured = label ? *label : NewLabelRect;
        dc.drawText(text, measured,
                    DcText::WordBreak | DcText::ExternalLeading | DcText::CalcRect
                        | DcText::NoPrefix,
                    textLayouts(), 2 * i);
        measured.bottom -= 1;
        if (!label) {
            // A line drawn before it has its points (while it is being made)
            // has nowhere to put a label yet: it is placed at the first
            // drawing that has them, never left at the diagram's origin.
            if (m_polyline.points().empty())
                continue;
            Rect placed;
            placeNewLabel(placed, measured);
            m_labels.set(int(i), placed);
            label = m_labels.get(int(i));
        } else {
            label->right = measured.right;
            label->bottom = measured.bottom;
        }
        if (label->left == label->right)
            label->right += 1;
        Rect area = *label;
        dc.drawText(text, area,
                    DcText::Center | DcText::WordBreak | DcText::NoClip | DcText::ExternalLeading
                        | DcText::NoPrefix,
                    textLayouts(), 2 * i + 1);
        GrowBounds(bounds, *label);
    }
    // Labels of text lines the template no longer has go.
    if (lines < 1)
        m_labels.set(0, std::nullopt);
    if (lines < 2)
        m_labels.set(1, std::nullopt);
}
