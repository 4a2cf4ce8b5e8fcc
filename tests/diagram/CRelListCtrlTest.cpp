// The list of objects or relations of the choice dialogs: each list keeps its
// own mode, so that one list switched to relations leaves another showing
// objects as it was.
#include <CRelListCtrl.h>

#include <gtest/gtest.h>

TEST(CRelListCtrlTest, EachListKeepsItsOwnModeAndColumns)
{
    CRelListCtrl objects;
    CRelListCtrl relations;
    relations.InsertColumns(CRelListCtrl::Mode::Relations);
    EXPECT_EQ(objects.mode(), CRelListCtrl::Mode::Objects);
    EXPECT_EQ(relations.mode(), CRelListCtrl::Mode::Relations);
    EXPECT_EQ(objects.columnCount(), 4);
    EXPECT_EQ(relations.columnCount(), 5);
    // Switching the first back leaves the second as it is.
    objects.InsertColumns(CRelListCtrl::Mode::Objects);
    EXPECT_EQ(relations.mode(), CRelListCtrl::Mode::Relations);
}
