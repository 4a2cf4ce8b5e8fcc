#pragma once

class CDiagRel;
class CDictObj;
class CLayTemplObj;
class MenuBuilder;
class QMenu;

// The text lines of a symbol's layout template that show objects reached
// over one relation (kind 2) or two (kind 3): a submenu per line in the
// symbol's context menu, and the action that attaches a new or existing
// object through the line's relation path.
namespace RelSubmenus {

enum : int {
    CmdFirstProperties = 33133,   // + r: properties of the r-th line's one object
    CmdFirstAddOrReplace = 33139, // + r: add or replace through the r-th line
    CmdLastTextLine = 33156,
    MaxLines = 6,
};

// The n-th text line (from 0) of kind 2 or 3 of the symbol's template; null
// when there is none.
CLayTemplObj *FindNthEntryOfKind2Or3(const CDiagRel *symbol, int n);

// Appends, after a separator, a popup per such line titled with the type
// the line designates, with "&Add or Replace Object (new or existing)"
// (33139 + r) and "&Properties..." (33133 + r). Nothing for a symbol
// without such lines. The menu owns the popups.
void AppendRelSubmenus(const CDiagRel *symbol, QMenu *menu, const MenuBuilder &builder);

// Attaches an object through the line in one undo transaction: over two
// steps the one intermediate object found (or one the user picks or names
// and relates first), then the object the user picks or names; with the
// replace box the line's old relations go. Answers the object, or null with
// the reason pending (messages 83, 84, 100, 101, 64) and nothing changed.
CDictObj *AddOrReplaceRelatedObj(CDiagRel *symbol, const CLayTemplObj *line);

} // namespace RelSubmenus
