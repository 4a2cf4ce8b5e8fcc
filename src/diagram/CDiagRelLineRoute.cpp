// Routing of line symbols: connection points, right-angled routes, spread line
// ends, labels that follow their line, and the annotation symbols a flow line
// crosses.
#include "CDiagRelLine.h"

#include "CDiagObj.h"
#include "CDiagRelRect.h"
#include "RouteAround.h"
#include "RoutingGeometry.h"
#include "SymbolShapes.h"
#include "SymbolView.h"

#include "CDictObj.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CObjType.h"
#include "CLayTempl.h"
#include "CProjDoc.h"
#include "CSymRect.h"
#include "UndoTransaction.h"
#include "TypeId.h"

#include "GeomUtil.h"
#include "NumberedMessages.h"
#include "VarConv.h"

#include <algorithm>
#include <array>

namespace {

// The symbol's own shape overrides the one from its layout template. Null when it has neither.
const CSymRect *rectShape(const CDiagRel *symbol)
{
    if (const CSymRect *own = symbol->symRect())
        return own;
    return symbol->layTempl() ? symbol->layTempl()->symRect() : nullptr;
}

// The third symbol counts as the end just while the line has no target; with a target, the third
// is merely tied to the line.
bool endsAt(const CDiagRelLine *line, const CDiagRel *symbol)
{
    return line->target() == symbol || (!line->target() && line->third() == symbol);
}

// The end of a line at a symbol: its last point when it ends there, else its first.
bool endAtSymbol(const CDiagRelLine *line, const CDiagRel *symbol, Point *p)
{
    // For a line with the same symbol as source and target, endsAt wins and the last point is
    // given. On false, p is left as it was.
    const auto &pts = line->polyline().points();
    if (pts.empty())
        return false;
    *p = endsAt(line, symbol) ? pts.back() : pts.front();
    return true;
}

} // namespace

// Finds where a line meets a symbol: first the border point, then, for generation kinds 3 and 4, a
// place on the chosen side that takes the other line ends there into account. Pass the line being
// placed as self, so that its own present end is not counted as a neighbour.
Point CDiagRelLine::GetConnectPoint(const CDiagRel *symbol, const Point &p1, const Point &p2,
                                    bool atStart, int *side, bool keep, const CDiagRelLine *self)
{
    // From here on a is the point at the end being placed and b the one at the opposite end,
    // whichever way the line runs.
    const Point a = atStart ? p1 : p2;
    const Point b = atStart ? p2 : p1;
    Point p = p2;
    if (side)
        *side = Routing::SideNone;
    if (!symbol)
        return p;
    symbol->GetBorderPoint(a, b, &p);
    const int genKind = generationKindOf(symbol);
    if (genKind != 3 && genKind != 4)
        return p;
    const Rect rect = NormalizeLogRect(symbol->GetRect());
    const int s = Routing::ConnectSide(rect, p, b, atStart, genKind == 3 && !keep);
    // Reported before the shape is asked for its side points, so the caller learns the side even
    // when the plain border point is returned below.
    if (side)
        *side = s;
    Point first, second;
    if (!GetShapeSidePoints(rectShape(symbol), rect, s, &first, &second))
        return p;
    std::vector<Point> neighbours;
    if (symbol->isKindOf(CDiagRelRect::staticClass())) {
        const auto *r = static_cast<const CDiagRelRect *>(symbol);
        // Outgoing lines touch the rectangle with their first point, the incoming and third lines
        // further down with their last, hence the separate loops.
        for (const CDiagRelLine *line : r->m_outgoing) {
            if (line != self && !line->polyline().points().empty()
                && Routing::InSideStrip(rect, s, line->polyline().points().front()))
                neighbours.push_back(line->polyline().points().front());
        }
        for (const auto *list : {&r->m_incoming, &r->m_thirdLines}) {
            for (const CDiagRelLine *line : *list) {
                // The endsAt test leaves out third lines that have a target, since their last
                // point lies at that target and not here.
                if (line != self && !line->polyline().points().empty() && endsAt(line, symbol)
                    && Routing::InSideStrip(rect, s, line->polyline().points().back()))
                    neighbours.push_back(line->polyline().points().back());
            }
        }
    }
    Routing::PlaceOnSide(s, first, second, p, keep, neighbours);
    return p;
}

