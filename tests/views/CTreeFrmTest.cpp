// The tree's frame: its client and its caption.
#include "TreeTestSupport.h"

#include "CTreeFrm.h"

using namespace TreeTest;

using CTreeFrmTest = TreeFixture;

TEST_F(CTreeFrmTest, FrameCaptionNamesTheProject)
{
    doc.SetTitle(QStringLiteral("demo.prj"));
    CTreeFrm frame;
    auto *view = new CTreeVw;
    ASSERT_TRUE(frame.OnCreateClient(view));
    doc.AddView(view);
    view->OnInitialUpdate();
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Tree View - demo.prj"));
    EXPECT_EQ(frame.treeView(), view);
    EXPECT_TRUE(view->model()->rootIndex().isValid());
    // A frame takes no other view.
    auto *plain = new View;
    CTreeFrm other;
    EXPECT_FALSE(other.OnCreateClient(plain));
    delete plain;
    doc.RemoveView(view);
}
