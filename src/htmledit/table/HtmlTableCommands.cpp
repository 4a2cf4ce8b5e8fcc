// The editor's Table menu: a new table through the Insert Table dialog,
// rows, columns, cells and the caption of the table at the caret, each one
// undo step, and the table selected whole. Tab and Shift+Tab in a cell go
// from cell to cell.
#include "CDlgInsTable.h"
#include "CHtmlEditViewZun2.h"
#include "HtmlTableEdit.h"

#include <CmdUI.h>

namespace {

enum : int {
    CmdInsertTable = 33278,
    CmdRowAbove = 33279,
    CmdInsertCaption = 33281,
    CmdColumnLeft = 33282,
    CmdDeleteRow = 33283,
    CmdDeleteColumn = 33284,
    CmdSelectTable = 33285,
    CmdColumnRight = 33291,
    CmdRowBelow = 33292,
    CmdMergeRight = 33293,
    CmdSplitCell = 33294
};

enum Needs {
    NeedsTable,
    NeedsRow,
    NeedsCell
};

bool has(const HtmlTableEdit::Context &at, Needs needs)
{
    switch (needs) {
    case NeedsTable:
        return at.table;
    case NeedsRow:
        return at.table && at.row;
    case NeedsCell:
        return at.table && at.row && at.cell;
    }
    return false;
}

bool lastInRow(const HtmlTableEdit::Context &at)
{
    const QList<_xmlNode *> cells = HtmlTableEdit::Cells(at.row);
    return !cells.isEmpty() && cells.last() == at.cell;
}

bool hasCaption(const HtmlTableEdit::Context &at)
{
    for (const HtmlElement &child : HtmlElement(at.table).children()) {
        if (child.tagName() == QLatin1String("CAPTION"))
            return true;
    }
    return false;
}

} // namespace

void CHtmlEditViewZun2::registerTableCommands()
{
    const auto usable = [this] { return !m_bLoadFailed && m_ready; };
    onGuardedCommand(CmdInsertTable, usable, [this] {
        CDlgInsTable dialog(window());
        if (dialog.DoModal() == QDialog::Accepted)
            InsertHTML(dialog.MakeTableHtml());
    });

    // The table, row and cell at a caret (a selection of text or of an
    // element is not a place in a table).
    const auto context = [this, usable] {
        if (!usable() || !selection().isCollapsed())
            return HtmlTableEdit::Context();
        return HtmlTableEdit::ContextOf(GetSelectedEl().node());
    };
    // The table around a caret or a selection of text, selected whole.
    const auto tableAround = [this, usable]() -> _xmlNode * {
        if (!usable() || selection().type == HtmlEditSelection::Control)
            return nullptr;
        return HtmlTableEdit::ContextOf(GetSelectedEl().node()).table;
    };
    onGuardedCommand(
        CmdSelectTable, [tableAround] { return tableAround() != nullptr; },
        [this, tableAround] {
            if (_xmlNode *table = tableAround())
                SetSelectedHTMLEl(activeDocumentPath(), HtmlSurfaceIds::idOf(table));
        });

    struct Command
    {
        int id;
        Needs needs;
        std::function<bool(const HtmlTableEdit::Context &)> allowed;
        std::function<bool(const HtmlTableEdit::Context &)> run;
    };
    const auto always = [](const HtmlTableEdit::Context &) { return true; };
    using namespace HtmlTableEdit;
    const Command commands[] = {
        {CmdRowAbove, NeedsRow, always, [](const Context &at) { return InsertRow(at, false); }},
        {CmdRowBelow, NeedsRow, always, [](const Context &at) { return InsertRow(at, true); }},
        {CmdDeleteRow, NeedsRow, always, DeleteRow},
        {CmdColumnLeft, NeedsCell, always,
         [](const Context &at) { return InsertColumn(at, false); }},
        {CmdColumnRight, NeedsCell, always,
         [](const Context &at) { return InsertColumn(at, true); }},
        {CmdDeleteColumn, NeedsCell, always, DeleteColumn},
        {CmdMergeRight, NeedsCell, [](const Context &at) { return !lastInRow(at); }, MergeRight},
        {CmdSplitCell, NeedsCell, always, SplitCell},
        {CmdInsertCaption, NeedsTable, [](const Context &at) { return !hasCaption(at); },
         InsertCaption},
    };
    for (const Command &command : commands) {
        const auto enabled = [context, command] {
            const Context at = context();
            return has(at, command.needs) && command.allowed(at);
        };
        onGuardedCommand(command.id, enabled, [this, context, command] {
            const Context at = context();
            HtmlSubDoc *sub = subDocument(activeDocumentPath());
            if (!sub || !has(at, command.needs))
                return;
            const HtmlEditSelection caret = selection();
            const uint64_t cell = HtmlSurfaceIds::idOf(at.cell ? at.cell : at.row);
            const uint64_t table = HtmlSurfaceIds::idOf(at.table);
            if (!changeTree(*sub, at.table, [&] { return command.run(at); }))
                return;
            // The caret stays where it was, else at the start of its cell,
            // else of the table.
            if (HtmlSurfaceIds::find(*sub->tree, caret.focus))
                placeCaret(sub->path, caret.focus, caret.focusOffset);
            else if (HtmlSurfaceIds::find(*sub->tree, cell))
                placeCaret(sub->path, cell, 0);
            else if (HtmlSurfaceIds::find(*sub->tree, table))
                placeCaret(sub->path, table, 0);
        });
    }
}

bool CHtmlEditViewZun2::isInTableCell() const
{
    return !m_bLoadFailed && m_ready && HtmlTableEdit::ContextOf(GetSelectedEl().node()).cell;
}

void CHtmlEditViewZun2::TabToCell(bool forward)
{
    using namespace HtmlTableEdit;
    HtmlSubDoc *sub = m_bLoadFailed || !m_ready ? nullptr : subDocument(activeDocumentPath());
    const Context at = ContextOf(GetSelectedEl().node());
    if (!sub || !at.cell)
        return;
    // The cells in the order the user reads them: row by row.
    QList<_xmlNode *> cells;
    for (_xmlNode *row : Rows(at.table))
        cells += Cells(row);
    const qsizetype index = cells.indexOf(at.cell);
    const qsizetype next = forward ? index + 1 : index - 1;
    if (index >= 0 && next >= 0 && next < cells.size()) {
        placeCaret(sub->path, HtmlSurfaceIds::idOf(cells[next]), 0);
        return;
    }
    // Tab in the last cell adds a row below it, as one undo step, and goes
    // on in its first cell; Shift+Tab in the first cell stays there.
    if (!forward || index != cells.size() - 1)
        return;
    _xmlNode *table = at.table;
    if (!changeTree(*sub, table, [&] { return InsertRow(at, true); }))
        return;
    const QList<_xmlNode *> rows = Rows(table);
    const qsizetype below = rows.indexOf(at.row) + 1;
    const QList<_xmlNode *> added =
        below > 0 && below < rows.size() ? Cells(rows[below]) : QList<_xmlNode *>();
    if (!added.isEmpty())
        placeCaret(sub->path, HtmlSurfaceIds::idOf(added.first()), 0);
}
