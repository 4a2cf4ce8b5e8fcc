/*
 * Implements the rectangle symbol: its brush, stored record, attributes and the geometry asked of
 * it. Brush style and hatch sit in compact fields or, when a value does not fit, in a table shared
 * by all rectangles; setBrush and the two getters hide which, and loading, copying and resetting
 * go through them. The intersection test and the border point work on the normalised rectangle, y
 * pointing up, shrunk by one unit where mere touching must not count. Moving goes through
 * SetAtrValue in undo mode.
 */
#include "CDiagRelRect.h"

#include "CDiagObj.h"
#include "CDiagRelLine.h"
#include "WideValue.h"

#include "CAtrType.h"
#include "CDict.h"
#include "CDiagRelType.h"
#include "CLayTempl.h"
#include "CProjDoc.h"
#include "CSymRect.h"

#include "GeomUtil.h"
#include "UnitConv.h"
#include "VarConv.h"

#include "Archive.h"
#include "ObList.h"
#include "Variant.h"

#include <QList>

#include <algorithm>

KALV_IMPLEMENT_SERIAL_VERSIONABLE(CDiagRelRect, CDiagRel, 2)

namespace {

// The brushes whose style or hatch the compact fields cannot hold.
ObjectSideTable<std::pair<int32_t, int32_t>> &wideBrushes()
{
    static ObjectSideTable<std::pair<int32_t, int32_t>> table;
    return table;
}

bool fitsCompactBrush(int32_t value)
{
    return value >= 0 && value <= UINT8_MAX;
}

} // namespace

CDiagRelRect::CDiagRelRect() = default;
CDiagRelRect::~CDiagRelRect()
{
    // The table is keyed by address, which a later rectangle may be given, so the entry goes with
    // the object.
    if (m_wide & WideBrush)
        wideBrushes().erase(this);
}

// Lines met for the first time inside an old rectangle's lists belong to the
// document's object list, which names them again later.
static void readLineList(Archive &ar, std::vector<CDiagRelLine *> &list)
{
    std::vector<std::unique_ptr<CDiagRelLine>> created;
    ObList::readRefs(ar, list, &created);
    for (auto &line : created)
        line.release();
}

void CDiagRelRect::Serialize(Archive &ar)
{
    CDiagRel::Serialize(ar);
    if (ar.isStoring()) {
        writeBrush(ar);
        return;
    }
    const uint32_t schema = ar.objectSchema();
    // Schema 2 carries the brush, schema 0 carries line lists and no brush, and any other schema
    // adds nothing here. The third list is read just to move the archive past it; its lines are
    // not entered.
    if (schema == 2) {
        readBrush(ar);
    } else if (schema == 0) {
        std::vector<CDiagRelLine *> outgoing;
        std::vector<CDiagRelLine *> incoming;
        std::vector<CDiagRelLine *> dropped;
        readLineList(ar, outgoing);
        readLineList(ar, incoming);
        readLineList(ar, dropped);
        for (CDiagRelLine *line : outgoing)
            EnterLine(line, 1);
        for (CDiagRelLine *line : incoming)
            EnterLine(line, 2);
    }
}

void CDiagRelRect::SerializeBody(Archive &ar)
{
    CDiagRel::SerializeBody(ar);
    if (ar.isStoring())
        writeBrush(ar);
    else
        readBrush(ar);
}

void CDiagRelRect::writeBrush(Archive &ar) const
{
    ar << brushStyle() << m_fillColour << brushHatch();
}

void CDiagRelRect::readBrush(Archive &ar)
{
    // The style waits in a local because setBrush decides on both values together and the colour
    // lies between them in the record.
    const int32_t style = ar.read<int32_t>();
    ar >> m_fillColour;
    setBrush(style, ar.read<int32_t>());
}

int32_t CDiagRelRect::brushStyle() const
{
    if (m_wide & WideBrush)
        return wideBrushes().find(this).value_or(std::pair(0, 4)).first;
    return m_brushStyle;
}

int32_t CDiagRelRect::brushHatch() const
{
    if (m_wide & WideBrush)
        return wideBrushes().find(this).value_or(std::pair(0, 4)).second;
    return m_brushHatch;
}

