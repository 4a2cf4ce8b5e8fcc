/*
 * Checks COutputBar, which runs one named function at a time and sends its lines to a pane and an
 * optional log file. FakeHost takes the place of the window, ScriptedPrompt catches the message
 * boxes, and logs go to a temporary folder. The tests follow a run's life: BeginBusy starts it,
 * SetRunning makes it stoppable, StopRequested and PollStop tell whether to stop, and EndBusy or
 * Reset closes it.
 */
#include "COutputBar.h"

#include "ScriptedPrompt.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include "StringTable.h"

#include <gtest/gtest.h>

namespace {

// A host that keeps the pane as a list of lines and counts what it was asked.
class FakeHost : public OutputBarHost
{
public:
    QString pane;
    int shown = 0;
    int focused = 0;
    int pumps = 0;
    bool quit = false;
    QString caption;
    QList<int> scrolls;

    // An empty pane counts as one line and each newline adds one, so "started\r\n" gives 2.
    int paneLineCount() const override { return int(pane.count(QLatin1Char('\n'))) + 1; }
    void appendToPane(const QString &text, int scrollLines) override
    {
        pane += text;
        scrolls.append(scrollLines);
    }
    void clearPane() override { pane.clear(); }
    void showBar() override { ++shown; }
    void focusBar() override { ++focused; }
    void captionChanged(const QString &text) override { caption = text; }
    bool pumpMessages() override
    {
        // A false answer tells the bar that the application is quitting.
        ++pumps;
        return !quit;
    }
};

QString readAll(const QString &path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return QString::fromUtf8(file.readAll());
}

class COutputBarTest : public ::testing::Test
{
protected:
    ScriptedPrompt prompt;
    FakeHost host;
    // Declared after host, whose address it holds, so it is destroyed before it.
    COutputBar bar{&host};
    QTemporaryDir dir;
};

} // namespace

TEST_F(COutputBarTest, LinesGoToPaneAndLogByTheirTypeSwitches)
{
    BusyOptions options;
    // The position in the list is the line type, 0 to 3.
    options.paneTypes = {true, true, false, true}; // warnings off in the pane
    options.logOn = true;
    options.logPath = dir.filePath(QStringLiteral("run.log"));
    ASSERT_TRUE(bar.BeginBusy(QStringLiteral("Analyze"), options));
    EXPECT_EQ(bar.state(), COutputBar::Started);

    // The answer matches the pane's line count before the line is added: 1 for the empty pane,
    // then 2 after "started", and still 2 for the error because the log-only line added nothing.
    // Type 7 has no switch and gives 0.
    EXPECT_EQ(bar.AddLine(QStringLiteral("started"), 1), 1);
    EXPECT_EQ(bar.AddLine(QStringLiteral("only in the log"), 2), 2);
    EXPECT_EQ(bar.AddLine(QStringLiteral("an error"), 3), 2);
    EXPECT_EQ(bar.AddLine(QStringLiteral("unknown type"), 7), 0);
    bar.EndBusy();

    // Lines end in CR LF in the pane but in a plain LF in the log.
    EXPECT_EQ(host.pane, QStringLiteral("started\r\nan error\r\n"));
    EXPECT_EQ(host.scrolls, (QList<int>{1, 2}));
    EXPECT_FALSE(bar.isLogOpen());
    EXPECT_EQ(readAll(options.logPath), QStringLiteral("started\nonly in the log\nan error\n"));
    EXPECT_TRUE(prompt.boxes.isEmpty());
}

TEST_F(COutputBarTest, PaneOffAnswersZeroAndLogTypeSwitchesFilter)
{
    BusyOptions options;
    options.paneOn = false;
    options.logOn = true;
    // Types 0 and 1 are off, so the success line is dropped and the warning is logged. Both calls
    // answer 0 because the pane is off.
    options.logTypes = {false, false, true, true};
    options.logPath = dir.filePath(QStringLiteral("quiet.log"));
    ASSERT_TRUE(bar.BeginBusy(QStringLiteral("Export"), options));
    EXPECT_EQ(bar.AddLine(QStringLiteral("success"), 0), 0);
    EXPECT_EQ(bar.AddLine(QStringLiteral("warning"), 2), 0);
    bar.EndBusy();
    EXPECT_TRUE(host.pane.isEmpty());
    EXPECT_EQ(readAll(options.logPath), QStringLiteral("warning\n"));
}

