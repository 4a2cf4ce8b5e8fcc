#include "HtmlPalettePageCommands.h"

#include "CHtmlEditViewZun2.h"

#include <HtmlSurfaceIds.h>
#include <HtmlTableEdit.h>

#include <CmdUI.h>

namespace {

// The table, row and cell at a caret or in selected text of the active
// document.
HtmlTableEdit::Context contextOf(const CHtmlEditViewZun2 &view)
{
    if (view.loadFailed() || !view.isReady() || view.selection().type == HtmlEditSelection::Control)
        return {};
    return HtmlTableEdit::ContextOf(view.GetSelectedEl().node());
}

bool selectTable(CHtmlEditViewZun2 &view)
{
    const HtmlTableEdit::Context at = contextOf(view);
    if (!at.table)
        return false;
    view.SetSelectedHTMLEl(view.activeDocumentPath(), HtmlSurfaceIds::idOf(at.table), true);
    return true;
}

} // namespace

namespace HtmlPalettePageCommands {

void registerOn(CHtmlEditViewZun2 &view)
{
    view.onGuardedCommand(
        CmdSelectTable, [&view] { return contextOf(view).table != nullptr; },
        [&view] { selectTable(view); });
}

} // namespace HtmlPalettePageCommands
