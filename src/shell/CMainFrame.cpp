/*
 * Builds the main window in LoadFrame, answers its commands and timers, and takes it down in
 * closeEvent. Status texts arrive through the StatusSink methods or as status-tip events and end
 * in one message pane; a timer later puts the idle text back if the pane is unchanged. While a
 * busy function runs, it calls PumpMessages through the output bar, and closing or quitting then
 * only sets m_quitRequested, which makes the next pump return false. Bar layout and window
 * placement are read at the end of loading and written on closing, before the questions about
 * unsaved work.
 */
#include "CMainFrame.h"

#include "UserSettingsStore.h"

#include "CComboToolBar.h"
#include "COutputBarDock.h"

#include <AppHelp.h>
#include <COutputBar.h>

#include <CmdUI.h>
#include <CommandId.h>
#include <DocManager.h>
#include <MenuBuilder.h>
#include <Prompt.h>
#include <ResourceTables.h>
#include <Settings.h>
#include <View.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>

namespace {
const QString kBarSettings = QStringLiteral("BarSettings");
const QString kBarStateEntry = QStringLiteral("State");
const QString kPlacementSection = QStringLiteral("Main Window");
const QString kPlacementEntry = QStringLiteral("Window Placement");
// The size that holds the tool bars' row.
constexpr QSize kLeastSize(1024, 720);

// Buttons of the standard tool bar's table that the main window leaves out.
constexpr int kHiddenStandardButtons[] = {33189, 33190, 33191};

// The sample text only sets the minimum width, with 8 pixels to spare, so that the pane does not
// change size as its values change. The label starts empty and belongs to the status bar.
QLabel *makePane(QStatusBar *bar, const QString &sample, int id)
{
    auto *label = new QLabel(bar);
    label->setObjectName(QString::number(id));
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(sample) + 8);
    bar->addPermanentWidget(label);
    return label;
}
} // namespace

CMainFrame::CMainFrame(DocManager *docManager, const ResourceTables *tables,
                       UserSettingsStore &settings, QWidget *parent)
    : MdiMainWindow(docManager, tables, parent), m_tables(tables), m_settings(settings)
{
    setObjectName(QStringLiteral("ZUNWinClass"));
    setWindowTitle(QStringLiteral("Kalvenorium"));
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    resize(kLeastSize);
    // Both timers are single-shot, so a timeout comes once for each start. The lambda captures the
    // id by value because the loop variable is gone when the timer fires.
    for (int id : {int(TimerStatusText), int(TimerWelcome)}) {
        auto *timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, id] { OnTimer(id); });
        m_timers.insert(id, timer);
    }
}

// The installed pointers are global and would dangle after this frame is gone. Each is cleared
// only if it still points to this frame, so that a sink or output bar installed later by someone
// else is left alone.
CMainFrame::~CMainFrame()
{
    if (StatusSink::current() == this)
        StatusSink::install(nullptr);
    if (m_outputDock && COutputBar::current() == &m_outputDock->bar())
        COutputBar::install(nullptr);
}

// The order matters: the bars must exist before their commands are registered and their layout
// restored, and the frame installs itself as sink and output bar host only after every step that
// can fail. A second call after a success returns true and builds nothing.
bool CMainFrame::LoadFrame(int resourceId, QString *errorMessage)
{
    if (m_loaded)
        return true;
    setDefaultResource(resourceId);
    // An empty menu bar after setting the resource is the sign that the resource has no menu.
    if (menuBar()->actions().isEmpty()) {
        if (errorMessage)
            *errorMessage = QStringLiteral("The menu %1 is missing.").arg(resourceId);
        return false;
    }
    createStatusBar();

    m_outputDock = new COutputBarDock(this);
    if (!m_outputDock->Create(this, IdOutputBar)) {
        if (errorMessage)
            *errorMessage = QStringLiteral("The output bar cannot be created.");
        return false;
    }
    m_outputDock->setAllowedAreas(Qt::AllDockWidgetAreas);
    addDockWidget(Qt::BottomDockWidgetArea, m_outputDock);
    m_outputDock->hide();
    // Busy functions run this through the output bar, so events are still handled while they hold
    // the stack; a false result tells them to stop.
    m_outputDock->setPump([this] { return PumpMessages(); });

    if (!createToolBars(errorMessage))
        return false;
    registerCommands();
    loadBarState();
    // The restored layout may have made the dock visible again, so it is hidden a second time: the
    // window starts without the output bar whatever was stored.
    m_outputDock->hide();
    restorePlacement();

    StatusSink::install(this);
    COutputBar::install(&m_outputDock->bar());
    // A quit of the application while a busy function pumps must reach its
    // next stop test.
    qApp->installEventFilter(this);
    m_loaded = true;
    return true;
}