// Computes a route between two placed ends and stores it through SetPoints. Returns 0 when the
// document is read-only or the route leaves the diagram, otherwise what SetPoints returns. Either
// symbol may be null for a free end, and doc may be null too.
int CDiagRelLine::RouteLine(CProjDoc *doc, const CDiagRel *start, const CDiagRel *end,
                            const Point &startPoint, int startSide, const Point &endPoint,
                            int endSide)
{
    if (doc && doc->IsReadOnly())
        return 0;
    Rect s, e;
    if (start)
        s = NormalizeLogRect(start->GetRect());
    if (end)
        e = NormalizeLogRect(end->GetRect());
    // A single attached symbol is enough to ask for clearance; a line with two free ends gets
    // none.
    const bool clear = start || end;
    std::vector<Point> route = Routing::RoutePoints(
        startPoint, startSide, endPoint, endSide, start ? &s : nullptr, end ? &e : nullptr,
        clear ? RouteClearanceX : 0, clear ? RouteClearanceY : 0);
    // Off a tree, a line never runs through a symbol it does not join: the
    // plain route goes round the others when it would.
    const int genKind = generationKind();
    if (m_pDiagram && genKind != 1 && genKind != 2) {
        std::vector<Rect> others;
        // The crossing test uses others, because a route has to touch the symbols it joins. The
        // detour search gets all, so that it knows the joined rectangles as obstacles too.
        std::vector<Rect> all;
        for (const CObj *obj : m_pDiagram->m_elements) {
            if (!obj->isKindOf(CDiagRelRect::staticClass()))
                continue;
            const auto *rect = static_cast<const CDiagRelRect *>(obj);
            const Rect r = NormalizeLogRect(rect->GetRect());
            all.push_back(r);
            if (rect != start && rect != end)
                others.push_back(r);
        }
        if (Routing::RouteCrosses(route, others)) {
            std::vector<Point> around = Routing::RouteAround(startPoint, startSide, endPoint,
                                                             endSide, all, RouteClearanceX);
            // A detour that is empty or leaves the diagram is dropped, and the plain route stays
            // although it crosses a symbol.
            if (!around.empty() && insideDiagram(around))
                route = std::move(around);
        }
    }
    // Checked after the detour step, so this judges the route that will really be stored.
    if (!insideDiagram(route)) {
        ShowMsg(96);
        return 0;
    }
    CLijnstuk list;
    // The new list takes over the line's kind; only the points are replaced.
    list.setKind(m_polyline.kind());
    list.points() = route;
    return SetPoints(doc, list);
}

// Shifts the labels after the line has gone from oldPoints to newPoints. Returns 1 also when there
// is nothing to move, and 0 when the document is read-only or a label would leave the diagram.
int CDiagRelLine::MoveTextWithLine(CProjDoc *doc, const CLijnstuk &oldPoints,
                                   const CLijnstuk &newPoints)
{
    if (doc && doc->IsReadOnly())
        return 0;
    if (oldPoints.IsEqual(newPoints) || oldPoints.count() == 0)
        return 1;
    // Both labels follow; each keeps its place at the point nearest to it.
    for (int32_t atrId : {AtrLabel1, AtrLabel2}) {
        const Rect *label = m_labels.get(atrId == AtrLabel1 ? 0 : 1);
        Size offset;
        if (!label
            || !Routing::LabelOffset(*label, oldPoints.points(), newPoints.points(), &offset))
            continue;
        // A zero shift is skipped, so no attribute is written for a label that stays where it is.
        if (offset == Size())
            continue;
        Rect moved = *label;
        moved.offset(offset);
        if (m_pDiagram && !m_pDiagram->ContainsRect(NormalizeLogRect(moved))) {
            ShowMsg(96);
            return 0;
        }
        Variant v;
        RectToVar(moved, v);
        // With a document the change goes through SetAtrValue with SetUndo; without one the
        // rectangle is written straight into m_labels.
        if (doc)
            SetAtrValue(SetUndo, doc, lineAtr(atrId), v);
        else
            m_labels.set(atrId == AtrLabel1 ? 0 : 1, moved);
    }
    return 1;
}

