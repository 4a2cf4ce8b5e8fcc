/*
 * Keeps a main window's menus, tool bars, status panes and commands in step with the frame active
 * in its MDI area. An activation signal leads to onSubWindowActivated, which tells the old and new
 * view and has showResource swap in the menus and accelerators of the frame's template. Commands
 * go to the router, which asks commandChain for its targets, so what a command does depends on the
 * active view at that moment. A timer repeats the state update, because enabled states and pane
 * texts can change without an activation. The destructor must detach the signals and release the
 * documents while the area still exists.
 */
#include "MdiMainWindow.h"

#include "ChildFrame.h"
#include "CommandId.h"
#include "CmdUI.h"
#include "DocManager.h"
#include "DocTemplate.h"
#include "MnemonicText.h"
#include "Document.h"
#include "ResourceTables.h"
#include "View.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace {
// Cascades the shown frames from the area's top-left corner, each a title
// bar lower and to the right of the one below it, all of one size so that
// the topmost still ends inside the area. (Qt's own cascade gives each frame
// its preferred size, which can reach past the area's edge.)
void cascadeInside(QMdiArea *area)
{
    // Stacking order lists the bottom frame first. Raising the frames in that same order below
    // leaves their stacking as it was, and puts the topmost one furthest down and to the right.
    QList<QMdiSubWindow *> frames;
    for (QMdiSubWindow *frame : area->subWindowList(QMdiArea::StackingOrder))
        if (frame->isVisible() && !frame->isMinimized())
            frames.append(frame);
    if (frames.isEmpty())
        return;
    const QRect room = area->viewport()->rect();
    const int n = int(frames.size());
    int step =
        frames.first()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frames.first())
        + 4;
    // Many frames step less, so that each keeps at least half the room.
    if (n > 1)
        step = std::min(step, std::min(room.width(), room.height()) / 2 / (n - 1));
    // All offsets together are taken off the size, so the last frame ends at the area's edge. In a
    // room of 800 x 600 with a step of 28, five frames are 688 x 488 each. With 21 frames the step
    // is held to 600 / 2 / 20 = 15, and each frame is 500 x 300.
    const QSize size(room.width() - (n - 1) * step, room.height() - (n - 1) * step);
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *frame = frames.at(i);
        if (frame->isMaximized())
            frame->showNormal();
        frame->setGeometry(QRect(room.topLeft() + QPoint(i * step, i * step), size));
        frame->raise();
    }
}
} // namespace

MdiMainWindow::MdiMainWindow(DocManager *docManager, const ResourceTables *tables, QWidget *parent)
    : QMainWindow(parent),
      m_docManager(docManager),
      m_tables(tables),
      m_mdiArea(new QMdiArea(this)),
      m_router([this] { return commandChain(); }),
      m_builder(tables, &m_router),
      m_idleTimer(new QTimer(this))
{
    setCentralWidget(m_mdiArea);
    // The manager holds the area by pointer from here on; the destructor takes it back.
    if (m_docManager)
        m_docManager->setMdiArea(m_mdiArea);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow *window) { onSubWindowActivated(window); });

    m_builder.setRecentFilesFiller([this](QMenu *menu) { return recentFileEntries(menu); });
    m_builder.setWindowListFiller([this](QMenu *menu) { return windowEntries(menu); });

    auto hasFrames = [this](CmdUI &ui) { ui.enable(!m_mdiArea->subWindowList().isEmpty()); };
    onCommand(CommandId::WindowCascade, [this] { cascadeInside(m_mdiArea); });
    onUpdate(CommandId::WindowCascade, hasFrames);
    onCommand(CommandId::WindowTile, [this] { m_mdiArea->tileSubWindows(); });
    onUpdate(CommandId::WindowTile, hasFrames);

    // Tool bars follow the state of their commands while the program is idle.
    m_idleTimer->setInterval(250);
    connect(m_idleTimer, &QTimer::timeout, this, [this] { updateCommandUi(); });
    m_idleTimer->start();
}

