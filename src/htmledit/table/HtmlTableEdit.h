#pragma once

#include <QList>

struct _xmlNode;

// The table editing of the HTML editor, on the document tree. A table is
// read as its grid: every cell covers the columns and rows its spans give
// it, so that column commands act on what the user sees even where cells of
// other rows span several columns or rows.
namespace HtmlTableEdit {

// The table, row and cell around an element of the tree (each null when
// there is none): the innermost table, its row that holds the element, and
// that row's cell that holds it.
struct Context
{
    _xmlNode *table = nullptr;
    _xmlNode *row = nullptr;
    _xmlNode *cell = nullptr;
};
Context ContextOf(_xmlNode *node);

// The rows of a table in document order (those of nested tables left out),
// and the cells (TD, TH) of a row.
QList<_xmlNode *> Rows(_xmlNode *table);
QList<_xmlNode *> Cells(_xmlNode *row);
// A cell's COLSPAN (ROWSPAN), at least 1.
int ColSpan(_xmlNode *cell);
int RowSpan(_xmlNode *cell);

// Where each cell of the table stands in its grid.
struct Placed
{
    _xmlNode *cell;
    int row;    // index of its row
    int column; // first column it covers
    int colSpan;
    int rowSpan;
};
QList<Placed> Grid(_xmlNode *table);
// The grid column where the cell begins; -1 when it is not in the table.
int ColumnOf(_xmlNode *table, _xmlNode *cell);

// The operations. Each answers whether it changed the tree; one that cannot
// be done (no right neighbour to merge with, a caption already there)
// changes nothing. New cells are empty TDs.
//
// A new row above or below the context's row with as many cells of the same
// column spans.
bool InsertRow(const Context &at, bool below);
bool DeleteRow(const Context &at);
// A new column left or right of the context's cell: in every row a new cell
// at that grid column, or, where a cell spans across it, that cell widened.
bool InsertColumn(const Context &at, bool right);
// Takes the columns the context's cell covers out of every row: cells wholly
// within them go, cells spanning beyond them are narrowed.
bool DeleteColumn(const Context &at);
// The cell takes in its right neighbour: spans added, content appended.
bool MergeRight(const Context &at);
// A new cell right of the context's cell; a cell spanning several columns
// gives one up to it, else the cells of the other rows that cover the same
// column are widened.
bool SplitCell(const Context &at);
// An empty CAPTION when the table has none.
bool InsertCaption(const Context &at);

} // namespace HtmlTableEdit
