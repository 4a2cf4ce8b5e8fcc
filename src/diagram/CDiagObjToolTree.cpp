// Hanging a new symbol below its parent on a tree diagram (TreePlacement.h
// gives its place).

#include "CDiagTool.h"
#include "MessageIds.h"

#include "CDiagObj.h"
#include "CDiagRelLine.h"
#include "CDiagRelRect.h"
#include "CDiagVw.h"

#include "CDiagRelLineType.h"
#include "CDictVwObjType.h"
#include "CDictObj.h"
#include "CDictRel.h"
#include "CDrawTech.h"
#include "CLayTempl.h"
#include "CProjDoc.h"
#include "TreePlacement.h"
#include "GeomUtil.h"
#include "ViewHint.h"

#include "NumberedMessages.h"

#include <algorithm>
#include <utility>

namespace {
constexpr int CmdStaffUnit = 33026;
// A new position below a unit is a member of it.
constexpr int32_t MembershipLineType = 18;

bool related(const CDictObj *source, const CDictObj *target, const CDiagRelType *lineType)
{
    return std::any_of(
        source->m_outgoing.begin(), source->m_outgoing.end(), [&](const CDictRel *rel) {
            return rel && rel->m_target == target && rel->type() == lineType->m_dictType;
        });
}

const CDiagRelType *lineTypeOf(const CDiagObj *diagram, int32_t id)
{
    const auto *diagType = dynamic_cast<const CDictVwObjType *>(diagram->type());
    if (!diagType)
        return nullptr;
    for (const CDiagRelType *type : diagType->m_diagSymbolTypes) {
        if (type && type->m_id == id)
            return type;
    }
    return nullptr;
}

} // namespace

int CDiagObjTool::AttachUnderParent(CDiagVw *view, CDiagRelRect *symbol, CDiagRelRect *parent,
                                    int command)
{
    CProjDoc *doc = view->projDoc();
    CDiagObj *diagram = view->diagram();
    auto *parentObj = dynamic_cast<CDictObj *>(parent->GetShownElement());
    if (!doc || !diagram || !parentObj)
        return 0;
    auto *childObj = view->GetOrCreateDictObj(symbol);
    if (!childObj)
        return 0;

    // The line that hangs it: down from the parent, by the line type of the
    // relation choice where it fits; or, for a symbol that is no node of the
    // tree (a position below its unit), up from it to the parent, as its
    // relation runs.
    CDiagRelRect *from = parent;
    CDiagRelRect *to = symbol;
    CDiagRelLineType *lineType =
        CDiagRelLine::ChooseLineType(diagram, parent, symbol, view->relationChoiceLineType());
    if (!lineType && !CDiagRelLine::IsTreeNodeType(diagram, symbol->type())) {
        std::swap(from, to);
        // The relation the two have already, else membership.
        lineType = CDiagRelLine::ChooseLineType(diagram, symbol, parent, nullptr);
        if (lineType && !related(childObj, parentObj, lineType))
            lineType = CDiagRelLine::ChooseLineType(diagram, symbol, parent,
                                                    lineTypeOf(diagram, MembershipLineType));
    }
    if (!lineType) {
        ShowMsg(MessageId::EndDoesNotFit, 0, true, true); // shown after the tool's undo
        return 0;
    }

    // The place: right of the children of the same kind, or under (beside)
    // the parent for the first. The sub-trees around make room there (see
    // MakeRoomBeside), so that each parent's children stay together; the
    // place still moves on to the right while it meets another symbol. A
    // place past the diagram's edge grows the diagram.
    const bool staff = command == CmdStaffUnit;
    const Rect own = symbol->m_rect;
    Rect place = own;
    place.offset(TreePlacement::RowOffsetUnderParent(parent, own, {symbol}, staff));
    if (!TreePlacement::MakeRoomBeside(doc, view, parent, place, symbol))
        return 0;
    const Rect p = parent->m_rect;
    place = own;
    place.offset(TreePlacement::OffsetUnderParent(diagram, parent, own, {own}, {symbol}, staff));
    if (!diagram->GrowToHold(doc, NormalizeLogRect(place))) {
        ShowMsg(MessageId::OutsideDiagram, 0, true, true);
        return 0;
    }
    symbol->m_rect = place;

    Point down, up;
    TreePlacement::LineEnds(p, place, staff, &down, &up);
    const bool upward = from == symbol;
    const Point first = upward ? up : down;
    const Point last = upward ? down : up;
    auto *line = new CDiagRelLine(doc, diagram, lineType);
    if (SerialObject *templ =
            lineType->FindAttrSource(CDiagRel::AtrLayTempl, view->templateSourceFor(lineType)))
        line->setLayTempl(dynamic_cast<CLayTempl *>(templ));
    if (!from->AttachLine(CObj::SetUndo, doc, line, 1)
        || !to->AttachLine(CObj::SetUndo, doc, line, 2)
        || !line->Reroute(doc, view, first, last, false, false))
        return 0;
    if (!view->GetOrCreateRelation(line, upward ? childObj : parentObj,
                                   upward ? parentObj : childObj))
        return 0;
    doc->UpdateAllViews(nullptr, HintObjectAdded, line);
    view->Select(symbol, CDiagVw::SelClearFirst);
    return 1;
}
