// Hanging a new symbol below its parent on a tree diagram (organisation
// charts and activity trees): children stand in a row one level below the
// parent, left to right in the order they were added; staff units stand
// beside the parent, on its level.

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
#include "ViewHint.h"

#include "NumberedMessages.h"

#include <algorithm>

namespace {
constexpr int LevelGap = 720;   // between a parent's bottom and its children's tops
constexpr int SiblingGap = 360; // between children side by side
constexpr int CmdStaffUnit = 33026;
constexpr uint32_t MsgOutsideDiagram = 96;

// The rectangles hanging below the parent by its outgoing lines.
std::vector<CDiagRelRect *> childrenOf(const CDiagRelRect *parent)
{
    std::vector<CDiagRelRect *> out;
    for (CDiagRelLine *line : parent->m_outgoing) {
        CDiagRelRect *child = line ? line->target() : nullptr;
        if (child && child != parent && std::find(out.begin(), out.end(), child) == out.end())
            out.push_back(child);
    }
    return out;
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

    // The place: right of the children of the same kind, or under (beside)
    // the parent for the first; moved on to the right while it meets
    // another symbol.
    const Rect p = parent->m_rect;
    const int width = symbol->m_rect.right - symbol->m_rect.left;
    const int height = symbol->m_rect.top - symbol->m_rect.bottom;
    const bool staff = command == CmdStaffUnit;
    const int top = staff ? p.top : p.bottom - LevelGap;
    int left = staff ? p.right + SiblingGap : p.left;
    for (const CDiagRelRect *child : childrenOf(parent)) {
        if ((child->m_rect.top == top) && child->m_rect.right + SiblingGap > left)
            left = child->m_rect.right + SiblingGap;
    }
    Rect place(left, top, left + width, top - height);
    for (int guard = 0; guard < 200; ++guard) {
        CDiagRel *found = nullptr;
        if (!diagram->FindSymbolInRect(place, symbol, nullptr, &found) || !found)
            break;
        const int shift = std::max(found->GetRect().right + SiblingGap - place.left, SiblingGap);
        place.offset(shift, 0);
    }
    if (!diagram->ContainsRect(place)) {
        ShowMsg(MsgOutsideDiagram, 0, true, true); // shown after the tool's undo
        return 0;
    }
    symbol->m_rect = place;

    // The tree line and its relation: down to a line unit, across to a
    // staff unit.
    const int midY = p.top - (p.top - p.bottom) / 2;
    const Point from = staff ? Point(p.right, midY) : Point(p.left + (p.right - p.left) / 2, p.bottom);
    const Point to = staff ? Point(place.left, midY) : Point(place.left + width / 2, place.top);
    const Point fromInside = staff ? Point(from.x - 1, from.y) : Point(from.x, from.y + 1);
    const Point toInside = staff ? Point(to.x + 1, to.y) : Point(to.x, to.y - 1);
    CDiagRelRect *start = nullptr;
    CDiagRelRect *end = nullptr;
    CDiagRelLineType *lineType = nullptr;
    // A line unit hangs by the line type of the relation choice.
    if (CDiagRelLine::ValidateNewRelationLine(diagram, fromInside, toInside,
                                              view->relationChoiceLineType(), &start, &end,
                                              &lineType)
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
