/*
 * Keeps the editor's fixed tables and the lookups over them: command rows by id, formatting tags
 * by surface command, paragraph formats and font sizes. HtmlEditFormatting walks the command rows
 * to register its handlers and fills the block-format box from the formats, so both tables also
 * decide what the user is offered.
 */
#include "HtmlEditCommandTable.h"

#include <CommandId.h>

#include <cstring>

const QList<HtmlEditCommand> &HtmlEditCommands()
{
    // No surfaceCommand may be null: HtmlEditFormatting reads its first character without a check.
    static const QList<HtmlEditCommand> rows = {
        {CommandId::EditUndo, "", false},
        {CommandId::EditRedo, "", false},
        {CommandId::EditClear, "forwardDelete", false},
        {CmdBackspace, "delete", false},
        {CommandId::EditSelectAll, "selectAll", false},
        {CommandId::EditFind, "", false},
        {CommandId::EditCut, "", false},
        {CommandId::EditCopy, "", false},
        {CommandId::EditPaste, "", false},
        {CommandId::EditPasteSpecial, "", false},
        {CmdAlignRight, "justifyRight", true},
        {CmdAlignCenter, "justifyCenter", true},
        {CmdAlignLeft, "justifyLeft", true},
        {CmdItalic, "italic", true},
        {CmdTextColor, "foreColor", false},
        {CmdBold, "bold", true},
        {CmdUnderline, "underline", true},
        {CmdNumberList, "insertOrderedList", true},
        {CmdBulletList, "insertUnorderedList", true},
        {CmdOutdent, "outdent", false},
        {CmdIndent, "indent", false},
        {CmdInsertPicture, "", false},
        {CmdShowGlyphs, "", true},
    };
    return rows;
}

// A miss leaves *row untouched, so callers should initialise it. The font name, font size and
// block format ids have no row and give false.
bool LookupEditCommand(int id, HtmlEditCommand *row)
{
    for (const HtmlEditCommand &entry : HtmlEditCommands()) {
        if (entry.id == id) {
            *row = entry;
            return true;
        }
    }
    return false;
}

QList<const char *> FormattingTagsOf(const char *surfaceCommand)
{
    const auto is = [surfaceCommand](const char *name) {
        return std::strcmp(surfaceCommand, name) == 0;
    };
    if (is("bold"))
        return {"b", "strong"};
    if (is("italic"))
        return {"i", "em"};
    if (is("underline"))
        return {"u"};
    // Three commands share one tag, so the tag alone does not tell which of them made it.
    if (is("foreColor") || is("fontName") || is("fontSize"))
        return {"font"};
    return {};
}

// SetFontState refills the box only when its item count differs from this list's.
const QList<HtmlBlockFormat> &HtmlBlockFormats()
{
    static const QList<HtmlBlockFormat> formats = {
        {"Normal", "p"},           {"Heading 1", "h1"},    {"Heading 2", "h2"},
        {"Heading 3", "h3"},       {"Heading 4", "h4"},    {"Heading 5", "h5"},
        {"Heading 6", "h6"},       {"Address", "address"}, {"Formatted", "pre"},
        {"Definition Term", "dt"}, {"Definition", "dd"},
    };
    return formats;
}

// Sizes outside 1 to 7 give 0. The points must stay ascending, because OnFormatBox steps down from
// 7 while the next smaller size still suffices: 13 points ends at size 4, which is 14 points.
int HtmlFontSizePoints(int surfaceSize)
{
    static const int points[] = {8, 10, 12, 14, 18, 24, 36};
    return surfaceSize >= 1 && surfaceSize <= 7 ? points[surfaceSize - 1] : 0;
}