TEST_F(COutputBarTest, SecondBusyFunctionIsRefusedUntilTheFirstEnds)
{
    ASSERT_TRUE(bar.BeginBusy(QStringLiteral("First"), {}));
    EXPECT_EQ(host.shown, 1);
    EXPECT_EQ(host.focused, 1);

    EXPECT_FALSE(bar.BeginBusy(QStringLiteral("Second"), {}));
    ASSERT_EQ(prompt.boxes.size(), 1);
    EXPECT_EQ(prompt.boxes[0].text, QStringLiteral("A backgroundprocess is still busy!"));
    EXPECT_EQ(bar.runningFunction(), QStringLiteral("First"));
    EXPECT_EQ(host.shown, 2); // the bar is shown and focused even when refusing
    EXPECT_EQ(host.focused, 2);

    // A function that is running refuses a newcomer just as one that has merely started does.
    bar.SetRunning();
    EXPECT_FALSE(bar.BeginBusy(QStringLiteral("Third"), {}));
    bar.EndBusy();
    EXPECT_TRUE(bar.BeginBusy(QStringLiteral("Fourth"), {}));
    // The refusals of "Second" and "Third" gave one box each; "Fourth" was accepted without one.
    EXPECT_EQ(prompt.boxes.size(), 2);
}

TEST_F(COutputBarTest, StopActsOnlyWhileRunning)
{
    EXPECT_FALSE(bar.canStop());
    // With no run to stop, the request is dropped and goOn() stays true.
    bar.OnStopExecution();
    EXPECT_TRUE(bar.goOn());

    ASSERT_TRUE(bar.BeginBusy(QStringLiteral("Generate"), {}));
    EXPECT_FALSE(bar.canStop()); // started, not yet running
    bar.OnStopExecution();
    EXPECT_TRUE(bar.goOn());
    EXPECT_FALSE(bar.StopRequested());

    bar.SetRunning();
    EXPECT_TRUE(bar.canStop());
    bar.OnStopExecution();
    EXPECT_FALSE(bar.canStop());
    EXPECT_TRUE(bar.StopRequested());
    // The two StopRequested calls above must have let the host handle events, or a click on Stop
    // would go unheard during a run.
    EXPECT_GE(host.pumps, 2);

    bar.EndBusy();
    EXPECT_FALSE(bar.canStop());
    // A new run starts with go-on set again.
    ASSERT_TRUE(bar.BeginBusy(QStringLiteral("Again"), {}));
    // StopRequested is asked in the running state, where a leftover stop from the last run would
    // show.
    bar.SetRunning();
    EXPECT_FALSE(bar.StopRequested());
}

// The poll lets events run on its first call and then once an interval has
// passed: quick items share one run of the events, while items that each
// take longer than the interval get one each (the pane drawn, Stop heard).
TEST_F(COutputBarTest, PollLetsEventsRunOnceAnIntervalHasPassed)
{
    ASSERT_TRUE(bar.BeginBusy(QStringLiteral("Export"), {}));
    bar.SetRunning();
    bar.setPollInterval(20);
    QElapsedTimer calls;
    calls.start();
    for (int i = 0; i < 1000; ++i)
        ASSERT_FALSE(bar.PollStop());
    // The first call, and one a passed interval (a loaded machine may stop
    // this loop for a while), give events their run; no other call does.
    EXPECT_LE(host.pumps, 2 + calls.elapsed() / 20);

    host.pumps = 0;
    for (int i = 0; i < 6; ++i) {
        // 25 ms is longer than the interval of 20, so each of the six polls lets events run.
        QThread::msleep(25);
        ASSERT_FALSE(bar.PollStop());
    }
    EXPECT_EQ(host.pumps, 6);

    bar.OnStopExecution();
    EXPECT_TRUE(bar.PollStop()); // heard at once, between two runs of events
    bar.EndBusy();
}

