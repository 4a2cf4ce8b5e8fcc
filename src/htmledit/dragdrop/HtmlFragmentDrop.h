#pragma once

class CHtmlEditViewZun2;
struct HtmlDragSource;
struct HtmlFragment;

// HTML dragged from a page of one editor view onto a page of another: it
// goes in at the drop point made fit for the receiving page (references
// relative to it, the maps of its pictures along), and a move takes it out
// of the page it came from.
namespace HtmlFragmentDrop {

// Puts the fragment in at the selection (the drop point) of the view's
// active document, made fit for it, as one undo step: the maps it brings
// take the place of those of the same names there, and the caret follows
// it. Message 111 when references to files outside the site had to stay
// absolute. False when nothing went in.
bool InsertFragment(CHtmlEditViewZun2 &view, const HtmlFragment &fragment);

// After a move: the page the drag began in deletes what was dragged, as its
// Delete command does, while that is still its selection.
void RemoveDragged(const HtmlDragSource &source);

} // namespace HtmlFragmentDrop
