#pragma once

#include <QList>
#include <QSize>
#include <QString>

// A frameset's COLS and ROWS after the user dragged its borders: each
// column's and row's specification written anew from the size its frames
// took, in the kind it was written in (a percentage, a share "N*", pixels),
// so that the page keeps the new layout.
namespace HtmlFrameResize {

struct Specs
{
    QString cols;
    QString rows;
};

// `frames`: the size of each frame of the frameset, row by row. False, the
// specifications left as they were, when the frames do not fill the grid of
// the frameset exactly (one frame per cell).
bool Resized(const Specs &was, const QList<QSize> &frames, Specs *now);

} // namespace HtmlFrameResize