// Redistributes the ends of the given lines along one side of a symbol. The lines are moved one
// after another, so a 0 from MoveEnd can leave earlier ones already moved;
// RespreadLineEndsOfSelection wraps the call in a transaction for that reason.
int CDiagRelLine::SpreadLineEnds(CProjDoc *doc, CDiagRelRect *symbol, int side,
                                 const std::vector<CDiagRelLine *> &lines, SymbolView *view)
{
    if (!symbol || (doc && doc->IsReadOnly()))
        return 0;
    if (lines.empty())
        return 1;
    // ends and spread grow together, so placed[i] belongs to spread[i]. Indexing by lines instead
    // would go wrong as soon as a line without points is left out.
    std::vector<Point> ends;
    std::vector<CDiagRelLine *> spread;
    for (CDiagRelLine *line : lines) {
        Point p;
        if (!endAtSymbol(line, symbol, &p))
            continue;
        ends.push_back(p);
        spread.push_back(line);
    }
    Point first, second;
    if (!GetShapeSidePoints(rectShape(symbol), NormalizeLogRect(symbol->GetRect()), side, &first,
                            &second))
        return 0;
    const std::vector<Point> placed = Routing::SpreadPoints(side, first, second, ends);
    for (size_t i = 0; i < spread.size(); ++i) {
        CDiagRelLine *line = spread[i];
        // The second argument is true when the line's first point is the one to move, that is,
        // when the line does not end at this symbol.
        if (!line->MoveEnd(doc, !endsAt(line, symbol), placed[i]))
            return 0;
        if (view)
            view->redrawSymbol(line);
    }
    return 1;
}

// The lines at a rectangle, grouped by the side their end lies on.
static std::array<std::vector<CDiagRelLine *>, 5> linesBySide(CDiagRelRect *symbol)
{
    // Indexed by the value SideOfEnd returns. SpreadAllSides reads four of the five groups, so
    // ends sorted into the remaining one stay put.
    std::array<std::vector<CDiagRelLine *>, 5> sides;
    const Rect rect = NormalizeLogRect(symbol->GetRect());
    for (const auto *list : {&symbol->m_outgoing, &symbol->m_incoming, &symbol->m_thirdLines}) {
        for (CDiagRelLine *line : *list) {
            // Without this test endAtSymbol would take the first point of such a line, which lies
            // at its source, for an end at this symbol.
            if (list == &symbol->m_thirdLines && line->target())
                continue; // tied to the symbol, not ending at it
            Point p;
            if (!endAtSymbol(line, symbol, &p))
                continue;
            auto &group = sides[size_t(Routing::SideOfEnd(rect, p))];
            // A line found in both m_outgoing and m_incoming gives the same last point each time,
            // so it would otherwise take two places on the side.
            if (std::find(group.begin(), group.end(), line) == group.end())
                group.push_back(line);
        }
    }
    return sides;
}

int CDiagRelLine::SpreadAllSides(CProjDoc *doc, CDiagRelRect *symbol, SymbolView *view)
{
    // The grouping is fixed before anything moves, so an end shifted on one side cannot turn up
    // again in the group of another.
    const auto sides = linesBySide(symbol);
    using namespace Routing;
    for (int side : {SideLeft, SideTop, SideRight, SideBottom}) {
        if (!SpreadLineEnds(doc, symbol, side, sides[size_t(side)], view))
            return 0;
    }
    return 1;
}

