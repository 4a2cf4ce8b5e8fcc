// The tree's frame: its client and its caption.
#include "TreeTestSupport.h"

#include "CTreeFrm.h"

#include "Settings.h"

#include <QMdiArea>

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
    // A refused view still belongs to the caller, who must delete it.
    delete plain;
    // The document outlives the frame, so the view is taken off its list before the frame goes.
    doc.RemoveView(view);
}

TEST_F(CTreeFrmTest, PlacementIsKeptForTheNextTreeFrame)
{
    // An entry left by an earlier frame would replace the default place that the first check
    // expects.
    Settings::DeleteProfileEntry(CTreeFrm::placementSection(), CTreeFrm::placementEntry());
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    // The kept place is applied as the frame is shown and written as it is hidden, so deleting the
    // returned frame also updates the entry.
    const auto showFrame = [&] {
        auto *frame = new CTreeFrm;
        frame->OnCreateClient(new CTreeVw);
        area.addSubWindow(frame);
        frame->show();
        return frame;
    };
    const auto kept = [] {
        return Settings::GetProfileString(CTreeFrm::placementSection(), CTreeFrm::placementEntry());
    };

    // Without a kept place the first frame takes the left third, full height.
    CTreeFrm *first = showFrame();
    const QRect whole = area.viewport()->rect();
    // The third has a floor of 320 pixels: an area 800 wide gives 266, so 320 is used.
    EXPECT_EQ(first->geometry(), QRect(0, 0, std::max(whole.width() / 3, 320), whole.height()));
    first->setGeometry(30, 40, 300, 200);
    delete first; // hidden as it goes
    EXPECT_EQ(kept(), QStringLiteral("normal 30 40 300 200"));
    CTreeFrm *second = showFrame();
    EXPECT_EQ(second->geometry(), QRect(30, 40, 300, 200));

    // Maximised, it comes back maximised over its normal place.
    second->showMaximized();
    // The numbers kept are those of the normal place, not the maximised size, so restoring the
    // frame later can return to it.
    second->hide();
    EXPECT_EQ(kept(), QStringLiteral("maximized 30 40 300 200"));
    delete second;
    CTreeFrm *third = showFrame();
    EXPECT_TRUE(third->isMaximized());
    delete third;

    // A place outside the area comes back inside it; an unreadable one is passed over.
    const QRect viewport = area.viewport()->rect();
    // In the first case the size fits, so only the position moves: x back to the width less 300, y
    // up to 0. In the second the size is cut to the viewport, which leaves 0, 0 as the only
    // position.
    const std::pair<const char *, QRect> cases[] = {
        {"normal 5000 -70 300 200", QRect(viewport.width() - 300, 0, 300, 200)},
        {"normal 10 10 9000 9000", QRect(0, 0, viewport.width(), viewport.height())},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text);
        // Each deleted frame writes its own place, so the entry has to be set again for every
        // case.
        Settings::WriteProfileString(CTreeFrm::placementSection(), CTreeFrm::placementEntry(),
                                     QString::fromLatin1(text));
        CTreeFrm *frame = showFrame();
        EXPECT_EQ(frame->geometry(), expected);
        delete frame;
    }
    // One number short, an unknown word, a width of zero and a letter for a number.
    for (const char *text :
         {"normal 1 2 3", "sideways 1 2 3 4", "normal 1 2 0 4", "normal a 2 3 4"}) {
        SCOPED_TRACE(text);
        Settings::WriteProfileString(CTreeFrm::placementSection(), CTreeFrm::placementEntry(),
                                     QString::fromLatin1(text));
        CTreeFrm *frame = showFrame();
        EXPECT_FALSE(frame->isMaximized());
        // A width of 3 would mean that numbers from a rejected entry had been used.
        EXPECT_GT(frame->width(), 3);
        delete frame;
    }
}
