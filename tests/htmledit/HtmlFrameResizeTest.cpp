// A frameset's COLS and ROWS written anew from the sizes its frames were
// dragged to, each entry in the kind it was written in.
#include "HtmlFrameResize.h"

#include <gtest/gtest.h>

using HtmlFrameResize::Specs;

TEST(HtmlFrameResizeTest, EachEntryKeepsItsKindAndTakesItsFramesSize)
{
    const struct
    {
        Specs was;
        QList<QSize> frames;
        Specs now;
    } cases[] = {
        // a percentage follows, a lone "*" stays
        {{"30%,*", ""}, {{400, 500}, {600, 500}}, {"40%,*", ""}},
        // pixels
        {{"200, *", ""}, {{250, 500}, {750, 500}}, {"250,*", ""}},
        // shares of what the others leave
        {{"1*,3*", ""}, {{500, 500}, {500, 500}}, {"2*,2*", ""}},
        {{"100,1*,3*", ""}, {{100, 9}, {450, 9}, {450, 9}}, {"100,2*,2*", ""}},
        // rows, from the first column
        {{"", "50%,50%"}, {{1000, 300}, {1000, 700}}, {"", "30%,70%"}},
        // a grid: the first row gives the columns, the first column the rows
        {{"100,*", "40%,*"}, {{150, 200}, {850, 200}, {150, 300}, {850, 300}}, {"150,*", "40%,*"}},
        // sizes as written stay as written; entries of 0 and "*" alone stay
        {{"30%,*", ""}, {{300, 500}, {700, 500}}, {"30%,*", ""}},
        {{"0,*,0*", ""}, {{10, 5}, {980, 5}, {10, 5}}, {"0,*,0*", ""}},
        // an entry with both "%" and "*" is a percentage, not a share of the rest
        {{"2*,20%*", ""}, {{600, 5}, {400, 5}}, {"2*,40%", ""}},
        // shares a page wrote beyond what a size times them can hold in 64 bits
        {{"3000000000000000000*,1000000000000000000*", ""},
         {{500, 5}, {500, 5}},
         {"2000000000000000000*,2000000000000000000*", ""}},
    };
    for (const auto &c : cases) {
        Specs now;
        ASSERT_TRUE(HtmlFrameResize::Resized(c.was, c.frames, &now)) << qPrintable(c.was.cols);
        EXPECT_EQ(now.cols, c.now.cols) << qPrintable(c.was.cols);
        EXPECT_EQ(now.rows, c.now.rows) << qPrintable(c.was.rows);
    }
}

TEST(HtmlFrameResizeTest, FramesThatDoNotFillTheGridChangeNothing)
{
    Specs now{"kept", "kept"};
    EXPECT_FALSE(HtmlFrameResize::Resized({"50%,50%", ""}, {{500, 9}, {500, 9}, {500, 9}}, &now));
    EXPECT_FALSE(HtmlFrameResize::Resized({"50%,50%", "50%,50%"}, {{500, 9}, {500, 9}}, &now));
    EXPECT_EQ(now.cols, QStringLiteral("kept"));
}
