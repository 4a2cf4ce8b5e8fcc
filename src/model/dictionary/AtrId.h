#pragma once

#include <cstdint>

// Ids of the attribute types the program itself relies on, named after their
// codes in the dictionary source (res/dictionary/20-attributes.txt). A test
// holds every entry of Codes against that source.
namespace AtrId {

enum : int32_t {
    ObjType = 29,       // "OBJ_TYPE": the object's type, as a reference
    RulerTop = 34,      // "RULER_TOP": a diagram shows its top ruler
    Scale = 35,         // "SCALE": a view's zoom in percent
    ShowGrid = 36,      // "SHOW_GRID"
    Unit = 37,          // "UNIT": 1 centimetre, 2 inch
    GridLines = 38,     // "GRID_LINES": grid lines per unit
    PageLines = 39,     // "PAGE_LINES": a diagram shows its page breaks
    DiagFlag1 = 40,     // "DIAG_FLAG1": a diagram type's flag 0x80
    DiagFlag2 = 41,     // "DIAG_FLAG2": flag 0x100
    DiagFlag3 = 42,     // "DIAG_FLAG3": flag 0x200
    SymFlag1 = 43,      // "SYM_FLAG1": a symbol type's flag 0x400
    SymFlag2 = 44,      // "SYM_FLAG2": flag 0x800
    Shadow = 47,        // "SHADOW": a symbol draws its shadow
    RulerLeft = 50,     // "RULER_LEFT"
    Width = 51,         // "WIDTH": in the unit of measurement
    Height = 52,        // "HEIGHT"
    Snap = 53,          // "SNAP": symbols snap to the grid
    DiagNumber = 54,    // "DIAG_NUMBER": a diagram type's number
    Status = 55,        // "STATUS": set by the analysis
    Created = 56,       // "CREATED"
    Updated = 57,       // "UPDATED"
    ShortDesc = 61,     // "SHORT_DESC"
    Number = 62,        // "NUMBER": external numeric id
    Key = 63,           // "KEY": external text id
    KeyByNumber = 77,   // "KEY_BY_NUMBER": objects of the type are keyed by number
    KeyByText = 79,     // "KEY_BY_TEXT"
    Root = 86,          // "ROOT"
    Layout = 96,        // "LAYOUT": a diagram's layout template
    ZOrder = 107,       // "Z_ORDER": a symbol's place in the drawing order
    Source = 89,        // "SOURCE"
    Target = 90,        // "TARGET"
    Intermediate = 91,  // "INTERMEDIATE"
    Heading = 108,      // "HEADING"
    BackColor = 109,    // "BACK_COLOR": 0xRRGGBB
    GridColor1 = 110,   // "GRID_COLOR1"
    GridColor2 = 111,   // "GRID_COLOR2"
    DrawTech = 112,     // "DRAW_TECH": a diagram's drawing technique
    OwnSettings = 117,  // "OWN_SETTINGS": the explicit-setting flags word
    ViewText = 118,     // "VIEW_TEXT": a view's caption
    Remark = 119,       // "REMARK"
    Notes = 120,        // "NOTES"
    ViewSetting1 = 121, // "VIEW_SETTING1": stored with every view, not read
    ViewSetting2 = 122, // "VIEW_SETTING2"
    Group = 123,        // "GROUP"
    Flags = 1018,       // "FLAGS": flag word of a dictionary object
    UnitKind = 1081,    // "UNIT_KIND": 1 line, 2 staff
    PageDigits = 1107,  // "PAGE_DIGITS"
    LinkObject = 1109,  // "LINK_OBJECT": the link template of a picture's map
    FlowPair = 1126,    // "FLOW_PAIR": pairs flow lines
    TypeCode = 1040,    // "TYPE": short code of the object's type
    Role = 1042,        // "ROLE"
    DocFolder = 1053,   // "DOC_FOLDER": where a document reference's file lies
    DocFile = 1054,     // "DOC_FILE"
    // A matrix's lengths, in the order CMatObj keeps them (ColStart..ColWidth).
    ColStart = 1088,       // "COL_START"
    FirstRowHeight = 1089, // "FIRST_ROW_HEIGHT"
    RowHeight = 1090,      // "ROW_HEIGHT"
    FirstColWidth = 1091,  // "FIRST_COL_WIDTH"
    ColWidth = 1092,       // "COL_WIDTH"
    CellRef = 1093,        // "CELL_REF": a matrix cell's text for a reference
    CellIsRef = 1094,      // "CELL_ISREF": ... for a reference the other way
    ColType = 1095,        // "COL_TYPE"
    RowType = 1096,        // "ROW_TYPE"
    MatRelType = 1097,     // "MAT_REL_TYPE": none: every relation counts
    SelAttr = 1098,        // "SEL_ATTR": the cell filter's attribute
    SelValue = 1099,       // "SEL_VALUE": the cell filter's value
    ShowAttr = 1100,       // "SHOW_ATTR": the attribute a cell shows
    SiteFolder = 1106,     // "SITE_FOLDER": root folder of a site
    Outcome = 1046,        // "OUTCOME": label of a decision outcome
};

struct Code
{
    int32_t id;
    const char *code;
};

inline constexpr Code Codes[] = {
    {ObjType, "OBJ_TYPE"},
    {Status, "STATUS"},
    {Created, "CREATED"},
    {Updated, "UPDATED"},
    {ShortDesc, "SHORT_DESC"},
    {Number, "NUMBER"},
    {Key, "KEY"},
    {Root, "ROOT"},
    {Source, "SOURCE"},
    {Target, "TARGET"},
    {Intermediate, "INTERMEDIATE"},
    {Heading, "HEADING"},
    {OwnSettings, "OWN_SETTINGS"},
    {Remark, "REMARK"},
    {Notes, "NOTES"},
    {Group, "GROUP"},
    {Flags, "FLAGS"},
    {TypeCode, "TYPE"},
    {Role, "ROLE"},
    {Outcome, "OUTCOME"},
    {RulerTop, "RULER_TOP"},
    {Scale, "SCALE"},
    {ShowGrid, "SHOW_GRID"},
    {Unit, "UNIT"},
    {GridLines, "GRID_LINES"},
    {PageLines, "PAGE_LINES"},
    {RulerLeft, "RULER_LEFT"},
    {Width, "WIDTH"},
    {Height, "HEIGHT"},
    {Snap, "SNAP"},
    {BackColor, "BACK_COLOR"},
    {GridColor1, "GRID_COLOR1"},
    {GridColor2, "GRID_COLOR2"},
    {DrawTech, "DRAW_TECH"},
    {ViewText, "VIEW_TEXT"},
    {ViewSetting1, "VIEW_SETTING1"},
    {ViewSetting2, "VIEW_SETTING2"},
    {Shadow, "SHADOW"},
    {UnitKind, "UNIT_KIND"},
    {LinkObject, "LINK_OBJECT"},
    {FlowPair, "FLOW_PAIR"},
    {DiagFlag1, "DIAG_FLAG1"},
    {DiagFlag2, "DIAG_FLAG2"},
    {DiagFlag3, "DIAG_FLAG3"},
    {SymFlag1, "SYM_FLAG1"},
    {SymFlag2, "SYM_FLAG2"},
    {DiagNumber, "DIAG_NUMBER"},
    {KeyByNumber, "KEY_BY_NUMBER"},
    {KeyByText, "KEY_BY_TEXT"},
    {PageDigits, "PAGE_DIGITS"},
    {Layout, "LAYOUT"},
    {ZOrder, "Z_ORDER"},
    {DocFolder, "DOC_FOLDER"},
    {DocFile, "DOC_FILE"},
    {ColStart, "COL_START"},
    {FirstRowHeight, "FIRST_ROW_HEIGHT"},
    {RowHeight, "ROW_HEIGHT"},
    {FirstColWidth, "FIRST_COL_WIDTH"},
    {ColWidth, "COL_WIDTH"},
    {CellRef, "CELL_REF"},
    {CellIsRef, "CELL_ISREF"},
    {ColType, "COL_TYPE"},
    {RowType, "ROW_TYPE"},
    {MatRelType, "MAT_REL_TYPE"},
    {SelAttr, "SEL_ATTR"},
    {SelValue, "SEL_VALUE"},
    {ShowAttr, "SHOW_ATTR"},
    {SiteFolder, "SITE_FOLDER"},
};

} // namespace AtrId