MdiMainWindow::~MdiMainWindow()
{
    // The area announces the frames' deactivation while it is destroyed, after
    // this window's members are gone: stop listening first.
    disconnect(m_mdiArea, nullptr, this, nullptr);
    m_idleTimer->stop();
    // The frames go with the MDI area. Their documents let go of them first,
    // while the area is whole; a document losing its last view closes.
    QList<ChildFrame *> frames;
    for (QMdiSubWindow *window : m_mdiArea->subWindowList()) {
        if (auto *frame = qobject_cast<ChildFrame *>(window))
            frames.append(frame);
    }
    ChildFrame::releaseDocuments(frames);
    // Cleared only while the manager still points at this area: another window may have set its
    // own since.
    if (m_docManager && m_docManager->mdiArea() == m_mdiArea)
        m_docManager->setMdiArea(nullptr);
}

// Builds the list anew at each call, the most specific target first: view, its document, frame,
// this window, then the application's target if one is set. Without an active frame it starts at
// this window.
QList<CommandTarget *> MdiMainWindow::commandChain() const
{
    QList<CommandTarget *> chain;
    if (ChildFrame *frame = activeFrame()) {
        if (View *view = frame->GetActiveView()) {
            chain.append(view);
            if (Document *doc = view->GetDocument())
                chain.append(doc);
        }
        chain.append(frame);
    }
    chain.append(const_cast<MdiMainWindow *>(this));
    if (m_appTarget)
        chain.append(m_appTarget);
    return chain;
}

// Null when no subwindow is active, when the active one is not a ChildFrame, and when the frame is
// already being destroyed, so that commands and menus no longer reach into it.
ChildFrame *MdiMainWindow::activeFrame() const
{
    auto *frame = qobject_cast<ChildFrame *>(m_mdiArea->activeSubWindow());
    return frame && !frame->isBeingDestroyed() ? frame : nullptr;
}

View *MdiMainWindow::activeView() const
{
    ChildFrame *frame = activeFrame();
    return frame ? frame->GetActiveView() : nullptr;
}

Document *MdiMainWindow::activeDocument() const
{
    View *view = activeView();
    return view ? view->GetDocument() : nullptr;
}

void MdiMainWindow::setDefaultResource(int resourceId)
{
    m_defaultResource = resourceId;
    // With a frame active the new default is only stored; menuResourceFor reads it at a later
    // activation.
    if (!activeFrame())
        showResource(resourceId);
}

QToolBar *MdiMainWindow::addCommandToolBar(int toolBarId, const QString &title)
{
    QToolBar *bar = m_builder.buildToolBar(toolBarId, title, this);
    if (!bar)
        return nullptr;
    addToolBar(Qt::TopToolBarArea, bar);
    m_toolBars.append(bar);
    // Brought up to date at once, since updateCommandUi passes over bars that are not visible and
    // would otherwise get to this one only at a later tick.
    m_router.updateActions(bar->actions());
    return bar;
}

bool MdiMainWindow::executeCommand(int id)
{
    const bool handled = m_router.executeIfEnabled(id);
    // Refreshed right after the command, so its effect on buttons and panes shows without waiting
    // for the timer.
    updateCommandUi();
    return handled;
}

void MdiMainWindow::addCommandPane(int id, QLabel *pane)
{
    m_commandPanes.append({id, pane});
}

void MdiMainWindow::updateCommandUi()
{
    for (const QPointer<QToolBar> &bar : std::as_const(m_toolBars)) {
        if (bar && bar->isVisible())
            m_router.updateActions(bar->actions());
    }
    for (const auto &[id, pane] : std::as_const(m_commandPanes)) {
        if (!pane)
            continue;
        CmdUI ui(id);
        const bool answered = m_router.update(ui);
        // A pane shows text only if a target answered, left the command enabled and set a text; in
        // every other case it is blanked, so no text of an earlier view lingers. Setting it only
        // on a change spares the label needless work four times a second.
        const QString text = answered && ui.isEnabled() && ui.textChanged() ? ui.text() : QString();
        if (pane->text() != text)
            pane->setText(text);
    }
}

