#include "TreePlacement.h"

#include "CDiagObj.h"
#include "CDiagRelLine.h"
#include "CDiagRelRect.h"
#include "SymbolInTheWay.h"
#include "SymbolView.h"

#include "GeomUtil.h"
#include "NumberedMessages.h"

#include <algorithm>
#include <climits>

namespace TreePlacement {

namespace {

constexpr uint32_t MsgBlocked = 63;
constexpr uint32_t MsgOutsideDiagram = 96;

// From the offset on, steps to the right past each symbol that a rectangle
// of the block meets, until none does or the block has left the diagram.
Size searchFree(const CDiagObj *diagram, const std::vector<Rect> &block,
                const std::vector<CDiagRel *> &skip, Size offset)
{
    for (int guard = 0; guard < 200; ++guard) {
        int shift = 0;
        for (const Rect &member : block) {
            Rect place = NormalizeLogRect(member);
            place.offset(offset);
            CDiagRel *found = nullptr;
            if (!diagram->FindSymbolInRect(place, nullptr, &skip, &found) || !found)
                continue;
            const Rect other = NormalizeLogRect(found->GetRect());
            shift = std::max(other.right + SiblingGap - place.left, SiblingGap);
            break;
        }
        if (shift == 0)
            break;
        offset.cx += shift;
    }
    return offset;
}

} // namespace

Size OffsetUnderParent(const CDiagObj *diagram, const CDiagRelRect *parent, const Rect &symbol,
                       const std::vector<Rect> &block, const std::vector<CDiagRel *> &skip,
                       bool staff)
{
    const Rect p = NormalizeLogRect(parent->m_rect);
    const Rect s = NormalizeLogRect(symbol);
    std::vector<Rect> children;
    for (const CDiagRelLine *line : parent->TreeChildLines()) {
        const CDiagRelRect *child = line ? line->TreeChild() : nullptr;
        if (child && child != parent && std::find(skip.begin(), skip.end(), child) == skip.end())
            children.push_back(NormalizeLogRect(child->m_rect));
    }
    // Below the parent the row of its children, the nearest one where they
    // stand on several.
    int top = staff ? p.top : p.bottom - LevelGap;
    bool onRow = false;
    for (const Rect &c : children) {
        if (!staff && c.top < p.bottom && (!onRow || c.top > top)) {
            top = c.top;
            onRow = true;
        }
    }
    // Right of the row.
    int left = staff ? p.right + SiblingGap : p.left;
    for (const Rect &c : children) {
        if (c.top == top)
            left = std::max(left, c.right + SiblingGap);
    }
    return searchFree(diagram, block, skip, Size(left - s.left, top - s.top));
}

void LineEnds(const Rect &parent, const Rect &child, bool staff, Point *from, Point *to)
{
    const Rect p = NormalizeLogRect(parent);
    const Rect c = NormalizeLogRect(child);
    const int midY = p.top - (p.top - p.bottom) / 2;
    *from = staff ? Point(p.right, midY) : Point(p.left + (p.right - p.left) / 2, p.bottom);
    *to = staff ? Point(c.left, midY) : Point(c.left + (c.right - c.left) / 2, c.top);
}

std::vector<CDiagRel *> LinesOn(const std::vector<CDiagRel *> &symbols)
{
    std::vector<CDiagRel *> lines;
    for (CDiagRel *symbol : symbols) {
        if (auto *rect = dynamic_cast<CDiagRelRect *>(symbol)) {
            for (const auto *list : {&rect->m_outgoing, &rect->m_incoming, &rect->m_thirdLines})
                lines.insert(lines.end(), list->begin(), list->end());
        }
    }
    return lines;
}

int MoveSubtree(CProjDoc *doc, SymbolView *view, CDiagRel *symbol, const Size &offset,
                CDiagRelLine *incoming, const std::vector<CDiagRel *> &passable)
{
    std::vector<CDiagRel *> moved{symbol};
    symbol->CollectSubtree(INT_MAX, moved);
    if (const auto *diagram = dynamic_cast<const CDiagObj *>(symbol->m_pDiagram.get())) {
        for (const CDiagRel *member : moved) {
            if (!member->IsLineSymbol()
                && !diagram->ContainsRect(
                    NormalizeLogRect(member->GetRect()).translated(offset.cx, offset.cy))) {
                ShowMsg(MsgOutsideDiagram, 0, true, true);
                return 0;
            }
        }
    }
    // The lines that follow do not block the new place.
    std::vector<CDiagRel *> following = LinesOn(moved);
    following.insert(following.end(), passable.begin(), passable.end());
    if (!symbol->OffsetSubtree(offset, 0, moved, true, doc, symbol, &following)) {
        ShowMsg(MsgBlocked, 0, true, true);
        if (view)
            view->selectInTheWay(SymbolInTheWay(moved, symbol, &following));
        return 0;
    }
    std::vector<CDiagRelLine *> stay{incoming};
    for (CDiagRel *member : moved) {
        if (auto *own = dynamic_cast<CDiagRelLine *>(member))
            stay.push_back(own);
    }
    for (CDiagRel *member : moved) {
        auto *rect = dynamic_cast<CDiagRelRect *>(member);
        if (rect
            && !rect->FollowMove(rect->m_rect.translated(-offset.cx, -offset.cy), true, stay, view))
            return 0;
    }
    return 1;
}

} // namespace TreePlacement