// Spreads the ends at the rectangles among the symbols and skips other kinds. Unlike
// SpreadLineEnds it needs a document, as the work is done in transactions.
int CDiagRelLine::RespreadLineEndsOfSelection(CProjDoc *doc, const std::vector<CDiagRel *> &symbols,
                                              SymbolView *view)
{
    if (!doc || doc->IsReadOnly())
        return 0;
    for (CDiagRel *symbol : symbols) {
        if (!symbol->isKindOf(CDiagRelRect::staticClass()))
            continue;
        // Opened inside the loop, one per rectangle, so undoOwn below concerns the moves at this
        // rectangle and not those finished before it.
        UndoTransaction trx(doc);
        if (trx.refused())
            return 0;
        if (!SpreadAllSides(doc, static_cast<CDiagRelRect *>(symbol), view)) {
            trx.undoOwn();
            ShowPendingMsg();
            return 0;
        }
    }
    return 1;
}

// --- annotation symbols crossed by flow lines ----------------------------------------

bool CDiagRelLine::IsTiedByAnnotation(const CDict *element, const CDictObj *object)
{
    // A missing element or object means not tied. The tie may run in either direction, so both
    // relation lists and both ends of a relation are looked at.
    if (!element || !object || !element->isKindOf(CDictObj::staticClass()))
        return false;
    const auto *obj = static_cast<const CDictObj *>(element);
    for (const auto *list : {&obj->m_outgoing, &obj->m_incoming}) {
        for (const CDictRel *rel : *list) {
            if (rel->typeId() == CDiagRelLine::AnnotationRelType
                && (rel->m_source == object || rel->m_target == object))
                return true;
        }
    }
    return false;
}

// Adds to list the annotation symbols that this line crosses and whose element is tied to the
// object it carries. With points given, that path is tested instead of the line's present one,
// which lets MoveCrossedElements ask about the route before a move.
void CDiagRelLine::CollectCrossedElements(std::vector<CDiagRel *> &list,
                                          const CLijnstuk *points) const
{
    if (generationKind() != 3 || !m_pDiagram || !m_pDict
        || !m_pDict->isKindOf(CDictRel::staticClass()))
        return;
    const CDictObj *carried = CarriedObject();
    if (!carried)
        return;
    for (CObj *obj : m_pDiagram->m_elements) {
        if (!obj->isKindOf(CDiagRelRect::staticClass()) || obj->typeId() != AnnotationSymbolType)
            continue;
        auto *rect = static_cast<CDiagRelRect *>(obj);
        // An annotation symbol with lines of its own is held by those and is not treated as lying
        // on the flow line.
        if (!rect->m_outgoing.empty() || !rect->m_incoming.empty() || !rect->m_thirdLines.empty())
            continue;
        if (!IsTiedByAnnotation(rect->m_pDict, carried))
            continue;
        const bool crossed = points ? points->HitsRect(rect->GetRect(), false)
                                    : Intersects(rect->GetRect(), false) != 0;
        // The list may come in filled, as in DragSegment, so a symbol already there is not added
        // twice.
        if (crossed && std::find(list.begin(), list.end(), rect) == list.end())
            list.push_back(rect);
    }
}