void CDiagRelRect::setBrush(int32_t style, int32_t hatch)
{
    // Both values move together: style 300 exceeds 255, so with hatch 4 the pair (300, 4) goes to
    // the table and both compact fields become 0, while (0, 4) stays in the fields. The WideBrush
    // bit tells the getters where to look.
    const bool fits = fitsCompactBrush(style) && fitsCompactBrush(hatch);
    m_brushStyle = fits ? uint8_t(style) : 0;
    m_brushHatch = fits ? uint8_t(hatch) : 0;
    keepWideValue(wideBrushes(), this, fits, std::pair(style, hatch), m_wide, WideBrush);
}

void CDiagRelRect::ResetValues()
{
    CDiagRel::ResetValues();
    setBrush(0, 4);
    m_fillColour = 0x80FFFF;
}

namespace {

// Points whose halves truncate toward zero, as the symbol's geometry does.
int halfUp(int v)
{
    // Odd sizes round up: 501 gives 251 and 300 gives 150, so a symbol of that size centred on
    // (1000, 1000) spans 749 to 1251 across and 850 to 1150 in height.
    return (v + 1) / 2;
}

// The normalised rectangle (y up) one unit smaller on every side.
Rect shrunkByOne(const Rect &r)
{
    Rect n = NormalizeLogRect(r);
    n.left += 1;
    n.right -= 1;
    n.top -= 1;
    n.bottom += 1;
    return n;
}

} // namespace

CDiagRelRect::CDiagRelRect(CProjDoc *doc, const Point &centre, CDiagRelType *type,
                           CDictVwObj *diagram, const std::vector<LinkedElement> &templSource)
    : CDiagRel(doc, type)
{
    if (doc)
        setId(doc->NewObjId());
    CLayTempl *templ = nullptr;
    if (type) {
        SerialObject *source = type->FindAttrSource(AtrLayTempl, templSource);
        if (source && source->isKindOf(CLayTempl::staticClass()))
            templ = static_cast<CLayTempl *>(source);
    }
    // The template has to be in place before the size is taken. A source of another class counts
    // as none, and templOrDefault then supplies the size.
    setLayTempl(templ);
    const CLayTempl &t = templOrDefault();
    m_rect = Rect(centre.x - halfUp(t.m_sizeX), centre.y + halfUp(t.m_sizeY),
                  centre.x + halfUp(t.m_sizeX), centre.y - halfUp(t.m_sizeY));
    if (diagram) {
        m_pDiagram = diagram;
        diagram->InsertElement(this, int(diagram->m_elements.size()));
        diagram->StampModified(doc, nullptr, SetUndo);
    }
    if (doc)
        doc->AddObj(this);
}

SerialObject *CDiagRelRect::FindShapeById(int32_t id) const
{
    return FindSymRectById(id);
}

QString CDiagRelRect::GetDisplayName(int style) const
{
    const QString diagram =
        m_pDiagram ? m_pDiagram->GetDisplayName(0) : QStringLiteral("<no diagram>");
    const QString object = m_pDict ? m_pDict->GetDisplayName(0) : QStringLiteral("<no Object>");
    const QString text = QStringLiteral("Rectangle on diagram '") + diagram
                         + QStringLiteral("' of Object '") + object + QLatin1Char('\'');
    if (style == 2 && m_type)
        return m_type->GetTypeName(1) + QStringLiteral(" '") + text + QLatin1Char('\'');
    return text;
}

CDiagRel *CDiagRelRect::CopySymbol(CProjDoc *doc, CDiagRel *target, CDictVwObj *diagram)
{
    if (!target) {
        auto *copy = new CDiagRelRect;
        copy->m_type = m_type;
        target = copy;
    }
    CDiagRel::CopySymbol(doc, target, diagram);
    if (target->isKindOf(CDiagRelRect::staticClass())) {
        auto *rect = static_cast<CDiagRelRect *>(target);
        // Read through the getters, so that a wide pair is entered for the copy as well; the
        // compact fields alone would give zeros.
        rect->setBrush(brushStyle(), brushHatch());
        rect->m_fillColour = m_fillColour;
    }
    return target;
}

