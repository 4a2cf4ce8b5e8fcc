#pragma once

class CHtmlEditViewZun2;
struct HtmlFragment;

// Puts the fragment in at the selection of the view's active document, made
// fit for it, as one undo step: the maps it brings take the place of those of
// the same names there, and the caret follows it; a diagram picture keeps its
// own element only where the project has the picture's object. Message 111
// when references to files outside the site had to stay absolute. False when
// nothing went in. Paste and a drop of HTML from another page both end here.
bool InsertHtmlFragment(CHtmlEditViewZun2 &view, const HtmlFragment &fragment);
