#pragma once

#include <QList>

// The editor's editing commands and what carries each out: most go to the
// surface's own editing command of that name (the command that the bridge
// runs in the document the user works in); Undo and Redo are the program's
// own transactions; a row without a surface command is carried out by a
// handler of the program. `latched`: the entry shows a check mark while the
// surface reports the command in force at the selection.
struct HtmlEditCommand
{
    int id;
    const char *surfaceCommand; // "" when the program carries it out itself
    bool latched;
};

enum : int {
    CmdAlignRight = 33098,
    CmdAlignCenter = 33099,
    CmdAlignLeft = 33100,
    CmdItalic = 33160,
    CmdTextColor = 33161,
    CmdBold = 33162,
    CmdUnderline = 33163,
    CmdNumberList = 33265,
    CmdBulletList = 33266,
    CmdOutdent = 33267,
    CmdIndent = 33268,
    CmdFontName = 33270,
    CmdFontSize = 33271,
    CmdInsertPicture = 33272,
    CmdBlockFormat = 33273,
    CmdShowGlyphs = 33277,
    CmdBackspace = 33352,
};

// Every row, in the table's order.
const QList<HtmlEditCommand> &HtmlEditCommands();
// The row of a command; false when it has none.
bool LookupEditCommand(int id, HtmlEditCommand *row);

// The formatting that the commands put around text, as the surface writes
// it and as older pages do (bold as B or STRONG, italic as I or EM); empty
// for a command that does not format text.
QList<const char *> FormattingTagsOf(const char *surfaceCommand);

// The paragraph formats the block-format box offers: its texts and the
// surface's block tag of each.
struct HtmlBlockFormat
{
    const char *text;
    const char *tag;
};
const QList<HtmlBlockFormat> &HtmlBlockFormats();

// The sizes of the surface's font-size command (1 to 7) in points, as the
// font-size box lists them.
int HtmlFontSizePoints(int surfaceSize);
