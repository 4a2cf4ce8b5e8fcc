// The select tool's drag of a line's end onto another rectangle symbol, or
// off its symbol onto empty space.
#include "CDiagTool.h"
#include "MessageIds.h"

#include "CDiagObj.h"
#include "CDiagRelLine.h"
#include "CDiagRelRect.h"
#include "CDiagVw.h"

#include "CDictObj.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CLijnstuk.h"
#include "CProjDoc.h"
#include "DictRelValidation.h"
#include "UndoTransaction.h"
#include "TypeId.h"

#include "NumberedMessages.h"
#include "Variant.h"

namespace {

enum : uint32_t {
    MsgOtherEndLoose = 42,
    MsgNotOnRectangle = 43,
    MsgSameEnd = 44,
    MsgOtherEnd = 45,
    MsgProductJoinedElsewhere = 46,
};

bool refuse(uint32_t message)
{
    ShowMsg(message);
    return false;
}

// Whether the rectangle shows a product that another of its symbols on the
// diagram already joins to the symbol at the line's other end: the end would
// draw the same connection a second time.
bool productJoinedElsewhere(const CDiagObj *diagram, const CDiagRelRect *rect,
                            const CDiagRelRect *other, const CDiagRelLine *line)
{
    const CDict *shown = rect->GetShownElement();
    if (!shown || !other || !shown->type() || shown->type()->m_id != TypeId::Product)
        return false;
    for (CDiagRel *symbol : diagram->symbols()) {
        const auto *twin = dynamic_cast<const CDiagRelRect *>(symbol);
        if (!twin || twin == rect || twin->GetShownElement() != shown)
            continue;
        for (const auto *lines : {&twin->m_incoming, &twin->m_outgoing}) {
            for (const CDiagRelLine *joining : *lines) {
                if (joining != line && (joining->source() == other || joining->target() == other))
                    return true;
            }
        }
    }
    return false;
}

// Dropped on empty space the end comes off its symbol and goes to the point
// (inside the caller's undo step).
bool detachLineEnd(CDiagVw *view, CDiagRelLine *line, bool atStart, const Point &p)
{
    CProjDoc *doc = view->projDoc();
    const CAtrType *endAtr =
        ObjAtr(line, atStart ? CDiagRelLine::AtrSource : CDiagRelLine::AtrTarget);
    if ((atStart ? line->source() : line->target())
        && (!endAtr || !line->SetAtrValue(CObj::SetUndo, doc, endAtr, Variant::fromLong(0))))
        return false;
    return line->MoveEnd(doc, view, atStart ? 0 : 1, p, false, false, false) != 0;
}

} // namespace

bool CDiagSelectTool::commitLineEnd(const Point &point)
{
    CDiagVw *view = m_view;
    CProjDoc *doc = view->projDoc();
    CDiagObj *diagram = view->diagram();
    auto *line = dynamic_cast<CDiagRelLine *>(m_clicked);
    if (!doc || !diagram || !line || line->polyline().points().empty())
        return false;
    const Point p = view->DPtoLP(point);
    if (!diagram->ContainsPoints(&p, 1))
        return refuse(MessageId::OutsideDiagram);
    const bool atStart = m_lineEnd == 0;
    CDiagRel *hit = view->HitTestSymbols(p, false, line);
    if (!hit) {
        // A line keeps one end on a symbol (its third symbol stands in):
        // taking the end off while the other is loose already is refused.
        CDiagRelRect *current = atStart ? line->source() : line->target();
        CDiagRelRect *other = atStart ? line->target() : line->source();
        if (current && current != line->third() && !other)
            return refuse(MsgOtherEndLoose);
        return inOneStep(doc, [&] { return detachLineEnd(view, line, atStart, p); });
    }
    auto *rect = dynamic_cast<CDiagRelRect *>(hit);
    if (!rect)
        return refuse(MsgNotOnRectangle);
    CDiagRelRect *current = atStart ? line->source() : line->target();
    CDiagRelRect *other = atStart ? line->target() : line->source();
    if (rect == current)
        return refuse(MsgSameEnd);
    if (rect == other || rect == line->third())
        return refuse(MsgOtherEnd);
    if (productJoinedElsewhere(diagram, rect, other, line))
        return refuse(MsgProductJoinedElsewhere);
    if (view->isTreeDiagram()) {
        // A tree keeps its shape: a child's line taken by its parent end
        // moves the child under the new parent; the stems, forks and wings
        // move only with the children that hang on them.
        if (line->editKind() != CDiagRelLine::KindNormal || !other)
            return refuse(MessageId::NotHere);
        if (atStart)
            return reparentTreeLine(line, rect);
    }

    return inOneStep(doc, [&] {
        // The relation follows the symbol to its object, when the rules of its
        // type allow the new pair.
        auto *rel = dynamic_cast<CDictRel *>(line->GetShownElement());
        auto *obj = dynamic_cast<CDictObj *>(rect->GetShownElement());
        if (rel && obj && obj != (atStart ? rel->m_source : rel->m_target)) {
            CDictObj *source = atStart ? obj : rel->m_source.get();
            CDictObj *target = atStart ? rel->m_target.get() : obj;
            auto *type = dynamic_cast<CDictRelType *>(rel->type());
            if (!ValidateNewRel(doc, source, 1, target, type, rel, false)
                || !view->ReattachRelationEnds(line, source, target))
                return false;
        }
        const auto &points = line->polyline().points();
        if (!rect->AttachLine(CObj::SetUndo, doc, line, atStart ? 1 : 2)
            || !line->Reroute(doc, view, atStart ? p : points.front(), atStart ? points.back() : p,
                              false, false))
            return false;
        return true;
    });
}
