#include "TreePlacement.h"
#include "MessageIds.h"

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
    return searchFree(diagram, block, skip, RowOffsetUnderParent(parent, symbol, skip, staff));
}

Size RowOffsetUnderParent(const CDiagRelRect *parent, const Rect &symbol,
                          const std::vector<CDiagRel *> &skip, bool staff)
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
    return Size(left - s.left, top - s.top);
}

CDiagRelLine *ParentLineOf(const CDiagRelRect *rect)
{
    for (const auto *list : {&rect->m_incoming, &rect->m_outgoing}) {
        for (CDiagRelLine *line : *list) {
            if (line->TreeChild() == rect && line->source() && line->target()
                && line->source() != line->target())
                return line;
        }
    }
    return nullptr;
}

namespace {

// One step up from a symbol of the tree: its parent and itself.
struct Level
{
    CDiagRelRect *ancestor;
    CDiagRelRect *child;
};

// The steps from the parent up to the root; a damaged tree that loops ends
// the walk.
std::vector<Level> pathUp(CDiagRelRect *parent)
{
    std::vector<Level> path;
    std::vector<const CDiagRelRect *> seen{parent};
    for (CDiagRelRect *child = parent; CDiagRelLine *up = ParentLineOf(child);) {
        CDiagRelRect *ancestor = up->source() == child ? up->target() : up->source();
        if (std::find(seen.begin(), seen.end(), ancestor) != seen.end())
            break;
        path.push_back({ancestor, child});
        seen.push_back(ancestor);
        child = ancestor;
    }
    return path;
}

// The children of the step's ancestor left (or right) of its child.
std::vector<CDiagRelRect *> siblings(const Level &level, bool later)
{
    std::vector<CDiagRelRect *> found;
    const int x = level.child->GetRect().center().x;
    for (CDiagRelLine *line : level.ancestor->TreeChildLines()) {
        CDiagRelRect *sibling = line->TreeChild();
        if (!sibling || sibling == level.child || sibling == level.ancestor
            || std::find(found.begin(), found.end(), sibling) != found.end())
            continue;
        const int own = sibling->GetRect().center().x;
        if (later ? own > x : own <= x)
            found.push_back(sibling);
    }
    return found;
}

// The rectangles of the symbols and of all that hangs below them.
std::vector<Rect> outlines(const std::vector<CDiagRelRect *> &tops)
{
    std::vector<CDiagRel *> members(tops.begin(), tops.end());
    for (CDiagRelRect *top : tops)
        top->CollectSubtree(INT_MAX, members);
    std::vector<Rect> rects;
    for (const CDiagRel *member : members) {
        if (!member->IsLineSymbol())
            rects.push_back(NormalizeLogRect(member->GetRect()));
    }
    return rects;
}

// Whether a rectangle of another sub-tree reaches into the column of the
// place, within a gap of it, on any row: sub-trees stand side by side, so
// that a row of children never runs under another parent, even one with no
// children yet.
bool reachesColumn(const Rect &r, const Rect &place)
{
    return r.right + SiblingGap > place.left && r.left < place.right + SiblingGap;
}

// A symbol being placed (where the user clicked, over its parent) stands
// aside while the others move, in the way of none of them; it is back in its
// place whenever the diagram grows, since the diagram's size must hold every
// symbol, and when the moves are done.
class ParkedSymbol
{
public:
    explicit ParkedSymbol(CDiagRel *symbol)
        : m_symbol(symbol), m_home(symbol ? symbol->m_rect : Rect())
    {
        park();
    }
    ~ParkedSymbol()
    {
        if (m_symbol)
            m_symbol->m_rect = m_home;
    }
    ParkedSymbol(const ParkedSymbol &) = delete;
    ParkedSymbol &operator=(const ParkedSymbol &) = delete;

