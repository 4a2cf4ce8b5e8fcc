#pragma once

#include "CheckTally.h"

#include <Variant.h>

#include <QString>

#include <cstdint>

// Numbered messages: every subsystem reports problems, warnings and results by
// a number of the message catalogue "DictMsg.en". The message fetched becomes
// the pending message (number, type, prefix and text); it is shown at once (a
// box for warnings and errors while boxes are on, else the status bar) or kept
// for the caller to count, show later or drop. One process-wide state, used
// from the user-interface thread only.

// Opens the catalogue: true when it holds messages and its version equals
// version, and then it stays open. A catalogue with fewer than two messages
// shows "No messages found!" and leaves pending number 1; another version shows
// message 2 (path, file version, program version). A file that cannot be read
// is reported by ShowSystemError unless quiet is set.
bool LoadMsgFile(const QString &path, uint32_t version, bool quiet);
bool IsMsgFileOpen();
void CloseMsgFile();

// Fetches message number, substitutes the parameters (see FormatMsgText; their
// count is set by the last one that is not VT_EMPTY) and makes it the pending
// message; unless keep is set, shows it (style: extra box style bits; repaint:
// repaint the status bar at once). Answers the box's result when a box was
// shown, else 0 or 1. Number 0 does nothing. A number beyond the catalogue shows
// message 1 with the number instead; with no catalogue open the message is a
// fixed text with its number.
int ShowNumberedMessage(uint32_t number, const Variant &p1, const Variant &p2, const Variant &p3,
                        unsigned style = 0, bool repaint = true, bool keep = false);
int ShowMsg(uint32_t number, unsigned style = 0, bool repaint = true, bool keep = false);
int ShowMsg1(uint32_t number, const Variant &p1, unsigned style = 0, bool repaint = true,
             bool keep = false);
int ShowMsg2(uint32_t number, const Variant &p1, const Variant &p2, unsigned style = 0,
             bool repaint = true, bool keep = false);

// Shows the pending message: warnings and errors (types 2 and above) in a box
// with a Help button (help id 2) while boxes are on, answering the box's result;
// everything else as the status bar's transient text, answering 1. Nothing
// pending: 0. A pending message is shown once: when it was shown already
// (each caller up the chain of a refusal shows what is pending), nothing is
// shown again and the first answer is given.
int ShowPendingMsgEx(unsigned style, bool repaint);
int ShowPendingMsg();

// Clears the pending message (number 0, type 0, no text).
void ResetMsg();
// Makes a text of the caller's the pending message; the type stays as it was.
void SetPendingMsg(uint32_t number, const QString &prefix, const QString &text);

uint32_t PendingMsgNumber();
uint8_t PendingMsgType();
QString PendingMsgPrefix();
QString PendingMsgText();
// The pending message as a line of the output bar: its prefix and its text.
QString PendingMsgLine();

// The prefix of a message of this type: "Success(n): ", "Info(n): ",
// "Warning(n): " or, for every other type, "Error(n): ".
QString MsgPrefix(uint8_t type, uint32_t number);

// Counts the pending message's type into the tally: a warning (type 2) into
// the model or simulation warnings, an error (type 3 only) into the errors.
void CountLastMsg(CheckTally &tally, bool simulation);
void AddMsgCounts(CheckTally &tally, int32_t modelErrors, int32_t modelWarnings,
                  int32_t simulationErrors, int32_t simulationWarnings);

// Whether warnings and errors are shown in boxes (on by default).
bool MsgBoxesEnabled();
void SetMsgBoxesEnabled(bool on);

// A plain text of the caller's: nothing when empty; a plain box when box is set;
// else the status bar's transient text.
void ShowStatusMessage(const QString &text, bool box, bool repaint);

// The parameter of message 107 for a field name: " '" + name + "'", or empty.
QString FieldMsgParam(const QString &fieldName);