int MdiMainWindow::menuResourceFor(ChildFrame *frame) const
{
    DocTemplate *docTemplate = frame ? frame->docTemplate() : nullptr;
    if (docTemplate && m_tables && m_tables->hasMenu(docTemplate->resourceId()))
        return docTemplate->resourceId();
    return m_defaultResource;
}

void MdiMainWindow::onSubWindowActivated(QMdiSubWindow *window)
{
    auto *frame = qobject_cast<ChildFrame *>(window);
    if (frame && frame->isBeingDestroyed())
        frame = nullptr;
    View *newView = frame ? frame->GetActiveView() : nullptr;
    View *oldView = m_activeView;
    if (newView != oldView) {
        // Stored before the views are told, so that an activation arriving from inside either call
        // compares against the new view. The old view hears first, and either side may be null.
        m_activeView = newView;
        if (oldView)
            oldView->OnActivateView(false, newView, oldView);
        if (newView)
            newView->OnActivateView(true, newView, oldView);
    }
    // With no frame active (the last one closing) keep the menu until the area
    // is empty: a transient deactivation would rebuild the menu bar twice.
    if (frame || m_mdiArea->subWindowList().isEmpty())
        showResource(menuResourceFor(frame));
    updateCommandUi();
}

void MdiMainWindow::showResource(int resourceId)
{
    if (resourceId == m_currentMenu)
        return;
    m_currentMenu = resourceId;

    // Menus are built once for each resource and kept. Clearing the bar only takes them off it, so
    // going back to an earlier resource adds the same menus again.
    if (!m_menus.contains(resourceId))
        m_menus.insert(resourceId, m_builder.buildMenuBar(resourceId, this));
    QMenuBar *bar = menuBar();
    bar->clear();
    for (QMenu *menu : m_menus.value(resourceId))
        bar->addMenu(menu);

    if (!m_accelerators.contains(resourceId))
        m_accelerators.insert(resourceId, m_builder.buildAccelerators(resourceId, this));
    // The accelerators of every resource shown so far stay on this window. Only the current set is
    // enabled, as one key enabled in two sets would be ambiguous to Qt and trigger neither.
    for (auto it = m_accelerators.cbegin(); it != m_accelerators.cend(); ++it) {
        for (QAction *action : it.value())
            action->setEnabled(it.key() == resourceId);
    }
}

QList<QAction *> MdiMainWindow::recentFileEntries(QMenu *menu)
{
    QList<QAction *> entries;
    if (!m_docManager)
        return entries;
    const RecentFileList &recent = m_docManager->recentFiles();
    // Both ends of the id range count, hence the + 1. Files beyond the range get no entry, and
    // entry i carries the first id plus i, which ties the command to its place in the list.
    const int count = int(qMin<qsizetype>(
        recent.files().size(), CommandId::FileRecentLast - CommandId::FileRecentFirst + 1));
    for (int i = 0; i < count; ++i)
        entries.append(m_builder.createCommandAction(CommandId::FileRecentFirst + i,
                                                     recent.menuText(i), menu));
    return entries;
}

QList<QAction *> MdiMainWindow::windowEntries(QMenu *menu)
{
    QList<QAction *> entries;
    // The default order is that of creation, so a window's number does not change as others are
    // activated.
    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList();
    int number = 0;
    for (QMdiSubWindow *window : windows) {
        ++number;
        const QString title = WithoutMnemonics(window->windowTitle());
        // Only 1 to 9 get a mnemonic, being single keys; the tenth window reads "10 title". The
        // title is put in last, so a "%1" inside it is left as it is.
        const QString text = number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(title)
                                         : QStringLiteral("%1 %2").arg(number).arg(title);
        auto *action = new QAction(text, menu);
        action->setCheckable(true);
        action->setChecked(window == m_mdiArea->activeSubWindow());
        // The window may close while the menu entry still exists; the guarded pointer is then null
        // and the entry does nothing.
        QPointer<QMdiSubWindow> target = window;
        connect(action, &QAction::triggered, this, [this, target] {
            if (target)
                m_mdiArea->setActiveSubWindow(target);
        });
        entries.append(action);
    }
    return entries;
}
