#pragma once

#include <cstdint>

class HtmlTreeTransaction;
struct HtmlEditSelection;
struct HtmlFragment;
struct HtmlSubDoc;

// Where the caret goes after a change: an element and a position in it; no
// element when the change left no place for it.
struct HtmlCaretPlace
{
    uint64_t element = 0;
    int offset = 0;
};

// Takes the selection of the document out of it as Cut does, as steps of
// the operation's transaction: a picture taken whole out of its own element
// leaves no own element behind, and a map goes with the last picture that
// used it. `selected` is the selection as a fragment (its maps, its own
// element's tag). False when nothing was taken out; else the caret's place
// afterwards.
bool RemoveHtmlSelection(HtmlSubDoc &sub, const HtmlEditSelection &selection,
                         const HtmlFragment &selected, HtmlTreeTransaction &transaction,
                         HtmlCaretPlace *caret);
