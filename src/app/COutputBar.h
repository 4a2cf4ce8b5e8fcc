#pragma once

#include <QFile>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QMenu;
class QWidget;

// What the output bar needs of the window that shows it. The shell's docking
// bar implements it; tests give a plain one.
class OutputBarHost
{
public:
    virtual ~OutputBarHost() = default;

    // The read-only text pane.
    virtual int paneLineCount() const = 0;
    // Adds text at the end of the pane and scrolls down by scrollLines.
    virtual void appendToPane(const QString &text, int scrollLines) = 0;
    virtual void clearPane() = 0;
    // Resets the pane's own counters (lines and characters added).
    virtual void resetPaneCounters() {}

    virtual void showBar() = 0;
    virtual void hideBar() {}
    virtual void focusBar() = 0;
    virtual void captionChanged(const QString &caption) = 0;

    // Lets pending events run; false when the application is to quit.
    virtual bool pumpMessages() = 0;
};

// The switches a busy function starts with: which lines go to the pane and
// which to the run's log file, by message type (0 Success, 1 Info,
// 2 Warning, 3 Error).
struct BusyOptions
{
    bool paneOn = true;
    std::array<bool, 4> paneTypes{true, true, true, true};
    bool logOn = false;
    std::array<bool, 4> logTypes{true, true, true, true};
    QString logPath;
    // Keeps the bar hidden (the application's flag for silent runs).
    bool keepHidden = false;
    // The document the function works on, if any (compared, never followed):
    // it may not close while the function runs.
    const void *document = nullptr;
};

// The output bar's busy protocol: one long operation at a time runs on the
// user-interface thread, writes its progress as lines into the bar's pane and
// its log file, and calls StopRequested in its loops, which pumps events and
// tells whether the user pressed Stop (or the application is closing).
class COutputBar
{
public:
    enum State {
        Started = 1,
        Running = 2,
        Idle = 3
    };
    enum : unsigned {
        IdsProgress = 8216
    };

    // host is not owned and may be set later.
    explicit COutputBar(OutputBarHost *host = nullptr);
    ~COutputBar();
    COutputBar(const COutputBar &) = delete;
    COutputBar &operator=(const COutputBar &) = delete;

    void setHost(OutputBarHost *host) { m_host = host; }
    OutputBarHost *host() const { return m_host; }

    // Starts a busy function: shows the bar unless options keep it hidden;
    // when idle, moves to Started, focuses the bar, begins the log and keeps
    // the function's name, and answers true. When another function is still
    // busy, says so in a box, focuses the bar and answers false.
    bool BeginBusy(const QString &functionName, const BusyOptions &options);
    // Refuses what has to wait for the busy function: says so in a box and,
    // when reveal is set, shows the bar and gives it the focus.
    void TellStillBusy(bool reveal = true);

    // Empties the bar text and the pane, closes a log still open and, with
    // logging on, creates the log file. False (logging off, a box shown)
    // when the log cannot be created.
    bool BeginLog(bool paneOn, bool logOn, const QString &logPath);
    // One line into the pane and the log, by the type's switches. Answers the
    // pane's line count before the line (0 with the pane off).
    int AddLine(const QString &text, int type);
    // A line with the text of a string resource, "Not Found!" when none.
    int AddResLine(unsigned stringId, int type);

    void SetRunning() { m_state = Running; }
    void EndBusy();
    // Forgets the last function: its name, document, log and counters.
    void Reset();
    // The document of the current or last function (null: none); it stays
    // until Reset, so that closing that document can clear the bar.
    const void *document() const { return m_document; }
    // Whether a function of that document has begun and not yet ended.
    bool IsBusyFor(const void *document) const
    {
        return document && document == m_document && m_state != Idle;
    }
    // The document closes: when the bar's last function was its own (and
    // has ended), the bar is hidden and reset.
    void ReleaseDocument(const void *document);
    void SetCaption(const QString &functionName);
    // Lets events run (lines held back reach the pane first) and tells
    // whether the user pressed Stop or the program is closing.
    bool StopRequested();
    // StopRequested for loops over many small items: the Stop flag is read on
    // every call; events run (the pane is drawn, Stop and a closing program
    // are heard) on the first call of a function and then at most every poll
    // interval. From its first call to the function's end the lines gather
    // and reach the pane together whenever events run: a pane given tens of
    // thousands of lines one at a time, and events run for every item of a
    // large project, took far longer than the items themselves.
    bool PollStop();
    // How often PollStop lets events run, in milliseconds; 0: on every call,
    // each line in the pane at once.
    void setPollInterval(int ms) { m_pollInterval = ms; }
    static constexpr int DefaultPollIntervalMs = 25;

    // What a right click on a line of the pane offers: the function that wrote
    // the lines gives the menu of a line (the caller owns and runs it; null:
    // nothing to offer). Each busy function begins without one; Reset drops it.
    using LineMenuHandler = std::function<QMenu *(int line, QWidget *parent)>;
    void SetLineMenuHandler(LineMenuHandler handler) { m_lineMenu = std::move(handler); }
    QMenu *LineMenu(int line, QWidget *parent) const
    {
        return m_lineMenu ? m_lineMenu(line, parent) : nullptr;
    }

    // The stop command and its update.
    void OnStopExecution();
    bool canStop() const { return m_state == Running && m_goOn; }

    State state() const { return m_state; }
    bool goOn() const { return m_goOn; }
    bool isLogOpen() const { return m_log.isOpen(); }
    bool paneOn() const { return m_paneOn; }
    bool logOn() const { return m_logOn; }
    const QString &caption() const { return m_caption; }
    const QString &barText() const { return m_barText; }
    const QString &runningFunction() const { return m_runningFunction; }
    bool hasRunningFunction() const { return m_hasRunningFunction; }

    void setPaneTypes(const std::array<bool, 4> &types) { m_paneTypes = types; }
    void setLogTypes(const std::array<bool, 4> &types) { m_logTypes = types; }

    // The bar busy functions of every layer reach (not owned); null when the
    // program has no main window (then busy functions run without one).
    static COutputBar *current();
    static void install(COutputBar *bar);

    static QString progressText() { return QStringLiteral("Progress"); }

private:
    void closeLog();
    // Hands the lines held back to the pane.
    void flushPane();

    OutputBarHost *m_host;
    QString m_barText;
    bool m_paneOn = true;
    std::array<bool, 4> m_paneTypes{true, true, true, true};
    bool m_logOn = false;
    std::array<bool, 4> m_logTypes{true, true, true, true};
    QFile m_log;
    State m_state = Idle;
    bool m_goOn = true;
    QString m_caption;
    QString m_runningFunction;
    bool m_hasRunningFunction = false;
    const void *m_document = nullptr;
    LineMenuHandler m_lineMenu;
    qint64 m_lastPollMs = -1; // of the coarse clock; -1 until the function's first poll
    int m_pollInterval = DefaultPollIntervalMs;
    bool m_holdLines = false; // from the function's first PollStop
    QString m_heldText;       // lines not yet in the pane, each with its "\r\n"
    QString m_flushedText;    // the lines being handed to the pane
    int m_heldLines = 0;
};

// Starts a busy function on the installed output bar: the bar when it may run
// now, else null (another one runs, or there is no bar).
COutputBar *BeginBusyFunction(const QString &functionName, const BusyOptions &options = {});
// Says that a busy function still runs, sending the user to the output bar
// when there is one.
void TellStillBusy();
