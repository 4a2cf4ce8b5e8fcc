#include "HtmlFragmentDrop.h"

#include "CHtmlEditViewZun2.h"
#include "HtmlDragSource.h"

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
    if (view && sameSelection(view->selection(), source.selection))
        view->dispatchCommand(CommandId::EditClear);
}

} // namespace HtmlFragmentDrop
