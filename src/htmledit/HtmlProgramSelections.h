#pragma once

// The program moves the page's selection (a table selected whole, the caret
// put after an insertion or into the next cell) while the page may still be
// sending a report of the selection it had before: taken after the move,
// that report would put the program back where the user no longer is, and
// the next command would act there. Each move of the program's carries a
// number the page takes with it; each report says the last number the page
// had taken when it made the report. A report made before the program's
// latest move is older than what the program knows and is not taken.
class HtmlProgramSelections
{
public:
    // The program moves the selection: the number the page is to take.
    int moved();
    // Whether a report of a page that had taken the moves up to this number
    // is newer than the program's latest move.
    bool reportIsCurrent(int movesTaken) const { return movesTaken >= m_awaited; }
    // The page could not take this move (its script never ran there): its
    // reports are taken as they come again.
    void notTaken(int move);
    // The surface loads its page anew: the page to come has taken no move.
    void pageReplaced() { m_replaced = true; }
    // The page says it is loaded, as it does at each load of one of its
    // frames. Loaded anew, it has taken no move: its reports are all
    // current. A frame's load within it leaves the count alone: the page
    // counts the moves for all its frames, and a report of another frame
    // made before the latest move is still older than it.
    void pageLoaded();

private:
    int m_last = 0;    // numbers go on across pages: a new page takes any
    int m_awaited = 0; // the move a report must have seen to be taken
    bool m_replaced = false;
};
