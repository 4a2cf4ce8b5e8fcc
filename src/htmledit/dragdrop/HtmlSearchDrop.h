#pragma once

#include <Qt>

#include <functional>

class CHtmlEditViewZun2;
class QPoint;

// The palette's choose-target drag ("ZUN Search") over an editor view:
// while the mouse is over a page, the palette's link field shows the
// reference to that page and to the named anchor under the mouse; leaving
// the view puts the field's text back; a drop keeps what it shows.
namespace HtmlSearchDrop {

// What the drag may do over the view: a move while a link field picks its
// target, nothing for other fields (a page is no file to refer to).
Qt::DropAction Effect();
// Shows in the field the reference to what lies at the point (the surface's
// coordinates); the field gets its own text back where there is none. The
// surface answers later: nothing is shown unless the drag is `stillOver`.
void ShowReferenceAt(CHtmlEditViewZun2 &view, const QPoint &point,
                     const std::function<bool()> &stillOver);
// The drag left the view: the field shows its own text again.
void Leave();
// The drag ended over the view: the field keeps what it shows.
void Drop();

} // namespace HtmlSearchDrop
