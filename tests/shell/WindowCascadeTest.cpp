// Window > Cascade in the running program: the windows of a project and its
// diagrams step down from the corner and every one stays inside the room.
#include "ComposedApp.h"

#include <CMainFrame.h>

#include <CDiagObj.h>
#include <CTreeVw.h>

#include <CProjDoc.h>

#include <CommandId.h>

#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

TEST(WindowCascadeTest, CascadedWindowsStayInsideTheRoomAndStepFromTheCorner)
{
    ComposedApp app;
    ASSERT_TRUE(app.started()) << qPrintable(app.prompt().boxTexts());
    CProjDoc *demo = app.openDemo();
    ASSERT_NE(demo, nullptr);
    // A fixed size, so that the room for the cascade does not depend on the desktop.
    app.frame()->resize(1000, 700);
    int opened = 0;
    for (const auto &obj : demo->GetObjList()) {
        auto *diagram = dynamic_cast<CDiagObj *>(obj.get());
        // An object that is no diagram gets an invalid index and is skipped, as is a diagram the
        // tree does not show.
        const QModelIndex item = diagram ? app.treeItem(demo, diagram) : QModelIndex();
        if (item.isValid() && app.contextCommand(demo, item, CTreeVw::CmdOpenDiagram))
            ++opened;
    }
    ASSERT_GE(opened, 2);
    ComposedApp::processEvents();

    ASSERT_TRUE(app.menuCommand(CommandId::WindowCascade));
    QMdiArea *area = app.frame()->findChild<QMdiArea *>();
    ASSERT_NE(area, nullptr);
    // Subwindow positions are relative to the viewport, so both rectangles share one origin.
    const QRect room = area->viewport()->rect();
    // Stacking order lists the bottom window first and the topmost last, the order in which the
    // cascade is expected to step.
    const QList<QMdiSubWindow *> windows = area->subWindowList(QMdiArea::StackingOrder);
    ASSERT_GE(windows.size(), 3);
    // Starts left of and above the corner, so that a first window at (0, 0) passes the strict
    // comparisons: 0 > -1.
    QPoint previous(-1, -1);
    for (QMdiSubWindow *window : windows) {
        EXPECT_TRUE(room.contains(window->geometry()))
            << qPrintable(window->windowTitle()) << ": " << window->geometry().x() << ","
            << window->geometry().y() << " " << window->width() << "x" << window->height() << " in "
            << room.width() << "x" << room.height();
        EXPECT_GT(window->x(), previous.x());
        EXPECT_GT(window->y(), previous.y());
        previous = window->pos();
    }
    EXPECT_EQ(windows.first()->pos(), room.topLeft());
}
