// The select tool's moves of children to another parent on a tree diagram:
// the parent end of a child's line, or a fork taken by its stem, is dropped
// on the new parent.
#include "CDiagTool.h"
#include "MessageIds.h"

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
    MsgNotToEmptyWithoutFork = 66,
    MsgNotToEmptyWithoutSibling = 76,
    MsgOwnStart = 78,
    MsgOnlyOnAFork = 79,
};

bool contains(const std::vector<CDiagRel *> &list, const CDiagRel *symbol)
{
    return std::find(list.begin(), list.end(), symbol) != list.end();
}

// The fork that hangs from the middle of a rectangle's bottom edge (the
// line given aside), or null.
CDiagRelLine *forkBelow(const CDiagRelRect *rect, const CDiagRelLine *aside)
{
    const Rect r = NormalizeLogRect(rect->m_rect);
    for (CDiagRelLine *line : rect->m_outgoing) {
        const auto &p = line->polyline().points();
        if (line != aside && line->kind() == CDiagRelLine::KindFork && !p.empty()
            && p.front().y == r.bottom && r.left <= p.front().x && p.front().x <= r.right)
            return line;
    }
    return nullptr;
}

// Whether the moving lines (with the sub-tree below them) may hang under
// the parent; else the reason is shown.
bool mayHangUnder(const CDiagRelRect *parent, const CDiagRelRect *oldParent,
                  const std::vector<CDiagRel *> &subtree, const std::vector<CDiagRelLine *> &moving)
{
    // A parent among them would hang the tree from itself; one that hangs
    // on a stem takes no children of its own.
    const CDiagRelLine *parentsLine = parent->FindFirstIncomingFlowLine();
    if (contains(subtree, parent)
        || (parentsLine && parentsLine->kind() == CDiagRelLine::KindTree)) {
        ShowMsg(MsgNotUnderThisRectangle);
        return false;
    }
    if (parent == oldParent) {
        ShowMsg(MsgOwnStart);
        return false;
    }
    const CDict *parentObj = parent->GetShownElement();
    for (const CDiagRelLine *l : moving) {
        if (l->GetShownElement() && (!parentObj || !l->target()->GetShownElement())) {
            ShowMsg(MsgNotUnderThisRectangle);
            return false;
        }
    }
    return true;
}

// The relations go with the lines when the rules of their types allow the
// new pairs; false when refused (the reason pending).
bool reattachRelations(CDiagVw *view, CProjDoc *doc, CDictObj *parentObj,
                       const std::vector<CDiagRelLine *> &moving)
{
    for (CDiagRelLine *l : moving) {
        auto *rel = dynamic_cast<CDictRel *>(l->GetShownElement());
        auto *childObj = dynamic_cast<CDictObj *>(l->target()->GetShownElement());
        if (rel && parentObj != rel->m_source
            && (!ValidateNewRel(doc, parentObj, 1, childObj,
                                dynamic_cast<CDictRelType *>(rel->type()), rel, false)
                || !view->ReattachRelationEnds(l, parentObj, childObj)))
            return false;
    }
    return true;
}

// The stem at the parent that a fork or wing hangs on, or null.
CDiagRelLine *stemOf(const CDiagRelRect *parent, const CDiagRelLine *line)
{
    for (CDiagRelLine *other : parent->m_outgoing) {
        const auto &p = other->polyline().points();
        if (other->kind() == CDiagRelLine::KindStem && p.size() >= 2
            && p[1] == line->polyline().points().front())
            return other;
    }
    return nullptr;
}

} // namespace

