/*
 * Finds the table, row and cell around a node and edits rows, columns, cells and the caption
 * directly in the libxml2 tree. ContextOf supplies the place, and the edits that depend on columns
 * or spans ask Grid where each cell really stands once colspan and rowspan are counted. A grid is
 * a snapshot: an edit takes it first, then changes the tree by the old positions, and it is stale
 * afterwards. An edit that returns false has changed nothing. No state is kept between calls.
 */
#include "HtmlTableEdit.h"

#include <libxml/tree.h>

#include <algorithm>
#include <optional>

namespace HtmlTableEdit {

namespace {

// Tag names match in either case; null and nodes that are not elements, such as text, match
// nothing.
bool is(const xmlNode *node, const char *name)
{
    return node && node->type == XML_ELEMENT_NODE && xmlStrcasecmp(node->name, BAD_CAST name) == 0;
}

bool isCell(const xmlNode *node)
{
    return is(node, "td") || is(node, "th");
}

// A missing, unreadable, zero or negative span counts as 1, since toInt gives 0 for what it cannot
// read. xmlGetProp returns a copy that must be freed here.
int span(xmlNode *cell, const char *name)
{
    xmlChar *value = xmlGetProp(cell, BAD_CAST name);
    if (!value)
        return 1;
    const int number = QByteArray(reinterpret_cast<const char *>(value)).trimmed().toInt();
    xmlFree(value);
    return std::max(1, number);
}

// A span of 1 is the default in HTML, so the attribute is removed instead of written.
void setSpan(xmlNode *cell, const char *name, int value)
{
    if (value > 1)
        xmlSetProp(cell, BAD_CAST name, BAD_CAST QByteArray::number(value).constData());
    else
        xmlUnsetProp(cell, BAD_CAST name);
}

// The node belongs to the document of `near` but is not linked into the tree yet; the caller must
// do that.
xmlNode *newElement(xmlNode *near, const char *name)
{
    return xmlNewDocNode(near->doc, nullptr, BAD_CAST name, nullptr);
}

xmlNode *newCell(xmlNode *near, int colSpan, int rowSpan)
{
    xmlNode *cell = newElement(near, "td");
    setSpan(cell, "colspan", colSpan);
    setSpan(cell, "rowspan", rowSpan);
    return cell;
}

// xmlFreeNode does not unlink, so the order matters. The whole subtree is freed, and pointers into
// it dangle afterwards.
void remove(xmlNode *node)
{
    xmlUnlinkNode(node);
    xmlFreeNode(node);
}

// The cells that begin in a row, by grid column.
QList<Placed> startingIn(const QList<Placed> &grid, int row)
{
    // Grid lists the cells of a row from left to right, so the result is in column order, as
    // putAtColumn needs.
    QList<Placed> out;
    for (const Placed &placed : grid) {
        if (placed.row == row)
            out.append(placed);
    }
    return out;
}

// Puts a cell into a row so that the row's own cells stay in grid order:
// before the first that begins at or after `column`, else last.
void putAtColumn(xmlNode *row, xmlNode *cell, const QList<Placed> &own, int column)
{
    // With own cells at columns 0 and 2, a cell for column 1 goes before the one at 2. The cells
    // in `own` must still be linked in the row.
    for (const Placed &placed : own) {
        if (placed.column >= column) {
            xmlAddPrevSibling(placed.cell, cell);
            return;
        }
    }
    xmlAddChild(row, cell);
}

// The pointer leads into `grid` and is valid only while that list lives unchanged.
const Placed *placedOf(const QList<Placed> &grid, const xmlNode *cell)
{
    for (const Placed &placed : grid) {
        if (placed.cell == cell)
            return &placed;
    }
    return nullptr;
}

// Where the context's cell stands; none without a cell in the grid.
std::optional<Placed> placedCell(const QList<Placed> &grid, const xmlNode *cell)
{
    const Placed *placed = cell ? placedOf(grid, cell) : nullptr;
    return placed ? std::optional<Placed>(*placed) : std::nullopt;
}

} // namespace

// Climbs to the nearest table, so inside a nested table the inner one counts. A null or text node
// gives an empty context; a node in the caption gives the table without row or cell.
Context ContextOf(xmlNode *node)
{
    Context context;
    QList<xmlNode *> path;
    for (xmlNode *up = node; up && up->type == XML_ELEMENT_NODE; up = up->parent) {
        if (is(up, "table")) {
            context.table = up;
            break;
        }
        path.append(up);
    }
    if (!context.table)
        return context;
    // From the table down: its row, then that row's cell.
    std::reverse(path.begin(), path.end());
    // The cell must be a direct child of the row on the path; otherwise only the row is set.
    for (int i = 0; i < path.size(); ++i) {
        if (!is(path[i], "tr"))
            continue;
        context.row = path[i];
        if (i + 1 < path.size() && isCell(path[i + 1]))
            context.cell = path[i + 1];
        break;
    }
    return context;
}

// Rows come in document order, from the table itself and from its sections. Rows of a table nested
// in a cell are not reached.
QList<xmlNode *> Rows(xmlNode *table)
{
    QList<xmlNode *> rows;
    if (!table)
        return rows;
    for (xmlNode *child = table->children; child; child = child->next) {
        if (is(child, "tr"))
            rows.append(child);
        else if (is(child, "thead") || is(child, "tbody") || is(child, "tfoot")) {
            for (xmlNode *row = child->children; row; row = row->next) {
                if (is(row, "tr"))
                    rows.append(row);
            }
        }
    }
    return rows;
}

QList<xmlNode *> Cells(xmlNode *row)
{
    QList<xmlNode *> cells;
    for (xmlNode *child = row ? row->children : nullptr; child; child = child->next) {
        if (isCell(child))
            cells.append(child);
    }
    return cells;
}

int ColSpan(xmlNode *cell)
{
    return span(cell, "colspan");
}

int RowSpan(xmlNode *cell)
{
    return span(cell, "rowspan");
}

// Each cell takes the first free column of its row. If A with rowspan 2 and B form row 0, and C
// alone forms row 1, A stands at column 0 and B at 1; A also covers column 0 of row 1, so C moves
// on to column 1.
QList<Placed> Grid(xmlNode *table)
{
    QList<Placed> grid;
    const QList<xmlNode *> rows = Rows(table);
    // taken[r] holds the columns of row r already covered from above.
    QList<QList<bool>> taken(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        int column = 0;
        for (xmlNode *cell : Cells(rows[r])) {
            while (column < taken[r].size() && taken[r][column])
                ++column;
            const int colSpan = ColSpan(cell);
            // Clipped to the rows that exist, which keeps taken[y] in range: a rowspan of 5 in row
            // 1 of 3 becomes 2.
            const int rowSpan = std::min(RowSpan(cell), int(rows.size()) - r);
            for (int y = r; y < r + rowSpan; ++y) {
                QList<bool> &line = taken[y];
                if (line.size() < column + colSpan)
                    line.resize(column + colSpan, false);
                for (int x = column; x < column + colSpan; ++x)
                    line[x] = true;
            }
            grid.append({cell, r, column, colSpan, rowSpan});
            column += colSpan;
        }
    }
    return grid;
}

// Gives -1 for a cell that is not in this table's grid.
int ColumnOf(xmlNode *table, xmlNode *cell)
{
    const QList<Placed> grid = Grid(table);
    const Placed *placed = placedOf(grid, cell);
    return placed ? placed->column : -1;
}

bool InsertRow(const Context &at, bool below)
{
    if (!at.table || !at.row)
        return false;
    const QList<xmlNode *> rows = Rows(at.table);
    const int r = int(rows.indexOf(at.row));
    if (r < 0)
        return false;
    // The new row goes between r and its neighbour: cells spanning across
    // that line grow into it, every other column of row r gets a new cell.
    QList<Placed> covering;
    for (const Placed &placed : Grid(at.table)) {
        if (placed.row <= r && r < placed.row + placed.rowSpan)
            covering.append(placed);
    }
    // The grid is ordered by starting row, so a cell reaching down from above comes before cells
    // to its left that begin in row r. New cells are appended one by one and need column order.
    std::sort(covering.begin(), covering.end(),
              [](const Placed &a, const Placed &b) { return a.column < b.column; });
    xmlNode *row = newElement(at.row, "tr");
    for (const Placed &placed : covering) {
        // A cell over rows 0 and 1 grows for a row added below row 0 or above row 1, but not for
        // one below row 1.
        const bool across = below ? placed.row + placed.rowSpan - 1 > r : placed.row < r;
        if (across)
            setSpan(placed.cell, "rowspan", RowSpan(placed.cell) + 1);
        else
            xmlAddChild(row, newCell(at.row, placed.colSpan, 1));
    }
    if (below)
        xmlAddNextSibling(at.row, row);
    else
        xmlAddPrevSibling(at.row, row);
    return true;
}

// Cells from above that pass through the row lose one from their rowspan, cells that begin here
// and reach further down move to the next row, and the rest are freed with the row. The caller's
// context is stale afterwards.
bool DeleteRow(const Context &at)
{
    if (!at.table || !at.row)
        return false;
    const QList<xmlNode *> rows = Rows(at.table);
    const int r = int(rows.indexOf(at.row));
    if (r < 0)
        return false;
    const QList<Placed> grid = Grid(at.table);
    xmlNode *next = r + 1 < rows.size() ? rows[r + 1] : nullptr;
    const QList<Placed> nextOwn = startingIn(grid, r + 1);
    for (const Placed &placed : grid) {
        if (placed.row < r && r < placed.row + placed.rowSpan) {
            setSpan(placed.cell, "rowspan", placed.rowSpan - 1);
        } else if (placed.row == r && placed.rowSpan > 1 && next) {
            // A cell reaching below keeps its place in the next row.
            xmlUnlinkNode(placed.cell);
            setSpan(placed.cell, "rowspan", placed.rowSpan - 1);
            putAtColumn(next, placed.cell, nextOwn, placed.column);
        }
    }
    remove(at.row);
    return true;
}

bool InsertColumn(const Context &at, bool right)
{
    const QList<Placed> grid = at.table && at.row ? Grid(at.table) : QList<Placed>();
    const std::optional<Placed> current = placedCell(grid, at.cell);
    if (!current)
        return false;
    // The new column's line: the right or left edge of the current cell in the grid. Only a cell
    // with columns on both sides of it is widened; a row that ends before it gets its new cell at
    // the end.
    const int x = right ? current->column + current->colSpan : current->column;
    const QList<xmlNode *> rows = Rows(at.table);
    // Rows where a cell spans across the new column's line: that cell widens
    // (once, in the row where it begins), the row gets no new cell.
    QList<bool> spanned(rows.size(), false);
    for (const Placed &placed : grid) {
        if (placed.column < x && x < placed.column + placed.colSpan) {
            setSpan(placed.cell, "colspan", placed.colSpan + 1);
            for (int r = placed.row; r < placed.row + placed.rowSpan; ++r)
                spanned[r] = true;
        }
    }
    QList<QList<Placed>> own(rows.size());
    for (const Placed &placed : grid)
        own[placed.row].append(placed);
    for (int r = 0; r < rows.size(); ++r) {
        if (!spanned[r])
            putAtColumn(rows[r], newCell(at.table, 1, 1), own[r], x);
    }
    return true;
}

// Removes all the columns the current cell covers, in every row. Cells wholly inside them go,
// wider ones shrink.
bool DeleteColumn(const Context &at)
{
    const QList<Placed> grid = at.table && at.row ? Grid(at.table) : QList<Placed>();
    const std::optional<Placed> current = placedCell(grid, at.cell);
    if (!current)
        return false;
    const int first = current->column;
    const int end = current->column + current->colSpan;
    QList<xmlNode *> gone;
    for (const Placed &placed : grid) {
        // If the current cell covers columns 1 and 2, a cell at column 2 with colspan 3 overlaps
        // by min(3, 5) - max(1, 2) = 1 and keeps a colspan of 2.
        const int overlap =
            std::min(end, placed.column + placed.colSpan) - std::max(first, placed.column);
        if (overlap <= 0)
            continue;
        if (overlap >= placed.colSpan)
            gone.append(placed.cell);
        else
            setSpan(placed.cell, "colspan", placed.colSpan - overlap);
    }
    for (xmlNode *cell : gone)
        remove(cell);
    return true;
}

bool MergeRight(const Context &at)
{
    if (!at.table || !at.row || !at.cell)
        return false;
    const QList<xmlNode *> cells = Cells(at.row);
    const int c = int(cells.indexOf(at.cell));
    if (c < 0 || c + 1 >= cells.size())
        return false;
    xmlNode *neighbour = cells[c + 1];
    // Read before the neighbour is freed; spans of 1 and 2 give 3.
    const int colSpan = ColSpan(at.cell) + ColSpan(neighbour);
    // Taking the first child each time keeps the order. xmlAddChild may merge a text node into the
    // one before it and free it, so `child` is not used again.
    while (xmlNode *child = neighbour->children) {
        xmlUnlinkNode(child);
        xmlAddChild(at.cell, child);
    }
    remove(neighbour);
    setSpan(at.cell, "colspan", colSpan);
    return true;
}

// The new cell goes to the right, one column wide and as tall as the current one. A wide cell
// gives up one of its own columns, 3 becoming 2 and 1, and the rest of the table stays as it is.
bool SplitCell(const Context &at)
{
    const QList<Placed> grid = at.table && at.row ? Grid(at.table) : QList<Placed>();
    const std::optional<Placed> current = placedCell(grid, at.cell);
    if (!current)
        return false;
    xmlAddNextSibling(at.cell, newCell(at.cell, 1, current->rowSpan));
    if (current->colSpan > 1) {
        setSpan(at.cell, "colspan", current->colSpan - 1);
        return true;
    }
    // The new column runs through the whole table.
    for (const Placed &placed : grid) {
        if (placed.cell != at.cell && placed.column <= current->column
            && current->column < placed.column + placed.colSpan)
            setSpan(placed.cell, "colspan", placed.colSpan + 1);
    }
    return true;
}

bool InsertCaption(const Context &at)
{
    if (!at.table)
        return false;
    for (xmlNode *child = at.table->children; child; child = child->next) {
        if (is(child, "caption"))
            return false;
    }
    xmlNode *caption = newElement(at.table, "caption");
    // HTML wants the caption as the table's first child, so it goes before everything else, text
    // included.
    if (at.table->children)
        xmlAddPrevSibling(at.table->children, caption);
    else
        xmlAddChild(at.table, caption);
    return true;
}

} // namespace HtmlTableEdit
