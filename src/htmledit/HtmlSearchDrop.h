#pragma once

class CHtmlEditViewZun2;
class QEvent;

// The palette's choose-target drag ("ZUN Search") over an editor view:
// while the mouse is over a page, the palette's link field shows the
// reference to that page and to the named anchor under the mouse; leaving
// the view puts the field's text back; a drop keeps what it shows.
namespace HtmlSearchDrop {

// Handles a drag event of the view's surface; false when the drag is not
// such a drag.
bool Filter(CHtmlEditViewZun2 &view, QEvent *event);

} // namespace HtmlSearchDrop