bool CDiagSelectTool::reparentTreeLine(CDiagRelLine *line, CDiagRelRect *parent)
{
    CDiagVw *view = m_view;
    CProjDoc *doc = view->projDoc();
    CDiagObj *diagram = view->diagram();
    CDiagRelRect *oldParent = line->source();
    const bool isFork = line->kind() == CDiagRelLine::KindFork;
    // The lines that move to the new parent: a child's line, or the lines
    // hanging on a fork.
    const std::vector<CDiagRelLine *> moving =
        isFork ? line->HangingLines() : std::vector<CDiagRelLine *>{line};
    if (!doc || !diagram || !oldParent || moving.empty()
        || std::any_of(moving.begin(), moving.end(), [](auto *l) { return !l->target(); }))
        return false;

    // What moves: the children and what hangs below them.
    std::vector<CDiagRel *> subtree;
    if (isFork)
        subtree.push_back(line);
    else
        subtree.push_back(line->target());
    subtree.front()->CollectSubtree(INT_MAX, subtree);
    if (!mayHangUnder(parent, oldParent, subtree, moving))
        return false;
    auto *parentObj = dynamic_cast<CDictObj *>(parent->GetShownElement());

    // The new place: a staff unit stays beside its parent, a line unit
    // below it. Nothing of what moves, nor the lines that follow it, blocks.
    Rect row = NormalizeLogRect(moving.front()->target()->m_rect);
    for (CDiagRelLine *l : moving)
        UnionLogRect(&row, NormalizeLogRect(l->target()->m_rect));
    const bool staff = !isFork && row.top >= NormalizeLogRect(oldParent->m_rect).bottom;
    std::vector<Rect> block;
    for (CDiagRel *symbol : subtree) {
        if (dynamic_cast<CDiagRelRect *>(symbol))
            block.push_back(NormalizeLogRect(symbol->GetRect()));
    }
    std::vector<CDiagRel *> following = TreePlacement::LinesOn(subtree);
    std::vector<CDiagRel *> skip = subtree;
    skip.insert(skip.end(), following.begin(), following.end());
    const Size offset = TreePlacement::OffsetUnderParent(diagram, parent, row, block, skip, staff);
    for (const Rect &member : block) {
        if (!diagram->ContainsRect(member.translated(offset.cx, offset.cy))) {
            ShowMsg(MessageId::OutsideDiagram);
            return false;
        }
    }

    return inOneStep(doc, [&] {
        for (CDiagRel *symbol : skip)
            view->invalidateSymbol(symbol);
        // What fed the line at the old parent: the fork a child's line hangs
        // on, or the stem a fork hangs on.
        CDiagRelLine *oldFeed = isFork ? stemOf(oldParent, line) : line->FindJoinedLine();
        if (!reattachRelations(view, doc, parentObj, moving))
            return false;

        // The sub-tree moves; the lines joining it to symbols elsewhere follow.
        if (!TreePlacement::MoveSubtree(doc, view, subtree.front(), offset, isFork ? nullptr : line,
                                        {parent, oldParent}))
            return false;
        for (CDiagRelLine *l : moving) {
            if (!parent->AttachLine(CObj::SetUndo, doc, l, 1))
                return false;
        }

        // The lines hang from the new parent: on its fork when it has one, else
        // on the moved fork laid anew below it, else straight from the parent.
        CDiagRelLine *fork = forkBelow(parent, line);
        if (isFork && fork) {
            line->Delete(CObj::DeleteUndo, doc);
        } else if (isFork) {
            if (!parent->AttachLine(CObj::SetUndo, doc, line, 1))
                return false;
            Point from, to;
            TreePlacement::LineEnds(parent->m_rect,
                                    NormalizeLogRect(row.translated(offset.cx, offset.cy)), false,
                                    &from, &to);
            const int h = from.y - (from.y - to.y) / 2;
            CLijnstuk bar(line->polyline());
            bar.points() = {from, Point(from.x, h), Point(from.x, h), Point(from.x, h)};
            if (!line->SetPoints(doc, bar))
                return false;
            fork = line;
        }
        for (CDiagRelLine *l : moving) {
            const Rect placed = NormalizeLogRect(l->target()->m_rect);
            if (fork && fork->polyline().count() >= 2) {
                const int barY = fork->polyline().points()[1].y;
                const int cx = placed.left + (placed.right - placed.left) / 2;
                CLijnstuk drop(l->polyline());
                drop.setKind(CDiagRelLine::KindNormal);
                drop.points() = {Point(cx, barY), Point(cx, placed.top)};
                if (barY <= placed.top) {
                    ShowMsg(MessageId::Blocked, 0, true, true);
                    return false;
                }
                if (!l->SetPoints(doc, drop))
                    return false;
            } else {
                Point from, to;
                TreePlacement::LineEnds(parent->m_rect, placed, staff, &from, &to);
                if (!l->Reroute(doc, view, from, to, false, false))
                    return false;
            }
        }
        if (fork && !fork->FitToSiblingLines(doc))
            return false;

        // The old parent's fork, wing or stem goes when nothing hangs on it any
        // more, else it shrinks to what still does.
        if (oldFeed && !CDiagRel::DeleteTreeLine(doc, CObj::DeleteUndo, view, oldFeed))
            return false;
        return true;
    });
}