QString CMainFrame::idleText()
{
    return QStringLiteral("Ready");
}

QRect CMainFrame::firstGeometry(const QRect &room)
{
    if (room.width() < kLeastSize.width() || room.height() < kLeastSize.height())
        return QRect();
    // Two thirds are taken first and then raised to the least size, separately for width and
    // height. A free area of 1920 x 1040 gives 1280 x 693, raised to 1280 x 720, and is placed 320
    // from the left and 160 from the top.
    const QSize size = (room.size() * 2 / 3).expandedTo(kLeastSize);
    return QRect(room.left() + (room.width() - size.width()) / 2,
                 room.top() + (room.height() - size.height()) / 2, size.width(), size.height());
}

void CMainFrame::createStatusBar()
{
    QStatusBar *bar = statusBar();
    m_messagePane = new QLabel(idleText(), bar);
    m_messagePane->setObjectName(QStringLiteral("messagePane"));
    bar->addWidget(m_messagePane, 1);
    m_panes.insert(IdPaneX, makePane(bar, QStringLiteral("x: 000.00 y: 000.00"), IdPaneX));
    m_panes.insert(IdPaneY, makePane(bar, QStringLiteral("w: 000.00 h: 000.00"), IdPaneY));
    m_panes.insert(IdPaneUnit, makePane(bar, QStringLiteral("inch"), IdPaneUnit));
    m_panes.insert(IdIndicatorInsert, makePane(bar, QStringLiteral("OVR"), IdIndicatorInsert));
    // The diagram view's panes of position, size and unit follow its update
    // handlers.
    // The insert-mode pane follows the view in front too: a view without
    // an overwrite mode takes it away.
    for (int id : {int(IdPaneX), int(IdPaneY), int(IdPaneUnit), int(IdIndicatorInsert)})
        addCommandPane(id, m_panes.value(id));
    // This matches m_insertMode, which starts as true. The pane was measured with "OVR".
    m_panes.value(IdIndicatorInsert)->setText(QStringLiteral("INS"));
}

