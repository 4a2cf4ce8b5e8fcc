#include "CDiagFrm.h"

#include "CDiagVw.h"

#include "MdiMainWindow.h"

#include <QMdiArea>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

CDiagFrm::CDiagFrm(QWidget *parent) : ChildFrame(parent), m_updateTimer(new QTimer(this))
{
    resize(640, 480);
    // The buttons' enabled and checked states follow the view while shown.
    m_updateTimer->setInterval(400);
    connect(m_updateTimer, &QTimer::timeout, this, &CDiagFrm::updateToolBar);
}

CDiagFrm::~CDiagFrm() = default;

bool CDiagFrm::OnCreateClient(View *view)
{
    if (!view)
        return false;
    auto *client = new QWidget;
    m_layout = new QVBoxLayout(client);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(view);
    setWidget(client);
    setView(view);
    return true;
}

void CDiagFrm::OnUpdateFrameTitle()
{
    if (auto *view = qobject_cast<CDiagVw *>(GetActiveView()))
        setWindowTitle(view->frameTitle());
    else
        ChildFrame::OnUpdateFrameTitle();
}

void CDiagFrm::showEvent(QShowEvent *event)
{
    ChildFrame::showEvent(event);
    if (!m_toolBar)
        createToolBar();
    m_updateTimer->start();
}

void CDiagFrm::hideEvent(QHideEvent *event)
{
    m_updateTimer->stop();
    ChildFrame::hideEvent(event);
}

void CDiagFrm::createToolBar()
{
    QMdiArea *area = mdiArea();
    auto *main = area ? qobject_cast<MdiMainWindow *>(area->window()) : nullptr;
    if (!main || !m_layout)
        return;
    m_toolBar = main->menuBuilder().buildToolBar(
        ToolBarId, QStringLiteral("Available diagram functions"), m_layout->parentWidget());
    if (!m_toolBar)
        return;
    m_toolBar->setIconSize(QSize(16, 16));
    m_layout->insertWidget(0, m_toolBar);
    updateToolBar();
}

void CDiagFrm::updateToolBar()
{
    QMdiArea *area = mdiArea();
    auto *main = area ? qobject_cast<MdiMainWindow *>(area->window()) : nullptr;
    if (m_toolBar && main && area->activeSubWindow() == this)
        main->commandRouter().updateActions(m_toolBar->actions());
}
