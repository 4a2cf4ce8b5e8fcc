// The select tool's move of a child to another parent on a tree diagram: the
// parent end of the child's line is dropped on the new parent.
#include "CDiagTool.h"

#include "CDiagObj.h"
#include "CDiagRelLine.h"
#include "CDiagRelRect.h"
#include "CDiagVw.h"
#include "TreePlacement.h"

#include "CDictObj.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CProjDoc.h"
#include "DictRelValidation.h"
#include "UndoTransaction.h"

#include "GeomUtil.h"
#include "NumberedMessages.h"

#include <algorithm>
#include <climits>

namespace {

enum : uint32_t {
    MsgNotUnderThisRectangle = 72,
    MsgOutsideDiagram = 96,
};

bool contains(const std::vector<CDiagRel *> &list, const CDiagRel *symbol)
{
    return std::find(list.begin(), list.end(), symbol) != list.end();
}

} // namespace

bool CDiagSelectTool::reparentTreeLine(CDiagRelLine *line, CDiagRelRect *parent)
{
    CDiagVw *view = m_view;
    CProjDoc *doc = view->projDoc();
    CDiagObj *diagram = view->diagram();
    CDiagRelRect *child = line->target();
    CDiagRelRect *oldParent = line->source();
    if (!doc || !diagram || !child || !oldParent)
        return false;

    // What moves: the child and what hangs below it. A parent among them
    // would hang the tree from itself; one that hangs on a stem takes no
    // children of its own.
    std::vector<CDiagRel *> subtree{child};
    child->CollectSubtree(INT_MAX, subtree);
    const CDiagRelLine *parentsLine = parent->FindFirstIncomingFlowLine();
    if (contains(subtree, parent)
        || (parentsLine && parentsLine->kind() == CDiagRelLine::KindTree)) {
        ShowMsg(MsgNotUnderThisRectangle);
        return false;
    }

    // The relation goes with the line when the rules of its type allow the
    // new pair.
    auto *rel = dynamic_cast<CDictRel *>(line->GetShownElement());
    auto *parentObj = dynamic_cast<CDictObj *>(parent->GetShownElement());
    auto *childObj = dynamic_cast<CDictObj *>(child->GetShownElement());
    if (rel && (!parentObj || !childObj)) {
        ShowMsg(MsgNotUnderThisRectangle);
        return false;
    }

    // The new place: a staff unit stays beside its parent, a line unit
    // below it. Nothing of what moves, nor the lines that follow it, blocks.
    const Rect childRect = NormalizeLogRect(child->m_rect);
    const bool staff = childRect.top >= NormalizeLogRect(oldParent->m_rect).bottom;
    std::vector<Rect> block;
    for (CDiagRel *symbol : subtree) {
        if (dynamic_cast<CDiagRelRect *>(symbol))
            block.push_back(NormalizeLogRect(symbol->GetRect()));
    }
    std::vector<CDiagRel *> following = TreePlacement::LinesOn(subtree);
    std::vector<CDiagRel *> skip = subtree;
    skip.insert(skip.end(), following.begin(), following.end());
    const Size offset =
        TreePlacement::OffsetUnderParent(diagram, parent, childRect, block, skip, staff);
    for (const Rect &member : block) {
        if (!diagram->ContainsRect(member.translated(offset.cx, offset.cy))) {
            ShowMsg(MsgOutsideDiagram);
            return false;
        }
    }

    UndoTransaction trx(doc);
    if (trx.refused())
        return false;
    ResetMsg();
    const auto undo = [&] {
        trx.undoOwn();
        ShowPendingMsg();
        return false;
    };
    for (CDiagRel *symbol : skip)
        view->invalidateSymbol(symbol);
    CDiagRelLine *oldJoined = line->FindJoinedLine();
    if (rel && parentObj != rel->m_source) {
        auto *type = dynamic_cast<CDictRelType *>(rel->type());
        if (!ValidateNewRel(doc, parentObj, 1, childObj, type, rel, false)
            || !view->ReattachRelationEnds(line, parentObj, childObj))
            return undo();
    }

    // The sub-tree moves; the lines joining it to symbols elsewhere follow.
    if (!TreePlacement::MoveSubtree(doc, view, child, offset, line))
        return undo();

    // The line hangs from the new parent: on its fork when it has one, else
    // straight from the parent.
    const Rect placed = NormalizeLogRect(child->m_rect);
    CDiagRelLine *fork = parent->FindAlignedOutgoingLine();
    if (fork && fork->kind() != CDiagRelLine::KindFork)
        fork = nullptr;
    if (!parent->AttachLine(CObj::SetUndo, doc, line, 1))
        return undo();
    if (fork && fork->polyline().count() >= 2) {
        const int barY = fork->polyline().points()[1].y;
        const int cx = placed.left + (placed.right - placed.left) / 2;
        CLijnstuk drop(line->polyline());
        drop.setKind(CDiagRelLine::KindNormal);
        drop.points() = {Point(cx, barY), Point(cx, placed.top)};
        if (!line->SetPoints(doc, drop) || !fork->FitToSiblingLines(doc))
            return undo();
    } else {
        Point from, to;
        TreePlacement::LineEnds(parent->m_rect, placed, staff, &from, &to);
        if (!line->Reroute(doc, view, from, to, false, false))
            return undo();
    }

    // The old parent's fork, wing or stem goes when nothing hangs on it any
    // more, else it shrinks to what still does.
    if (oldJoined && !CDiagRel::DeleteTreeLine(doc, CObj::DeleteUndo, view, oldJoined))
        return undo();
    trx.end();
    view->OnUpdate(nullptr, 2, nullptr);
    return true;
}