// Takes the annotations on the old route along to the new one. Returns 1 when there is nothing to
// do and 0 as soon as a symbol cannot be moved.
int CDiagRelLine::MoveCrossedElements(CProjDoc *doc, const CLijnstuk &oldPoints,
                                      const CLijnstuk &newPoints)
{
    if (generationKind() != 3 || oldPoints.IsEqual(newPoints) || oldPoints.count() == 0
        || newPoints.count() == 0)
        return 1;
    std::vector<CDiagRel *> crossed;
    // The old points are passed on purpose: the annotations still lie where the line ran before.
    CollectCrossedElements(crossed, &oldPoints);
    for (CDiagRel *symbol : crossed) {
        const Rect r = symbol->GetRect();
        Size offset;
        if (!Routing::LabelOffset(r, oldPoints.points(), newPoints.points(), &offset))
            continue;
        Rect moved = r;
        moved.offset(offset);
        // The shift that suits the nearest point can still leave the symbol beside the new line;
        // then it is centred on a segment instead.
        if (!newPoints.HitsRect(moved, true)) {
            // Centred on the middle of the nearest segment of the new line.
            const auto &pts = newPoints.points();
            const Point c = moved.center();
            size_t best = 0;
            int64_t bestD = -1;
            for (size_t i = 1; i < pts.size(); ++i) {
                // Distance is measured to segment middles. With the centre at (90,-50), the
                // segment (0,0)-(100,0) has its middle at (50,0) and scores 1600+2500=4100, while
                // (100,0)-(100,-80) has (100,-40) and scores 200, so the second wins and the
                // symbol shifts by (10,10).
                const Point m((pts[i - 1].x + pts[i].x) / 2, (pts[i - 1].y + pts[i].y) / 2);
                const int64_t dx = m.x - c.x, dy = m.y - c.y;
                if (bestD < 0 || dx * dx + dy * dy < bestD) {
                    bestD = dx * dx + dy * dy;
                    best = i;
                }
            }
            // best stays 0 when the new line has a single point and so no segment; the symbol then
            // keeps the plain shift.
            if (best > 0) {
                const Point m((pts[best - 1].x + pts[best].x) / 2,
                              (pts[best - 1].y + pts[best].y) / 2);
                moved.offset(m.x - c.x, m.y - c.y);
            }
        }
        // A 0 from MoveTo is a failure only if the symbol is not at the wanted place, so a symbol
        // that is already there does not stop the loop.
        if (!symbol->MoveTo(doc, moved, nullptr) && symbol->GetRect() != moved)
            return 0;
    }
    return 1;
}

// The carried object is the intermediate object of the relation the line shows. Null when the line
// shows no relation or the relation has no such object, so callers test it.
CDictObj *CDiagRelLine::CarriedObject() const
{
    return m_pDict && m_pDict->isKindOf(CDictRel::staticClass())
               ? static_cast<CDictRel *>(m_pDict.get())->m_intermediate
               : nullptr;
}

// Appends the matching relations to list and keeps what it already holds. Direction 1 searches the
// object's outgoing relations, 2 the incoming ones, and any other value those in m_carried.
void CDiagRelLine::CollectRelsByLinkAtr(const CDictObj *object, int direction, int32_t sourceTypeId,
                                        const Variant &value, std::vector<CDictRel *> &list)
{
    // The staffing relations: an activity's performers and those responsible
    // are told apart by the role (1042) on the relation's intermediate object.
    static constexpr int32_t AtrRole = 1042;
    if (!object)
        return;
    const CompactList<CDictRel *> &rels = direction == 1   ? object->m_outgoing
                                          : direction == 2 ? object->m_incoming
                                                           : object->m_carried;
    for (CDictRel *rel : rels) {
        // The type is tested on the relation's source in every direction, so with direction 1 it
        // is the type of the searched object's own side.
        if (!rel || rel->typeId() != TypeId::ParticipationRel || !rel->m_source
            || rel->m_source->typeId() != sourceTypeId || !rel->m_intermediate)
            continue;
        const CAtrType *atr = ObjAtr(rel->m_intermediate, AtrRole);
        Variant role;
        // A relation whose intermediate object lacks the role attribute, or whose value cannot be
        // read, is passed over and not treated as a match.
        if (!atr || !rel->m_intermediate->GetAtrValue(atr, role) || !(role == value))
            continue;
        if (std::find(list.begin(), list.end(), rel) == list.end())
            list.push_back(rel);
    }
}

