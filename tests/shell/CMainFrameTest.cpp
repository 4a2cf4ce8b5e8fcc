/*
 * Exercises the main window: its menus, bars and panes, the timed status text, the output bar of
 * long-running functions, and the questions asked on closing. The fixture builds a frame from the
 * resource tables in the source tree, with scripted settings and scripted box answers. Timers are
 * not waited for; the tests call OnTimer with the timer's id. The last test starts the whole
 * application instead and uses the frame that it makes.
 */
#include "CMainFrame.h"
#include "UserSettingsStore.h"

#include "CZunApp.h"
#include "ShellTestSupport.h"

#include "CComboToolBar.h"
#include "COutputBarDock.h"
#include "ScriptedPrompt.h"
#include "TestPaths.h"

#include <COutputBar.h>
#include <NumberedMessages.h>
#include <StatusSink.h>

#include <CommandState.h>
#include <DocManager.h>
#include <ResourceTables.h>
#include <Settings.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// A file that can't be opened also gives an empty string, so expect some text when the file has to
// exist.
QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Separators and other actions without a command have the id 0 and are left out.
QList<int> commandIds(const QToolBar *bar)
{
    QList<int> ids;
    for (QAction *action : bar->actions()) {
        if (int id = CommandRouter::commandIdOf(action))
            ids.append(id);
    }
    return ids;
}

// The user's settings as a test sets them.
struct ScriptedSettings : UserSettingsStore
{
    // Unmodified by default, so closing raises no question unless a test asks for it.
    bool modified = false;
    bool saveWorks = true;
    int saves = 0;
    bool settingsModified() const override { return modified; }
    bool saveSettings() override
    {
        // Counted even when the save is set to fail, so saves is the number of attempts.
        ++saves;
        return saveWorks;
    }
};

class MainFrame : public ::testing::Test
{
protected:
    // The order matters: the stored bar layout is removed before a frame could read it, and the
    // tables are loaded before the frame uses them. If a step fails, the test body is skipped and
    // TearDown still runs, where resetting an empty frame does no harm.
    void SetUp() override
    {
        Settings::DeleteProfileSection(QStringLiteral("BarSettings"));
        QString error;
        ASSERT_TRUE(tables.loadFolder(TestPaths::sourceDir() + QStringLiteral("/res/ui"), &error))
            << qPrintable(error);
        frame = std::make_unique<CMainFrame>(&docs, &tables, settings);
        ASSERT_TRUE(frame->LoadFrame(117, &error)) << qPrintable(error);
        frame->resize(900, 600);
        frame->show();
        // Lets pending layout and show events take effect, as many checks ask for visibility and
        // size.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The frame is dropped without its close handling (no box may come).
        frame.reset();
    }
    // The probe leaves its answer in the shared CommandState, so it has to be read before another
    // command is probed.
    bool stopEnabled()
    {
        frame->commandRouter().probe(CMainFrame::CmdStopExecution);
        return CommandState::enabled();
    }

    ScriptedPrompt prompt;
    // The frame is given the addresses of docs and tables and also receives settings. They are
    // declared ahead of it and so are destroyed after it.
    DocManager docs;
    ResourceTables tables;
    ScriptedSettings settings;
    std::unique_ptr<CMainFrame> frame;
    QTemporaryDir dir;
};

} // namespace

