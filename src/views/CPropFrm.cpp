/*
 * Frames the property view with a tool bar that is added once the window is shown. The pin state
 * is not stored here: it is the opposite of the view's followsSelection(), so the commands, the
 * buttons and isPinned() cannot disagree. The view also supplies the title and can refuse closing.
 */
#include "CPropFrm.h"

#include "CPropVw2.h"

#include "CmdUI.h"
#include "MdiMainWindow.h"
#include "CommandRouter.h"
#include "MenuBuilder.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QToolBar>
#include <QVBoxLayout>

CPropFrm::CPropFrm(QWidget *parent) : ChildFrame(parent)
{
    // Pin and unpin are the two faces of one button.
    onCommandRange(CmdUnpin, CmdPin, [this](int) { OnPin(); });
    onUpdateRange(CmdUnpin, CmdPin, [this](CmdUI &ui) {
        ui.enable(true);
        ui.setChecked(isPinned());
    });
}

bool CPropFrm::OnCreateClient(View *view)
{
    auto *client = new QWidget(this);
    m_layout = new QVBoxLayout(client);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(view);
    setWidget(client);
    setView(view);
    resize(420, 420);
    keepOwnPlace();
    return true;
}

CPropVw2 *CPropFrm::propView() const
{
    return qobject_cast<CPropVw2 *>(GetActiveView());
}

bool CPropFrm::isPinned() const
{
    CPropVw2 *view = propView();
    return view && !view->followsSelection();
}

void CPropFrm::OnPin()
{
    // Either command toggles, so the id that arrives does not matter.
    if (CPropVw2 *view = propView())
        view->setFollowSelection(!view->followsSelection());
    if (m_toolBar) {
        for (QAction *action : m_toolBar->actions()) {
            const int id = CommandRouter::commandIdOf(action);
            if (id == CmdPin || id == CmdUnpin) {
                // setChecked() has no effect on an action that is not checkable.
                action->setCheckable(true);
                action->setChecked(isPinned());
            }
        }
    }
}

void CPropFrm::OnUpdateFrameTitle()
{
    if (CPropVw2 *view = propView())
        setWindowTitle(view->frameTitle());
    else
        ChildFrame::OnUpdateFrameTitle();
}

void CPropFrm::showEvent(QShowEvent *event)
{
    ChildFrame::showEvent(event);
    // The tool bar comes from the main window, which is reached through the MDI area, so the frame
    // must already stand in one. If that fails, the next show tries again.
    if (!m_toolBar)
        createToolBar();
}

void CPropFrm::createToolBar()
{
    QMdiArea *area = mdiArea();
    auto *mainWindow = area ? qobject_cast<MdiMainWindow *>(area->window()) : nullptr;
    if (!mainWindow || !m_layout)
        return;
    m_toolBar = mainWindow->menuBuilder().buildToolBar(ToolBarId, QStringLiteral("Properties"),
                                                       m_layout->parentWidget());
    if (!m_toolBar)
        return;
    m_toolBar->setIconSize(QSize(16, 16));
    // Index 0 puts the bar above the view that OnCreateClient() added.
    m_layout->insertWidget(0, m_toolBar);
}

void CPropFrm::closeEvent(QCloseEvent *event)
{
    CPropVw2 *view = propView();
    // The view may refuse its pending input, which keeps the window open; during destruction it is
    // not asked.
    if (view && !isBeingDestroyed() && !view->CommitControls()) {
        event->ignore();
        return;
    }
    ChildFrame::closeEvent(event);
}
