// The checks of a relation line drawn with the relation tool, and the choice
// of its line symbol type.
#include "CDiagRelLine.h"
#include "MessageIds.h"

#include "CDiagObj.h"
#include "CDiagRelRect.h"

#include "CDiagRelLineType.h"
#include "CDiagRelRectType.h"
#include "CDictObj.h"
#include "CDictRel.h"
#include "CDictVwObjType.h"

#include "NumberedMessages.h"
#include "SymbolView.h"

#include <algorithm>

namespace {

enum : uint32_t {
    MsgStartOnLine = 50,
    MsgEndOnLine = 51
};

// Expects a diagram: ValidateNewRelationLine has already returned when there is none.
bool onLine(const CDiagObj *diagram, const Point &p)
{
    for (CDiagRel *symbol : diagram->symbols()) {
        if (symbol->IsLineSymbol() && symbol->ContainsPoint(p))
            return true;
    }
    return false;
}

// A role of a line type takes a rectangle when it names its symbol type or
// names none.
bool roleFits(const CDiagRelRectType *role, const CDiagRelRect *rect)
{
    return !role || static_cast<const CObjType *>(role) == rect->type();
}

// Index 0 is the role at the start and index 1 the role at the end, so the drawing direction
// matters. A type without m_dictType is refused, as it names no relation type to draw.
bool lineTypeFits(const CDiagRelLineType *type, const CDiagRelRect *from, const CDiagRelRect *to)
{
    return type->m_dictType && roleFits(type->m_rectTypes[0], from)
           && roleFits(type->m_rectTypes[1], to);
}

// Whether a relation of the type drawn already joins the two ends' objects.
bool relationJoins(const CDiagRelLineType *type, const CDiagRelRect *from, const CDiagRelRect *to)
{
    // The dynamic_cast turns both a missing element and one that is no CDictObj into null, and
    // either then counts as not joined.
    const auto *source = dynamic_cast<const CDictObj *>(from->GetShownElement());
    const CDict *target = to->GetShownElement();
    if (!source || !target)
        return false;
    // Just the start object's outgoing relations are searched, so a relation running from the end
    // back to the start does not count.
    return std::any_of(source->m_outgoing.begin(), source->m_outgoing.end(),
                       [&](const CDictRel *rel) {
                           return rel && rel->type() == type->m_dictType && rel->m_target == target;
                       });
}

} // namespace

// The type asked for wins when its roles fit both ends. Otherwise the diagram type's symbol types
// are tried in their stored order: if A, B and C fit and a relation of B already joins the
// objects, B is chosen; with no such relation it is A. Null means that nothing fits.
CDiagRelLineType *CDiagRelLine::ChooseLineType(const CDiagObj *diagram, const CDiagRelRect *from,
                                               const CDiagRelRect *to, const CDiagRelType *wanted)
{
    const auto *wantedLine = dynamic_cast<const CDiagRelLineType *>(wanted);
    if (wantedLine && lineTypeFits(wantedLine, from, to))
        return const_cast<CDiagRelLineType *>(wantedLine);
    const auto *diagType =
        diagram ? dynamic_cast<const CDictVwObjType *>(diagram->type()) : nullptr;
    if (!diagType)
        return nullptr;
    CDiagRelLineType *first = nullptr;
    for (CDiagRelType *type : diagType->m_diagSymbolTypes) {
        auto *line = dynamic_cast<CDiagRelLineType *>(type);
        if (!line || !lineTypeFits(line, from, to))
            continue;
        // An existing relation ends the search at once, even after an earlier fit was stored in
        // first.
        if (relationJoins(line, from, to))
            return line;
        if (!first)
            first = line;
    }
    return first;
}

int CDiagRelLine::ValidateNewRelationLine(const CDiagObj *diagram, const Point &a, const Point &b,
                                          const CDiagRelType *wanted, CDiagRelRect **from,
                                          CDiagRelRect **to, CDiagRelLineType **lineType)
{
    *lineType = nullptr;
    // The shorter overload runs first because it supplies from and to; its refusal is passed on
    // without a message from here.
    if (const int refusal = ValidateNewRelationLine(diagram, a, b, from, to))
        return refusal;
    // Without a diagram the line is accepted, and lineType stays null.
    if (!diagram)
        return 0;
    // A relation joins two objects: both ends lie on rectangles; ends on
    // lines are not joined on diagrams.
    int refusal = 0;
    // A rectangle found at a point takes precedence, so lines are searched just for an end without
    // one. When both ends lie on lines, the start is the one reported.
    if (!*from && onLine(diagram, a))
        refusal = MsgStartOnLine;
    else if (!*to && onLine(diagram, b))
        refusal = MsgEndOnLine;
    else if (!*from || !*to || !(*from)->GetShownElement() || !(*to)->GetShownElement())
        refusal = MessageId::EndDoesNotFit;
    // ChooseLineType reads the types of both rectangles, so it may run only after the tests above
    // have established that both exist.
    if (!refusal) {
        *lineType = ChooseLineType(diagram, *from, *to, wanted);
        if (!*lineType)
            refusal = MessageId::EndDoesNotFit;
    }
    if (refusal)
        ShowMsg(uint32_t(refusal));
    return refusal;
}

// The view may be null; the text rectangles are dropped either way.
void CDiagRelLine::RemoveFromView(SymbolView *view)
{
    if (view) {
        view->invalidateSymbol(this);
        view->forgetSymbol(this);
    }
    dropTextRects();
}
