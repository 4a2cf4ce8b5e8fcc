#pragma once

#include <QList>
#include <QString>

class CProjDoc;
class QMenu;
class QWidget;

// The context menu of a finding in the output bar: which of the message
// commands apply to the check message a line shows, and under which texts
// ("Open <diagram>", "Select <object>", "Select relation <relation>",
// "Select diagramobject '<symbol>'", "Select diagramrelation").
// The commands of a finding that take the user to the element it names in
// its page: "Edit Link" and "Select <name> - 1" to "- 3".
enum : int {
    CmdMsgEditLink = 33316,
    CmdMsgSelectElement = 33324,
    CmdMsgSelectLastElement = 33326
};

struct MessageMenuEntry
{
    int command;
    QString text;
};

// The index of the document's check message that the output-bar line shows,
// or -1.
int CheckMessageOfLine(const CProjDoc *doc, int line);
// The entries for the check message of that index, in menu order (empty for
// none).
QList<MessageMenuEntry> MessageMenuEntries(const CProjDoc *doc, int message);
// The menu of an output-bar line of the document's findings (through the
// analysis services): the message becomes the document's chosen one. Null
// when the line shows no finding.
QMenu *MessageMenuOfLine(CProjDoc *doc, int line, QWidget *parent);
// The navigation of the chosen message's commands where the message names a
// diagram or a symbol: 33181 opens the diagram with the symbol selected,
// 33182 the related diagram, 33183 and 33184 a symbol on its diagram. False
// when the message names none of these for the command (the document's own
// handling applies).
bool OpenMessageTarget(CProjDoc *doc, int command);