// Creates the three bars in the order in which they stand in the row and stops at the first whose
// table is missing. The object names set here are the keys by which saveState and restoreState
// recognise a bar, so changing one loses its stored position.
bool CMainFrame::createToolBars(QString *errorMessage)
{
    auto fail = [errorMessage](int id) {
        if (errorMessage)
            *errorMessage = QStringLiteral("The tool bar %1 is missing.").arg(id);
        return false;
    };

    m_standardBar = addCommandToolBar(IdStandardToolBar, QStringLiteral("Standard"));
    if (!m_standardBar)
        return fail(IdStandardToolBar);
    m_standardBar->setObjectName(QString::number(IdStandardToolBar));
    for (int id : kHiddenStandardButtons) {
        // The loop runs over its own copy of the action list, since removing an action changes the
        // bar's list. The action is taken off the bar before it is deleted.
        const QList<QAction *> actions = m_standardBar->actions();
        for (QAction *action : actions) {
            if (CommandRouter::commandIdOf(action) == id) {
                m_standardBar->removeAction(action);
                delete action;
            }
        }
    }

    m_drawStylesBar = addCommandToolBar(IdDrawStylesToolBar, QStringLiteral("Draw styles"));
    if (!m_drawStylesBar)
        return fail(IdDrawStylesToolBar);
    m_drawStylesBar->setObjectName(QString::number(IdDrawStylesToolBar));

    // This bar is built by hand because it is a CComboToolBar, so its table is checked here before
    // the bar is created.
    const ResourceTables *tables = m_tables;
    if (!tables || !tables->hasToolBar(IdTextStylesToolBar))
        return fail(IdTextStylesToolBar);
    m_textStylesBar = new CComboToolBar(QStringLiteral("Text styles"), this);
    m_textStylesBar->setObjectName(QString::number(IdTextStylesToolBar));
    // Id 0 in the table stands for a separator. An id for which the bar already has a combo box
    // gets no button, otherwise the same command would appear twice.
    for (const ResourceTables::ToolButton &button : tables->toolBar(IdTextStylesToolBar)) {
        if (button.id == 0)
            m_textStylesBar->addSeparator();
        else if (!m_textStylesBar->comboFor(button.id)) {
            QAction *action = menuBuilder().createCommandAction(
                button.id, tables->toolTip(button.id), m_textStylesBar);
            if (!button.icon.isEmpty())
                action->setIcon(MenuBuilder::icon(button.icon));
            m_textStylesBar->addAction(action);
        }
    }
    connect(m_textStylesBar, &CComboToolBar::comboChosen, this, [this] {
        // After a choice the typing goes back to the document.
        if (QWidget *view = activeView())
            view->setFocus(Qt::OtherFocusReason);
    });
    // One row: standard, then draw styles, then text styles.
    addToolBar(Qt::TopToolBarArea, m_textStylesBar);
    return true;
}

// Must run after createToolBars: the toggle handlers capture the bar pointers by value, so a bar
// created later would stay null in them.
void CMainFrame::registerCommands()
{
    onCommand(CmdStopExecution, [this] { m_outputDock->bar().OnStopExecution(); });
    onUpdate(CmdStopExecution, [this](CmdUI &ui) { ui.enable(m_outputDock->bar().canStop()); });

    const QList<QPair<int, QWidget *>> toggles = {{CmdToggleDrawStyles, m_drawStylesBar},
                                                  {CmdToggleStandard, m_standardBar},
                                                  {CmdToggleTextStyles, m_textStylesBar}};
    for (const auto &[id, bar] : toggles) {
        onCommand(id, [this, bar] { toggleBar(bar); });
        onUpdate(id, [bar](CmdUI &ui) {
            ui.enable(true);
            ui.setChecked(bar->isVisible());
        });
    }

    // The pane is rewritten at once here, and the update handler for the pane below gives the same
    // text whenever the command states are refreshed.
    onCommand(CmdInsertMode, [this] {
        m_insertMode = !m_insertMode;
        m_panes.value(IdIndicatorInsert)
            ->setText(m_insertMode ? QStringLiteral("INS") : QStringLiteral("OVR"));
    });
    onUpdate(CmdInsertMode, [this](CmdUI &ui) {
        ui.enable(true);
        // The check mark means overwrite mode, hence the negation.
        ui.setChecked(!m_insertMode);
    });
    onUpdate(IdIndicatorInsert, [this](CmdUI &ui) {
        ui.enable(true);
        ui.setText(m_insertMode ? QStringLiteral("INS") : QStringLiteral("OVR"));
    });

    // F1 on the frame and the help command both open the help's contents.
    onCommand(CommandId::HelpFinder, [] { AppHelp::WinHelp(1, AppHelp::Finder); });
    onCommand(CommandId::Help, [] { AppHelp::WinHelp(1, AppHelp::Finder); });
}

// The check mark of the command follows by itself, because its update handler reads the bar's
// visibility.
void CMainFrame::toggleBar(QWidget *bar)
{
    bar->setVisible(!bar->isVisible());
}

QString CMainFrame::messageText() const
{
    return m_messagePane ? m_messagePane->text() : QString();
}