// Brings an object's annotation ties in line with where its rectangle now lies. Dragged from a
// flow line carrying A to one carrying B, the object loses its tie to A and gets one from B. Cases
// that do not apply, a read-only document among them, return 1; a refused transaction gives 0.
int CDiagRelLine::RelateObjectToFlowLine(CProjDoc *doc, CDiagRelRect *rect, const Rect *oldRect)
{
    if (!doc || doc->IsReadOnly() || !rect || generationKindOf(rect) != 3 || !rect->m_pDiagram
        || !rect->m_outgoing.empty() || !rect->m_incoming.empty() || !rect->m_thirdLines.empty()
        || !rect->m_pDict || !rect->m_pDict->isKindOf(CDictObj::staticClass()))
        return 1;
    auto *object = static_cast<CDictObj *>(rect->m_pDict.get());
    std::vector<CDiagRelLine *> flowLines;
    for (CObj *obj : rect->m_pDiagram->m_elements) {
        if (IsFlowLine(obj)) {
            auto *line = static_cast<CDiagRelLine *>(obj);
            // Without a carried object there is nothing to tie to, so such a line is left out here
            // and CarriedObject can be used unchecked below.
            if (!line->third() && line->CarriedObject())
                flowLines.push_back(line);
        }
    }
    UndoTransaction trx(doc);
    if (trx.refused())
        return 0;
    const Rect now = rect->GetRect();
    // The ties of the object, as a copy: deleting one changes the lists.
    std::vector<CDictRel *> ties;
    for (const auto *list : {&object->m_outgoing, &object->m_incoming}) {
        for (CDictRel *rel : *list) {
            if (rel->typeId() == AnnotationRelType)
                ties.push_back(rel);
        }
    }
    const auto tiedTo = [&](const CDictRel *rel, const CDiagRelLine *line) {
        const CDictObj *carried = line->CarriedObject();
        return rel->m_source == carried || rel->m_target == carried;
    };
    bool tied = false;
    for (CDictRel *rel : ties) {
        bool keep = true;
        for (CDiagRelLine *line : flowLines) {
            if (!tiedTo(rel, line))
                continue;
            const bool meetsNow = line->Intersects(now, false) != 0;
            tied = tied || meetsNow;
            // A tie goes when its line met the old rectangle but not the present one. Without
            // oldRect no tie is deleted, and a tie whose line met neither position is left alone.
            if (oldRect && !meetsNow && line->Intersects(*oldRect, false))
                keep = false;
        }
        if (!keep) {
            const CDictObj *other = rel->m_source == object ? rel->m_target : rel->m_source;
            // Both names are fetched before the relation is deleted, because other is reached
            // through it and the message follows the deletion.
            const QString objectName = object->GetDisplayName(4);
            const QString otherName = other ? other->GetDisplayName(4) : QString();
            rel->Delete(CObj::DeleteUndo, doc);
            ShowMsg2(19, Variant::fromString(objectName), Variant::fromString(otherName));
        }
    }
    // A new tie is made only if no flow line tied to the object meets the rectangle now, which
    // keeps a repeated call from adding a second one.
    if (!tied) {
        CObjType *type = FindObjTypeById(AnnotationRelType);
        for (CDiagRelLine *line : flowLines) {
            if (!line->Intersects(now, false))
                continue;
            if (type && type->isKindOf(CDictRelType::staticClass())) {
                CDictObj *carried = line->CarriedObject();
                // The flow carries the object: the flow's object is the source.
                new CDictRel(doc, static_cast<CDictRelType *>(type), nullptr, carried, object);
                ShowMsg2(18, Variant::fromString(object->GetDisplayName(4)),
                         Variant::fromString(carried->GetDisplayName(4)));
            }
            // Stops at the first line met, so one call creates at most one tie even where several
            // flow lines cross the rectangle.
            break;
        }
    }
    return 1;
}
