/*
 * Keeps the one running drag in a function-local static that start, end and current share.
 */
#include "HtmlDragSource.h"

#include "CHtmlEditViewZun2.h"

namespace {

HtmlDragSource &running()
{
    static HtmlDragSource source;
    return source;
}

} // namespace

void HtmlDragSource::start(CHtmlEditViewZun2 &view, const HtmlEditSelection &selection)
{
    running() = {&view, selection};
}

void HtmlDragSource::end(const CHtmlEditViewZun2 &view)
{
    // Only the view that began the drag clears it, so an end from another view leaves a newer drag
    // alone.
    if (running().view == &view)
        running() = {};
}

const HtmlDragSource *HtmlDragSource::current()
{
    // The view pointer turns null when the view is destroyed, and the drag then counts as none.
    return running().view ? &running() : nullptr;
}