// Does not write to the pane, unlike setStatusText with a small s. It only notes which text the
// timer may clear, and a new call replaces the noted text and starts the full 6000 ms again.
void CMainFrame::SetStatusText(const QString &text)
{
    m_statusText = text;
    SetTimer(TimerStatusText, StatusTextMs);
}

// An id without a pane gives a null label and is ignored.
void CMainFrame::SetPaneText(int paneId, const QString &text)
{
    if (QLabel *label = m_panes.value(paneId))
        label->setText(text);
}

QLabel *CMainFrame::pane(int paneId) const
{
    return m_panes.value(paneId);
}

// Starting a timer that is already running restarts it with the new interval. An id not known yet
// gets its own single-shot timer, kept for later calls.
void CMainFrame::SetTimer(int id, int ms)
{
    QTimer *timer = m_timers.value(id);
    if (!timer) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, id] { OnTimer(id); });
        m_timers.insert(id, timer);
    }
    timer->start(ms);
}

void CMainFrame::KillTimer(int id)
{
    if (QTimer *timer = m_timers.value(id))
        timer->stop();
}

bool CMainFrame::isTimerSet(int id) const
{
    QTimer *timer = m_timers.value(id);
    return timer && timer->isActive();
}

int CMainFrame::timerInterval(int id) const
{
    QTimer *timer = m_timers.value(id);
    return timer && timer->isActive() ? timer->interval() : 0;
}

// Stopping the timer first matters when this is called directly, before the timeout: the pending
// timeout would otherwise run the same work again. As an example of the text test, if "Saved" was
// noted and a menu prompt has replaced it within the six seconds, the texts differ and the prompt
// stays.
void CMainFrame::OnTimer(int id)
{
    KillTimer(id);
    if (id == TimerStatusText) {
        // A text that replaced ours since (a menu prompt, a newer message) stays.
        if (m_messagePane && m_messagePane->text() == m_statusText)
            m_messagePane->setText(idleText());
    } else if (id == TimerWelcome) {
        // The guarded pointer becomes null when the welcome window deletes itself, so a window
        // closed earlier is not touched again.
        if (m_welcome)
            m_welcome->close();
    }
}

// The flag is tested after the events have run, since one of them may be the close or quit that
// sets it. Otherwise the command states are refreshed, so that the stop command can follow the
// output bar's state during a long run.
bool CMainFrame::PumpMessages()
{
    QApplication::processEvents(QEventLoop::AllEvents);
    if (m_quitRequested)
        return false;
    updateCommandUi();
    return true;
}

QRect CMainFrame::CalcFreeClientRect() const
{
    // Without an MDI area the whole frame rectangle is the answer.
    return mdiArea() ? mdiArea()->geometry() : rect();
}

COutputBar &CMainFrame::outputBar() const
{
    return m_outputDock->bar();
}

// Shows the text at once and leaves the timer alone. A timeout still pending for an earlier text
// finds a different one in the pane and does nothing.
void CMainFrame::setStatusText(const QString &text)
{
    if (m_messagePane)
        m_messagePane->setText(text);
}

void CMainFrame::repaintNow()
{
    // repaint draws immediately instead of queuing a paint event, so the text appears even when
    // the caller does not return to the event loop for a while.
    if (m_messagePane)
        m_messagePane->repaint();
}

// Notes whatever the pane shows now as the text to clear, so it has to be called after the text
// has been set.
void CMainFrame::restoreIdleTextLater()
{
    SetStatusText(messageText());
}

// The frame's layout and the output dock's own state go into the same settings section, and
// loadBarState reads them back in the same order.
void CMainFrame::saveBarState()
{
    Settings::WriteProfileBinary(kBarSettings, kBarStateEntry, saveState());
    if (m_outputDock)
        m_outputDock->SaveState(kBarSettings);
}

void CMainFrame::loadBarState()
{
    QByteArray state;
    if (Settings::GetProfileBinary(kBarSettings, kBarStateEntry, &state))
        restoreState(state);
    m_outputDock->LoadState(kBarSettings);
}

