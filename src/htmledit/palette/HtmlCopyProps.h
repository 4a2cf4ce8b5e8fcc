#pragma once

#include <HtmlTableEdit.h>

// Copy HTML Properties: layout properties of the cell or row at the caret
// copied to other cells or rows of its table.
namespace HtmlCopyProps {

enum Source {
    FromCell,
    FromRow
};
enum Target {
    ToRow,    // the other cells of the cell's row
    ToColumn, // the cells that cover the column where the cell begins
    ToTable   // every other cell (row) of the table
};
// What to copy; a row has no width, height or background image.
enum What : unsigned {
    Width = 1u << 0,
    Height = 1u << 1,
    AlignHorz = 1u << 2,
    AlignVert = 1u << 3,
    BorderColor = 1u << 4,
    BgColor = 1u << 5,
    BgImage = 1u << 6,
};

// Copies the chosen properties; an empty value removes the property from the
// targets. A row source copies to every other row of the table. The columns
// are those of the table's grid, spans counted. False, the tree untouched,
// when there is no such source or nothing changed.
bool Copy(const HtmlTableEdit::Context &at, Source source, Target target, unsigned what);

} // namespace HtmlCopyProps
