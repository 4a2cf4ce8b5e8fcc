#pragma once

class CHtmlEditViewZun2;
struct HtmlDragSource;
struct HtmlEditSelection;
struct HtmlFragment;

// HTML dragged from a page of one editor view onto a page of another (or onto
// a frame's page of another folder in the same view) goes in at the drop
// point as a paste does; a move then takes it out of the page it came from.
namespace HtmlFragmentDrop {

// After a move: the page the drag began in deletes what was dragged, as its
// Delete command does, while that is still its selection.
void RemoveDragged(const HtmlDragSource &source);

// HTML dragged within one view into a page of another document (a frame
// whose page lies in another folder): it goes in at the selection, made fit
// for that page as a paste is, and on a move leaves the document it was
// dragged from, both in one undo step. A move into the document it comes
// from is refused: positions there would move under it. False when nothing
// went in.
bool DropWithinView(CHtmlEditViewZun2 &view, const HtmlFragment &fragment,
                    const HtmlEditSelection &dragged, bool move);

} // namespace HtmlFragmentDrop
