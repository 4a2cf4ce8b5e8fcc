// The tree frame's splitter: what the document tells the tree reaches both panes.
#include "TreeTestSupport.h"

#include "CTreeSVw.h"

#include <QScrollBar>

using namespace TreeTest;

using CTreeSVwTest = TreeFixture;

TEST_F(CTreeSVwTest, TwoPanesBothLoseTheItemsOfADeletedObject)
{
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

TEST_F(CTreeSVwTest, EachPaneScrollsByTheSplittersBarInWholeItems)
{
    for (int i = 0; i < 60; ++i)
        obj(d.unit, QStringLiteral("Unit %1").arg(i, 2, 10, QLatin1Char('0')).toUtf8().constData());
    CTreeVw *top = openTree();
    CTreeSVw splitter(top);
    splitter.resize(300, 200);
    splitter.show();
    QTreeView *tree = top->treeView();
    QScrollBar *bar = splitter.scrollBarOf(top);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(tree->verticalScrollBar()->isVisible());
    EXPECT_TRUE(bar->isVisible());

    // The root and its eight groups fit: nothing to scroll.
    EXPECT_EQ(bar->maximum(), 0);
    EXPECT_FALSE(bar->isEnabled());

    const QModelIndex units = group(top->model(), d.unit);
    tree->expand(units);
    const int visible = tree->verticalScrollBar()->pageStep();
    ASSERT_GT(visible, 1);
    EXPECT_EQ(bar->maximum(), 1 + 8 + 60 - visible);
    EXPECT_EQ(bar->pageStep(), visible + 1);
    EXPECT_TRUE(bar->isEnabled());

    // The splitter's bar scrolls the pane by items; the pane's scrolling moves the bar.
    bar->setValue(10);
    EXPECT_EQ(tree->indexAt(QPoint(5, 2)).data().toString(), QStringLiteral("Unit 06"));
    tree->scrollToBottom();
    EXPECT_EQ(bar->value(), bar->maximum());

    // A second pane has a bar of its own.
    splitter.setTwoPanes(true);
    QScrollBar *second = splitter.scrollBarOf(splitter.bottomPane());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, bar);
    EXPECT_EQ(splitter.scrollBarOf(nullptr), nullptr);
    splitter.setTwoPanes(false);
    top->setParent(nullptr);
}