TEST_F(MainFrame, ShowsMenusToolBarsStatusBarAndOutputBar)
{
    EXPECT_EQ(frame->objectName(), QStringLiteral("ZUNWinClass"));
    ASSERT_TRUE(frame->menuBar()->isVisible());
    EXPECT_GE(frame->menuBar()->actions().size(), 5);
    // The cast gives the list one element type, which it needs because the text styles bar has a
    // class of its own.
    for (QToolBar *bar : {frame->standardToolBar(), frame->drawStylesToolBar(),
                          static_cast<QToolBar *>(frame->textStylesToolBar())}) {
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->isVisible()) << qPrintable(bar->windowTitle());
        EXPECT_EQ(frame->toolBarArea(bar), Qt::TopToolBarArea);
    }
    EXPECT_EQ(frame->textStylesToolBar()->windowTitle(), QStringLiteral("Text styles"));
    EXPECT_EQ(frame->drawStylesToolBar()->windowTitle(), QStringLiteral("Draw styles"));
    EXPECT_TRUE(frame->statusBar()->isVisible());
    for (int id : {33095, 33096, 33097, 59140})
        EXPECT_TRUE(frame->pane(id) && frame->pane(id)->isVisible()) << id;
    EXPECT_EQ(frame->pane(CMainFrame::IdIndicatorInsert)->text(), QStringLiteral("INS"));
    EXPECT_EQ(frame->messageText(), CMainFrame::idleText());

    // The output bar is created hidden at the bottom; a busy function shows it.
    COutputBarDock *dock = frame->outputBarDock();
    ASSERT_NE(dock, nullptr);
    EXPECT_FALSE(dock->isVisible());
    EXPECT_EQ(frame->dockWidgetArea(dock), Qt::BottomDockWidgetArea);
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Progress"));
    // The free function has no frame argument. Getting this frame's bar back shows that the frame
    // has registered itself for such calls.
    ASSERT_EQ(BeginBusyFunction(QStringLiteral("Analyze")), &frame->outputBar());
    frame->outputBar().SetCaption(QStringLiteral("Analyze"));
    frame->outputBar().AddLine(QStringLiteral("Checking the model"), 1);
    // Lets the dock appear before its visibility is checked and the window is captured.
    QApplication::processEvents();
    EXPECT_TRUE(dock->isVisible());
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Progress - Analyze"));

    const QString shots = TestPaths::homeDir() + QStringLiteral("/screenshots");
    QDir().mkpath(shots);
    const QImage shot = frame->grab().toImage();
    EXPECT_TRUE(shot.save(shots + QStringLiteral("/main-frame.png")));
    // The captured image is measured in device pixels and the frame in logical ones, so a 900 by
    // 600 frame gives 1800 by 1200 at a ratio of 2.
    EXPECT_EQ(shot.size(), frame->size() * frame->devicePixelRatio());
    frame->outputBar().EndBusy();
}

TEST_F(MainFrame, StandardToolBarLeavesOutThreeButtonsAndCombosAreFilled)
{
    const QList<int> ids = commandIds(frame->standardToolBar());
    // Guards the checks below, which would also pass on an empty list.
    EXPECT_TRUE(ids.contains(57600));
    for (int hidden : {33189, 33190, 33191})
        EXPECT_FALSE(ids.contains(hidden)) << hidden;

    CComboToolBar *text = frame->textStylesToolBar();
    EXPECT_EQ(text->fontSizeCombo()->count(), 9);
    EXPECT_EQ(text->fontSizeCombo()->itemText(6), QStringLiteral("18"));
    EXPECT_GT(text->fontNameCombo()->count(), 0);
    // An index of -1 means nothing is selected, as there is no text yet whose style could be
    // shown.
    for (int id : {33273, 33270, 33271})
        EXPECT_EQ(text->comboFor(id)->currentIndex(), -1) << id;
}

TEST_F(MainFrame, StatusTextGivesWayToTheIdleTextAfterSixSeconds)
{
    // ShowStatusMessage goes to the current sink, so the rest of the test depends on the frame
    // being it.
    ASSERT_EQ(StatusSink::current(), frame.get());
    ShowStatusMessage(QStringLiteral("Saved"), false, true);
    EXPECT_EQ(frame->messageText(), QStringLiteral("Saved"));
    EXPECT_TRUE(frame->isTimerSet(CMainFrame::TimerStatusText));
    EXPECT_EQ(frame->timerInterval(CMainFrame::TimerStatusText), 6000);
    // Acts as if the six seconds had passed. The timer is then stopped, so it fires once for a
    // message.
    frame->OnTimer(CMainFrame::TimerStatusText);
    EXPECT_EQ(frame->messageText(), CMainFrame::idleText());
    EXPECT_FALSE(frame->isTimerSet(CMainFrame::TimerStatusText));

    // A newer message restarts the period and is the one cleared.
    ShowStatusMessage(QStringLiteral("first"), false, false);
    ShowStatusMessage(QStringLiteral("second"), false, false);
    EXPECT_EQ(frame->rememberedStatusText(), QStringLiteral("second"));
    frame->OnTimer(CMainFrame::TimerStatusText);
    EXPECT_EQ(frame->messageText(), CMainFrame::idleText());

    // A menu prompt that replaced the text stays.
    ShowStatusMessage(QStringLiteral("Exported"), false, false);
    // Menus announce their prompt with this event. The bar then shows the prompt while the
    // remembered text is still "Exported", and the timer may only clear a text that it finds
    // unchanged.
    QStatusTipEvent tip(QStringLiteral("Open an existing project"));
    QApplication::sendEvent(frame.get(), &tip);
    frame->OnTimer(CMainFrame::TimerStatusText);
    EXPECT_EQ(frame->messageText(), QStringLiteral("Open an existing project"));
}

