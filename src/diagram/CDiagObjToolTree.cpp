// Hanging a new symbol below its parent on a tree diagram (TreePlacement.h
// gives its place).

#include "CDiagTool.h"

#include "CDiagObj.h"
#include "CDiagRelLine.h"
#include "CDiagRelRect.h"
#include "CDiagVw.h"

#include "CDiagRelLineType.h"
#include "CDictObj.h"
#include "CDrawTech.h"
#include "CLayTempl.h"
#include "CProjDoc.h"
#include "TreePlacement.h"
#include "ViewHint.h"

#include "NumberedMessages.h"

#include <algorithm>

namespace {
constexpr int CmdStaffUnit = 33026;
constexpr uint32_t MsgOutsideDiagram = 96;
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

    // The place: right of the children of the same kind, or under (beside)
    // the parent for the first; moved on to the right while it meets
    // another symbol.
    const Rect p = parent->m_rect;
    const bool staff = command == CmdStaffUnit;
    const Rect own = symbol->m_rect;
    Rect place = own;
    place.offset(TreePlacement::OffsetUnderParent(diagram, parent, own, {own}, {symbol}, staff));
    if (!diagram->ContainsRect(place)) {
        ShowMsg(MsgOutsideDiagram, 0, true, true); // shown after the tool's undo
        return 0;
    }
    symbol->m_rect = place;

    // The tree line and its relation: down to a line unit, across to a
    // staff unit.
    Point from, to;
    TreePlacement::LineEnds(p, place, staff, &from, &to);
    const Point fromInside = staff ? Point(from.x - 1, from.y) : Point(from.x, from.y + 1);
    const Point toInside = staff ? Point(to.x + 1, to.y) : Point(to.x, to.y - 1);
    CDiagRelRect *start = nullptr;
    CDiagRelRect *end = nullptr;
    CDiagRelLineType *lineType = nullptr;
    // A line unit hangs by the line type of the relation choice.
    if (CDiagRelLine::ValidateNewRelationLine(
            diagram, fromInside, toInside, view->relationChoiceLineType(), &start, &end, &lineType)
        || start != parent || end != symbol)
        return 0;
    auto *line = new CDiagRelLine(doc, diagram, lineType);
    if (SerialObject *templ =
            lineType->FindAttrSource(CDiagRel::AtrLayTempl, view->templateSourceFor(lineType)))
        line->setLayTempl(dynamic_cast<CLayTempl *>(templ));
    if (!parent->AttachLine(CObj::SetUndo, doc, line, 1)
        || !symbol->AttachLine(CObj::SetUndo, doc, line, 2)
        || !line->Reroute(doc, view, from, to, false, false))
        return 0;
    if (!view->GetOrCreateRelation(line, parentObj, childObj))
        return 0;
    doc->UpdateAllViews(nullptr, HintObjectAdded, line);
    view->Select(symbol, CDiagVw::SelClearFirst);
    return 1;
}
