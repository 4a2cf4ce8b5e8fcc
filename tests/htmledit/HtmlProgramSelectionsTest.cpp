#include <HtmlProgramSelections.h>

#include <gtest/gtest.h>

// A report counts once the page has taken the program's latest move; a
// move the page never took holds no report back for good, but its failure
// does not let through reports older than a later move the page took; a
// new page's reports, which know no move, count once it is loaded; a frame
// of the page loaded again leaves older reports held back.
TEST(HtmlProgramSelectionsTest, AReportCountsOnceThePageTookTheLatestMoveItCanTake)
{
    HtmlProgramSelections moves;
    EXPECT_TRUE(moves.reportIsCurrent(0));
    const int first = moves.moved();
    const int second = moves.moved();
    EXPECT_FALSE(moves.reportIsCurrent(first));
    EXPECT_TRUE(moves.reportIsCurrent(second));

    moves.notTaken(first);
    EXPECT_FALSE(moves.reportIsCurrent(first));
    moves.notTaken(second);
    EXPECT_TRUE(moves.reportIsCurrent(0));

    const int third = moves.moved();
    EXPECT_GT(third, second);
    EXPECT_FALSE(moves.reportIsCurrent(second));
    moves.pageLoaded();
    EXPECT_FALSE(moves.reportIsCurrent(second));
    moves.pageReplaced();
    moves.pageLoaded();
    EXPECT_TRUE(moves.reportIsCurrent(0));
    moves.moved();
    moves.pageLoaded();
    EXPECT_FALSE(moves.reportIsCurrent(0));
}
