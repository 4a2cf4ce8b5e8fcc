#pragma once

#include "Geom.h"

#include <vector>

class CDiagObj;
class CDiagRel;
class CDiagRelLine;
class CDiagRelRect;
class CProjDoc;
class SymbolView;

// Where a symbol goes when it hangs below a parent on a tree diagram
// (organisation charts and activity trees): children stand in a row one
// level below the parent, left to right in the order they came; staff units
// stand beside the parent, on its level.
namespace TreePlacement {

constexpr int LevelGap = 720;   // between a parent's bottom and its children's tops
constexpr int SiblingGap = 360; // between children side by side

// The offset that brings `symbol` (a rectangle, model units) to its place
// under `parent` (beside it for a staff unit): right of the parent's
// children in their row (the nearest row below the parent), or under the
// parent's left edge for the first, a level below;
// moved on to the right while any rectangle of `block` (what moves with the
// symbol, its own rectangle included) would meet a symbol that `skip` does
// not hold. The block may then leave the diagram: the caller checks.
Size OffsetUnderParent(const CDiagObj *diagram, const CDiagRelRect *parent, const Rect &symbol,
                       const std::vector<Rect> &block, const std::vector<CDiagRel *> &skip,
                       bool staff);

// The offset to the symbol's place in its parent's row (beside the parent
// for a staff unit), before any search for room.
Size RowOffsetUnderParent(const CDiagRelRect *parent, const Rect &symbol,
                          const std::vector<CDiagRel *> &skip, bool staff);

// The line that hangs a rectangle below its parent on a tree (down from the
// parent, or up from a symbol that is no node of the tree, a position below
// its unit), or null for the root and symbols off the tree.
CDiagRelLine *ParentLineOf(const CDiagRelRect *rect);

// Room for a new child of `parent` at `place` (model units), so that each
// parent's children stay together and clear of the others': the sub-trees of
// the siblings of the parent and of its ancestors stand side by side with
// the parent's. Where an earlier sibling's reaches into the place's column, the
// sibling on the way up moves right past it, with the parent's sub-tree;
// then what stands right of the way up (the later siblings, with all that
// hangs below them) moves right as far as the place reaches into theirs. The
// diagram grows as far as the moves need. `placing`, a new symbol not yet
// in its place, stands in the way of none of the moves. 0 when a move was
// refused (its message pending).
int MakeRoomBeside(CProjDoc *doc, SymbolView *view, CDiagRelRect *parent, const Rect &place,
                   CDiagRel *placing = nullptr);

// The ends of the tree line from a parent to a child: from the middle of the
// parent's bottom down to the middle of the child's top, or for a staff unit
// from the parent's right side across to the child at the parent's middle
// height.
void LineEnds(const Rect &parent, const Rect &child, bool staff, Point *from, Point *to);

// The symbol (a rectangle, or a fork with the lines hanging on it) and all
// that hangs below it move by offset inside the caller's undo transaction; the
// lines joining them to symbols elsewhere follow, except `incoming` (the
// line from the parent, which the caller lays anew). 0 when refused, with
// message 96 pending when a rectangle would leave the diagram and 63 when
// the new place is blocked.
// `passable` holds further symbols the moved lines may meet on the way (the
// parents that a fork about to be laid anew joins).
int MoveSubtree(CProjDoc *doc, SymbolView *view, CDiagRel *symbol, const Size &offset,
                CDiagRelLine *incoming, const std::vector<CDiagRel *> &passable = {});

// The lines on the outlines of the rectangles of a list.
std::vector<CDiagRel *> LinesOn(const std::vector<CDiagRel *> &symbols);

} // namespace TreePlacement