void CDiagRelRect::Delete(int mode, CProjDoc *doc, bool cascade)
{
    if (doc && mode == DeleteUndo) {
        if (m_pDiagram)
            m_pDiagram->StampModified(doc, nullptr, SetUndo);
        if (m_pDict)
            m_pDict->StampModified(doc, nullptr, SetUndo);
    }
    if (mode != DeleteCleanUp) {
        // Each line takes itself out of the lists; one that does not is
        // taken out here, so that the loop always ends.
        for (auto *list : {&m_outgoing, &m_incoming, &m_thirdLines}) {
            // The front is fetched afresh on every turn, since deleting a line changes the list
            // under the loop. Afterwards the pointer is only compared, as the line may be gone.
            while (!list->empty()) {
                CDiagRelLine *line = list->front();
                line->Delete(mode, doc, cascade);
                if (!list->empty() && list->front() == line)
                    list->erase(list->begin());
            }
        }
    }
    CDiagRel::Delete(mode, doc, cascade); // may destroy this object
}

int CDiagRelRect::SetAtrValue(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value)
{
    if (!atr || atr->m_id != AtrFillColour)
        return CDiagRel::SetAtrValue(mode, doc, atr, value);
    Variant current;
    GetAtrValue(atr, current);
    if (current == value)
        return 0;
    return SetWithUndo(mode, doc, atr, current, value, [&] {
        int32_t rgb = 0;
        VarToLong(value, rgb);
        m_fillColour = SwapRgb(uint32_t(rgb));
        if (mode == SetUndo && m_pDiagram)
            m_pDiagram->StampModified(doc, nullptr, SetUndo);
    });
}

bool CDiagRelRect::GetAtrValue(const CAtrType *atr, Variant &value) const
{
    if (atr && atr->m_id == AtrFillColour) {
        value = Variant::fromLong(int32_t(SwapRgb(m_fillColour)));
        return true;
    }
    return CDiagRel::GetAtrValue(atr, value);
}

bool CDiagRelRect::GetPropValue(const CAtrType *atr, Variant &value) const
{
    // Answers only when the rectangle has a fill colour of its own and otherwise leaves it to the
    // base, whereas GetAtrValue gives the colour regardless.
    if (atr && atr->m_id == AtrFillColour && (m_flags & OwnFillColour)) {
        value = Variant::fromLong(int32_t(SwapRgb(m_fillColour)));
        return true;
    }
    return CDiagRel::GetPropValue(atr, value);
}

int CDiagRelRect::HitsRect(const Rect &rect) const
{
    const Rect r = NormalizeLogRect(rect);
    return PtInLogRect(r, m_rect.topLeft()) && PtInLogRect(r, m_rect.bottomRight()) ? 1 : 0;
}

int CDiagRelRect::Intersects(const Rect &rect, bool touching) const
{
    // Rectangles from 0 to 100 and from 100 to 200 share an edge: with touching, the common strip
    // at 100 counts; without it this one ends at 99 and misses. A single common point, as between
    // two corners, does not count either way.
    const Rect own = touching ? NormalizeLogRect(m_rect) : shrunkByOne(m_rect);
    Rect common;
    return IntersectRectIncl(own, rect, &common) && !IsRectPoint(common) ? 1 : 0;
}

int CDiagRelRect::ContainsPoint(const Point &p) const
{
    return PtInLogRect(m_rect, p) ? 1 : 0;
}

int CDiagRelRect::OffsetBy(CProjDoc *doc, const Size &offset, int, const CDiagRel *ignore,
                           const std::vector<CDiagRel *> *ignoreList)
{
    // The move is made before the new place is checked, so after a result of 0 the rectangle
    // already stands there, and taking it back is left to the caller. On a diagram that is no
    // CDiagObj nothing is checked and the result is 1.
    const Rect moved = m_rect.translated(offset.cx, offset.cy);
    SetAtrValue(
        SetUndo, doc, ObjAtr(this, AtrRect),
        Variant::fromLongArray(QList<int32_t>{moved.left, moved.top, moved.right, moved.bottom}));
    if (!m_pDiagram || !m_pDiagram->isKindOf(CDiagObj::staticClass()))
        return 1;
    const auto *diagram = static_cast<const CDiagObj *>(m_pDiagram.get());
    CDiagRel *found = nullptr;
    // Without ignore the rectangle itself is left out of the search, since it already stands in
    // the searched area.
    return diagram->FindSymbolInRect(moved, ignore ? ignore : this, ignoreList, &found) ? 0 : 1;
}

