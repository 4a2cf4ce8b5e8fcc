#pragma once

#include "HtmlEditSelection.h"

#include <QPointer>

class CHtmlEditViewZun2;

// The drag of a page's selection (or of a picture) that began in an editor
// view, while it lasts: the program tells the HTML it drags between its own
// pages from HTML dragged in from other programs by it. There is one drag
// at a time in the whole program.
struct HtmlDragSource
{
    QPointer<CHtmlEditViewZun2> view; // null when no drag of ours runs
    HtmlEditSelection selection;      // what is dragged; its document an absolute path

    static void start(CHtmlEditViewZun2 &view, const HtmlEditSelection &selection);
    // The drag that began in the view is over.
    static void end(const CHtmlEditViewZun2 &view);
    // The drag running now, or null.
    static const HtmlDragSource *current();
};
