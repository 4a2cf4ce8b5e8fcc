/*
 * Completes a drop of page HTML by taking a moved selection out of its old page. Between two views
 * the insertion is done by the caller, and the old page then runs its own delete command. Within
 * one view insertion and removal share a single transaction.
 */
#include "HtmlFragmentDrop.h"

#include "CHtmlEditViewZun2.h"
#include "HtmlDragSource.h"
#include "HtmlFragmentInsertion.h"
#include "HtmlSelectionRemoval.h"
#include "HtmlTreeTransaction.h"

#include <CommandId.h>

namespace HtmlFragmentDrop {

namespace {

bool sameSelection(const HtmlEditSelection &a, const HtmlEditSelection &b)
{
    return a.document == b.document && a.type == b.type && a.anchor == b.anchor
           && a.anchorOffset == b.anchorOffset && a.focus == b.focus
           && a.focusOffset == b.focusOffset;
}

} // namespace

void RemoveDragged(const HtmlDragSource &source)
{
    CHtmlEditViewZun2 *view = source.view;
    // The delete command acts on whatever is selected now, so a selection that differs in any
    // field from the dragged one stops it; otherwise other content would be deleted.
    if (view && sameSelection(view->selection(), source.selection))
        view->dispatchCommand(CommandId::EditClear);
}

bool DropWithinView(CHtmlEditViewZun2 &view, const HtmlFragment &fragment,
                    const HtmlEditSelection &dragged, bool move)
{
    HtmlSubDoc *from = view.subDocument(dragged.document);
    // The target is the document that holds the caret, so the caller places the caret first. A
    // copy into the document dragged from is allowed; only a move is refused.
    if (!from || (move && from == view.subDocument(view.activeDocumentPath())))
        return false;
    HtmlTreeTransaction transaction;
    HtmlFragmentPlace place;
    if (!InsertHtmlFragmentSteps(view, fragment, transaction, &place))
        return false;
    HtmlCaretPlace left; // the caret stays with what was dropped
    if (move)
        RemoveHtmlSelection(*from, dragged, fragment, transaction, &left);
    // The steps of insertion and removal are recorded together, so one undo brings both documents
    // back.
    view.recordOperation(transaction.take());
    FollowInsertedFragment(view, place);
    return true;
}

} // namespace HtmlFragmentDrop
