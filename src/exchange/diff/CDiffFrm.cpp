/*
 * Puts the difference view into a client widget whose vertical layout has room for a tool bar
 * above it. OnCreateClient must run first, since it makes the layout; the bar follows when the
 * frame is shown, because it is built by the main window's menu builder.
 */
#include "CDiffFrm.h"

#include "CDiffVw.h"

#include <MdiMainWindow.h>
#include <MenuBuilder.h>

#include <QMdiArea>
#include <QToolBar>
#include <QVBoxLayout>

CDiffFrm::CDiffFrm(QWidget *parent) : ChildFrame(parent) {}

bool CDiffFrm::OnCreateClient(View *view)
{
    auto *client = new QWidget(this);
    m_layout = new QVBoxLayout(client);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(view);
    setWidget(client);
    setView(view);
    resize(720, 360);
    return true;
}

CDiffVw *CDiffFrm::diffView() const
{
    return qobject_cast<CDiffVw *>(GetActiveView());
}

void CDiffFrm::OnUpdateFrameTitle()
{
    if (CDiffVw *view = diffView())
        setWindowTitle(view->frameTitle());
}

void CDiffFrm::showEvent(QShowEvent *event)
{
    ChildFrame::showEvent(event);
    // The main window is reached through the MDI area, so a frame shown outside one gets no bar
    // yet; the next show tries again.
    if (!m_toolBar)
        createToolBar();
}

void CDiffFrm::createToolBar()
{
    QMdiArea *area = mdiArea();
    auto *mainWindow = area ? qobject_cast<MdiMainWindow *>(area->window()) : nullptr;
    if (!mainWindow || !m_layout)
        return;
    m_toolBar = mainWindow->menuBuilder().buildToolBar(ToolBarId, QStringLiteral("Import"),
                                                       m_layout->parentWidget());
    if (!m_toolBar)
        return;
    m_toolBar->setIconSize(QSize(16, 16));
    // Index 0 puts the bar above the view, which was added first.
    m_layout->insertWidget(0, m_toolBar);
}
