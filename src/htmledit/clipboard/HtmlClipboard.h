#pragma once

#include "HtmlFragmentTransfer.h"

class QMimeData;

// The editor's side of the system clipboard, shared by every editor view of
// the program. A copy from a page puts its HTML and text there, and keeps what
// the HTML alone does not tell (the page's folder, the maps its pictures use,
// the references its author wrote absolute, the own element around a picture)
// for as long as the clipboard holds that copy: once anything else is copied,
// here or in another program, a paste no longer brings them.
namespace HtmlClipboard {

// The MIME type that marks the clipboard's content as a copy of this program.
QString copyMimeType();

// Puts the fragment on the clipboard, in place of whatever the program held
// there before.
void copy(const HtmlFragment &fragment);

// What a Paste takes from the data: the fragment of the editor's last copy
// while the data is that copy; else the HTML of another program (the part
// between its fragment markers when it has them), with no page folder; else
// its text. Empty when it offers none of these.
HtmlFragment pasteable(const QMimeData *data);
// What Paste Special takes: the data's text, as text.
HtmlFragment plainText(const QMimeData *data);

// Forgets what the last copy kept (the program's other copies call it).
void clear();

} // namespace HtmlClipboard