    bool growToHold(CProjDoc *doc, CDiagObj *diagram, const Rect &rect)
    {
        if (m_symbol)
            m_symbol->m_rect = m_home;
        const bool grown = diagram->GrowToHold(doc, rect);
        park();
        return grown;
    }

private:
    void park()
    {
        constexpr int Away = 1 << 28;
        if (m_symbol)
            m_symbol->m_rect = m_home.translated(-Away, -Away);
    }

    CDiagRel *m_symbol;
    Rect m_home;
};

// Moves the symbols with their sub-trees dx to the right, the rightmost
// first so that none meets another on its way; the diagram grows to hold
// them.
int shiftRight(CProjDoc *doc, SymbolView *view, CDiagObj *diagram, std::vector<CDiagRelRect *> tops,
               int dx, ParkedSymbol &placing)
{
    const std::vector<Rect> rects = outlines(tops);
    if (rects.empty())
        return 1;
    Rect reach = rects.front();
    for (const Rect &r : rects)
        reach = Rect(std::min(reach.left, r.left), std::max(reach.top, r.top),
                     std::max(reach.right, r.right), std::min(reach.bottom, r.bottom));
    if (!placing.growToHold(doc, diagram, reach.translated(dx, 0))) {
        ShowMsg(MessageId::OutsideDiagram, 0, true, true);
        return 0;
    }
    std::stable_sort(tops.begin(), tops.end(), [](CDiagRelRect *a, CDiagRelRect *b) {
        return a->GetRect().center().x > b->GetRect().center().x;
    });
    for (CDiagRelRect *top : tops) {
        if (!top->ResizeWithSubtree(view, top->GetRect().translated(dx, 0)))
            return 0;
    }
    return 1;
}

} // namespace

int MakeRoomBeside(CProjDoc *doc, SymbolView *view, CDiagRelRect *parent, const Rect &place,
                   CDiagRel *placing)
{
    auto *diagram = dynamic_cast<CDiagObj *>(parent->m_pDiagram.get());
    if (!diagram)
        return 1;
    ParkedSymbol parked(placing);
    Rect at = NormalizeLogRect(place);
    // What hangs below an earlier sibling on the way up and reaches into the
    // place: the sibling on the way (the parent's own sub-tree with it) moves
    // right past it, with all right of it. The highest such sibling first.
    for (int round = 0; round < 8; ++round) {
        const std::vector<Level> path = pathUp(parent);
        int dx = 0;
        size_t from = 0;
        for (size_t k = path.size(); k-- > 0 && dx == 0;) {
            for (const Rect &r : outlines(siblings(path[k], false))) {
                if (reachesColumn(r, at))
                    dx = std::max(dx, r.right + SiblingGap - at.left);
            }
            from = k;
        }
        if (dx <= 0)
            break;
        std::vector<CDiagRelRect *> tops{path[from].child};
        for (size_t k = from; k < path.size(); ++k) {
            for (CDiagRelRect *later : siblings(path[k], true))
                tops.push_back(later);
        }
        if (!shiftRight(doc, view, diagram, tops, dx, parked))
            return 0;
        at.offset(dx, 0);
    }
    // What stands right of the way up and is reached by the place moves right
    // as far as that.
    std::vector<CDiagRelRect *> later;
    for (const Level &level : pathUp(parent)) {
        for (CDiagRelRect *sibling : siblings(level, true))
            later.push_back(sibling);
    }
    int dx = 0;
    for (const Rect &r : outlines(later)) {
        if (reachesColumn(r, at))
            dx = std::max(dx, at.right + SiblingGap - r.left);
    }
    return dx > 0 ? shiftRight(doc, view, diagram, later, dx, parked) : 1;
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
                ShowMsg(MessageId::OutsideDiagram, 0, true, true);
                return 0;
            }
        }
    }
    // The lines that follow do not block the new place.
    std::vector<CDiagRel *> following = LinesOn(moved);
    following.insert(following.end(), passable.begin(), passable.end());
    if (!symbol->OffsetSubtree(offset, 0, moved, true, doc, symbol, &following)) {
        ShowMsg(MessageId::Blocked, 0, true, true);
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
