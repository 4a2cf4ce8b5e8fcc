#pragma once

#include "HtmlEditUndo.h"

#include <optional>

struct HtmlSubDoc;

struct _xmlNode;

// Keeps the formatting of one command outside the program's own attribute
// elements ("atr"): their content is made anew from the model, so bold or a
// colour that begins or ends inside one would be cut off there. Formatting
// of the command's kind found inside an attribute element is taken out and
// put around the whole element instead (joined with the same formatting
// right beside it), unless the element already lies inside such formatting.
//
// `changed` is the element whose content the command changed; the
// attribute element looked at is the nearest one around it, else every one
// inside it. Answers the element whose content this changed (the changed
// element, or the parent of the attribute element around it); null when
// nothing needed to move. New elements carry no id.
_xmlNode *DoLayoutCmd(_xmlNode *changed, const char *surfaceCommand);

// The element whose content DoLayoutCmd may change for that changed
// element: the parent of the attribute element around it, else itself.
_xmlNode *LayoutScope(_xmlNode *changed);

// After a command changed the element of a document: keeps the program's
// own elements whole there (DoLayoutCmd) and answers the undo unit of what
// that changed, new elements numbered; nothing when nothing moved.
std::optional<HtmlEditUndo::Unit> KeepOwnElementsWhole(HtmlSubDoc &sub, uint64_t element,
                                                       const char *surfaceCommand);
