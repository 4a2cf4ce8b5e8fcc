// The tree frame's splitter: what the document tells the tree reaches both panes.
#include "TreeTestSupport.h"

#include "CTreeSVw.h"

using namespace TreeTest;

using CTreeSVwTest = TreeFixture;

TEST_F(CTreeSVwTest, TwoPanesBothLoseTheItemsOfADeletedObject)
{
    bindViewHooks();
    CDictObj *sales = obj(d.unit, "Sales");
    obj(d.unit, "Board");
    CTreeVw *top = openTree();
    CTreeSVw splitter(top);
    splitter.setTwoPanes(true);
    CTreeVw *bottom = splitter.bottomPane();
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(CTreeVw::treeViewsOf(&doc).size(), 2);
    for (CTreeVw *pane : {top, bottom})
        ASSERT_TRUE(child(pane->model(), group(pane->model(), d.unit), "Sales").isValid());

    inTrx([&] { sales->Delete(CObj::DeleteUndo, &doc); });
    for (CTreeVw *pane : {top, bottom})
        EXPECT_EQ(texts(pane->model(), group(pane->model(), d.unit)), QStringList{"Board"});
    splitter.setTwoPanes(false);
    EXPECT_EQ(CTreeVw::treeViewsOf(&doc).size(), 1);
    // The splitter goes with the fixture's pane: take it back first.
    top->setParent(nullptr);
}