bool CDiagSelectTool::reparentWing(CDiagRelLine *wing, CDiagRelRect *parent)
{
    CDiagVw *view = m_view;
    CProjDoc *doc = view->projDoc();
    CDiagRelRect *oldParent = wing->source();
    const std::vector<CDiagRelLine *> moving = wing->HangingLines();
    if (!doc || !oldParent || wing->polyline().points().empty())
        return false;
    std::vector<CDiagRel *> subtree{wing};
    wing->CollectSubtree(INT_MAX, subtree);
    if (!mayHangUnder(parent, oldParent, subtree, moving))
        return false;
    // A wing hangs its children in a column beside its spine: below a
    // parent that has a fork or wing of its own there is no room for it.
    const CDiagRelLine *aligned = parent->FindAlignedOutgoingLine();
    if (aligned && aligned != wing) {
        ShowMsg(MessageId::NotHere);
        return false;
    }
    auto *parentObj = dynamic_cast<CDictObj *>(parent->GetShownElement());

    return inOneStep(doc, [&] {
        // What fed the wing at the old parent: the stem it hangs on.
        CDiagRelLine *oldFeed = stemOf(oldParent, wing);
        if (!reattachRelations(view, doc, parentObj, moving))
            return false;
        // The wing keeps its shape: it and all that hangs on it move so that it
        // starts at the middle of the new parent's bottom.
        for (CDiagRel *symbol : subtree)
            view->invalidateSymbol(symbol);
        Point from, to;
        TreePlacement::LineEnds(parent->m_rect, parent->m_rect, false, &from, &to);
        const Size offset = from - wing->polyline().points().front();
        if (!TreePlacement::MoveSubtree(doc, view, wing, offset, nullptr, {parent, oldParent}))
            return false;
        if (!parent->AttachLine(CObj::SetUndo, doc, wing, 1))
            return false;
        for (CDiagRelLine *l : moving) {
            if (!parent->AttachLine(CObj::SetUndo, doc, l, 1))
                return false;
        }
        if (oldFeed && !CDiagRel::DeleteTreeLine(doc, CObj::DeleteUndo, view, oldFeed))
            return false;
        return true;
    });
}

bool CDiagSelectTool::moveAlongFork(CDiagRelLine *line, const Size &offset)
{
    CDiagVw *view = m_view;
    CProjDoc *doc = view->projDoc();
    const CDiagObj *diagram = view->diagram();
    CDiagRelLine *fork = line->FindJoinedLine();
    CDiagRelRect *child = line->TreeChild();
    if (!doc || !diagram || !fork || !child || fork->polyline().count() < 2)
        return false;
    Rect place = child->m_rect.translated(offset.cx, offset.cy);
    if (const int step = view->snapStep(); step > 0)
        child->SnapRectToGrid(&place, true, step);
    // The child drops from the bar to its top: it stays below the bar.
    if (NormalizeLogRect(place).top >= fork->polyline().points()[1].y) {
        ShowMsg(MessageId::Blocked);
        return false;
    }
    const Size moved(place.left - child->m_rect.left, place.top - child->m_rect.top);
    std::vector<CDiagRel *> subtree{child};
    child->CollectSubtree(INT_MAX, subtree);
    for (const CDiagRel *member : subtree) {
        if (!member->IsLineSymbol()
            && !diagram->ContainsRect(
                NormalizeLogRect(member->GetRect()).translated(moved.cx, moved.cy))) {
            ShowMsg(MessageId::OutsideDiagram);
            return false;
        }
    }
    // The child's move along the fork: the sub-tree goes with it, its line
    // drops from the bar anew and the bar reaches it.
    return inOneStep(doc, [&] { return child->ResizeWithSubtree(view, place) != 0; });
}

bool CDiagSelectTool::commitTreeMove(const Point &point)
{
    CDiagVw *view = m_view;
    auto *moved = dynamic_cast<CDiagRelLine *>(m_clicked);
    if (!moved || !moved->source())
        return false;
    const bool carrying = CDiagRelLine::IsForkOrWingKind(moved->kind());
    // The drop point is looked at past the line, what it joins and its
    // sub-tree.
    std::vector<CDiagRel *> skip{moved};
    moved->CollectSubtree(INT_MAX, skip);
    CDiagRelLine *joined = moved->FindJoinedLine();
    if (joined)
        skip.push_back(joined);
    const Point at = view->DPtoLP(point);
    CDiagRel *hit = view->HitTestSymbols(at, false, moved, &skip);
    if (!hit) {
        // On empty space a line moves along the fork it hangs on.
        if (!joined) {
            ShowMsg(MsgNotToEmptyWithoutSibling);
            return false;
        }
        if (joined->kind() != CDiagRelLine::KindFork || carrying) {
            ShowMsg(MsgNotToEmptyWithoutFork);
            return false;
        }
        return moveAlongFork(moved, at - view->DPtoLP(m_start));
    }
    if (auto *line = dynamic_cast<CDiagRelLine *>(hit)) {
        // On another parent's fork the children join it.
        if (line->kind() != CDiagRelLine::KindFork || !line->source()) {
            ShowMsg(MsgOnlyOnAFork);
            return false;
        }
        hit = line->source();
    }
    auto *rect = dynamic_cast<CDiagRelRect *>(hit);
    if (!rect)
        return false;
    if (carrying && moved->kind() != CDiagRelLine::KindFork)
        return reparentWing(moved, rect);
    return reparentTreeLine(moved, rect);
}
