#pragma once

class CHtmlEditViewZun2;
struct HtmlDragSource;

// HTML dragged from a page of one editor view onto a page of another goes in
// at the drop point as a paste does; a move then takes it out of the page it
// came from.
namespace HtmlFragmentDrop {

// After a move: the page the drag began in deletes what was dragged, as its
// Delete command does, while that is still its selection.
void RemoveDragged(const HtmlDragSource &source);

} // namespace HtmlFragmentDrop