TEST_F(MainFrame, WarningWithItsPaneSwitchOffReachesOnlyTheLog)
{
    BusyOptions options;
    // Indexed by the type given to AddLine: the entry at index 2 is off, so lines of type 2 are
    // kept out of the pane and those of type 1 are shown.
    options.paneTypes = {true, true, false, true};
    options.logOn = true;
    options.logPath = dir.filePath(QStringLiteral("analyze.log"));
    COutputBar *bar = BeginBusyFunction(QStringLiteral("Analyze"), options);
    ASSERT_NE(bar, nullptr);
    bar->SetRunning();
    bar->AddLine(QStringLiteral("Info line"), 1);
    bar->AddLine(QStringLiteral("Warning line"), 2);
    bar->EndBusy();

    const QString pane = frame->outputBarDock()->pane()->toPlainText();
    EXPECT_TRUE(pane.contains(QStringLiteral("Info line")));
    EXPECT_FALSE(pane.contains(QStringLiteral("Warning line")));
    // Read after EndBusy, when the log is complete. The pane switches have no effect on it, so
    // both lines are there.
    EXPECT_EQ(readAll(options.logPath), QStringLiteral("Info line\nWarning line\n"));

    // With the whole pane off as well, the warning still reaches the log.
    options.paneOn = false;
    // The second run begins afresh: the pane no longer holds "Info line", and the log at the same
    // path is replaced rather than extended.
    bar = BeginBusyFunction(QStringLiteral("Again"), options);
    ASSERT_NE(bar, nullptr);
    bar->AddLine(QStringLiteral("Second warning"), 2);
    bar->EndBusy();
    EXPECT_TRUE(frame->outputBarDock()->pane()->toPlainText().isEmpty());
    EXPECT_EQ(readAll(options.logPath), QStringLiteral("Second warning\n"));
}

