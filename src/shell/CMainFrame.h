#pragma once

#include <MdiMainWindow.h>
#include <StatusSink.h>

#include <QHash>
#include <QPointer>
#include <QString>

class CComboToolBar;
class COutputBar;
class COutputBarDock;
class DocManager;
class QLabel;
class QTimer;
class QToolBar;
class ResourceTables;
class UserSettingsStore;

// The program's main window: the MDI frame with the status bar and its panes,
// the standard, draw-styles and text-styles tool bars, the output bar of the
// busy functions, the status-text and welcome timers, and the message pump
// that busy functions run through their stop test.
//
// While it lives after LoadFrame it is the installed status sink and output
// bar host, so that numbered messages and busy functions of every layer reach
// it.
class CMainFrame : public MdiMainWindow, public StatusSink
{
    Q_OBJECT

public:
    // Command and control ids of the frame.
    enum : int {
        IdStandardToolBar = 118,
        IdTextStylesToolBar = 134,
        IdDrawStylesToolBar = 135,
        IdPaneX = 33095, // the diagram view's coordinate panes
        IdPaneY = 33096,
        IdPaneUnit = 33097,
        IdIndicatorInsert = 59140,
        IdOutputBar = 33308,
        CmdStopExecution = 33309,
        CmdToggleDrawStyles = 33104,
        CmdToggleStandard = 33105,
        CmdToggleTextStyles = 33106,
        CmdInsertMode = 33381,
        // Timers.
        TimerStatusText = 1,
        TimerWelcome = 2,
        StatusTextMs = 6000,
        WelcomeMs = 1000,
    };

    // Neither is owned; both must outlive the frame.
    CMainFrame(DocManager *docManager, const ResourceTables *tables, UserSettingsStore &settings,
               QWidget *parent = nullptr);
    ~CMainFrame() override;

    // Creates the bars and panes, with the menu and accelerators of the
    // resource (117 for the main frame), and restores the bar layout. False
    // with a reason when a part cannot be made; the frame is then unusable.
    // Installs the frame as status sink and output bar host.
    bool LoadFrame(int resourceId, QString *errorMessage = nullptr);

    // The idle text of the status bar's message pane.
    static QString idleText();
    // Where the window opens when no place was kept from an earlier run: two
    // thirds of the screen's free area, centred on it, but never smaller than
    // what the tool bars' row needs; null on a screen too small for that.
    static QRect firstGeometry(const QRect &room);

    // The message pane's text, and the text last given to SetStatusText.
    QString messageText() const;
    QString rememberedStatusText() const { return m_statusText; }
    // Remembers the text and (re)starts the six-second timer that brings the
    // idle text back when the pane still shows this text then.
    void SetStatusText(const QString &text);
    // Writes a text pane of the status bar (33095 to 33097).
    void SetPaneText(int paneId, const QString &text);
    QLabel *pane(int paneId) const;

    // Timers by number, as the frame's timer handler sees them. OnTimer is
    // what a firing timer runs (tests call it to stand in for the clock).
    void SetTimer(int id, int ms);
    void KillTimer(int id);
    bool isTimerSet(int id) const;
    int timerInterval(int id) const;
    void OnTimer(int id);

    // The welcome window to close when timer 2 fires or the frame closes (not
    // owned; it deletes itself when closed).
    void setWelcomeWindow(QWidget *welcome) { m_welcome = welcome; }
    QWidget *welcomeWindow() const { return m_welcome; }

    // Lets pending events run; false when the application is to quit (the
    // frame was asked to close or the application to quit meanwhile).
    bool PumpMessages();

    // The client area that documents and floating windows may use: the frame
    // less its tool bars, docked bars and status bar, in frame coordinates.
    QRect CalcFreeClientRect() const;

    COutputBarDock *outputBarDock() const { return m_outputDock; }
    COutputBar &outputBar() const;
    QToolBar *standardToolBar() const { return m_standardBar; }
    QToolBar *drawStylesToolBar() const { return m_drawStylesBar; }
    CComboToolBar *textStylesToolBar() const { return m_textStylesBar; }

    bool insertMode() const { return m_insertMode; }

    // StatusSink
    void setStatusText(const QString &text) override;
    void repaintNow() override;
    void restoreIdleTextLater() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool createToolBars(QString *errorMessage);
    void createStatusBar();
    void registerCommands();
    void toggleBar(QWidget *bar);
    void saveBarState();
    void loadBarState();
    void savePlacement();
    void restorePlacement();

    const ResourceTables *m_tables; // not owned
    QString m_statusText;
    bool m_insertMode = true;
    QLabel *m_messagePane = nullptr;          // owned by the status bar
    QHash<int, QLabel *> m_panes;             // owned by the status bar
    QToolBar *m_standardBar = nullptr;        // owned: child
    CComboToolBar *m_textStylesBar = nullptr; // owned: child
    QToolBar *m_drawStylesBar = nullptr;      // owned: child
    COutputBarDock *m_outputDock = nullptr;   // owned: child
    QHash<int, QTimer *> m_timers;            // owned: children
    QPointer<QWidget> m_welcome;
    UserSettingsStore &m_settings;
    bool m_loaded = false;
    bool m_quitRequested = false;
    bool m_closing = false;
};
