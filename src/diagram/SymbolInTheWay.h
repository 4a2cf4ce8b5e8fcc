#pragma once

#include <vector>

class CDiagRel;

// The symbol in the way of a refused move of a sub-tree (CDiagRel::
// OffsetSubtree), asked before the move is undone: of the symbols moved, in
// the order they moved, the first whose new place meets another symbol gives
// that symbol (neither ignore nor one of the moved or passable ones), a
// rectangle symbol before any line. Null when none does: then only the
// diagram's edge stood in the way.
CDiagRel *SymbolInTheWay(const std::vector<CDiagRel *> &moved, const CDiagRel *ignore,
                         const std::vector<CDiagRel *> *passable = nullptr);
