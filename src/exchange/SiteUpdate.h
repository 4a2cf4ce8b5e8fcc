#pragma once

class CProjDoc;

// Repairs pages of a site from the findings of its analysis, for a repair
// command of the chosen check message: 33317/33318 make a diagram's picture
// and map anew (113), 33319/33320 remove a map without its diagram (114),
// 33322/33323 bring a page's own elements up to date (116), 33327/33328
// remove the repeats of a name (118) — the chosen finding, or every finding
// of its number. Each finding is checked again on the page before anything
// changes; a page read from its file is written back whole when changed, one
// in the HTML editor is changed there as one undo step. A repaired finding is
// resolved (one) or removed (all); the others stay, listed anew in the bar.
// Any other command does nothing.
void RunSiteUpdate(CProjDoc *doc, int command);
