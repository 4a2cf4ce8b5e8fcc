// Where the main window opens: for a new user at a roomy size in the middle
// of the screen, at a later start where the user left it.
#include "CMainFrame.h"
#include "CZunApp.h"
#include "ScriptedPrompt.h"
#include "ShellTestSupport.h"

#include <CommandId.h>

#include <QScreen>

#include <gtest/gtest.h>

namespace {
class MainWindowPlacementTest : public ::testing::Test
{
protected:
    void SetUp() override { ShellTest::clearSettings(); }
    void TearDown() override { ShellTest::clearSettings(); }
};
} // namespace

TEST_F(MainWindowPlacementTest, AFirstStartTakesTwoThirdsOfTheScreenInItsMiddle)
{
    // A screen as a user's: the window is neither small nor past its edges.
    const QRect room(0, 0, 1600, 1000);
    const QRect first = CMainFrame::firstGeometry(room);
    EXPECT_EQ(first.size(), QSize(1067, 720));
    EXPECT_EQ(first.center(), room.center());
    // A screen whose free area lies off its corner (a panel at the top left).
    EXPECT_EQ(CMainFrame::firstGeometry(QRect(40, 30, 2520, 1410)), QRect(460, 265, 1680, 940));
    // A screen too small for the tool bars' row: the window system places it.
    EXPECT_TRUE(CMainFrame::firstGeometry(QRect(0, 0, 800, 600)).isNull());
}

TEST_F(MainWindowPlacementTest, TheNextStartOpensWhereTheUserLeftTheWindow)
{
    ScriptedPrompt prompt;
    ShellTest::ScopedRunner runner([](QDialog &) { return int(QDialog::Rejected); });
    const QRect left(60, 40, 600, 450);
    {
        CZunApp app;
        ASSERT_TRUE(app.InitInstance({QStringLiteral("kalvenorium")}));
        CMainFrame *frame = app.mainFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->isVisible());
        const QRect first = CMainFrame::firstGeometry(frame->screen()->availableGeometry());
        if (first.isValid())
            EXPECT_EQ(frame->geometry(), first);
        else
            EXPECT_EQ(frame->size(), QSize(1024, 720));
        // The user moves and sizes the window, then ends the program.
        frame->setGeometry(left);
        EXPECT_TRUE(frame->executeCommand(CommandId::AppExit));
        EXPECT_FALSE(frame->isVisible());
        app.ExitInstance();
    }
    CZunApp next;
    ASSERT_TRUE(next.InitInstance({QStringLiteral("kalvenorium")}));
    ASSERT_NE(next.mainFrame(), nullptr);
    EXPECT_EQ(next.mainFrame()->geometry(), left);
    next.ExitInstance();
}