void CMainFrame::savePlacement()
{
    Settings::WriteProfileBinary(kPlacementSection, kPlacementEntry, saveGeometry());
}

void CMainFrame::restorePlacement()
{
    QByteArray placement;
    // A missing entry and one that restoreGeometry rejects both lead on to the computed first
    // position.
    if (Settings::GetProfileBinary(kPlacementSection, kPlacementEntry, &placement)
        && restoreGeometry(placement))
        return;
    // On a screen too small for that the window system places the window.
    const QRect first = screen() ? firstGeometry(screen()->availableGeometry()) : QRect();
    if (first.isValid())
        setGeometry(first);
}

// Ignoring the event at any step keeps the frame open. The settings question comes before the
// documents, and documents are closed only after SaveAllModified has succeeded, so a cancel there
// leaves them all open.
void CMainFrame::closeEvent(QCloseEvent *event)
{
    if (m_outputDock && m_outputDock->bar().state() != COutputBar::Idle) {
        // A busy function is on the stack below us: it learns of the close at
        // its next stop test, and the frame closes once it has ended.
        m_quitRequested = true;
        event->ignore();
        // Tries again every 100 ms until the output bar is idle. The flag is cleared before
        // close() so that it does not outlast the busy function; if that still runs, the new close
        // event sets it again before the pump tests it.
        QTimer::singleShot(100, this, [this] {
            m_quitRequested = false;
            close();
        });
        return;
    }

    KillTimer(TimerStatusText);
    KillTimer(TimerWelcome);
    if (m_welcome)
        m_welcome->close();
    // Hidden before the layout is saved, so that the stored state does not contain a visible
    // output bar.
    if (m_outputDock)
        m_outputDock->hide();
    saveBarState();
    savePlacement();

    // Yes saves and goes on, No goes on without saving, and Cancel stops the closing. A failed
    // save stops it too, so the modified settings are not lost with the window.
    if (m_settings.settingsModified()) {
        const int answer = Prompt::current().messageBox(
            QStringLiteral("You have modified or upgraded your settings (defaults, attributes, "
                           "import-specifications, etc.).\n\nDo you want to save them? "
                           "(file: ObjUsr.zun)"),
            MsgBox::YesNoCancel | MsgBox::IconQuestion, 0);
        if (answer == MsgBox::IdCancel) {
            event->ignore();
            return;
        }
        if (answer == MsgBox::IdYes && !m_settings.saveSettings()) {
            event->ignore();
            return;
        }
    }
    if (DocManager *docs = docManager()) {
        if (!docs->SaveAllModified()) {
            event->ignore();
            return;
        }
        docs->CloseAllDocuments();
    }
    event->accept();
    // The program ends with its main window, whether it was shown or not;
    // no other window's closing ends it.
    QCoreApplication::quit();
}

bool CMainFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The quit event is only noted, not consumed: it still goes on to the base class below.
    if (watched == qApp && event->type() == QEvent::Quit && m_outputDock
        && m_outputDock->bar().state() != COutputBar::Idle)
        m_quitRequested = true;
    // A context menu is a window of its own: the prompts of its entries would
    // end there instead of in the status bar (a menu bar's menus send theirs
    // to the menu bar).
    if (event->type() == QEvent::StatusTip && qobject_cast<QMenu *>(watched)
        && static_cast<QWidget *>(watched)->isWindow())
        return CMainFrame::event(event);
    return MdiMainWindow::eventFilter(watched, event);
}

// An empty tip, as sent when the pointer leaves an entry, brings the idle text back. Before the
// status bar is created there is no pane, and the base class handles the event.
bool CMainFrame::event(QEvent *event)
{
    if (event->type() == QEvent::StatusTip && m_messagePane) {
        // Menu and tool prompts go into the message pane, where the status
        // timer can tell them from the text it is to clear.
        const QString tip = static_cast<QStatusTipEvent *>(event)->tip();
        m_messagePane->setText(tip.isEmpty() ? idleText() : tip);
        return true;
    }
    return MdiMainWindow::event(event);
}
