#pragma once

class CHtmlEditViewZun2;

// The editor's commands that lead to the table and text pages of the HTML
// properties palette: Select Table, Table Properties and Cell Properties.
namespace HtmlPalettePageCommands {

enum : int {
    CmdSelectTable = 33285,
    CmdTableProperties = 33288,
    CmdCellProperties = 33289,
};

void registerOn(CHtmlEditViewZun2 &view);

} // namespace HtmlPalettePageCommands
