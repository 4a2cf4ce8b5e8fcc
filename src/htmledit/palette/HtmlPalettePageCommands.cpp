#include "HtmlPalettePageCommands.h"

#include "CHtmlEditViewZun2.h"
#include "CHtmlPropMF.h"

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

} // namespace

namespace HtmlPalettePageCommands {

void registerOn(CHtmlEditViewZun2 &view)
{
    // The table selected whole shows on the palette's table page; a palette
    // switched off is switched on.
    view.onGuardedCommand(
        CmdTableProperties, [&view] { return contextOf(view).table != nullptr; },
        [&view] {
            view.dispatchCommand(CmdSelectTable);
            if (view.selection().type != HtmlEditSelection::Control)
                return;
            CHtmlPropMF *palette = CHtmlPropMF::of(view.projDoc());
            if (!palette)
                CHtmlPropMF::OpenHtmlProperties(&view);
            else if (!CHtmlPropMF::isOn())
                palette->ShowPalette(true);
        });
    // The palette shown or hidden, as its own command does; while it is
    // switched on it shows the cell already.
    view.onGuardedCommand(
        CmdCellProperties,
        [&view] {
            const CHtmlPropMF *palette = CHtmlPropMF::of(view.projDoc());
            return contextOf(view).cell != nullptr && !(palette && CHtmlPropMF::isOn());
        },
        [&view] { view.dispatchCommand(CHtmlPropMF::CmdShowHtmlProperties); });
}

} // namespace HtmlPalettePageCommands
