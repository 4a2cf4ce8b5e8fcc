#pragma once

#include <QString>

#include <cstdint>

class CHtmlEditViewZun2;
class HtmlTreeTransaction;
struct HtmlFragment;

// Puts the fragment in at the selection of the view's active document, made
// fit for it, as one undo step: the maps it brings take the place of those of
// the same names there, and the caret follows it; a diagram picture keeps its
// own element only where the project has the picture's object. Message 111
// when references to files outside the site had to stay absolute. False when
// nothing went in. Paste and a drop of HTML from another page both end here.
bool InsertHtmlFragment(CHtmlEditViewZun2 &view, const HtmlFragment &fragment);

// Where a fragment went in: its document and the caret's place after it.
struct HtmlFragmentPlace
{
    QString path;
    uint64_t element = 0;
    int offset = 0;
    int referencesOutside = 0; // references kept absolute
};

// The same as steps of a larger operation: the fragment goes into the
// transaction's documents, nothing is recorded yet. False when nothing went
// in.
bool InsertHtmlFragmentSteps(CHtmlEditViewZun2 &view, const HtmlFragment &fragment,
                             HtmlTreeTransaction &transaction, HtmlFragmentPlace *place);
// Once the operation is recorded: the caret after the fragment, and message
// 111 when references had to stay absolute.
void FollowInsertedFragment(CHtmlEditViewZun2 &view, const HtmlFragmentPlace &place);