// --- border point ----------------------------------------------------------------

namespace {

// Where segments a-b and c-d cross (end points included), by exact integer
// arithmetic; false when they are parallel or do not meet.
bool segmentCross(const Point &a, const Point &b, const Point &c, const Point &d, Point *out)
{
    const int64_t rx = int64_t(b.x) - a.x, ry = int64_t(b.y) - a.y;
    const int64_t sx = int64_t(d.x) - c.x, sy = int64_t(d.y) - c.y;
    const int64_t den = rx * sy - ry * sx;
    if (den == 0)
        return false;
    // t / den and u / den say how far along a-b and c-d the crossing lies. For (0,0)-(10,10) and
    // (0,4)-(10,4), den is -100 and t and u are -40; turned positive, 40/100 of the way gives
    // (4,4). Both fractions must lie between 0 and 1.
    const int64_t qx = int64_t(c.x) - a.x, qy = int64_t(c.y) - a.y;
    int64_t t = qx * sy - qy * sx;
    int64_t u = qx * ry - qy * rx;
    int64_t n = den;
    if (n < 0) {
        n = -n;
        t = -t;
        u = -u;
    }
    if (t < 0 || t > n || u < 0 || u > n)
        return false;
    *out = Point(int(a.x + (rx * t) / n), int(a.y + (ry * t) / n));
    return true;
}

} // namespace

int CDiagRelRect::GetBorderPoint(const Point &a, const Point &b, Point *out) const
{
    // Without out this is a bare test on the shrunken rectangle. On a rectangle from 0 to 100 each
    // way, a line from (200, 50) to (100, 50) yields the border point (100, 50) with out, but no
    // hit without it, as the edge tested is then at 99.
    const Rect r = out ? NormalizeLogRect(m_rect) : shrunkByOne(m_rect);
    for (const Point &p : {a, b}) {
        if (OnLogRectOutline(r, p)) {
            if (out)
                *out = p;
            return 1;
        }
    }
    if (a.x == b.x || a.y == b.y) {
        // A level or upright segment has no width, so it is widened by one unit to give the
        // overlap an area; an overlap still flat in either direction is no crossing.
        Rect seg = NormalizeLogRect(a, b);
        if (a.x == b.x)
            seg.right += 1;
        else
            seg.top += 1;
        Rect common;
        if (!IntersectRectIncl(seg, r, &common) || IsRectPoint(common)
            || common.left == common.right || common.top == common.bottom)
            return 0;
        // The edge nearest to a along the segment (towards b when a lies
        // inside the rectangle).
        if (out) {
            // On a rectangle from 0 to 100 each way, (50, 200) to (50, -100) starts above and
            // gives the top, (50, 100); (50, 50) to (50, -100) starts inside and gives the bottom,
            // (50, 0).
            if (a.x == b.x) {
                const bool bottom = a.y < r.bottom || (a.y <= r.top && b.y < r.bottom);
                *out = Point(a.x, bottom ? r.bottom : r.top);
            } else {
                const bool left = a.x < r.left || (a.x <= r.right && b.x < r.left);
                *out = Point(left ? r.left : r.right, a.y);
            }
        }
        return 1;
    }
    Rect common;
    if (!IntersectRectIncl(NormalizeLogRect(a, b), r, &common))
        return 0;
    const bool inside = PtInLogRect(r, a) || PtInLogRect(r, b);
    Point crossing;
    const Point corners[4][2] = {
        {Point(r.left, r.bottom), Point(r.right, r.bottom)},
        {Point(r.left, r.bottom), Point(r.left, r.top)},
        {Point(r.right, r.bottom), Point(r.right, r.top)},
        {Point(r.left, r.top), Point(r.right, r.top)},
    };
    // The first edge crossed, in the order bottom, left, right, top, ends the search. For a sloped
    // segment passing right through, this order picks the point, not the distance from a.
    for (const auto &edge : corners) {
        if (segmentCross(a, b, edge[0], edge[1], &crossing)) {
            if (out)
                *out = crossing;
            return 1;
        }
    }
    // With no edge crossed, the segment counts only when it lies wholly inside; *out is then left
    // as it was.
    return inside ? 1 : 0;
}