TEST_F(COutputBarTest, StopTestAnswersTrueWhenTheApplicationQuits)
{
    ASSERT_TRUE(bar.BeginBusy(QStringLiteral("Long"), {}));
    bar.SetRunning();
    host.quit = true;
    EXPECT_TRUE(bar.StopRequested());
    // Quitting ends the run through the host's answer alone; the go-on flag, which Stop clears, is
    // still set.
    EXPECT_TRUE(bar.goOn());
}

TEST_F(COutputBarTest, LogThatCannotBeCreatedLeavesTheRunWithoutLog)
{
    BusyOptions options;
    options.logOn = true;
    // The folders on this path do not exist, so the file cannot be created, yet BeginBusy still
    // accepts the run.
    options.logPath = dir.filePath(QStringLiteral("no/such/folder/run.log"));
    ASSERT_TRUE(bar.BeginBusy(QStringLiteral("Import"), options));
    ASSERT_EQ(prompt.boxes.size(), 1);
    // Only the start is compared, since the error text after it comes from the system.
    EXPECT_TRUE(prompt.boxes[0].text.startsWith(QStringLiteral("Creation of logfile '")
                                                + options.logPath
                                                + QStringLiteral("' did not succeed! Error: ")));
    EXPECT_FALSE(bar.logOn());
    bar.AddLine(QStringLiteral("still shown"), 1);
    EXPECT_EQ(host.pane, QStringLiteral("still shown\r\n"));
}

TEST_F(COutputBarTest, NewLogReplacesTheOldAndResetForgetsTheFunction)
{
    const QString path = dir.filePath(QStringLiteral("again.log"));
    {
        // The inner block closes the file, so its old contents are on disk before the bar opens
        // the same path.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents\n");
    }
    BusyOptions options;
    options.logOn = true;
    options.logPath = path;
    ASSERT_TRUE(bar.BeginBusy(QStringLiteral("Check"), options));
    bar.AddLine(QStringLiteral("new"), 0);
    // Reset ends the run without EndBusy and also closes the log, so the file can be read back
    // complete.
    bar.Reset();
    EXPECT_FALSE(bar.isLogOpen());
    EXPECT_FALSE(bar.hasRunningFunction());
    EXPECT_EQ(readAll(path), QStringLiteral("new\n"));
}

TEST_F(COutputBarTest, CaptionKeepsThePreviousRunsNameWhenEmpty)
{
    EXPECT_EQ(bar.caption(), QStringLiteral("Progress"));
    bar.SetCaption(QStringLiteral("Analyze"));
    EXPECT_EQ(bar.caption(), QStringLiteral("Progress - Analyze"));
    EXPECT_EQ(host.caption, bar.caption());
    // An empty name leaves the caption as it was instead of cutting it back to "Progress".
    bar.SetCaption(QString());
    EXPECT_EQ(bar.caption(), QStringLiteral("Progress - Analyze"));
}

TEST_F(COutputBarTest, ResourceLinesAndTheInstalledBar)
{
    // Lines can be added after BeginLog alone, with no busy function begun.
    bar.BeginLog(true, false, QString());
    {
        StringTable table;
        table.insert(8300, QStringLiteral("Checking objects"));
        // The table supplies the texts only while this object lives, up to the end of the block.
        const StringTable::Scope strings(table);
        bar.AddResLine(8300, 1);
        // Number 1 is not in the table, which gives the line "Not Found!".
        bar.AddResLine(1, 1);
    }
    EXPECT_EQ(host.pane, QStringLiteral("Checking objects\r\nNot Found!\r\n"));

    EXPECT_EQ(BeginBusyFunction(QStringLiteral("none installed")), nullptr);
    COutputBar::install(&bar);
    EXPECT_EQ(BeginBusyFunction(QStringLiteral("Site")), &bar);
    // "Site" has not ended, so the installed bar refuses and the answer is null, as it is with no
    // bar installed.
    EXPECT_EQ(BeginBusyFunction(QStringLiteral("Site again")), nullptr);
    // The installed pointer would outlast the fixture's bar, so it is taken out before the bar is
    // destroyed.
    COutputBar::install(nullptr);
}