// A busy function passes through started, running, stop requested and ended. The stop command is
// enabled in the running state only.
TEST_F(MainFrame, OneBusyFunctionAtATimeAndStopOnlyWhileRunning)
{
    EXPECT_FALSE(stopEnabled());
    COutputBar *bar = BeginBusyFunction(QStringLiteral("Generate site"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(stopEnabled()); // started, not running

    // A second function is refused with a null result and a box, so callers have to test the
    // pointer. The first one is not disturbed and goes on below.
    EXPECT_EQ(BeginBusyFunction(QStringLiteral("Import")), nullptr);
    ASSERT_EQ(prompt.boxes.size(), 1);
    EXPECT_EQ(prompt.boxes[0].text, QStringLiteral("A backgroundprocess is still busy!"));

    bar->SetRunning();
    EXPECT_TRUE(stopEnabled());
    EXPECT_FALSE(bar->StopRequested());
    EXPECT_TRUE(frame->executeCommand(CMainFrame::CmdStopExecution));
    // The command only sets a request that the running function has to query; it ends nothing by
    // itself. Once the request is made the command is disabled, so it can't be given twice.
    EXPECT_TRUE(bar->StopRequested());
    EXPECT_FALSE(stopEnabled());
    bar->EndBusy();
    EXPECT_FALSE(stopEnabled());
}

TEST_F(MainFrame, ClosingWhileBusyMakesTheStopTestAnswerTrue)
{
    COutputBar *bar = BeginBusyFunction(QStringLiteral("Long"));
    ASSERT_NE(bar, nullptr);
    bar->SetRunning();
    EXPECT_FALSE(bar->StopRequested());
    // Closing is refused while a function runs, but it counts as a request to stop, so the user
    // can close again once the function has ended.
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(bar->StopRequested());
    bar->EndBusy();
}

TEST_F(MainFrame, CloseAsksAboutChangedSettings)
{
    // References, so that changing saveWorks below changes what the frame sees.
    int &saves = settings.saves;
    bool &saveWorks = settings.saveWorks;
    settings.modified = true;
    saveWorks = false;

    // One answer for each of the three close calls.
    prompt.boxAnswers = {MsgBox::IdCancel, MsgBox::IdYes, MsgBox::IdYes};
    EXPECT_FALSE(frame->close()); // Cancel keeps the program running
    EXPECT_TRUE(frame->isVisible());
    ASSERT_EQ(prompt.boxes.size(), 1);
    EXPECT_TRUE(prompt.boxes[0].text.startsWith(
        QStringLiteral("You have modified or upgraded your settings")));
    // The style also holds bits for other things than the buttons, so these are masked out before
    // comparing.
    EXPECT_EQ(prompt.boxes[0].style & MsgBox::ButtonMask, unsigned(MsgBox::YesNoCancel));

    EXPECT_FALSE(frame->close()); // Yes with a failing save stays too
    // Still the first attempt: Cancel before it did not try to save.
    EXPECT_EQ(saves, 1);
    saveWorks = true;
    // Closing goes through only once the save has worked. The count rises to 2 because the failed
    // attempt is included.
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(saves, 2);
    EXPECT_FALSE(frame->outputBarDock()->isVisible());
}

TEST_F(MainFrame, ToolBarTogglesAndInsertMode)
{
    QToolBar *draw = frame->drawStylesToolBar();
    ASSERT_TRUE(draw->isVisible());
    // Goes through the command routing rather than calling the bar, so it also proves that the
    // command is connected.
    EXPECT_TRUE(frame->executeCommand(CMainFrame::CmdToggleDrawStyles));
    EXPECT_FALSE(draw->isVisible());
    EXPECT_TRUE(frame->executeCommand(CMainFrame::CmdToggleDrawStyles));
    EXPECT_TRUE(draw->isVisible());

    // The command flips the mode: the pane goes from INS to OVR, and the second call restores INS.
    EXPECT_TRUE(frame->executeCommand(CMainFrame::CmdInsertMode));
    EXPECT_EQ(frame->pane(CMainFrame::IdIndicatorInsert)->text(), QStringLiteral("OVR"));
    EXPECT_TRUE(frame->executeCommand(CMainFrame::CmdInsertMode));
    EXPECT_EQ(frame->pane(CMainFrame::IdIndicatorInsert)->text(), QStringLiteral("INS"));
    EXPECT_TRUE(frame->insertMode());
}

TEST_F(MainFrame, WelcomeWindowClosesOnTimerTwo)
{
    // Any widget will do, as the frame only has to close it. The delete attribute makes closing
    // free it, so the pointer below can prove that it was closed.
    auto *welcome = new QWidget;
    welcome->setAttribute(Qt::WA_DeleteOnClose);
    welcome->show();
    QPointer<QWidget> alive = welcome;
    frame->setWelcomeWindow(welcome);
    frame->SetTimer(CMainFrame::TimerWelcome, CMainFrame::WelcomeMs);
    frame->OnTimer(CMainFrame::TimerWelcome);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_FALSE(frame->isTimerSet(CMainFrame::TimerWelcome));
    // The first call deleted the window, so a pointer kept by the frame must not be used again
    // here.
    frame->OnTimer(CMainFrame::TimerWelcome); // nothing left to close
}

TEST_F(MainFrame, FreeClientAreaLeavesOutTheBars)
{
    EXPECT_TRUE(frame->rect().contains(frame->CalcFreeClientRect()));
    // Containment alone would also hold for the full window, so the height has to be smaller too.
    EXPECT_LT(frame->CalcFreeClientRect().height(), frame->height());
}

// Does not use the fixture, because the application builds its own frame, tables and settings.
TEST(MainFrameAfterStartUp, BarsAreShownAndAScreenshotIsKept)
{
    ShellTest::clearSettings();
    ScriptedPrompt prompt;
    // Start-up may open dialogs, and each one is answered with Rejected at once so that the test
    // can't hang. Start-up is expected to succeed all the same.
    ShellTest::ScopedRunner runner([](QDialog &) { return int(QDialog::Rejected); });
    CZunApp app;
    ASSERT_TRUE(app.InitInstance({QStringLiteral("kalvenorium")}));
    CMainFrame *frame = app.mainFrame();
    ASSERT_NE(frame, nullptr);
    QApplication::processEvents();

    EXPECT_TRUE(frame->menuBar()->isVisible());
    EXPECT_FALSE(frame->menuBar()->actions().isEmpty());
    for (QToolBar *bar : {frame->standardToolBar(), frame->drawStylesToolBar(),
                          static_cast<QToolBar *>(frame->textStylesToolBar())})
        EXPECT_TRUE(bar && bar->isVisible());
    EXPECT_TRUE(frame->statusBar()->isVisible());
    ASSERT_NE(frame->outputBarDock(), nullptr);
    // The output bar starts hidden, as the layout is never restored with it
    // shown; the first busy function brings it up.
    EXPECT_FALSE(frame->outputBarDock()->isVisible());
    // Started through the application object this time, which has to lead to the same output bar.
    COutputBar *bar = app.BeginBusyFunction(QStringLiteral("Start-up check"), {});
    ASSERT_NE(bar, nullptr);
    bar->AddLine(QStringLiteral("The program has started."), 0);
    QApplication::processEvents();
    EXPECT_TRUE(frame->outputBarDock()->isVisible());

    const QString shots = TestPaths::homeDir() + QStringLiteral("/screenshots");
    QDir().mkpath(shots);
    EXPECT_TRUE(frame->grab().save(shots + QStringLiteral("/after-start-up.png")));
    // The busy function ends before the application is shut down, and the settings are cleared
    // last so that what was stored on the way doesn't reach other tests.
    bar->EndBusy();
    EXPECT_EQ(app.ExitInstance(), 0);
    ShellTest::clearSettings();
}
